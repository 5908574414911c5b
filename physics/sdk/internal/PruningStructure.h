// A pruning structure: actors gathered outside any scene, added to one at once.
#pragma once

#include "../PxQueryFiltering.h"
#include "Sdk.h"

#include <vector>

namespace physx::sdk {

class PruningStructure final : public PxPruningStructure {
public:
    PruningStructure(PxRigidActor* const* actors, PxU32 count);
    void release() override;
    const char* getConcreteTypeName() const override { return "PxPruningStructure"; }
    PxU32 getNbRigidActors() const override { return static_cast<PxU32>(mActors.size()); }
    PxU32 getRigidActors(PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex) const override;

    const std::vector<PxRigidActor*>& actors() const { return mActors; }
    // True the first time: a structure is added to a scene once.
    bool markAdded() {
        bool first = !mAdded;
        mAdded = true;
        return first;
    }

private:
    std::vector<PxRigidActor*> mActors;
    bool mAdded = false;
};

}  // namespace physx::sdk
