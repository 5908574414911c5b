// Joints of the stand-in's extension library: the common joint interface and
// the six kinds. Each joint is the connector of one constraint that it owns;
// its frames are given in its actors' spaces (the world's for a null actor).
#pragma once

#include "PxConstraint.h"

#include <cstddef>

namespace physx {

class PxPhysics;

struct PxJointActorIndex {
    enum Enum : PxI32 { eACTOR0, eACTOR1, COUNT };
};

struct PxJointConcreteType {
    enum Enum : PxU16 {
        eSPHERICAL = PxConcreteType::eFIRST_PHYSX_EXTENSION,
        eREVOLUTE,
        ePRISMATIC,
        eFIXED,
        eDISTANCE,
        eD6,
        eLast
    };
};

class PxJoint : public PxBase {
public:
    // Re-targets the joint; refused (reported, unchanged) for two nulls or the
    // same actor twice.
    virtual void setActors(PxRigidActor* actor0, PxRigidActor* actor1) = 0;
    virtual void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const = 0;
    // The frame of one actor in that actor's space.
    virtual void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose) = 0;
    virtual PxTransform getLocalPose(PxJointActorIndex::Enum actor) const = 0;
    // Frame 1 in frame 0's space at the actors' current poses.
    virtual PxTransform getRelativeTransform() const = 0;
    // The velocity of frame 1's origin and the angular velocity of actor 1,
    // relative to frame 0, in frame 0's axes.
    virtual PxVec3 getRelativeLinearVelocity() const = 0;
    virtual PxVec3 getRelativeAngularVelocity() const = 0;
    virtual void setBreakForce(float force, float torque) = 0;
    virtual void getBreakForce(float& force, float& torque) const = 0;
    virtual void setConstraintFlags(PxConstraintFlags flags) = 0;
    virtual void setConstraintFlag(PxConstraintFlag::Enum flag, bool value) = 0;
    virtual PxConstraintFlags getConstraintFlags() const = 0;
    // Scales of each actor's inverse mass in the joint's rows, 0 or more.
    virtual void setInvMassScale0(float scale) = 0;
    virtual float getInvMassScale0() const = 0;
    virtual void setInvMassScale1(float scale) = 0;
    virtual float getInvMassScale1() const = 0;
    virtual PxConstraint* getConstraint() const = 0;
    // The name is not copied; it stays the caller's.
    virtual void setName(const char* name) = 0;
    virtual const char* getName() const = 0;
    virtual PxScene* getScene() const = 0;

    void* userData;

protected:
    explicit PxJoint(PxType type) : PxBase(type), userData(nullptr) {}
};

// The limit records. Every limit begins with the same five parameters: with
// stiffness 0 the limit is hard, bouncing with the restitution when the
// approach is faster than the bounce threshold; otherwise it is a spring of
// that stiffness and damping. It becomes active within the contact distance.
struct PxJointLimitParameters {
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;
};

struct PxJointLinearLimit : PxJointLimitParameters {
    float value = 3.4028235e38f;
};

// Used for linear pairs (prismatic) and angular pairs (revolute, D6 twist).
struct PxJointLimitPair : PxJointLimitParameters {
    float upper = 0.0f;
    float lower = 0.0f;
};
using PxJointLinearLimitPair = PxJointLimitPair;
using PxJointAngularLimitPair = PxJointLimitPair;

struct PxJointLimitCone : PxJointLimitParameters {
    float yAngle = 1.5707964f;
    float zAngle = 1.5707964f;
};

// The stand-in's codes of the kinds' flags, axes, motions and drives.
struct PxDistanceJointFlag {
    enum Enum : PxU16 { eMAX_DISTANCE_ENABLED = 1 << 1, eMIN_DISTANCE_ENABLED = 1 << 2, eSPRING_ENABLED = 1 << 3 };
};
using PxDistanceJointFlags = PxFlags<PxDistanceJointFlag::Enum, PxU16>;

