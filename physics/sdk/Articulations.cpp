// Articulations: the tree, the links as rigid bodies, the joints' settings
// and sleep. The multibody is in ArticulationBuild.cpp, drive caches and
// impulses in ArticulationDrives.cpp.
#include "internal/Articulations.h"

#include "core/CollisionCore.h"
#include "internal/Aggregates.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <cmath>


namespace physx::sdk {
namespace {

// The finite test comes first in effect: NaN and infinity fail, and zero passes.
bool nonNegative(float v) { return finite(v) && v >= 0.0f; }
void add(PxVec3& a, const PxVec3& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}
PxVec3 scaled(const PxVec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr float kPi = 3.14159265f;

}  // namespace

// --- Joint settings.

void ArticulationJoint::release() {
    // The link owns its joint through a unique_ptr, so a caller's release only reports and frees
    // nothing.
    PX_REPORT(eINVALID_OPERATION, "PxArticulationJoint::release: a joint ends with its link");
}

// The name in what completes the error message. A refused value leaves the field as it was, and an
// accepted one is stored without a call to changed().
void ArticulationJoint::setNonNegative(float& field, float value, const char* what) {
    if (!nonNegative(value)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::%s: %g is not finite and 0 or more", what, double(value));
        return;
    }
    field = value;
}

// A built tree is taken apart and, if it is in a scene, built again and put back. Without a
// multibody nothing happens, and the next build reads the new settings.
void ArticulationJoint::changed() { mChild.articulation().jointChanged(); }

void ArticulationJoint::setParentPose(const PxTransform& pose) {
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::setParentPose: the pose is not finite or its quaternion is zero");
        return;
    }
    // Stored before changed(), because the rebuild reads the joint's frames from these fields.
    mParentPose = pose;
    changed();
}

void ArticulationJoint::setChildPose(const PxTransform& pose) {
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::setChildPose: the pose is not finite or its quaternion is zero");
        return;
    }
    mChildPose = pose;
    changed();
}

void ArticulationJoint::setTargetOrientation(const PxQuat& orientation) {
    // A zero quaternion has no direction to normalize. Any other finite one is accepted, even if
    // not of unit length, since preStep normalizes it on use.
    bool zero = orientation.x == 0 && orientation.y == 0 && orientation.z == 0 && orientation.w == 0;
    if (!finite(orientation) || zero) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::setTargetOrientation: the quaternion is not finite or zero");
        return;
    }
    // No rebuild is needed: preStep reads the target afresh at each step. It does not wake the
    // articulation either, and preStep skips the drives of a sleeping one.
    mTargetOrientation = orientation;
}

void ArticulationJoint::setTargetVelocity(const PxVec3& velocity) {
    if (!finite(velocity)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::setTargetVelocity: the velocity is not finite");
        return;
    }
    // The joint approaches this rate by d dt / (1 + d dt) of the gap in each step. With damping 60
    // and dt 1/60 that is half the gap; with damping 0 the target velocity has no effect.
    mTargetVelocity = velocity;
}

void ArticulationJoint::setDriveType(PxArticulationJointDriveType::Enum type) {
    if (type != PxArticulationJointDriveType::eTARGET && type != PxArticulationJointDriveType::eERROR) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::setDriveType: %d is not a drive type", int(type));
        return;
    }
    // With eTARGET preStep takes the target orientation as the joint's goal; with eERROR it takes
    // it as a turn to add to the current rotation.
    mDriveType = type;
}

// The z limit comes before the y limit in the arguments. The values have an effect only while the
// swing limit is enabled.
void ArticulationJoint::setSwingLimit(float zLimit, float yLimit) {
    // Both ends are excluded, so a swing cannot be locked with a limit of 0.
    auto ok = [](float v) { return finite(v) && v > 0.0f && v < kPi; };
    if (!ok(zLimit) || !ok(yLimit)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulationJoint::setSwingLimit: the limits %g and %g must lie in (0, pi)",
                  double(zLimit), double(yLimit));
        return;
    }
    mSwingZ = zLimit;
    mSwingY = yLimit;
    changed();
}

