// Actors of the stand-in SDK: the actor base, rigid actors, rigid bodies,
// rigid statics and dynamics and aggregates (articulations are in
// PxArticulation.h). Every base interface lies at offset 0 of its object, so
// an upcast never changes an address.
#pragma once

#include "PxCore.h"

namespace physx {

class PxScene;
class PxAggregate;
class PxArticulationLink;
class PxShape;
class PxConstraint;

struct PxActorType {
    enum Enum : PxI32 {
        eRIGID_STATIC,
        eRIGID_DYNAMIC,
        ePARTICLE_SYSTEM,
        ePARTICLE_FLUID,
        eARTICULATION_LINK,
        eCLOTH
    };
};

struct PxActorFlag {
    enum Enum : PxU8 {
        eVISUALIZATION = 1 << 0,
        eDISABLE_GRAVITY = 1 << 1,
        eSEND_SLEEP_NOTIFIES = 1 << 2,
        eDISABLE_SIMULATION = 1 << 3
    };
};
using PxActorFlags = PxFlags<PxActorFlag::Enum, PxU8>;

using PxDominanceGroup = PxU8;
using PxClientID = PxU8;

class PxActor : public PxBase {
public:
    virtual PxActorType::Enum getType() const = 0;
    virtual PxScene* getScene() const = 0;
    // The name is not copied; it stays the caller's.
    virtual void setName(const char* name) = 0;
    virtual const char* getName() const = 0;
    // The union of the actor's shape bounds in the world, each scaled about
    // its centre by the inflation; the empty bounds for an actor without shapes.
    virtual PxBounds3 getWorldBounds(float inflation) const = 0;
    virtual void setActorFlag(PxActorFlag::Enum flag, bool value) = 0;
    virtual void setActorFlags(PxActorFlags flags) = 0;
    virtual PxActorFlags getActorFlags() const = 0;
    virtual void setDominanceGroup(PxDominanceGroup group) = 0;
    virtual PxDominanceGroup getDominanceGroup() const = 0;
    virtual void setOwnerClient(PxClientID client) = 0;
    virtual PxClientID getOwnerClient() const = 0;
    virtual PxAggregate* getAggregate() const = 0;

    void* userData;

protected:
    explicit PxActor(PxType type) : PxBase(type), userData(nullptr) {}
};

class PxRigidActor : public PxActor {
public:
    // The pose as given; a non-finite pose or the zero quaternion is refused
    // (reported, unchanged).
    virtual PxTransform getGlobalPose() const = 0;
    virtual void setGlobalPose(const PxTransform& pose, bool autowake) = 0;

    // The actor takes a reference on the shape. Refused (false, reported) for
    // a shape attached elsewhere when exclusive, a shape this actor holds
    // already, and a plane, triangle-mesh or height-field shape on a dynamic
    // that is not kinematic.
    virtual bool attachShape(PxShape& shape) = 0;
    // Drops the actor's reference; a shape the actor does not hold is reported.
    virtual void detachShape(PxShape& shape, bool wakeOnLostTouch) = 0;
    virtual PxU32 getNbShapes() const = 0;
    virtual PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual PxU32 getNbConstraints() const = 0;
    virtual PxU32 getConstraints(PxConstraint** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

protected:
    using PxActor::PxActor;
};

struct PxRigidBodyFlag {
    enum Enum : PxU8 {
        eKINEMATIC = 1 << 0,
        eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 1 << 1,
        eENABLE_CCD = 1 << 2,
        eENABLE_CCD_FRICTION = 1 << 3,
        eENABLE_POSE_INTEGRATION_PREVIEW = 1 << 4,
        eENABLE_SPECULATIVE_CCD = 1 << 5,
        eENABLE_CCD_MAX_CONTACT_IMPULSE = 1 << 6
    };
};
using PxRigidBodyFlags = PxFlags<PxRigidBodyFlag::Enum, PxU8>;

// How addForce and addTorque read their vector: a force (mass times
// acceleration), an impulse, a change of velocity, or an acceleration.
struct PxForceMode {
    enum Enum : PxI32 { eFORCE, eIMPULSE, eVELOCITY_CHANGE, eACCELERATION };
};

// Every setter refuses (reports, changes nothing) a non-finite value, and a
// negative one where the quantity cannot be negative.
class PxRigidBody : public PxRigidActor {
public:
    // The pose of the centre of mass and the principal axes in the actor frame.
    virtual void setCMassLocalPose(const PxTransform& pose) = 0;
    virtual PxTransform getCMassLocalPose() const = 0;
    // Mass 0 is an infinite mass: the inverse is 0 and the body stays dynamic.
    // A mass below 1 / FLT_MAX, whose inverse is no float, is refused like a
    // negative one; so is such an inertia component.
    virtual void setMass(float mass) = 0;
    virtual float getMass() const = 0;
    virtual float getInvMass() const = 0;
    // Inertia along the principal axes; a 0 component is infinite (inverse 0).
    virtual void setMassSpaceInertiaTensor(const PxVec3& inertia) = 0;
    virtual PxVec3 getMassSpaceInertiaTensor() const = 0;
    virtual PxVec3 getMassSpaceInvInertiaTensor() const = 0;

