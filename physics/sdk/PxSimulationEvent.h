// What a step reports: the simulation-event callback and its records, the
// contact stream, the contact-modify pair, the broad-phase callback and
// regions, dominance pairs and the render buffer. Every record that Java
// reads by address has its layout fixed by static_asserts here.
#pragma once

#include "PxCore.h"
#include "PxSimulation.h"

#include <cstddef>

namespace physx {

class PxActor;
class PxRigidActor;
class PxShape;
class PxConstraint;
class PxAggregate;

struct PxPairFlag;

// Status of a trigger pair and the events of a contact pair: PxPairFlag bits.
using PxPairFlagBits = PxU16;

struct PxTriggerPairFlag {
    enum Enum : PxU8 { eREMOVED_SHAPE_TRIGGER = 1 << 0, eREMOVED_SHAPE_OTHER = 1 << 1 };
};

struct PxTriggerPair {
    PxShape* triggerShape;        // 0
    PxRigidActor* triggerActor;   // 8
    PxShape* otherShape;          // 16
    PxRigidActor* otherActor;     // 24
    PxU32 status;                 // 32: eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST
    PxU8 flags;                   // 36
    PxU8 padding[3];
};
static_assert(sizeof(PxTriggerPair) == 40 && offsetof(PxTriggerPair, status) == 32 &&
              offsetof(PxTriggerPair, flags) == 36);

struct PxConstraintInfo {
    PxConstraint* constraint;  // 0
    void* externalReference;   // 8
    PxU32 type;                // 16
    PxU32 padding;
};
static_assert(sizeof(PxConstraintInfo) == 24 && offsetof(PxConstraintInfo, type) == 16);

// A contact patch: the points of one pair that share a normal and a
// material pair. 48 bytes.
struct PxContactPatch {
    PxVec3 normal;              // 0: points from shape 1 towards shape 0
    float restitution;          // 12
    float dynamicFriction;      // 16
    float staticFriction;       // 20
    PxU16 materialIndex0;       // 24
    PxU16 materialIndex1;       // 26
    PxU8 startContactIndex;     // 28: first point of the patch in the pair's points
    PxU8 nbContacts;            // 29
    PxU8 materialFlags;         // 30
    PxU8 internalFlags;         // 31
    float invMassScale0;        // 32: the solver's scales for this patch
    float invInertiaScale0;     // 36
    float invMassScale1;        // 40
    float invInertiaScale1;     // 44
};
static_assert(sizeof(PxContactPatch) == 48 && offsetof(PxContactPatch, startContactIndex) == 28 &&
              offsetof(PxContactPatch, invMassScale0) == 32);

// A contact point record of the stream, 16 bytes: the world position of the
// point and its separation (negative when the shapes overlap).
struct PxContactPoint {
    PxVec3 position;   // 0
    float separation;  // 12
};
static_assert(sizeof(PxContactPoint) == 16);

// The contact stream of a pair, as the callback receives it and as the
// buffered callback copies it:
//   patchCount × 48-byte PxContactPatch, then contactCount × 16-byte
//   PxContactPoint (contactStreamSize = patchCount × 48 + contactCount × 16);
//   when the pair has impulses, contactCount float32 impulses (N·s, along the
//   patch normal) start at contactStreamSize rounded up to 16.
// requiredBufferSize is that rounded size plus contactCount × 4 with
// impulses, else contactStreamSize.
inline constexpr PxU32 kContactStreamAlignment = 16;
inline constexpr PxU32 streamRoundUp(PxU32 n) { return (n + kContactStreamAlignment - 1) & ~(kContactStreamAlignment - 1); }

struct PxContactPairFlag {
    enum Enum : PxU16 {
        eREMOVED_SHAPE_0 = 1 << 0,
        eREMOVED_SHAPE_1 = 1 << 1,
        eACTOR_PAIR_HAS_FIRST_TOUCH = 1 << 2,
        eACTOR_PAIR_LOST_TOUCH = 1 << 3,
        eINTERNAL_HAS_IMPULSES = 1 << 4,
        eINTERNAL_CONTACTS_ARE_FLIPPED = 1 << 5
    };
};

struct PxContactPair {
    PxShape* shapes[2];                    // 0, 8
    const PxU8* contactPatches;            // 16
    const PxU8* contactPoints;             // 24
    const float* contactImpulses;          // 32: null without impulses
    PxU32 requiredBufferSize;              // 40
    PxU8 contactCount;                     // 44
    PxU8 patchCount;                       // 45
    PxU16 contactStreamSize;               // 46
    PxU16 flags;                           // 48: PxContactPairFlag
    PxU16 events;                          // 50: PxPairFlag bits of what happened
    PxU32 internalData[2];                 // 52, 56
    PxU32 padding;                         // 60
};
static_assert(sizeof(PxContactPair) == 64 && offsetof(PxContactPair, contactPatches) == 16 &&
              offsetof(PxContactPair, requiredBufferSize) == 40 && offsetof(PxContactPair, contactCount) == 44 &&
              offsetof(PxContactPair, contactStreamSize) == 46 && offsetof(PxContactPair, flags) == 48 &&
              offsetof(PxContactPair, events) == 50 && offsetof(PxContactPair, internalData) == 52);

struct PxContactPairHeaderFlag {
    enum Enum : PxU16 { eREMOVED_ACTOR_0 = 1 << 0, eREMOVED_ACTOR_1 = 1 << 1 };
};

struct PxContactPairHeader {
    PxRigidActor* actors[2];       // 0, 8
    const PxU8* extraDataStream;   // 16
    PxU16 extraDataStreamSize;     // 24
    PxU16 flags;                   // 26
    PxU32 padding0;                // 28
    const PxContactPair* pairs;    // 32
    PxU32 nbPairs;                 // 40
    PxU32 padding1;                // 44
};
static_assert(sizeof(PxContactPairHeader) == 48 && offsetof(PxContactPairHeader, extraDataStreamSize) == 24 &&
              offsetof(PxContactPairHeader, flags) == 26 && offsetof(PxContactPairHeader, pairs) == 32 &&
              offsetof(PxContactPairHeader, nbPairs) == 40);

// The extra data stream of a header: items one after another, each starting
// with its 4-byte type word. Velocities are the actors' before or after the
// solver; the pose item holds both actors' global poses at the contact.
struct PxContactPairExtraDataType {
    enum Enum : PxU32 { ePRE_SOLVER_VELOCITY, ePOST_SOLVER_VELOCITY, eCONTACT_EVENT_POSE };
};
struct PxContactPairVelocity {
    PxU32 type;
    PxVec3 linearVelocity[2];
    PxVec3 angularVelocity[2];
};
static_assert(sizeof(PxContactPairVelocity) == 52);
struct PxContactPairPose {
    PxU32 type;
    PxTransform globalPose[2];
};
static_assert(sizeof(PxContactPairPose) == 60);

// Virtual slots: onConstraintBreak, onWake, onSleep, onContact, onTrigger,
// onAdvance, destructor. Called on the thread that fetches the step.
class PxSimulationEventCallback {
public:
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 nbPairs) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
    virtual void onAdvance(const PxRigidActor* const* bodyBuffer, const PxTransform* poseBuffer, PxU32 count) = 0;
    virtual ~PxSimulationEventCallback() {}
};

