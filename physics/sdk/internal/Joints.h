// The stand-in's constraints and joints. A constraint keeps its actors, its
// connector's constant block, flags, break thresholds and the last step's
// force; its rows reach Bullet's solver through a RowConstraint, a
// btTypedConstraint that copies them in (Jacobians, right-hand side, impulse
// bounds), and its force comes back through Bullet's joint feedback. Rows of
// a constraint whose inverse mass scales are not 1 cannot be expressed to
// Bullet's solver; they are solved in our own row pass (solveOwnRows), with
// the scales applied, after Bullet's pass and before the bodies move.
#pragma once

#include "../PxActor.h"
#include "../PxJoint.h"
#include "Bullet.h"
#include "Sdk.h"

#include <memory>
#include <vector>

namespace physx::sdk {

class Constraint;
class Scene;

// Puts the constraint in the scene of its actors, taking it out of the one it
// was in when that is no longer the one.
void updateConstraintScene(Constraint& constraint);

// Most rows a constraint's builder may write.
constexpr PxU32 kMaxRows = 24;

class RowConstraint final : public btTypedConstraint {
public:
    RowConstraint(Constraint& owner, btRigidBody& a, btRigidBody& b);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    Constraint& mOwner;
};

class Constraint final : public PxConstraint {
public:
    Constraint(PxRigidActor* actor0, PxRigidActor* actor1, PxConstraintConnector& connector,
               const PxConstraintShaderTable& shaders, PxU32 dataSize);
    ~Constraint() override;

    void release() override;
    const char* getConcreteTypeName() const override { return "PxConstraint"; }
    PxScene* getScene() const override;
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const override;
    void setActors(PxRigidActor* actor0, PxRigidActor* actor1) override;
    void markDirty() override { mDirty = true; }
    void setFlags(PxConstraintFlags flags) override;
    PxConstraintFlags getFlags() const override { return mFlags; }
    void setFlag(PxConstraintFlag::Enum flag, bool value) override;
    void getForce(PxVec3& linear, PxVec3& angular) const override;
    bool isValid() const override;
    void setBreakForce(float linear, float angular) override;
    void getBreakForce(float& linear, float& angular) const override;
    void setMinResponseThreshold(float threshold) override;
    float getMinResponseThreshold() const override { return mMinResponse; }
    void* getExternalReference(PxU32& typeID) override { return mConnector->getExternalReference(typeID); }
    void setConstraintFunctions(PxConstraintConnector& connector, const PxConstraintShaderTable& shaders) override;

    // The scales of the joint that owns the constraint.
    void setInvMassScale(PxU32 actor, float scale);
    float invMassScale(PxU32 actor) const { return actor == 0 ? mScale.linear0 : mScale.linear1; }

    // The scene that lists the constraint.
    Scene* listedScene() const { return mScene; }
    void setListedScene(Scene* scene) { mScene = scene; }
    // The scene's origin moved.
    void originShifted(const PxVec3& shift) {
        mConnector->onOriginShift(shift);
        mDirty = true;
    }

    // An actor that ends leaves the constraint, which breaks without an event.
    void actorGone(PxRigidActor& actor);
    // An actor's centre of mass moved.
    void comShifted(PxRigidActor& actor);
    // An actor became kinematic or stopped being so.
    void bodiesChanged();

    // The step. The scene owning the world puts the constraint in (attach)
    // and takes it out (detach); before each solve the rows are built from
    // the bodies' poses in Bullet (buildRows), and after it afterStep reads
    // the force, breaks the constraint past a threshold (appending its break
    // record) and projects it.
    void attach(btDynamicsWorld& world);
    void detach();
    bool attached() const { return mWorld != nullptr; }
    // Whether Bullet's solver takes the rows, or our own pass.
    bool ownRows() const { return mScale.linear0 != 1.0f || mScale.linear1 != 1.0f || mScale.angular0 != 1.0f ||
                                  mScale.angular1 != 1.0f; }
    PxU32 buildRows(float dt);
    void solveOwnRows(float dt, float erp);
    // Our pass over the rows of every constraint that needs it, iterations times.
    static void solveOwnRows(Constraint* const* constraints, PxU32 count, float dt, float erp, int iterations);
    bool afterStep(float dt, PxConstraintInfo& broken);

    // Inspection.
    const Px1DConstraint* rows() const { return mRows; }
    PxU32 rowCount() const { return mRowCount; }
    const void* constantBlock() const { return mData.data(); }

    // The world pose of an actor's body frame (the identity for the world).
    static PxTransform bodyPose(const PxRigidActor* actor);

