// Joints of the stand-in's extension library: the common joint interface and
// the six kinds. Each joint is the connector of one constraint that it owns;
// its frames are given in its actors' spaces (the world's for a null actor).
#pragma once

#include "PxConstraint.h"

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

// The six kinds. Each one's own parameters come with its own operations.
class PxDistanceJoint : public PxJoint {
protected:
    using PxJoint::PxJoint;
};

class PxFixedJoint : public PxJoint {
protected:
    using PxJoint::PxJoint;
};

class PxPrismaticJoint : public PxJoint {
protected:
    using PxJoint::PxJoint;
};

class PxRevoluteJoint : public PxJoint {
protected:
    using PxJoint::PxJoint;
};

class PxSphericalJoint : public PxJoint {
protected:
    using PxJoint::PxJoint;
};

class PxD6Joint : public PxJoint {
protected:
    using PxJoint::PxJoint;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxJoint, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
