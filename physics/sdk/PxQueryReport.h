// Query results of the stand-in SDK: the hit records that geometry, shape and
// scene queries write, their hit flags, and the hit buffers of scene queries.
// Java reads the records by address, so their layouts are asserted below.
#pragma once

#include "PxCore.h"

#include <cfloat>

namespace physx {

class PxRigidActor;
class PxShape;

struct PxHitFlag {
    enum Enum : PxU16 {
        ePOSITION = 1 << 0,
        eNORMAL = 1 << 1,
        eDISTANCE = 1 << 2,
        eUV = 1 << 3,
        eASSUME_NO_INITIAL_OVERLAP = 1 << 4,
        eMESH_MULTIPLE = 1 << 5,
        eMESH_ANY = 1 << 6,
        eMESH_BOTH_SIDES = 1 << 7,
        ePRECISE_SWEEP = 1 << 8,
        eMTD = 1 << 9,
        eFACE_INDEX = 1 << 10,
        eDEFAULT = ePOSITION | eNORMAL | eDISTANCE | eFACE_INDEX
    };
};
using PxHitFlags = PxFlags<PxHitFlag::Enum, PxU16>;

// The records carry no member initialisers, so that each derived record
// starts where its base's size ends (no tail padding is reused).
struct PxQueryHit {
    PxRigidActor* actor;
    PxShape* shape;
    PxU32 faceIndex;
};

struct PxLocationHit : PxQueryHit {
    PxHitFlags flags;
    PxVec3 position;
    PxVec3 normal;
    float distance;
};

struct PxRaycastHit : PxLocationHit {
    float u, v;
};

struct PxSweepHit : PxLocationHit {
    PxU32 padTo16Bytes[2];
};

struct PxOverlapHit : PxQueryHit {
    PxU32 padTo16Bytes[2];
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(PxQueryHit) == 24 && offsetof(PxQueryHit, shape) == 8 && offsetof(PxQueryHit, faceIndex) == 16);
static_assert(offsetof(PxLocationHit, flags) == 24 && offsetof(PxLocationHit, position) == 28 &&
              offsetof(PxLocationHit, normal) == 40 && offsetof(PxLocationHit, distance) == 52);
static_assert(sizeof(PxRaycastHit) == 64 && offsetof(PxRaycastHit, u) == 56 && offsetof(PxRaycastHit, v) == 60);
static_assert(sizeof(PxSweepHit) == 64);
static_assert(sizeof(PxOverlapHit) == 32);
#pragma GCC diagnostic pop

// A fresh hit: no actor or shape, face 0xFFFFFFFF, no flags, zero vectors,
// distance the largest float.
template <class Hit>
inline Hit clearedHit() {
    Hit hit{};
    hit.faceIndex = 0xFFFFFFFFu;
    if constexpr (sizeof(Hit) == 64) hit.distance = FLT_MAX;
    return hit;
}

// The root of every hit callback, so that a callback whose hit type is not
// known (raycast and sweep buffers share one layout) can be told apart.
class PxHitCallbackBase {
public:
    virtual ~PxHitCallbackBase() {}
};

// Receives the hits of one scene query: the blocking hit inline, touching
// hits in the caller's array. A query overwrites the previous result.
template <class Hit>
class PxHitCallback : public PxHitCallbackBase {
public:
    Hit block;
    bool hasBlock;
    Hit* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches;

    PxHitCallback(Hit* touchBuffer, PxU32 touchCapacity)
        : block(clearedHit<Hit>()), hasBlock(false), touches(touchBuffer), maxNbTouches(touchCapacity), nbTouches(0) {}
    // Called when the touch array is full: the buffer asks for no more room,
    // so the query keeps the nearest touches it holds.
    virtual bool processTouches(const Hit* buffer, PxU32 count) = 0;
    virtual void finalizeQuery() {}
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }
};

template <class Hit>
class PxHitBuffer : public PxHitCallback<Hit> {
public:
    explicit PxHitBuffer(Hit* touchBuffer = nullptr, PxU32 touchCapacity = 0)
        : PxHitCallback<Hit>(touchBuffer, touchCapacity) {}
    bool processTouches(const Hit*, PxU32) override { return false; }
};

using PxRaycastBuffer = PxHitBuffer<PxRaycastHit>;
using PxSweepBuffer = PxHitBuffer<PxSweepHit>;
using PxOverlapBuffer = PxHitBuffer<PxOverlapHit>;
using PxRaycastCallback = PxHitCallback<PxRaycastHit>;
using PxSweepCallback = PxHitCallback<PxSweepHit>;
using PxOverlapCallback = PxHitCallback<PxOverlapHit>;

}  // namespace physx
