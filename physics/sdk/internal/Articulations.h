// The stand-in's articulations. Links are made one by one into a tree; when
// the articulation joins a scene (or an impulse needs it) the tree becomes a
// Bullet multibody: the root link is the floating base (a fixed base when the
// root's mass is 0), every other link hangs from its parent by a spherical
// joint. Each link keeps its shapes in its own compound, carried by a
// btMultiBodyLinkCollider whose user pointer leads back to the link. While
// the multibody is live it holds the poses and velocities; otherwise the
// links hold them.
#pragma once

#include "../PxArticulation.h"
#include "Actors.h"
#include "Bullet.h"
#include "Sdk.h"

#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>
#include <BulletDynamics/Featherstone/btMultiBodySphericalJointLimit.h>
#include <BulletDynamics/Featherstone/btMultiBodySphericalJointMotor.h>

#include <memory>
#include <vector>

namespace physx::sdk {

class Articulation;
class ArticulationLink;
class Scene;

class ArticulationJoint final : public PxArticulationJoint {
    friend class Articulation;

public:
    explicit ArticulationJoint(ArticulationLink& child) : PxArticulationJoint(PxConcreteType::eARTICULATION_JOINT), mChild(child) {}
    // A joint ends with its link.
    void release() override;
    const char* getConcreteTypeName() const override { return "PxArticulationJoint"; }

    void setParentPose(const PxTransform& pose) override;
    PxTransform getParentPose() const override { return mParentPose; }
    void setChildPose(const PxTransform& pose) override;
    PxTransform getChildPose() const override { return mChildPose; }
    void setTargetOrientation(const PxQuat& orientation) override;
    PxQuat getTargetOrientation() const override { return mTargetOrientation; }
    void setTargetVelocity(const PxVec3& velocity) override;
    PxVec3 getTargetVelocity() const override { return mTargetVelocity; }
    void setDriveType(PxArticulationJointDriveType::Enum type) override;
    PxArticulationJointDriveType::Enum getDriveType() const override { return mDriveType; }
    void setStiffness(float v) override { setNonNegative(mStiffness, v, "setStiffness"); }
    float getStiffness() const override { return mStiffness; }
    void setDamping(float v) override { setNonNegative(mDamping, v, "setDamping"); }
    float getDamping() const override { return mDamping; }
    void setInternalCompliance(float v) override { setNonNegative(mInternalCompliance, v, "setInternalCompliance"); }
    float getInternalCompliance() const override { return mInternalCompliance; }
    void setExternalCompliance(float v) override { setNonNegative(mExternalCompliance, v, "setExternalCompliance"); }
    float getExternalCompliance() const override { return mExternalCompliance; }
    void setTangentialStiffness(float v) override { setNonNegative(mTangentialStiffness, v, "setTangentialStiffness"); }
    float getTangentialStiffness() const override { return mTangentialStiffness; }
    void setTangentialDamping(float v) override { setNonNegative(mTangentialDamping, v, "setTangentialDamping"); }
    float getTangentialDamping() const override { return mTangentialDamping; }
    void setSwingLimit(float zLimit, float yLimit) override;
    void getSwingLimit(float& zLimit, float& yLimit) const override {
        zLimit = mSwingZ;
        yLimit = mSwingY;
    }
    void setSwingLimitContactDistance(float v) override {
        setNonNegative(mSwingContactDistance, v, "setSwingLimitContactDistance");
    }
    float getSwingLimitContactDistance() const override { return mSwingContactDistance; }
    void setSwingLimitEnabled(bool enabled) override;
    bool getSwingLimitEnabled() const override { return mSwingEnabled; }
    void setTwistLimit(float lower, float upper) override;
    void getTwistLimit(float& lower, float& upper) const override {
        lower = mTwistLower;
        upper = mTwistUpper;
    }
    void setTwistLimitContactDistance(float v) override {
        setNonNegative(mTwistContactDistance, v, "setTwistLimitContactDistance");
    }
    float getTwistLimitContactDistance() const override { return mTwistContactDistance; }
    void setTwistLimitEnabled(bool enabled) override;
    bool getTwistLimitEnabled() const override { return mTwistEnabled; }

