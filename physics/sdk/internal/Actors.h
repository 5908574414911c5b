// The stand-in's actors. A rigid actor keeps its pose as given and its shapes
// in a Bullet compound: each child is placed at inverse(cMassLocalPose) ×
// local pose, so that the Bullet object sits at pose × cMassLocalPose, its
// centre of mass. A rigid static is a btCollisionObject, a rigid dynamic a
// btRigidBody; both are members, and their user pointers lead back to us.
#pragma once

#include "../PxPhysics.h"
#include "Bullet.h"
#include "Sdk.h"
#include "Shapes.h"

#include <vector>

namespace physx::sdk {

// State common to every actor, reached from a PxActor by its concrete type.
struct ActorState {
    const char* name = nullptr;
    PxActorFlags flags = PxActorFlags(PxActorFlag::eVISUALIZATION);
    PxDominanceGroup dominanceGroup = 0;
    PxClientID ownerClient = 0;
    PxAggregate* aggregate = nullptr;
    PxScene* scene = nullptr;
    // The constraints that join the actor, in the order they were made.
    std::vector<PxConstraint*> constraints;
};

// The state of the actor, or null for an actor type the stand-in does not make.
ActorState* actorState(PxActor& actor);

template <class Interface>
class ActorImpl : public Interface {
public:
    PxScene* getScene() const override { return mActor.scene; }
    void setName(const char* name) override { mActor.name = name; }
    const char* getName() const override { return mActor.name; }
    void setActorFlag(PxActorFlag::Enum flag, bool value) override { mActor.flags.set(flag, value); }
    void setActorFlags(PxActorFlags flags) override { mActor.flags = flags; }
    PxActorFlags getActorFlags() const override { return mActor.flags; }
    void setDominanceGroup(PxDominanceGroup group) override { mActor.dominanceGroup = group; }
    PxDominanceGroup getDominanceGroup() const override { return mActor.dominanceGroup; }
    void setOwnerClient(PxClientID client) override { mActor.ownerClient = client; }
    PxClientID getOwnerClient() const override { return mActor.ownerClient; }
    PxAggregate* getAggregate() const override { return mActor.aggregate; }

    ActorState mActor;

protected:
    using Interface::Interface;
};

// The interface comes first, so that the object's address is the interface's.
class Scene;

template <class Interface>
class RigidActorImpl : public ActorImpl<Interface>, public ShapeHost {
    friend class Scene;

public:
    RigidActorImpl(PxType type, const PxTransform& pose);
    ~RigidActorImpl() override;

    PxBounds3 getWorldBounds(float inflation) const override;
    PxTransform getGlobalPose() const override { return mPose; }
    void setGlobalPose(const PxTransform& pose, bool autowake) override;
    bool attachShape(PxShape& shape) override;
    void detachShape(PxShape& shape, bool wakeOnLostTouch) override;
    PxU32 getNbShapes() const override { return static_cast<PxU32>(mShapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxU32 getNbConstraints() const override { return static_cast<PxU32>(this->mActor.constraints.size()); }
    PxU32 getConstraints(PxConstraint** buffer, PxU32 bufferSize, PxU32 startIndex) const override;

    void shapeChanged(Shape& shape) override;

    // Bullet's copy of the pose is formed when Bullet needs it (the step, or
    // an inspection), so that setting a pose costs no conversion.
    void syncBulletPose() const;

    // Inspection.
    const btCompoundShape& compound() const { return mCompound; }
    const btCollisionObject& bulletObject() const {
        syncBulletPose();
        return *mObject;
    }

protected:
    // Whether this actor may hold the shape; reports why not.
    virtual bool acceptsShape(const Shape& shape) const;
    // Refills the compound from the shapes, each at its child transform; the
    // Bullet object then sits at pose × cMassLocalPose.
    void rebuildCompound();

    PxTransform mPose;
    PxTransform mCMass{{0, 0, 0, 1}, {0, 0, 0}};
    // Bullet's copy of the centre-of-mass pose, kept beside ours so that
    // placing the Bullet object costs one pose conversion.
    btTransform mCMassBullet = btTransform::getIdentity();
    bool mCMassIsIdentity = true;
    std::vector<Shape*> mShapes;
    // With its child tree: Bullet collides two compounds only through their trees.
    btCompoundShape mCompound{true};
    btCollisionObject* mObject = nullptr;
    mutable bool mBulletPoseStale = true;
};

class RigidStatic final : public RigidActorImpl<PxRigidStatic> {
public:
    explicit RigidStatic(const PxTransform& pose);
    void release() override;
    const char* getConcreteTypeName() const override { return "PxRigidStatic"; }
    PxActorType::Enum getType() const override { return PxActorType::eRIGID_STATIC; }

private:
    btCollisionObject mStatic;
};

// Force accumulators, mass-normalised: the step adds acceleration × dt and the
// velocity change to the velocity. eFORCE and eACCELERATION share the first,
// eIMPULSE and eVELOCITY_CHANGE the second, and clearing one mode clears its
// accumulator.
struct Accumulators {
    PxVec3 linearAcceleration{0, 0, 0};
    PxVec3 linearVelocityChange{0, 0, 0};
    PxVec3 angularAcceleration{0, 0, 0};
    PxVec3 angularVelocityChange{0, 0, 0};
};

class RigidDynamic final : public RigidActorImpl<PxRigidDynamic> {
    friend class Scene;

public:
    RigidDynamic(const PxTransform& pose, const PxTolerancesScale& scale);
    void release() override;
    const char* getConcreteTypeName() const override { return "PxRigidDynamic"; }
    PxActorType::Enum getType() const override { return PxActorType::eRIGID_DYNAMIC; }

    void setCMassLocalPose(const PxTransform& pose) override;
    PxTransform getCMassLocalPose() const override { return mCMass; }
    void setMass(float mass) override;
    float getMass() const override { return mMass; }
    float getInvMass() const override { return mInvMass; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia) override;
    PxVec3 getMassSpaceInertiaTensor() const override { return mInertia; }
    PxVec3 getMassSpaceInvInertiaTensor() const override;

    // During a step a velocity write waits in the body and wins at fetch.
    PxVec3 getLinearVelocity() const override {
        return mPendingLinear ? mPendingLinearVelocity : fromBt(mBody.getLinearVelocity());
    }
    void setLinearVelocity(const PxVec3& velocity, bool autowake) override;
    PxVec3 getAngularVelocity() const override {
        return mPendingAngular ? mPendingAngularVelocity : fromBt(mBody.getAngularVelocity());
    }
    void setAngularVelocity(const PxVec3& velocity, bool autowake) override;
    void addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake) override;
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake) override;
    void clearForce(PxForceMode::Enum mode) override;
    void clearTorque(PxForceMode::Enum mode) override;

    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) override;
    void setRigidBodyFlags(PxRigidBodyFlags flags) override;
    PxRigidBodyFlags getRigidBodyFlags() const override { return mBodyFlags; }
    void setMinCCDAdvanceCoefficient(float coefficient) override;
    float getMinCCDAdvanceCoefficient() const override { return mMinCcdAdvance; }
    void setMaxDepenetrationVelocity(float velocity) override;
    float getMaxDepenetrationVelocity() const override { return mMaxDepenetration; }
    void setMaxContactImpulse(float impulse) override;
    float getMaxContactImpulse() const override { return mMaxContactImpulse; }