struct PxPrismaticJointFlag {
    enum Enum : PxU16 { eLIMIT_ENABLED = 1 << 1 };
};
using PxPrismaticJointFlags = PxFlags<PxPrismaticJointFlag::Enum, PxU16>;

struct PxRevoluteJointFlag {
    enum Enum : PxU16 { eLIMIT_ENABLED = 1 << 0, eDRIVE_ENABLED = 1 << 1, eDRIVE_FREESPIN = 1 << 2 };
};
using PxRevoluteJointFlags = PxFlags<PxRevoluteJointFlag::Enum, PxU16>;

struct PxSphericalJointFlag {
    enum Enum : PxU16 { eLIMIT_ENABLED = 1 << 1 };
};
using PxSphericalJointFlags = PxFlags<PxSphericalJointFlag::Enum, PxU16>;

struct PxD6Axis {
    enum Enum : PxI32 { eX, eY, eZ, eTWIST, eSWING1, eSWING2, eCOUNT };
};

struct PxD6Motion {
    enum Enum : PxI32 { eLOCKED, eLIMITED, eFREE };
};

struct PxD6Drive {
    enum Enum : PxI32 { eX, eY, eZ, eSWING, eTWIST, eSLERP, eCOUNT };
};

struct PxD6JointDriveFlag {
    enum Enum : PxU32 { eACCELERATION = 1 };
};

struct PxD6JointDrive {
    float stiffness = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
    PxU32 flags = 0;
};

// The six kinds. Bad values (lower above upper, a cone angle outside (0, pi),
// a negative stiffness, damping or force limit, a minimum distance above the
// maximum, an unknown axis or drive) are reported and the previous value kept.
class PxDistanceJoint : public PxJoint {
public:
    // The distance between the two frame origins now.
    virtual float getDistance() const = 0;
    virtual void setMinDistance(float distance) = 0;
    virtual float getMinDistance() const = 0;
    virtual void setMaxDistance(float distance) = 0;
    virtual float getMaxDistance() const = 0;
    virtual void setTolerance(float tolerance) = 0;
    virtual float getTolerance() const = 0;
    virtual void setStiffness(float stiffness) = 0;
    virtual float getStiffness() const = 0;
    virtual void setDamping(float damping) = 0;
    virtual float getDamping() const = 0;
    virtual void setDistanceJointFlags(PxDistanceJointFlags flags) = 0;
    virtual void setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value) = 0;
    virtual PxDistanceJointFlags getDistanceJointFlags() const = 0;

protected:
    using PxJoint::PxJoint;
};

class PxFixedJoint : public PxJoint {
public:
    virtual void setProjectionLinearTolerance(float tolerance) = 0;
    virtual float getProjectionLinearTolerance() const = 0;
    virtual void setProjectionAngularTolerance(float tolerance) = 0;
    virtual float getProjectionAngularTolerance() const = 0;

protected:
    using PxJoint::PxJoint;
};

class PxPrismaticJoint : public PxJoint {
public:
    // Frame 1's origin along frame 0's x, and its rate.
    virtual float getPosition() const = 0;
    virtual float getVelocity() const = 0;
    virtual void setLimit(const PxJointLinearLimitPair& limit) = 0;
    virtual PxJointLinearLimitPair getLimit() const = 0;
    virtual void setPrismaticJointFlags(PxPrismaticJointFlags flags) = 0;
    virtual void setPrismaticJointFlag(PxPrismaticJointFlag::Enum flag, bool value) = 0;
    virtual PxPrismaticJointFlags getPrismaticJointFlags() const = 0;
    virtual void setProjectionLinearTolerance(float tolerance) = 0;
    virtual float getProjectionLinearTolerance() const = 0;
    virtual void setProjectionAngularTolerance(float tolerance) = 0;
    virtual float getProjectionAngularTolerance() const = 0;

protected:
    using PxJoint::PxJoint;
};