    // The frame offset that centres Bullet's symmetric twist range.
    float twistMiddle() const { return mTwistEnabled ? 0.5f * (mTwistLower + mTwistUpper) : 0.0f; }

private:
    void setNonNegative(float& field, float value, const char* what);
    // The frames, the limits or the drive changed: a live multibody takes them.
    void changed();

    ArticulationLink& mChild;
    PxTransform mParentPose{{0, 0, 0, 1}, {0, 0, 0}};
    PxTransform mChildPose{{0, 0, 0, 1}, {0, 0, 0}};
    PxQuat mTargetOrientation{0, 0, 0, 1};
    PxVec3 mTargetVelocity{0, 0, 0};
    PxArticulationJointDriveType::Enum mDriveType = PxArticulationJointDriveType::eTARGET;
    float mStiffness = 0.0f, mDamping = 0.0f;
    float mInternalCompliance = 0.0f, mExternalCompliance = 0.0f;
    float mTangentialStiffness = 0.0f, mTangentialDamping = 0.0f;
    float mSwingZ = 0.78539816f, mSwingY = 0.78539816f;
    float mTwistLower = -0.78539816f, mTwistUpper = 0.78539816f;
    float mSwingContactDistance = 0.05f, mTwistContactDistance = 0.05f;
    bool mSwingEnabled = false, mTwistEnabled = false;
};

class ArticulationLink final : public RigidActorImpl<PxArticulationLink> {
    friend class Articulation;

public:
    ArticulationLink(Articulation& articulation, ArticulationLink* parent, const PxTransform& pose);
    ~ArticulationLink() override;
    // Only a leaf, outside a scene; the root releases the articulation's tree.
    void release() override;
    const char* getConcreteTypeName() const override { return "PxArticulationLink"; }
    PxActorType::Enum getType() const override { return PxActorType::eARTICULATION_LINK; }

    PxArticulation& getArticulation() const override;
    PxArticulationJoint* getInboundJoint() const override { return mJoint.get(); }
    PxU32 getNbChildren() const override { return static_cast<PxU32>(mChildren.size()); }
    PxU32 getChildren(PxArticulationLink** buffer, PxU32 bufferSize, PxU32 startIndex) const override;

    PxTransform getGlobalPose() const override;
    void setGlobalPose(const PxTransform& pose, bool autowake) override;
    PxBounds3 getWorldBounds(float inflation) const override;

    void setCMassLocalPose(const PxTransform& pose) override;
    PxTransform getCMassLocalPose() const override { return mCMass; }
    void setMass(float mass) override;
    float getMass() const override { return mMass; }
    float getInvMass() const override { return mMass > 0.0f ? 1.0f / mMass : 0.0f; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia) override;
    PxVec3 getMassSpaceInertiaTensor() const override { return mInertia; }
    PxVec3 getMassSpaceInvInertiaTensor() const override;
    PxVec3 getLinearVelocity() const override;
    void setLinearVelocity(const PxVec3& velocity, bool autowake) override;
    PxVec3 getAngularVelocity() const override;
    void setAngularVelocity(const PxVec3& velocity, bool autowake) override;
    void addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake) override;
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake) override;
    void clearForce(PxForceMode::Enum mode) override;
    void clearTorque(PxForceMode::Enum mode) override;
    // A link is never kinematic: that flag is refused.
    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) override;
    void setRigidBodyFlags(PxRigidBodyFlags flags) override;
    PxRigidBodyFlags getRigidBodyFlags() const override { return mBodyFlags; }
    void setMinCCDAdvanceCoefficient(float coefficient) override;
    float getMinCCDAdvanceCoefficient() const override { return mMinCcdAdvance; }
    void setMaxDepenetrationVelocity(float velocity) override;
    float getMaxDepenetrationVelocity() const override { return mMaxDepenetration; }
    void setMaxContactImpulse(float impulse) override;
    float getMaxContactImpulse() const override { return mMaxContactImpulse; }

    Articulation& articulation() const { return mArticulation; }
    ArticulationLink* parent() const { return mParent; }
    // The link's index in Bullet's multibody: −1 for the base.
    int bulletIndex() const { return mIndex; }

