// Filtering of scene queries: which actors and shapes a query sees, and
// whether a hit blocks the query or only touches. Also the pruning structure,
// a set of actors made outside any scene and added to one at once.
#pragma once

#include "PxQueryReport.h"
#include "PxSimulation.h"

namespace physx {

class PxRigidActor;

struct PxQueryFlag {
    enum Enum : PxU16 {
        eSTATIC = 1 << 0,
        eDYNAMIC = 1 << 1,
        ePREFILTER = 1 << 2,
        ePOSTFILTER = 1 << 3,
        eANY_HIT = 1 << 4,
        eNO_BLOCK = 1 << 5
    };
};
using PxQueryFlags = PxFlags<PxQueryFlag::Enum, PxU16>;

struct PxQueryHitType {
    enum Enum : PxI32 { eNONE = 0, eTOUCH = 1, eBLOCK = 2 };
};

// The query's filter words, then its flags. A shape passes when the words
// are all 0 or any word shares a bit with the shape's query filter word.
struct PxQueryFilterData {
    PxFilterData data;
    PxQueryFlags flags;
};

class PxQueryFilterCallback {
public:
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
    virtual ~PxQueryFilterCallback() {}
};

// A hint of the shape to try first; queries here always test every candidate.
struct PxQueryCache {
    PxShape* shape;
    PxRigidActor* actor;
    PxU32 faceIndex;
};

class PxPruningStructure : public PxBase {
public:
    virtual PxU32 getNbRigidActors() const = 0;
    virtual PxU32 getRigidActors(PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

protected:
    using PxBase::PxBase;
};

}  // namespace physx