class PxRevoluteJoint : public PxJoint {
public:
    // Frame 1's twist about frame 0's x, in (-pi, pi], and its rate.
    virtual float getAngle() const = 0;
    virtual float getVelocity() const = 0;
    virtual void setLimit(const PxJointAngularLimitPair& limit) = 0;
    virtual PxJointAngularLimitPair getLimit() const = 0;
    virtual void setDriveVelocity(float velocity) = 0;
    virtual float getDriveVelocity() const = 0;
    virtual void setDriveForceLimit(float limit) = 0;
    virtual float getDriveForceLimit() const = 0;
    virtual void setDriveGearRatio(float ratio) = 0;
    virtual float getDriveGearRatio() const = 0;
    virtual void setRevoluteJointFlags(PxRevoluteJointFlags flags) = 0;
    virtual void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value) = 0;
    virtual PxRevoluteJointFlags getRevoluteJointFlags() const = 0;
    virtual void setProjectionLinearTolerance(float tolerance) = 0;
    virtual float getProjectionLinearTolerance() const = 0;
    virtual void setProjectionAngularTolerance(float tolerance) = 0;
    virtual float getProjectionAngularTolerance() const = 0;

protected:
    using PxJoint::PxJoint;
};

class PxSphericalJoint : public PxJoint {
public:
    virtual PxJointLimitCone getLimitCone() const = 0;
    virtual void setLimitCone(const PxJointLimitCone& limit) = 0;
    virtual void setSphericalJointFlags(PxSphericalJointFlags flags) = 0;
    virtual void setSphericalJointFlag(PxSphericalJointFlag::Enum flag, bool value) = 0;
    virtual PxSphericalJointFlags getSphericalJointFlags() const = 0;
    virtual void setProjectionLinearTolerance(float tolerance) = 0;
    virtual float getProjectionLinearTolerance() const = 0;

protected:
    using PxJoint::PxJoint;
};

class PxD6Joint : public PxJoint {
public:
    virtual void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion) = 0;
    virtual PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const = 0;
    // The twist about frame 0's x and the swing after it, as angles.
    virtual float getTwist() const = 0;
    virtual float getSwingYAngle() const = 0;
    virtual float getSwingZAngle() const = 0;
    virtual void setLinearLimit(const PxJointLinearLimit& limit) = 0;
    virtual PxJointLinearLimit getLinearLimit() const = 0;
    virtual void setTwistLimit(const PxJointAngularLimitPair& limit) = 0;
    virtual PxJointAngularLimitPair getTwistLimit() const = 0;
    virtual void setSwingLimit(const PxJointLimitCone& limit) = 0;
    virtual PxJointLimitCone getSwingLimit() const = 0;
    virtual void setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive) = 0;
    virtual PxD6JointDrive getDrive(PxD6Drive::Enum index) const = 0;
    virtual void setDrivePosition(const PxTransform& pose) = 0;
    virtual PxTransform getDrivePosition() const = 0;
    virtual void setDriveVelocity(const PxVec3& linear, const PxVec3& angular) = 0;
    virtual void getDriveVelocity(PxVec3& linear, PxVec3& angular) const = 0;
    virtual void setProjectionLinearTolerance(float tolerance) = 0;
    virtual float getProjectionLinearTolerance() const = 0;
    virtual void setProjectionAngularTolerance(float tolerance) = 0;
    virtual float getProjectionAngularTolerance() const = 0;

protected:
    using PxJoint::PxJoint;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxJoint, userData) == 16);
static_assert(sizeof(PxD6JointDrive) == 16 && offsetof(PxD6JointDrive, flags) == 12);
static_assert(sizeof(PxJointLinearLimit) == 24 && offsetof(PxJointLinearLimit, value) == 20);
static_assert(sizeof(PxJointLimitPair) == 28 && offsetof(PxJointLimitPair, upper) == 20 &&
              offsetof(PxJointLimitPair, lower) == 24);
static_assert(sizeof(PxJointLimitCone) == 28 && offsetof(PxJointLimitCone, yAngle) == 20 &&
              offsetof(PxJointLimitCone, zAngle) == 24);
#pragma GCC diagnostic pop

}  // namespace physx
