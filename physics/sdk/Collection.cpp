// The collection: the objects in the order of adding, and a set for the
// membership test that a scene asks once per member.
#include "PxCollection.h"

#include "internal/Physics.h"
#include "internal/Sdk.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <vector>

namespace physx {
namespace {

// Holds pointers to objects in two containers that must always have the same members: a vector for
// order and indexed access, and a hash set for quick membership tests. Adding and removing go
// through the set first, and its answer decides whether the vector is touched.
class Collection final : public PxCollection {
public:
    void add(PxBase& object) override {
        if (!mSet.insert(&object).second) {
            PX_REPORT(eINVALID_PARAMETER, "PxCollection::add: the object is in the collection already");
            return;
        }
        mObjects.push_back(&object);
    }

    void remove(PxBase& object) override {
        if (mSet.erase(&object) == 0) {
            PX_REPORT(eINVALID_PARAMETER, "PxCollection::remove: the object is not in the collection");
            return;
        }
        // The set has just confirmed membership, so find cannot return end(). The search is
        // linear, and erasing keeps the others in order.
        mObjects.erase(std::find(mObjects.begin(), mObjects.end(), &object));
    }

    bool contains(PxBase& object) const override { return mSet.count(&object) != 0; }
    PxU32 getNbObjects() const override { return static_cast<PxU32>(mObjects.size()); }

    PxBase& getObject(PxU32 index) const override {
        // Callers must keep index below getNbObjects(), as an assert vanishes under NDEBUG.
        assert(index < mObjects.size() && "PxCollection::getObject: index out of range");
        return *mObjects[index];
    }

    PxU32 getObjects(PxBase** buffer, PxU32 bufferSize, PxU32 startIndex) const override {
        return sdk::copyEntries(mObjects, buffer, bufferSize, startIndex);
    }

    void release() override { sdk::destroy(this); }

private:
    std::vector<PxBase*> mObjects;
    std::unordered_set<const PxBase*> mSet;
};

}  // namespace

PxCollection* PxCreateCollection() { return sdk::create<Collection>("PxCollection"); }

}  // namespace physx
