// The buffered simulation-event and broad-phase callbacks: every event is
// copied into growable native arrays that Java reads by address after the
// fetch, through a descriptor of addresses and counts. Contact data is copied
// with its internal pointers rewritten as byte offsets.
#pragma once

#include "../sdk/PxPhysicsAPI.h"
#include "GrowableArray.h"

namespace kinebridge {

// Fields after the virtual table: trigger pairs, constraint breaks, woken
// actors, sleeping actors. clear() is the one slot the SDK does not have.
class ZorvakSimEventCallbackBase : public physx::PxSimulationEventCallback {
public:
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxActor** actors, physx::PxU32 count) override;
    void onSleep(physx::PxActor** actors, physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;
    void onAdvance(const physx::PxRigidActor* const*, const physx::PxTransform*, physx::PxU32) override {}
    virtual void clear() = 0;

    GrowableArray<physx::PxTriggerPair> triggers;
    GrowableArray<physx::PxConstraintInfo> constraintBreaks;
    GrowableArray<physx::PxActor*> woken;
    GrowableArray<physx::PxActor*> sleeping;
};

class ZorvakSimEventCallbackRawContacts final : public ZorvakSimEventCallbackBase {
public:
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                   physx::PxU32 nbPairs) override;
    void clear() override;

    GrowableArray<physx::PxContactPairHeader> headers;
    GrowableArray<physx::PxContactPair> pairs;
    GrowableArray<unsigned char, 1> contactData;
    GrowableArray<unsigned char, 1> extraData;
};

// The 96-byte descriptor Java reads.
struct SimEventBuffers {
    const void* headers;
    const void* pairs;
    const void* contactData;
    const void* extraData;
    const void* triggers;
    const void* constraintBreaks;
    const void* woken;
    const void* sleeping;
    std::int32_t nbHeaders, nbPairs, contactBytes, extraBytes, nbTriggers, nbConstraintBreaks, nbWoken, nbSleeping;
};
static_assert(sizeof(SimEventBuffers) == 96 && offsetof(SimEventBuffers, nbHeaders) == 64 &&
              offsetof(SimEventBuffers, nbSleeping) == 92);

ZorvakSimEventCallbackRawContacts* createBufferedSimEventCallback();
void deleteBufferedSimEventCallback(ZorvakSimEventCallbackRawContacts* callback);
void clearBufferedSimEventCallback(ZorvakSimEventCallbackRawContacts* callback);
void getBufferedSimEventCallbackBuffers(const ZorvakSimEventCallbackRawContacts* callback, SimEventBuffers* out);

// Fields after the virtual table: out-of-bounds shapes, then aggregates.
struct OutOfBoundsShape {
    physx::PxShape* shape;
    physx::PxActor* actor;
};
static_assert(sizeof(OutOfBoundsShape) == 16);

class ZorvakBroadPhaseCallback final : public physx::PxBroadPhaseCallback {
public:
    void onObjectOutOfBounds(physx::PxAggregate& aggregate) override;
    void onObjectOutOfBounds(physx::PxShape& shape, physx::PxActor& actor) override;

    GrowableArray<OutOfBoundsShape> shapes;
    GrowableArray<physx::PxAggregate*> aggregates;
};

struct BroadPhaseBuffers {
    const void* shapes;
    const void* aggregates;
    std::int32_t nbShapes, nbAggregates;
};
static_assert(sizeof(BroadPhaseBuffers) == 24);

void getBufferedBroadPhaseCallbackBuffers(const ZorvakBroadPhaseCallback* callback, BroadPhaseBuffers* out);

}  // namespace kinebridge