void ArticulationJoint::setTwistLimit(float lower, float upper) {
    // The bounds may be equal, which leaves a range of zero width, but neither may reach pi in
    // size.
    auto ok = [](float v) { return finite(v) && v > -kPi && v < kPi; };
    if (!ok(lower) || !ok(upper) || lower > upper) {
        PX_REPORT(eINVALID_PARAMETER,
                  "PxArticulationJoint::setTwistLimit: the limits %g and %g must lie in (-pi, pi), lower first",
                  double(lower), double(upper));
        return;
    }
    // The limit constraint is symmetric, so it gets half the width while the parent frame is
    // turned to the middle. Limits of -0.2 and 0.6 give a half width of 0.4 about 0.2.
    mTwistLower = lower;
    mTwistUpper = upper;
    changed();
}

// The limits set earlier are kept while disabled. The tree is rebuilt even if the value is the
// same as before.
void ArticulationJoint::setSwingLimitEnabled(bool enabled) {
    mSwingEnabled = enabled;
    changed();
}

void ArticulationJoint::setTwistLimitEnabled(bool enabled) {
    mTwistEnabled = enabled;
    changed();
}

// --- Links.

ArticulationLink::ArticulationLink(Articulation& articulation, ArticulationLink* parent, const PxTransform& pose)
    : RigidActorImpl(PxConcreteType::eARTICULATION_LINK, pose), mArticulation(articulation), mParent(parent) {
    mCollider.setCollisionShape(&mCompound);
    // Bullet keeps this as a void pointer, so code that reads it back must cast to PxActor first,
    // not straight to the link type.
    mCollider.setUserPointer(static_cast<PxActor*>(this));
    mObject = &mCollider;
    // The root has no joint; code that uses mJoint must first make sure that the link has a
    // parent.
    if (parent) mJoint = std::make_unique<ArticulationJoint>(*this);
}

ArticulationLink::~ArticulationLink() = default;

PxArticulation& ArticulationLink::getArticulation() const { return mArticulation; }

PxU32 ArticulationLink::getChildren(PxArticulationLink** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mChildren, buffer, bufferSize, startIndex);
}

void ArticulationLink::release() {
    // Only a leaf may go, otherwise the children would keep a pointer to a destroyed parent.
    if (!mChildren.empty()) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulationLink::release: the link has %u children; release them first",
                  unsigned(mChildren.size()));
        return;
    }
    if (mArticulation.mScene != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulationLink::release: the articulation is in a scene");
        return;
    }
    Articulation& a = mArticulation;
    // Done while this link is still in mLinks: unbuild saves the pose and velocity of each link
    // and detaches its collider from the multibody.
    a.unbuild();
    if (mParent) mParent->mChildren.erase(std::find(mParent->mChildren.begin(), mParent->mChildren.end(), this));
    // Erasing keeps the order of the rest, so parents still stand before their children, as build
    // needs.
    a.mLinks.erase(std::find(a.mLinks.begin(), a.mLinks.end(), this));
    // Listeners are told before the memory goes, so the link and its userData can still be read in
    // the callback.
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eMEMORY_RELEASE);
    }
    destroy(this);
}

PxTransform ArticulationLink::getGlobalPose() const {
    if (!mArticulation.live()) return mPose;
    mArticulation.waitForStep();
    // The collider's frame sits at the centre of mass along the principal axes, not at the actor's
    // origin.
    btTransform t = mCollider.getWorldTransform();
    // The frame is pose × centre of mass, so the inverse takes the offset off again. With the
    // centre 1 along x and no rotation, a collider at x = 6 gives a pose at x = 5.
    if (!mCMassIsIdentity) t = t * mCMassBullet.inverse();
    const btQuaternion q = t.getRotation();
    return PxTransform{{q.x(), q.y(), q.z(), q.w()}, fromBt(t.getOrigin())};
}

PxBounds3 ArticulationLink::getWorldBounds(float inflation) const {
    // A link without shapes returns these empty bounds, whose minimum lies above the maximum.
    PxBounds3 out = core::emptyBounds();
    PxTransform p = getGlobalPose();
    // Poses are checked only for being finite and not zero, so their quaternions are normalized
    // before they are composed.
    PxTransform pose{core::normalized(p.q), p.p};
    for (const Shape* s : mShapes) {
        PxTransform local{core::normalized(s->getLocalPose().q), s->getLocalPose().p};
        core::include(out, core::geometryBounds(s->getGeometry().any(), core::compose(pose, local), inflation));
    }
    return out;
}

