// Constraints of the stand-in SDK: the 16-byte constraint object, the
// connector through which its owner (a joint, or the user's own) supplies
// data, the shader table of its functions, and the row format those functions
// write for the solver.
//
// A constraint joins two rigid actors, null standing for the world. Each step
// the scene asks the shader table's row builder for up to kMaxRows rows,
// given the connector's constant block and the world poses of the two bodies
// (the actor's pose times its centre-of-mass pose; the identity for the
// world). The solver drives each row's velocity
//     linear0·v0 + angular0·w0 − linear1·v1 − angular1·w1
// to velocityTarget − (error reduction / dt) × geometricError, with the
// row's impulse clamped to [minImpulse, maxImpulse]; angular Jacobians are
// about each body's centre of mass.
#pragma once

#include "PxCore.h"
#include "PxSimulationEvent.h"  // PxConstraintInfo, the break record

namespace physx {

class PxRigidActor;
class PxScene;

struct PxConstraintFlag {
    enum Enum : PxU16 {
        eBROKEN = 1 << 0,
        ePROJECT_TO_ACTOR0 = 1 << 1,
        ePROJECT_TO_ACTOR1 = 1 << 2,
        ePROJECTION = ePROJECT_TO_ACTOR0 | ePROJECT_TO_ACTOR1,
        eCOLLISION_ENABLED = 1 << 3,
        eREPORTING = 1 << 4,
        eVISUALIZATION = 1 << 5,
        eDRIVE_LIMITS_ARE_FORCES = 1 << 6,
        eIMPROVED_SLERP = 1 << 8,
        eDISABLE_PREPROCESSING = 1 << 9,
        eGPU_COMPATIBLE = 1 << 10
    };
};
using PxConstraintFlags = PxFlags<PxConstraintFlag::Enum, PxU16>;

// How a row is solved beside its bounds. A spring row is soft, with the
// stiffness and damping of mods.spring (each scaled by the row's effective
// mass when eACCELERATION_SPRING is set); a limit row (minImpulse 0) lets the
// gap of its geometric error close within a step, bouncing by
// mods.bounce.restitution when it closes faster than the threshold; with
// eFORCE_BOUNDS the impulse bounds are forces, taken times the step.
struct Px1DConstraintFlag {
    enum Enum : PxU32 { eSPRING = 1, eACCELERATION_SPRING = 2, eLIMIT = 4, eFORCE_BOUNDS = 8 };
};

struct Px1DConstraintMods {
    struct Spring {
        float stiffness, damping;
    };
    struct Bounce {
        float restitution, velocityThreshold;
    };
    union {
        Spring spring;
        Bounce bounce;
    };
};

// One row of a constraint, 80 bytes.
struct Px1DConstraint {
    PxVec3 linear0;
    float geometricError;
    PxVec3 angular0;
    float velocityTarget;
    PxVec3 linear1;
    float minImpulse;
    PxVec3 angular1;
    float maxImpulse;
    PxU32 flags;
    Px1DConstraintMods mods;
    PxU32 reserved;
};
static_assert(sizeof(Px1DConstraint) == 80);

// The scales the solver applies to each body's inverse mass and inverse
// inertia for this constraint's rows.
struct PxConstraintInvMassScale {
    float linear0, angular0, linear1, angular1;
};

// Writes up to maxRows rows and returns how many it wrote. body0WorldOffset
// receives the point, relative to body 0's centre of mass, about which the
// constraint's torque is reported.
using PxConstraintSolverPrep = PxU32 (*)(Px1DConstraint* rows, PxVec3& body0WorldOffset, PxU32 maxRows,
                                         PxConstraintInvMassScale& invMassScale, const void* constantBlock,
                                         const PxTransform& body0ToWorld, const PxTransform& body1ToWorld);

// Moves one body so that the constraint holds (projectToBody0: body 0 moves,
// else body 1); called after a step for a constraint with a projection flag.
using PxConstraintProject = void (*)(const void* constantBlock, PxTransform& body0ToWorld, PxTransform& body1ToWorld,
                                     bool projectToBody0);

// Receives what a constraint draws.
class PxConstraintVisualizer {
public:
    virtual void visualizeJointFrames(const PxTransform& parent, const PxTransform& child) = 0;

protected:
    virtual ~PxConstraintVisualizer() {}
};

using PxConstraintVisualize = void (*)(PxConstraintVisualizer& visualizer, const void* constantBlock,
                                       const PxTransform& body0ToWorld, const PxTransform& body1ToWorld, PxU32 flags);

struct PxConstraintShaderTable {
    enum { eMAX_SOLVERPREP_DATA_SIZE = 400 };
    PxConstraintSolverPrep solverPrep;
    PxConstraintProject project;
    PxConstraintVisualize visualize;
    PxU32 flag;
};

// Type ids of external references.
struct PxConstraintExtIDs {
    enum Enum : PxU32 { eJOINT = 1, eVEHICLE_SUSP_LIMIT = 2, eVEHICLE_STICKY_TYRE = 3, eNEXT_FREE_ID, eINVALID_ID = 0x7fffffff };
};

// The owner's side of a constraint. prepareData returns the constant block
// (the size given at creation), copied by the constraint whenever it is
// marked dirty; onConstraintRelease is the last call the constraint makes.
class PxConstraintConnector {
public:
    virtual void* prepareData() = 0;
    virtual void onConstraintRelease() = 0;
    // An actor's centre of mass moved (0 or 1); its frames need rebuilding.
    virtual void onComShift(PxU32 actor) = 0;
    // The scene's origin moved by shift; world-space data moves by −shift.
    virtual void onOriginShift(const PxVec3& shift) = 0;
    virtual void* getExternalReference(PxU32& typeID) = 0;

protected:
    virtual ~PxConstraintConnector() {}
};

class PxConstraint : public PxBase {
public:
    virtual PxScene* getScene() const = 0;
    virtual void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const = 0;
    // Refused (reported, unchanged) for two nulls or the same actor twice.
    virtual void setActors(PxRigidActor* actor0, PxRigidActor* actor1) = 0;
    // The constant block is copied again before the next step.
    virtual void markDirty() = 0;
    virtual void setFlags(PxConstraintFlags flags) = 0;
    virtual PxConstraintFlags getFlags() const = 0;
    virtual void setFlag(PxConstraintFlag::Enum flag, bool value) = 0;
    // The force and torque that the last step's rows applied to actor 0.
    virtual void getForce(PxVec3& linear, PxVec3& angular) const = 0;
    // Both actors in one scene (or the world), and at least one of them dynamic.
    virtual bool isValid() const = 0;
    // Past either threshold after a step the constraint breaks.
    virtual void setBreakForce(float linear, float angular) = 0;
    virtual void getBreakForce(float& linear, float& angular) const = 0;
    virtual void setMinResponseThreshold(float threshold) = 0;
    virtual float getMinResponseThreshold() const = 0;
    virtual void* getExternalReference(PxU32& typeID) = 0;
    virtual void setConstraintFunctions(PxConstraintConnector& connector, const PxConstraintShaderTable& shaders) = 0;

protected:
    using PxBase::PxBase;
};

static_assert(sizeof(PxConstraint) == 16);


}  // namespace physx