    // Two nulls, the same actor twice or a foreign actor: reported under the caller's name.
    static bool refusedPair(PxRigidActor* actor0, PxRigidActor* actor1, const char* caller);

private:
    friend class RowConstraint;

    void enlist();
    void delist();
    // Rebuilds the Bullet side after a change of actors, scales or flags.
    void rebuildBullet();
    btRigidBody* bulletBody(PxU32 actor) const;
    // A row's velocity at the start of Bullet's solve and its J M^-1 J^T.
    void rowState(const Px1DConstraint& row, float dt, float& jv, float& k) const;
    PxTransform bulletPose(PxU32 actor) const;

    PxRigidActor* mActors[2];
    PxConstraintConnector* mConnector;
    PxConstraintShaderTable mShaders;
    std::vector<unsigned char> mData;
    bool mDirty = true;
    PxConstraintFlags mFlags;
    float mBreakLinear = 3.4028235e38f;
    float mBreakAngular = 3.4028235e38f;
    float mMinResponse = 0.0f;
    PxConstraintInvMassScale mScale{1, 1, 1, 1};
    PxVec3 mForce{0, 0, 0};
    PxVec3 mTorque{0, 0, 0};

    Px1DConstraint mRows[kMaxRows];
    PxU32 mRowCount = 0;
    float mOwnImpulse[kMaxRows] = {};
    PxVec3 mBody0Offset{0, 0, 0};
    btJointFeedback mFeedback;
    // The world's side in Bullet's solver. Bullet's shared fixed body would
    // keep a list of every constraint it ever met, allocated for good.
    btRigidBody mFixed{0.0f, nullptr, nullptr};
    std::unique_ptr<RowConstraint> mBullet;
    btDynamicsWorld* mWorld = nullptr;
    Scene* mScene = nullptr;
};

// The data the row builder of every joint kind reads: the frames in body
// space, which axes are locked and which limited, the scales, and the kind's
// limits, drives and projection tolerances.
struct JointData {
    PxTransform c2b[2];
    PxConstraintInvMassScale invMassScale;
    // Bits 0 to 2 lock translation along frame 0's x, y, z; bits 3 to 5 lock
    // rotation about them (twist, swing 1, swing 2).
    PxU32 locked;
    // The same bits for the axes under a limit.
    PxU32 limited = 0;
    PxU32 kind = 0;
    // The kind's own flag word (distance, prismatic, revolute, spherical).
    PxU32 kindFlags = 0;
    PxJointLinearLimit linearLimit;
    PxJointLimitPair linearPair{{}, 3.4028235e38f / 3, -3.4028235e38f / 3};
    PxJointLimitPair twistLimit{{}, 1.5707964f, -1.5707964f};
    PxJointLimitCone cone;
    float minDistance = 0.0f, maxDistance = 0.0f, tolerance = 0.025f, stiffness = 0.0f, damping = 0.0f;
    float driveVelocity = 0.0f, driveForceLimit = 3.4028235e38f, driveGearRatio = 1.0f;
    PxD6JointDrive drive[PxD6Axis::eCOUNT];
    PxTransform drivePose{{0, 0, 0, 1}, {0, 0, 0}};
    PxVec3 driveLinear{0, 0, 0}, driveAngular{0, 0, 0};
    float projectionLinear = 1e10f, projectionAngular = 3.14159265f;
};
static_assert(sizeof(JointData) <= PxConstraintShaderTable::eMAX_SOLVERPREP_DATA_SIZE);

enum JointLock : PxU32 {
    kLockX = 1, kLockY = 2, kLockZ = 4, kLockTwist = 8, kLockSwing1 = 16, kLockSwing2 = 32,
    kLockLinear = 7, kLockAngular = 56, kLockAll = 63
};

// The shared row builder and projection of the joints (JointRows.cpp).
PxU32 jointSolverPrep(Px1DConstraint* rows, PxVec3& body0WorldOffset, PxU32 maxRows,
                      PxConstraintInvMassScale& invMassScale, const void* constantBlock,
                      const PxTransform& body0ToWorld, const PxTransform& body1ToWorld);
void jointProject(const void* constantBlock, PxTransform& body0ToWorld, PxTransform& body1ToWorld, bool projectToBody0);
void jointVisualize(PxConstraintVisualizer& visualizer, const void* constantBlock, const PxTransform& body0ToWorld,
                    const PxTransform& body1ToWorld, PxU32 flags);

// What a kind's accessors share: the joint's data and its constraint.
template <class Interface>
class JointBase : public Interface {
protected:
    JointBase(PxJointConcreteType::Enum type, PxU32 locked) : Interface(type) {
        mData.locked = locked;
        mData.kind = type;
    }
    // A parameter changed: the rows take it at the next step.
    void changed() { mConstraint->markDirty(); }