private:
    void bulletFrameChanged();

    Articulation& mArticulation;
    ArticulationLink* mParent;
    std::vector<ArticulationLink*> mChildren;
    std::unique_ptr<ArticulationJoint> mJoint;
    int mIndex = -1;
    btMultiBodyLinkCollider mCollider{nullptr, -1};
    float mMass = 1.0f;
    PxVec3 mInertia{1, 1, 1};
    PxVec3 mLinearVelocity{0, 0, 0}, mAngularVelocity{0, 0, 0};
    // World force and torque for the next step; impulses enter divided by its dt.
    PxVec3 mForce{0, 0, 0}, mTorque{0, 0, 0}, mImpulse{0, 0, 0}, mAngularImpulse{0, 0, 0};
    PxRigidBodyFlags mBodyFlags;
    float mMinCcdAdvance = 0.15f;
    float mMaxDepenetration = 3.4028235e38f;
    float mMaxContactImpulse = 3.4028235e38f;
};

class Articulation final : public PxArticulation {
    friend class ArticulationLink;
    friend class ArticulationJoint;

public:
    explicit Articulation(const PxTolerancesScale& scale);
    ~Articulation() override;
    void release() override;
    const char* getConcreteTypeName() const override { return "PxArticulation"; }

    PxScene* getScene() const override { return mScene; }
    PxAggregate* getAggregate() const override { return mAggregate; }
    void setName(const char* name) override { mName = name; }
    const char* getName() const override { return mName; }
    void setMaxProjectionIterations(PxU32 iterations) override { mProjectionIterations = iterations; }
    PxU32 getMaxProjectionIterations() const override { return mProjectionIterations; }
    void setSeparationTolerance(float tolerance) override;
    float getSeparationTolerance() const override { return mSeparationTolerance; }
    void setInternalDriveIterations(PxU32 iterations) override { mInternalDriveIterations = iterations; }
    PxU32 getInternalDriveIterations() const override { return mInternalDriveIterations; }
    void setExternalDriveIterations(PxU32 iterations) override { mExternalDriveIterations = iterations; }
    PxU32 getExternalDriveIterations() const override { return mExternalDriveIterations; }
    void setSolverIterationCounts(PxU32 minPositionIterations, PxU32 minVelocityIterations) override;
    void getSolverIterationCounts(PxU32& minPositionIterations, PxU32& minVelocityIterations) const override {
        minPositionIterations = mPositionIterations;
        minVelocityIterations = mVelocityIterations;
    }

    bool isSleeping() const override;
    void setSleepThreshold(float threshold) override;
    float getSleepThreshold() const override { return mSleepThreshold; }
    void setStabilizationThreshold(float threshold) override;
    float getStabilizationThreshold() const override { return mStabilizationThreshold; }
    void setWakeCounter(float counter) override;
    float getWakeCounter() const override { return mWakeCounter; }
    void wakeUp() override;
    void putToSleep() override;