void ArticulationLink::setCMassLocalPose(const PxTransform& pose) {
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setCMassLocalPose: the pose is not finite or its quaternion is zero");
        return;
    }
    // The multibody's frames hang on the centres of mass: a live one is rebuilt.
    bool wasLive = mArticulation.live();
    btMultiBodyDynamicsWorld* world = mArticulation.mWorld;
    PxScene* scene = mArticulation.mScene;
    // Must come before the new offset is stored: unbuild reads each pose through getGlobalPose,
    // which takes off mCMassBullet. With the new offset, the saved pose of a live link would jump.
    if (wasLive) mArticulation.unbuild();
    mCMass = pose;
    mCMassBullet = toBt(pose);
    // Any positive w with zero x, y and z counts, so an unnormalized (0, 0, 0, 2) is an identity
    // too.
    mCMassIsIdentity = pose.p.x == 0 && pose.p.y == 0 && pose.p.z == 0 && pose.q.x == 0 && pose.q.y == 0 &&
                       pose.q.z == 0 && pose.q.w > 0;
    // The collider's frame hangs on the centre of mass, so the compound has to follow the new
    // offset.
    rebuildCompound();
    // Outside a scene the tree stays unbuilt until something calls build again.
    if (scene) mArticulation.joinScene(*scene, *world);
}

void ArticulationLink::setMass(float mass) {
    // Mass 0 is infinite: only the root can have it, which fixes the base.
    if (!nonNegative(mass) || (mass == 0.0f && mParent != nullptr)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMass: %g is not a finite mass above 0%s", double(mass),
                  mParent ? "" : " (or 0 for a fixed root)");
        return;
    }
    // The inertia is not scaled along with the mass; a caller who wants both changed sets both.
    mMass = mass;
    // A live tree takes the new value in place, except when the root's mass changes between zero
    // and nonzero. That changes whether the base is fixed, so the tree is rebuilt.
    mArticulation.massChanged(*this);
}

void ArticulationLink::setMassSpaceInertiaTensor(const PxVec3& inertia) {
    // Zero is allowed per axis, but only for the root.
    auto ok = [this](float v) { return finite(v) && (v > 0.0f || (v == 0.0f && mParent == nullptr)); };
    if (!ok(inertia.x) || !ok(inertia.y) || !ok(inertia.z)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMassSpaceInertiaTensor: a link's inertia must be finite and above 0");
        return;
    }
    mInertia = inertia;
    mArticulation.massChanged(*this);
}

PxVec3 ArticulationLink::getMassSpaceInvInertiaTensor() const {
    // Zero stands for infinite inertia, so its inverse is 0 and no division by zero occurs. An
    // inertia of (2, 0, 4) gives (0.5, 0, 0.25).
    auto inv = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
    return {inv(mInertia.x), inv(mInertia.y), inv(mInertia.z)};
}

PxVec3 ArticulationLink::getLinearVelocity() const {
    // Without a live tree the stored velocity is the answer; unbuild fills it in and build hands
    // it to the next multibody.
    if (!mArticulation.live()) return mLinearVelocity;
    PxVec3 v, w;
    // Each call computes the velocities of the whole tree and keeps one vector, so reading many
    // links this way costs a full pass per call.
    mArticulation.linkVelocity(*this, v, w);
    return v;
}

PxVec3 ArticulationLink::getAngularVelocity() const {
    if (!mArticulation.live()) return mAngularVelocity;
    PxVec3 v, w;
    mArticulation.linkVelocity(*this, v, w);
    return w;
}

static bool knownMode(PxForceMode::Enum mode, const char* caller) {
    // A range test, which relies on eFORCE being the first enumerator and eACCELERATION the last.
    if (mode >= PxForceMode::eFORCE && mode <= PxForceMode::eACCELERATION) return true;
    PX_REPORT(eINVALID_PARAMETER, "%s: %d is not a force mode", caller, int(mode));
    return false;
}

