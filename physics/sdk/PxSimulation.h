// Simulation callbacks and the collision filter convention of the stand-in SDK.
#pragma once

#include "PxCore.h"

namespace physx {

// Four words that the filter shader interprets (word0 own groups, word1 groups
// collided with, low 16 bits of word2 pair flags).
struct PxFilterData {
    PxU32 word0, word1, word2, word3;
};
static_assert(sizeof(PxFilterData) == 16);

struct PxFilterFlag {
    enum Enum : PxU16 { eKILL = 1 << 0, eSUPPRESS = 1 << 1, eCALLBACK = 1 << 2, eNOTIFY = eCALLBACK | (1 << 3), eDEFAULT = 0 };
};
using PxFilterFlags = PxFlags<PxFilterFlag::Enum, PxU16>;

struct PxPairFlag {
    enum Enum : PxU16 {
        eSOLVE_CONTACT = 1 << 0,
        eMODIFY_CONTACTS = 1 << 1,
        eNOTIFY_TOUCH_FOUND = 1 << 2,
        eNOTIFY_TOUCH_PERSISTS = 1 << 3,
        eNOTIFY_TOUCH_LOST = 1 << 4,
        eNOTIFY_TOUCH_CCD = 1 << 5,
        eNOTIFY_THRESHOLD_FORCE_FOUND = 1 << 6,
        eNOTIFY_THRESHOLD_FORCE_PERSISTS = 1 << 7,
        eNOTIFY_THRESHOLD_FORCE_LOST = 1 << 8,
        eNOTIFY_CONTACT_POINTS = 1 << 9,
        eDETECT_DISCRETE_CONTACT = 1 << 10,
        eDETECT_CCD_CONTACT = 1 << 11,
        ePRE_SOLVER_VELOCITY = 1 << 12,
        ePOST_SOLVER_VELOCITY = 1 << 13,
        eCONTACT_EVENT_POSE = 1 << 14,
        eNEXT_FREE = 1 << 15
    };
};
using PxPairFlags = PxFlags<PxPairFlag::Enum, PxU16>;

// Object attributes that the SDK passes to the filter shader: the object type
// in the low bits, then property bits.
struct PxFilterObjectFlag {
    enum Enum : PxU32 { eKINEMATIC = 1 << 4, eTRIGGER = 1 << 5 };
};
using PxFilterObjectAttributes = PxU32;

using PxSimulationFilterShader = PxFilterFlags (*)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                   PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                   PxPairFlags& pairFlags, const void* constantBlock,
                                                   PxU32 constantBlockSize);

class PxContactModifyPair;

class PxContactModifyCallback {
public:
    virtual void onContactModify(PxContactModifyPair* const pairs, PxU32 count) = 0;

protected:
    virtual ~PxContactModifyCallback() {}
};

class PxCCDContactModifyCallback {
public:
    virtual void onCCDContactModify(PxContactModifyPair* const pairs, PxU32 count) = 0;

protected:
    virtual ~PxCCDContactModifyCallback() {}
};

struct PxDeletionEventFlag {
    enum Enum : PxU8 { eUSER_RELEASE = 1 << 0, eMEMORY_RELEASE = 1 << 1 };
};
using PxDeletionEventFlags = PxFlags<PxDeletionEventFlag::Enum, PxU8>;

// Told about every registered deletion event: eUSER_RELEASE when the user
// releases an object, eMEMORY_RELEASE when its memory goes (for reference
// counted objects the two can be apart).
class PxDeletionListener {
public:
    virtual void onRelease(const PxBase* observed, void* userData, PxDeletionEventFlag::Enum deletionEvent) = 0;

protected:
    virtual ~PxDeletionListener() {}
};

}  // namespace physx