    virtual PxVec3 getLinearVelocity() const = 0;
    virtual void setLinearVelocity(const PxVec3& velocity, bool autowake) = 0;
    virtual PxVec3 getAngularVelocity() const = 0;
    virtual void setAngularVelocity(const PxVec3& velocity, bool autowake) = 0;

    // Accumulated until the next step applies them; refused on a kinematic.
    virtual void addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake) = 0;
    virtual void addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake) = 0;
    virtual void clearForce(PxForceMode::Enum mode) = 0;
    virtual void clearTorque(PxForceMode::Enum mode) = 0;

    virtual void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) = 0;
    virtual void setRigidBodyFlags(PxRigidBodyFlags flags) = 0;
    virtual PxRigidBodyFlags getRigidBodyFlags() const = 0;

    virtual void setMinCCDAdvanceCoefficient(float coefficient) = 0;
    virtual float getMinCCDAdvanceCoefficient() const = 0;
    virtual void setMaxDepenetrationVelocity(float velocity) = 0;
    virtual float getMaxDepenetrationVelocity() const = 0;
    virtual void setMaxContactImpulse(float impulse) = 0;
    virtual float getMaxContactImpulse() const = 0;

protected:
    using PxRigidActor::PxRigidActor;
};

struct PxRigidDynamicLockFlag {
    enum Enum : PxU16 {
        eLOCK_LINEAR_X = 1 << 0,
        eLOCK_LINEAR_Y = 1 << 1,
        eLOCK_LINEAR_Z = 1 << 2,
        eLOCK_ANGULAR_X = 1 << 3,
        eLOCK_ANGULAR_Y = 1 << 4,
        eLOCK_ANGULAR_Z = 1 << 5
    };
};
using PxRigidDynamicLockFlags = PxFlags<PxRigidDynamicLockFlag::Enum, PxU16>;

class PxRigidDynamic : public PxRigidBody {
public:
    // Only for a kinematic body (refused otherwise); the target holds until the
    // next step moves the body there, or until the body stops being kinematic.
    virtual void setKinematicTarget(const PxTransform& destination) = 0;
    virtual bool getKinematicTarget(PxTransform& target) const = 0;
    virtual void setLinearDamping(float damping) = 0;
    virtual float getLinearDamping() const = 0;
    virtual void setAngularDamping(float damping) = 0;
    virtual float getAngularDamping() const = 0;
    virtual void setMaxAngularVelocity(float velocity) = 0;
    virtual float getMaxAngularVelocity() const = 0;
    virtual void setSleepThreshold(float threshold) = 0;
    virtual float getSleepThreshold() const = 0;
    virtual void setWakeCounter(float counter) = 0;
    virtual float getWakeCounter() const = 0;
    virtual bool isSleeping() const = 0;
    // Outside a scene the wake counter becomes the default reset value,
    // 20 × 0.02 in float.
    virtual void wakeUp() = 0;
    // Wake counter 0, velocities and accumulated forces cleared.
    virtual void putToSleep() = 0;
    virtual void setStabilizationThreshold(float threshold) = 0;
    virtual float getStabilizationThreshold() const = 0;
    virtual void setContactReportThreshold(float threshold) = 0;
    virtual float getContactReportThreshold() const = 0;

    virtual void setRigidDynamicLockFlag(PxRigidDynamicLockFlag::Enum flag, bool value) = 0;
    virtual void setRigidDynamicLockFlags(PxRigidDynamicLockFlags flags) = 0;
    virtual PxRigidDynamicLockFlags getRigidDynamicLockFlags() const = 0;

    // Minimum position and velocity iterations, each 1 to 255.
    virtual void setSolverIterationCounts(PxU32 minPositionIterations, PxU32 minVelocityIterations) = 0;
    virtual void getSolverIterationCounts(PxU32& minPositionIterations, PxU32& minVelocityIterations) const = 0;

protected:
    using PxRigidBody::PxRigidBody;
};

class PxRigidStatic : public PxRigidActor {
protected:
    using PxRigidActor::PxRigidActor;
};

class PxArticulation;

// A group of actors that the broad phase treats as one. An actor belongs to
// at most one aggregate; releasing the aggregate leaves its actors alive.
class PxAggregate : public PxBase {
public:
    virtual bool addActor(PxActor& actor) = 0;
    virtual bool removeActor(PxActor& actor) = 0;
    // An articulation counts with all its links.
    virtual bool addArticulation(PxArticulation& articulation) = 0;
    virtual bool removeArticulation(PxArticulation& articulation) = 0;
    virtual PxU32 getNbActors() const = 0;
    virtual PxU32 getMaxNbActors() const = 0;
    virtual PxU32 getActors(PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual PxScene* getScene() = 0;
    virtual bool getSelfCollision() const = 0;

protected:
    explicit PxAggregate(PxType type) : PxBase(type) {}
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxActor, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