void ArticulationLink::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake) {
    if (!knownMode(mode, "PxRigidBody::addForce")) return;
    if (!finite(force)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::addForce: the force is not finite");
        return;
    }
    // Four modes feed two sums, which preStep joins as force + impulse / dt and then clears. For
    // mass 2, a velocity change of 3 is stored as an impulse of 6; at dt 1/60 that is a force of
    // 360, which gives a free body 3 in one step.
    switch (mode) {
    case PxForceMode::eFORCE: add(mForce, force); break;
    case PxForceMode::eACCELERATION: add(mForce, scaled(force, mMass)); break;
    case PxForceMode::eIMPULSE: add(mImpulse, force); break;
    case PxForceMode::eVELOCITY_CHANGE: add(mImpulse, scaled(force, mMass)); break;
    }
    // An awake articulation keeps its counter. With autowake false, a nonzero force still wakes a
    // sleeping tree at the next preStep, which counts it as a push.
    if (autowake && mArticulation.isSleeping()) mArticulation.wakeUp();
}

void ArticulationLink::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake) {
    if (!knownMode(mode, "PxRigidBody::addTorque")) return;
    if (!finite(torque)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::addTorque: the torque is not finite");
        return;
    }
    // The acceleration modes go through the inertia in the principal frame.
    auto throughInertia = [this](const PxVec3& t) {
        PxTransform pose = getGlobalPose();
        // The world rotation of the principal axes: the link's rotation followed by that of its
        // mass frame.
        PxQuat r = core::normalized(core::multiply(core::normalized(pose.q), core::normalized(mCMass.q)));
        // For a unit quaternion the conjugate is the inverse, so this takes the world vector into
        // the principal axes.
        PxVec3 local = core::rotate(PxQuat{-r.x, -r.y, -r.z, r.w}, t);
        // Each axis is scaled by its own inertia and the result turned back to world. With inertia
        // (1, 5, 2) and the link turned 90 degrees about x, world z is local y, so an acceleration
        // of 3 about z needs a torque of 15.
        return core::rotate(r, PxVec3{local.x * mInertia.x, local.y * mInertia.y, local.z * mInertia.z});
    };
    switch (mode) {
    case PxForceMode::eFORCE: add(mTorque, torque); break;
    case PxForceMode::eACCELERATION: add(mTorque, throughInertia(torque)); break;
    case PxForceMode::eIMPULSE: add(mAngularImpulse, torque); break;
    case PxForceMode::eVELOCITY_CHANGE: add(mAngularImpulse, throughInertia(torque)); break;
    }
    if (autowake && mArticulation.isSleeping()) mArticulation.wakeUp();
}

// Modes share sums in pairs: clearing eACCELERATION also drops what was added as eFORCE, and
// clearing eVELOCITY_CHANGE also drops the impulses.
void ArticulationLink::clearForce(PxForceMode::Enum mode) {
    if (!knownMode(mode, "PxRigidBody::clearForce")) return;
    (mode == PxForceMode::eFORCE || mode == PxForceMode::eACCELERATION ? mForce : mImpulse) = PxVec3{0, 0, 0};
}

void ArticulationLink::clearTorque(PxForceMode::Enum mode) {
    if (!knownMode(mode, "PxRigidBody::clearTorque")) return;
    (mode == PxForceMode::eFORCE || mode == PxForceMode::eACCELERATION ? mTorque : mAngularImpulse) = PxVec3{0, 0, 0};
}

void ArticulationLink::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) {
    PxRigidBodyFlags flags = mBodyFlags;
    flags.set(flag, value);
    // Goes through the setter for the whole set, so that the kinematic check holds for single
    // flags too.
    setRigidBodyFlags(flags);
}

void ArticulationLink::setRigidBodyFlags(PxRigidBodyFlags flags) {
    // The whole set is refused, so other flags changed in the same call are not stored either.
    if (flags.isSet(PxRigidBodyFlag::eKINEMATIC)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setRigidBodyFlags: an articulation link cannot be kinematic");
        return;
    }
    mBodyFlags = flags;
}

void ArticulationLink::setMinCCDAdvanceCoefficient(float coefficient) {
    if (!finite(coefficient) || coefficient < 0.0f || coefficient > 1.0f) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMinCCDAdvanceCoefficient: %g is outside [0, 1]", double(coefficient));
        return;
    }
    mMinCcdAdvance = coefficient;
}

void ArticulationLink::setMaxDepenetrationVelocity(float velocity) {
    // Zero is refused here, unlike for the contact impulse limit below.
    if (!finite(velocity) || velocity <= 0.0f) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMaxDepenetrationVelocity: %g is not finite and above 0", double(velocity));
        return;
    }
    mMaxDepenetration = velocity;
}