    void setKinematicTarget(const PxTransform& destination) override;
    bool getKinematicTarget(PxTransform& target) const override;
    void setLinearDamping(float damping) override;
    float getLinearDamping() const override { return mLinearDamping; }
    void setAngularDamping(float damping) override;
    float getAngularDamping() const override { return mAngularDamping; }
    void setMaxAngularVelocity(float velocity) override;
    float getMaxAngularVelocity() const override { return mMaxAngularVelocity; }
    void setSleepThreshold(float threshold) override;
    float getSleepThreshold() const override { return mSleepThreshold; }
    void setWakeCounter(float counter) override;
    float getWakeCounter() const override { return mWakeCounter; }
    // In a scene a body sleeps with its island; outside one, at wake counter 0.
    bool isSleeping() const override;
    // In a scene the counter becomes the scene's reset value.
    void wakeUp() override;
    void putToSleep() override;
    void setStabilizationThreshold(float threshold) override;
    float getStabilizationThreshold() const override { return mStabilizationThreshold; }
    void setContactReportThreshold(float threshold) override;
    float getContactReportThreshold() const override { return mContactReportThreshold; }
    void setRigidDynamicLockFlag(PxRigidDynamicLockFlag::Enum flag, bool value) override;
    void setRigidDynamicLockFlags(PxRigidDynamicLockFlags flags) override;
    PxRigidDynamicLockFlags getRigidDynamicLockFlags() const override { return mLockFlags; }
    void setSolverIterationCounts(PxU32 minPositionIterations, PxU32 minVelocityIterations) override;
    void getSolverIterationCounts(PxU32& minPositionIterations, PxU32& minVelocityIterations) const override;

    // The wake counter that waking sets outside a scene: twenty steps of
    // 0.02 s, formed in float (0x3ECCCCCC, one unit below 0.4f).
    static constexpr float kWakeCounterReset = 20.0f * 0.02f;

    // Inspection.
    const btRigidBody& body() const {
        syncBulletPose();
        return mBody;
    }
    const Accumulators& accumulators() const { return mForces; }
    // For the constraints and the scene: the Bullet body, at the current pose.
    btRigidBody& rigidBody() {
        syncBulletPose();
        return mBody;
    }

protected:
    bool acceptsShape(const Shape& shape) const override;

private:
    void applyMassToBullet();
    // The inverse world inertia applied to a torque.
    PxVec3 angularResponse(const PxVec3& torque) const;
    bool kinematic() const { return mBodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC); }

    btRigidBody mBody;
    PxRigidBodyFlags mBodyFlags;
    float mMass = 1.0f;
    float mInvMass = 1.0f;
    PxVec3 mInertia{1, 1, 1};
    Accumulators mForces;
    float mMinCcdAdvance = 0.15f;
    float mMaxDepenetration = 3.4028235e38f;
    float mMaxContactImpulse = 3.4028235e38f;
    PxTransform mTarget{{0, 0, 0, 1}, {0, 0, 0}};
    bool mHasTarget = false;
    float mLinearDamping = 0.0f;
    float mAngularDamping = 0.05f;
    float mMaxAngularVelocity = 7.0f;
    float mSleepThreshold;
    float mStabilizationThreshold;
    float mContactReportThreshold = 3.4028235e38f;
    float mWakeCounter = 0.4f;
    PxRigidDynamicLockFlags mLockFlags;
    PxVec3 mPendingLinearVelocity{0, 0, 0};
    PxVec3 mPendingAngularVelocity{0, 0, 0};
    bool mPendingLinear = false;
    bool mPendingAngular = false;
    PxU32 mPositionIterations = 4;
    PxU32 mVelocityIterations = 1;
};

}  // namespace physx::sdk
