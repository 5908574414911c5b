// The stand-in's aggregate: a bounded group of actors and articulations.
#pragma once

#include "../PxArticulation.h"
#include "Sdk.h"

#include <vector>

namespace physx::sdk {

// Keeps actors and articulations in separate lists of plain pointers, together with the size limit
// and self-collision choice given at construction. The class declares no setter for either
// setting.
class Aggregate final : public PxAggregate {
public:
    Aggregate(PxU32 maxSize, bool selfCollision)
        : PxAggregate(PxConcreteType::eAGGREGATE), mMaxSize(maxSize), mSelfCollision(selfCollision) {}
    void release() override;
    const char* getConcreteTypeName() const override { return "PxAggregate"; }
    bool addActor(PxActor& actor) override;
    bool removeActor(PxActor& actor) override;
    bool addArticulation(PxArticulation& articulation) override;
    bool removeArticulation(PxArticulation& articulation) override;
    PxU32 getNbActors() const override;
    PxU32 getMaxNbActors() const override { return mMaxSize; }
    PxU32 getActors(PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxScene* getScene() override { return mScene; }
    bool getSelfCollision() const override { return mSelfCollision; }

    // Records the pointer only: members are not added to or removed from the scene here, so the
    // caller has to handle them.
    void setScene(PxScene* scene) { mScene = scene; }
    // An actor that ends leaves its aggregate.
    void forgetActor(PxActor& actor);
    // Returns the live list, not a copy. Adding or removing members while iterating over it can
    // invalidate the iterators.
    const std::vector<PxActor*>& actors() const { return mActors; }
    const std::vector<PxArticulation*>& articulations() const { return mArticulations; }

private:
    PxU32 mMaxSize;
    bool mSelfCollision;
    PxScene* mScene = nullptr;
    std::vector<PxActor*> mActors;
    std::vector<PxArticulation*> mArticulations;
};

}  // namespace physx::sdk