void ArticulationLink::setMaxContactImpulse(float impulse) {
    if (!nonNegative(impulse)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMaxContactImpulse: %g is not finite and 0 or more", double(impulse));
        return;
    }
    mMaxContactImpulse = impulse;
}

// --- The articulation.

Articulation::Articulation(const PxTolerancesScale& scale)
    : PxArticulation(PxConcreteType::eARTICULATION),
      mSeparationTolerance(0.1f * scale.length),
      mSleepThreshold(5e-5f * scale.speed * scale.speed),
      mStabilizationThreshold(1e-5f * scale.speed * scale.speed) {}

Articulation::~Articulation() = default;

void Articulation::release() {
    // The scene and the aggregate let go first, while the links and the multibody they may refer
    // to still exist.
    if (mScene) static_cast<Scene*>(mScene)->removeArticulation(*this, false);
    if (mAggregate) mAggregate->removeArticulation(*this);
    // The multibody points at colliders inside the links, so it has to end before them. The call
    // does nothing if it is gone already.
    unbuild();
    // Leaves first, so that each link goes as a leaf.
    for (auto it = mLinks.rbegin(); it != mLinks.rend(); ++it) {
        // ArticulationLink::release is not used here, as it erases from mLinks and would break
        // this iteration. Children were always added after their parents, so reverse order reaches
        // them first.
        ArticulationLink* link = *it;
        if (Physics* p = physics()) {
            p->notifyDeletion(*link, link->userData, PxDeletionEventFlag::eUSER_RELEASE);
            p->notifyDeletion(*link, link->userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        }
        destroy(link);
    }
    mLinks.clear();
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        // The last step before the memory goes, after the listeners have been told.
        p->forgetObject(*this);
    }
    destroy(this);
}

void Articulation::setSeparationTolerance(float tolerance) {
    if (!nonNegative(tolerance)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::setSeparationTolerance: %g is not finite and 0 or more", double(tolerance));
        return;
    }
    mSeparationTolerance = tolerance;
}

void Articulation::setSolverIterationCounts(PxU32 minPositionIterations, PxU32 minVelocityIterations) {
    // Both ends are included. If either count is out of range, neither is changed.
    if (minPositionIterations < 1 || minPositionIterations > 255 || minVelocityIterations < 1 ||
        minVelocityIterations > 255) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::setSolverIterationCounts: counts %u and %u must be 1 to 255",
                  minPositionIterations, minVelocityIterations);
        return;
    }
    mPositionIterations = minPositionIterations;
    mVelocityIterations = minVelocityIterations;
}

void Articulation::setSleepThreshold(float threshold) {
    if (!nonNegative(threshold)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::setSleepThreshold: %g is not finite and 0 or more", double(threshold));
        return;
    }
    // sleepPass compares this with the largest kinetic energy per mass among the links. At 0 that
    // comparison can never succeed, so the wake counter is reset instead of running down.
    mSleepThreshold = threshold;
}

void Articulation::setStabilizationThreshold(float threshold) {
    if (!nonNegative(threshold)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::setStabilizationThreshold: %g is not finite and 0 or more",
                  double(threshold));
        return;
    }
    mStabilizationThreshold = threshold;
}

void Articulation::setWakeCounter(float counter) {
    if (!nonNegative(counter)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::setWakeCounter: %g is not finite and 0 or more", double(counter));
        return;
    }
    // The counter alone changes here. A positive value wakes a sleeping tree at the next preStep,
    // and the value at the time of joining a scene decides whether the tree starts asleep.
    mWakeCounter = counter;
}

// Outside a scene there is no sleep state to ask, so the counter decides.
bool Articulation::isSleeping() const { return mScene ? mAsleep : mWakeCounter <= 0.0f; }

void Articulation::wakeUp() {
    waitForStep();
    // The scene's own reset value applies inside it; outside, the constant shared with rigid
    // dynamics.
    mWakeCounter = mScene ? mScene->getWakeCounterResetValue() : RigidDynamic::kWakeCounterReset;
    mAsleep = false;
    // A multibody can exist without a scene, since the impulse methods build one on demand.
    if (mBody) {
        mBody->wakeUp();
        for (ArticulationLink* l : mLinks) l->mCollider.forceActivationState(ACTIVE_TAG);
    }
}