// One point of a contact-modify pair, 48 bytes; the callback may change any
// field. A separation, normal or target velocity change is what the solver
// then sees; a max impulse bounds the point's impulse; ignored points are
// removed.
struct PxModifiableContact {
    PxVec3 contact;         // 0
    float separation;       // 12
    PxVec3 targetVelocity;  // 16: relative velocity the solver drives the point towards
    float maxImpulse;       // 28
    PxVec3 normal;          // 32
    float restitution;      // 44
};
static_assert(sizeof(PxModifiableContact) == 48);

// The contact set of a pair under modification: its points and the scales
// the solver applies to each body's inverse mass and inertia.
class PxContactSet {
public:
    PxU32 size() const { return mCount; }
    PxModifiableContact* points() { return mContacts; }
    void ignore(PxU32 i) { mIgnored[i] = 1; }
    bool ignored(PxU32 i) const { return mIgnored[i] != 0; }

    PxU32 mCount;                    // 0
    PxU32 padding;                   // 4
    PxModifiableContact* mContacts;  // 8
    PxU8* mIgnored;                  // 16: one byte a point, non-zero removes it
    float invMassScale0;             // 24
    float invInertiaScale0;          // 28
    float invMassScale1;             // 32
    float invInertiaScale1;          // 36
};
static_assert(sizeof(PxContactSet) == 40 && offsetof(PxContactSet, mContacts) == 8 &&
              offsetof(PxContactSet, invMassScale0) == 24);