    PxArticulationLink* createLink(PxArticulationLink* parent, const PxTransform& pose) override;
    PxU32 getNbLinks() const override { return static_cast<PxU32>(mLinks.size()); }
    PxU32 getLinks(PxArticulationLink** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxBounds3 getWorldBounds(float inflation) const override;

    PxArticulationDriveCache* createDriveCache(float compliance, PxU32 driveIterations) const override;
    void updateDriveCache(PxArticulationDriveCache& cache, float compliance, PxU32 driveIterations) const override;
    void releaseDriveCache(PxArticulationDriveCache& cache) const override;
    void applyImpulse(PxArticulationLink* link, const PxArticulationDriveCache& cache, const PxVec3& linearImpulse,
                      const PxVec3& angularImpulse) override;
    void computeImpulseResponse(PxArticulationLink* link, PxVec3& linearResponse, PxVec3& angularResponse,
                                const PxArticulationDriveCache& cache, const PxVec3& linearImpulse,
                                const PxVec3& angularImpulse) const override;

    // The most links an articulation holds.
    static constexpr PxU32 kMaxLinks = 64;

    // For the scene and the aggregate.
    void setAggregate(PxAggregate* aggregate);
    // Builds the multibody and puts it in the scene's world, or takes it out
    // and gives the state back to the links.
    void joinScene(PxScene& scene, btMultiBodyDynamicsWorld& world);
    void leaveScene();
    // Gravity and forces, drive gains and targets, and waking, before a step.
    void preStep(float dt, const PxVec3& gravity, float wakeCounterReset);
    // The sleep rule after a step.
    void sleepPass(float dt, float wakeCounterReset);
    bool live() const { return mBody != nullptr; }
    // The multibody is the step's while its task runs: reads and writes wait for it.
    void waitForStep() const;
    btMultiBody* multiBody() const { return mBody.get(); }

private:
    void build() const;
    // Gives the live state back to the links and drops the multibody.
    void unbuild();
    void refreshColliders() const;
    void applyJointSettings(ArticulationLink& link) const;
    void jointChanged() const;
    void massChanged(ArticulationLink& link) const;
    // The link's velocities in the world from the multibody.
    void linkVelocity(const ArticulationLink& link, PxVec3& linear, PxVec3& angular) const;
    // The generalised velocity change of an impulse at the link's centre of mass.
    // The Jacobian rows (linear x, y, z, then angular) go to mJacobians and the
    // change of generalised velocity to mDeltas.
    void impulseDeltas(const ArticulationLink& link, const PxVec3& linear, const PxVec3& angular) const;
    // The pose changed: the articulated inertias are formed again when next needed.
    void poseChanged() const {
        mInertiaFresh = false;
        mJacobianLink = nullptr;
    }

    const char* mName = nullptr;
    PxScene* mScene = nullptr;
    btMultiBodyDynamicsWorld* mWorld = nullptr;
    PxAggregate* mAggregate = nullptr;
    std::vector<ArticulationLink*> mLinks;
    PxU32 mProjectionIterations = 4;
    float mSeparationTolerance;
    PxU32 mInternalDriveIterations = 4;
    PxU32 mExternalDriveIterations = 4;
    PxU32 mPositionIterations = 4;
    PxU32 mVelocityIterations = 1;
    float mSleepThreshold;
    float mStabilizationThreshold;
    float mWakeCounter = 0.4f;
    bool mAsleep = false;

    // The multibody and its joint constraints (null for the base), made on demand.
    mutable std::unique_ptr<btMultiBody> mBody;
    mutable std::vector<std::unique_ptr<btMultiBodySphericalJointMotor>> mMotors;
    mutable std::vector<std::unique_ptr<btMultiBodySphericalJointLimit>> mLimits;
    // Each drive's rate, in the child's frame, carried from step to step.
    mutable std::vector<btVector3> mDriveRates;
    mutable btAlignedObjectArray<btScalar> mScratchR;
    mutable btAlignedObjectArray<btScalar> mJacobians[6];
    mutable btAlignedObjectArray<btScalar> mDeltas, mForce;
    mutable bool mInertiaFresh = false;
    // The link whose Jacobian rows mJacobians holds for the current pose.
    mutable const ArticulationLink* mJacobianLink = nullptr;
    mutable btAlignedObjectArray<btVector3> mScratchV;
    mutable btAlignedObjectArray<btMatrix3x3> mScratchM;
};

// A new articulation, or null without memory.
PxArticulation* makeArticulation(const PxTolerancesScale& scale);

}  // namespace physx::sdk