    JointData mData;
    Constraint* mConstraint = nullptr;
};

// The kinds' own accessors (JointKinds.cpp).
class DistanceKind : public JointBase<PxDistanceJoint> {
protected:
    DistanceKind(PxJointConcreteType::Enum type, PxU32 locked);

public:
    float getDistance() const override;
    void setMinDistance(float distance) override;
    float getMinDistance() const override { return mData.minDistance; }
    void setMaxDistance(float distance) override;
    float getMaxDistance() const override { return mData.maxDistance; }
    void setTolerance(float tolerance) override;
    float getTolerance() const override { return mData.tolerance; }
    void setStiffness(float stiffness) override;
    float getStiffness() const override { return mData.stiffness; }
    void setDamping(float damping) override;
    float getDamping() const override { return mData.damping; }
    void setDistanceJointFlags(PxDistanceJointFlags flags) override;
    void setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value) override;
    PxDistanceJointFlags getDistanceJointFlags() const override {
        return PxDistanceJointFlags(static_cast<PxU16>(mData.kindFlags));
    }
};

// The projection tolerances every kind but the distance joint keeps.
template <class Interface>
class ProjectedKind : public JointBase<Interface> {
protected:
    using JointBase<Interface>::JointBase;
    using JointBase<Interface>::mData;

public:
    void setProjectionLinearTolerance(float tolerance) override;
    float getProjectionLinearTolerance() const override { return mData.projectionLinear; }
};

template <class Interface>
class ProjectedAngularKind : public ProjectedKind<Interface> {
protected:
    using ProjectedKind<Interface>::ProjectedKind;
    using ProjectedKind<Interface>::mData;

public:
    void setProjectionAngularTolerance(float tolerance) override;
    float getProjectionAngularTolerance() const override { return mData.projectionAngular; }
};

class FixedKind : public ProjectedAngularKind<PxFixedJoint> {
protected:
    using ProjectedAngularKind::ProjectedAngularKind;
};

class PrismaticKind : public ProjectedAngularKind<PxPrismaticJoint> {
protected:
    using ProjectedAngularKind::ProjectedAngularKind;

public:
    float getPosition() const override;
    float getVelocity() const override;
    void setLimit(const PxJointLinearLimitPair& limit) override;
    PxJointLinearLimitPair getLimit() const override { return mData.linearPair; }
    void setPrismaticJointFlags(PxPrismaticJointFlags flags) override;
    void setPrismaticJointFlag(PxPrismaticJointFlag::Enum flag, bool value) override;
    PxPrismaticJointFlags getPrismaticJointFlags() const override {
        return PxPrismaticJointFlags(static_cast<PxU16>(mData.kindFlags));
    }
};

class RevoluteKind : public ProjectedAngularKind<PxRevoluteJoint> {
protected:
    using ProjectedAngularKind::ProjectedAngularKind;

public:
    float getAngle() const override;
    float getVelocity() const override;
    void setLimit(const PxJointAngularLimitPair& limit) override;
    PxJointAngularLimitPair getLimit() const override { return mData.twistLimit; }
    void setDriveVelocity(float velocity) override;
    float getDriveVelocity() const override { return mData.driveVelocity; }
    void setDriveForceLimit(float limit) override;
    float getDriveForceLimit() const override { return mData.driveForceLimit; }
    void setDriveGearRatio(float ratio) override;
    float getDriveGearRatio() const override { return mData.driveGearRatio; }
    void setRevoluteJointFlags(PxRevoluteJointFlags flags) override;
    void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value) override;
    PxRevoluteJointFlags getRevoluteJointFlags() const override {
        return PxRevoluteJointFlags(static_cast<PxU16>(mData.kindFlags));
    }
};

class SphericalKind : public ProjectedKind<PxSphericalJoint> {
protected:
    using ProjectedKind::ProjectedKind;

public:
    PxJointLimitCone getLimitCone() const override { return mData.cone; }
    void setLimitCone(const PxJointLimitCone& limit) override;
    void setSphericalJointFlags(PxSphericalJointFlags flags) override;
    void setSphericalJointFlag(PxSphericalJointFlag::Enum flag, bool value) override;
    PxSphericalJointFlags getSphericalJointFlags() const override {
        return PxSphericalJointFlags(static_cast<PxU16>(mData.kindFlags));
    }
};