void Articulation::putToSleep() {
    waitForStep();
    mWakeCounter = 0.0f;
    for (ArticulationLink* l : mLinks) {
        // The stored velocities are cleared as well, or the next build would give them back to the
        // tree.
        l->mLinearVelocity = l->mAngularVelocity = PxVec3{0, 0, 0};
        // Pending forces must go too: preStep takes any nonzero one as a push and would wake the
        // tree again.
        l->mForce = l->mTorque = l->mImpulse = l->mAngularImpulse = PxVec3{0, 0, 0};
    }
    if (mBody) {
        mBody->clearVelocities();
        if (mScene) {
            mAsleep = true;
            mBody->goToSleep();
            // The colliders have to agree with mAsleep. sleepPass reads any other state on the
            // root's collider as a touch and wakes the articulation.
            for (ArticulationLink* l : mLinks) l->mCollider.forceActivationState(ISLAND_SLEEPING);
        }
    }
}

PxArticulationLink* Articulation::createLink(PxArticulationLink* parent, const PxTransform& pose) {
    if (mScene != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulation::createLink: the articulation is in a scene");
        return nullptr;
    }
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::createLink: the pose is not finite or its quaternion is zero");
        return nullptr;
    }
    auto* p = static_cast<ArticulationLink*>(parent);
    // A link of another articulation is refused, as the tree's indices hold only within one
    // articulation.
    if (p != nullptr && (p->getConcreteType() != PxConcreteType::eARTICULATION_LINK || &p->mArticulation != this)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::createLink: the parent is not a link of this articulation");
        return nullptr;
    }
    if (p == nullptr && !mLinks.empty()) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulation::createLink: the articulation has a root already; give a parent");
        return nullptr;
    }
    if (p != nullptr && mLinks.empty()) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulation::createLink: the first link is the root and has no parent");
        return nullptr;
    }
    if (mLinks.size() >= kMaxLinks) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulation::createLink: an articulation holds at most %u links", kMaxLinks);
        return nullptr;
    }
    if (mAggregate != nullptr && mAggregate->getNbActors() >= mAggregate->getMaxNbActors()) {
        PX_REPORT(eINVALID_OPERATION, "PxArticulation::createLink: the articulation's aggregate is full");
        return nullptr;
    }
    // Created before anything else is touched, so a failed allocation leaves the tree as it was.
    auto* link = create<ArticulationLink>("PxArticulationLink", *this, p, pose);
    if (link == nullptr) return nullptr;
    // The multibody's size is fixed when it is made, so a new link needs a new one. The current
    // poses and velocities are saved into the links first.
    unbuild();
    link->mActor.aggregate = mAggregate;
    if (p) p->mChildren.push_back(link);
    // Appending puts the link behind its parent. build relies on this order: the root is entry 0,
    // and a parent is set up before its children.
    mLinks.push_back(link);
    return link;
}

PxU32 Articulation::getLinks(PxArticulationLink** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mLinks, buffer, bufferSize, startIndex);
}

PxBounds3 Articulation::getWorldBounds(float inflation) const {
    PxBounds3 out = core::emptyBounds();
    for (const ArticulationLink* l : mLinks) {
        PxBounds3 b = l->getWorldBounds(inflation);
        // Links without shapes return empty bounds and are left out. If no link has shapes, the
        // result stays empty.
        if (b.minimum.x <= b.maximum.x) {
            out.minimum = {std::min(out.minimum.x, b.minimum.x), std::min(out.minimum.y, b.minimum.y),
                           std::min(out.minimum.z, b.minimum.z)};
            out.maximum = {std::max(out.maximum.x, b.maximum.x), std::max(out.maximum.y, b.maximum.y),
                           std::max(out.maximum.z, b.maximum.z)};
        }
    }
    return out;
}

void Articulation::setAggregate(PxAggregate* aggregate) {
    mAggregate = aggregate;
    // Each link holds its own copy of the pointer, and createLink hands it to links added later.
    for (ArticulationLink* l : mLinks) l->mActor.aggregate = aggregate;
}

PxArticulation* makeArticulation(const PxTolerancesScale& scale) {
    // Returns null if the allocation fails, which the caller has to check.
    return create<Articulation>("PxArticulation", scale);
}

}  // namespace physx::sdk