// A pair offered for modification: the actors, shapes and poses, then its
// contact set. 192 bytes.
class PxContactModifyPair {
public:
    const PxRigidActor* actor[2];  // 0, 8
    const PxShape* shape[2];       // 16, 24
    PxTransform transform[2];      // 32, 60
    PxU32 padding;                 // 88
    PxContactSet contacts;         // 96 (aligned to 8 after the poses)
    PxU8 reserved[56];             // 136
};
static_assert(sizeof(PxContactModifyPair) == 192 && offsetof(PxContactModifyPair, transform) == 32 &&
              offsetof(PxContactModifyPair, contacts) == 96);

// Broad-phase regions and the callback told about objects that leave them.
struct PxBroadPhaseRegion {
    PxBounds3 bounds;  // 0
    void* userData;    // 24
};
static_assert(sizeof(PxBroadPhaseRegion) == 32);

struct PxBroadPhaseRegionInfo {
    PxBroadPhaseRegion region;  // 0
    PxU32 nbStaticObjects;      // 32
    PxU32 nbDynamicObjects;     // 36
    bool active;                // 40
    bool overlap;               // 41
    PxU8 padding[6];
};
static_assert(sizeof(PxBroadPhaseRegionInfo) == 48);

struct PxBroadPhaseCaps {
    PxU32 maxNbRegions;           // 0
    PxU32 maxNbObjects;           // 4
    bool needsPredefinedBounds;   // 8
    PxU8 padding[3];
};
static_assert(sizeof(PxBroadPhaseCaps) == 12);

// Virtual slots: destructor, onObjectOutOfBounds(aggregate),
// onObjectOutOfBounds(shape, actor). Called on the thread that fetches.
class PxBroadPhaseCallback {
public:
    virtual ~PxBroadPhaseCallback() {}
    virtual void onObjectOutOfBounds(PxAggregate& aggregate) = 0;
    virtual void onObjectOutOfBounds(PxShape& shape, PxActor& actor) = 0;
};

// How strongly each group of a pair of dominance groups reacts to the other:
// 0 ignores the other body's inertia (the other is dominant), 1 takes it.
struct PxDominanceGroupPair {
    PxU8 dominance0;
    PxU8 dominance1;
};
static_assert(sizeof(PxDominanceGroupPair) == 2);

// What the render buffer shows. eSCALE 0 turns it all off.
struct PxVisualizationParameter {
    enum Enum : PxI32 {
        eSCALE,
        eWORLD_AXES,
        eBODY_AXES,
        eCONTACT_POINT,
        eCONTACT_NORMAL,
        eCOLLISION_AABBS,
        eCOLLISION_SHAPES,
        eCULL_BOX,
        eMBP_REGIONS,
        eNUM_VALUES
    };
};

struct PxDebugPoint {
    PxVec3 pos;
    PxU32 color;
};
struct PxDebugLine {
    PxVec3 pos0;
    PxU32 color0;
    PxVec3 pos1;
    PxU32 color1;
};
struct PxDebugTriangle {
    PxVec3 pos0;
    PxU32 color0;
    PxVec3 pos1;
    PxU32 color1;
    PxVec3 pos2;
    PxU32 color2;
};
struct PxDebugText {
    PxVec3 position;
    float size;
    PxU32 color;
    const char* string;
};
static_assert(sizeof(PxDebugPoint) == 16 && sizeof(PxDebugLine) == 32 && sizeof(PxDebugTriangle) == 48 &&
              sizeof(PxDebugText) == 32 && offsetof(PxDebugText, string) == 24);

// Debug geometry; the scene refills its own at each fetch.
class PxRenderBuffer {
public:
    virtual ~PxRenderBuffer() {}
    virtual PxU32 getNbPoints() const = 0;
    virtual const PxDebugPoint* getPoints() const = 0;
    virtual PxU32 getNbLines() const = 0;
    virtual const PxDebugLine* getLines() const = 0;
    virtual PxU32 getNbTriangles() const = 0;
    virtual const PxDebugTriangle* getTriangles() const = 0;
    virtual PxU32 getNbTexts() const = 0;
    virtual const PxDebugText* getTexts() const = 0;
    virtual void append(const PxRenderBuffer& other) = 0;
    virtual void clear() = 0;
};

}  // namespace physx