class D6Kind : public ProjectedAngularKind<PxD6Joint> {
protected:
    using ProjectedAngularKind::ProjectedAngularKind;

public:
    void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion) override;
    PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const override;
    float getTwist() const override;
    float getSwingYAngle() const override;
    float getSwingZAngle() const override;
    void setLinearLimit(const PxJointLinearLimit& limit) override;
    PxJointLinearLimit getLinearLimit() const override { return mData.linearLimit; }
    void setTwistLimit(const PxJointAngularLimitPair& limit) override;
    PxJointAngularLimitPair getTwistLimit() const override { return mData.twistLimit; }
    void setSwingLimit(const PxJointLimitCone& limit) override;
    PxJointLimitCone getSwingLimit() const override { return mData.cone; }
    void setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive) override;
    PxD6JointDrive getDrive(PxD6Drive::Enum index) const override;
    void setDrivePosition(const PxTransform& pose) override;
    PxTransform getDrivePosition() const override { return mData.drivePose; }
    void setDriveVelocity(const PxVec3& linear, const PxVec3& angular) override;
    void getDriveVelocity(PxVec3& linear, PxVec3& angular) const override {
        linear = mData.driveLinear;
        angular = mData.driveAngular;
    }
};

template <class Interface> struct KindOf;
template <> struct KindOf<PxDistanceJoint> { using Type = DistanceKind; };
template <> struct KindOf<PxFixedJoint> { using Type = FixedKind; };
template <> struct KindOf<PxPrismaticJoint> { using Type = PrismaticKind; };
template <> struct KindOf<PxRevoluteJoint> { using Type = RevoluteKind; };
template <> struct KindOf<PxSphericalJoint> { using Type = SphericalKind; };
template <> struct KindOf<PxD6Joint> { using Type = D6Kind; };

// A joint of one kind: its interface first, so that the joint's address is
// the PxJoint's, and the connector of its constraint.
template <class Interface>
class Joint final : public KindOf<Interface>::Type, public PxConstraintConnector {
    using Base = typename KindOf<Interface>::Type;
    using Base::mData;
    using Base::mConstraint;

public:
    Joint(PxJointConcreteType::Enum type, const char* name, PxU32 locked, const PxTransform& frame0,
          const PxTransform& frame1);
    // Takes the constraint the physics object made for the joint; false for none.
    bool attachConstraint(PxConstraint* constraint) {
        mConstraint = static_cast<Constraint*>(constraint);
        return mConstraint != nullptr;
    }

    void release() override;
    const char* getConcreteTypeName() const override { return mTypeName; }
    void setActors(PxRigidActor* actor0, PxRigidActor* actor1) override;
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const override;
    void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose) override;
    PxTransform getLocalPose(PxJointActorIndex::Enum actor) const override;
    PxTransform getRelativeTransform() const override;
    PxVec3 getRelativeLinearVelocity() const override;
    PxVec3 getRelativeAngularVelocity() const override;
    void setBreakForce(float force, float torque) override { mConstraint->setBreakForce(force, torque); }
    void getBreakForce(float& force, float& torque) const override { mConstraint->getBreakForce(force, torque); }
    void setConstraintFlags(PxConstraintFlags flags) override { mConstraint->setFlags(flags); }
    void setConstraintFlag(PxConstraintFlag::Enum flag, bool value) override { mConstraint->setFlag(flag, value); }
    PxConstraintFlags getConstraintFlags() const override { return mConstraint->getFlags(); }
    void setInvMassScale0(float scale) override { setScale(0, scale); }
    float getInvMassScale0() const override { return mConstraint->invMassScale(0); }
    void setInvMassScale1(float scale) override { setScale(1, scale); }
    float getInvMassScale1() const override { return mConstraint->invMassScale(1); }
    PxConstraint* getConstraint() const override { return mConstraint; }
    void setName(const char* name) override { mName = name; }
    const char* getName() const override { return mName; }
    PxScene* getScene() const override { return mConstraint->getScene(); }

    void* prepareData() override;
    void onConstraintRelease() override;
    void onComShift(PxU32 actor) override;
    void onOriginShift(const PxVec3& shift) override;
    void* getExternalReference(PxU32& typeID) override {
        typeID = PxConstraintExtIDs::eJOINT;
        return static_cast<PxJoint*>(this);
    }

private:
    void setScale(PxU32 actor, float scale);
    // Actor i's frame in world space now.
    PxTransform worldFrame(PxU32 actor) const;

    const char* mTypeName;
    const char* mName = nullptr;
    PxTransform mLocal[2];
};

// The shader table of every joint.
extern const PxConstraintShaderTable kJointShaders;

}  // namespace physx::sdk
