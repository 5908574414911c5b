// Rigid statics and dynamics, aggregates and materials.
#include "internal/Actors.h"

#include "core/CollisionCore.h"
#include "internal/Aggregates.h"
#include "internal/Joints.h"
#include "internal/Articulations.h"
#include "internal/Materials.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>

namespace physx::sdk {
namespace {

// Tells the listeners and the registries that an actor ends; actors are not
// reference counted, so the user's release frees the memory at once.
void endActor(PxRigidActor& actor, ActorState& state) {
    // Its constraints let go of it before its body leaves Bullet's world.
    std::vector<PxConstraint*> constraints;
    // The list moves out of the state first, so that whatever actorGone does to state.constraints
    // cannot disturb the loop below.
    constraints.swap(state.constraints);
    for (PxConstraint* c : constraints) static_cast<Constraint*>(c)->actorGone(actor);
    if (state.scene) static_cast<Scene*>(state.scene)->actorReleased(actor);
    if (state.aggregate) static_cast<Aggregate*>(state.aggregate)->forgetActor(actor);
    if (Physics* p = physics()) {
        // Both events go out together because the memory goes at once; a Material, which is
        // counted, can send them far apart. The listeners hear of the actor while it is still
        // whole, and only then is it struck from the registry.
        p->notifyDeletion(actor, actor.userData, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(actor, actor.userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetObject(actor);
    }
}

// Zero passes; NaN and the infinities fail along with negative values.
bool nonNegative(float v) { return finite(v) && v >= 0.0f; }
// A mass or moment: 0 (infinite, inverse 0) or a positive value whose inverse
// is a float; below 1 / FLT_MAX the inverse would be infinite.
bool massLike(float v) { return v == 0.0f || (finite(v) && v > 0.0f && finite(1.0f / v)); }

const PxTransform kIdentity{{0, 0, 0, 1}, {0, 0, 0}};

}  // namespace

// Picks the class by the concrete type tag, so each static_cast relies on the tag matching the
// object. Any other type gives null, which Aggregate::addActor reports as an actor it does not
// know.
ActorState* actorState(PxActor& actor) {
    switch (actor.getConcreteType()) {
    case PxConcreteType::eRIGID_STATIC: return &static_cast<RigidStatic&>(actor).mActor;
    case PxConcreteType::eRIGID_DYNAMIC: return &static_cast<RigidDynamic&>(actor).mActor;
    case PxConcreteType::eARTICULATION_LINK: return &static_cast<ArticulationLink&>(actor).mActor;
    default: return nullptr;
    }
}

template <class Interface>
RigidActorImpl<Interface>::RigidActorImpl(PxType type, const PxTransform& pose) : ActorImpl<Interface>(type), mPose(pose) {
    // Stored as a pointer to this template class; the void pointer must be cast back to that same
    // type before any other.
    mCompound.setUserPointer(this);
}

// The compound lets go of its children before the references are dropped, since dropping one may
// end a shape whose Bullet shape the compound would still list.
template <class Interface>
RigidActorImpl<Interface>::~RigidActorImpl() {
    while (mCompound.getNumChildShapes() > 0) mCompound.removeChildShapeByIndex(mCompound.getNumChildShapes() - 1);
    // The member list is already empty while the shapes are told, so nothing reached from the loop
    // sees a half-released actor.
    std::vector<Shape*> shapes;
    shapes.swap(mShapes);
    for (Shape* s : shapes) {
        // detached comes first: after dropReference the shape may be gone.
        s->detached();
        s->dropReference();
    }
}

// Joins the bounds of the shapes one by one. An actor without shapes returns the value of
// emptyBounds unchanged.
template <class Interface>
PxBounds3 RigidActorImpl<Interface>::getWorldBounds(float inflation) const {
    // Our own geometry bounds: Bullet's would include its margins.
    PxBounds3 out = core::emptyBounds();
    // The stored quaternion may have any length but zero, since setGlobalPose does not normalize
    // it: (0, 0, 0, 2) is kept as given and becomes (0, 0, 0, 1) here.
    PxTransform pose{core::normalized(mPose.q), mPose.p};
    for (const Shape* s : mShapes) {
        PxTransform local{core::normalized(s->getLocalPose().q), s->getLocalPose().p};
        core::include(out, core::geometryBounds(s->getGeometry().any(), core::compose(pose, local), inflation));
    }
    return out;
}

template <class Interface>
void RigidActorImpl<Interface>::setGlobalPose(const PxTransform& pose, bool) {
    // A refused pose leaves the old one in place.
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: the pose is not finite or its quaternion is zero");
        return;
    }
    // Outside a scene there is nothing to wake. Copied as the caller laid it
    // out (rotation, then position), so that no read straddles two of the
    // caller's stores.
    mPose.q = pose.q;
    mPose.p.x = pose.p.x;
    mPose.p.y = pose.p.y;
    mPose.p.z = pose.p.z;
    // Only a mark: syncBulletPose carries the pose over later, so several writes in a row cost one
    // conversion.
    mBulletPoseStale = true;
}

// Checks and reports without changing anything, so attachShape can still back out cleanly.
template <class Interface>
bool RigidActorImpl<Interface>::acceptsShape(const Shape& shape) const {
    if (std::find(mShapes.begin(), mShapes.end(), &shape) != mShapes.end()) {
        PX_REPORT(eINVALID_OPERATION, "PxRigidActor::attachShape: the shape is attached to this actor already");
        return false;
    }
    // A shared shape passes here however many actors hold it; an exclusive one must have no
    // attachment at all.
    if (shape.isExclusive() && shape.attachments() > 0) {
        PX_REPORT(eINVALID_OPERATION, "PxRigidActor::attachShape: an exclusive shape is attached to another actor");
        return false;
    }
    return true;
}

template <class Interface>
bool RigidActorImpl<Interface>::attachShape(PxShape& shape) {
    Shape& s = static_cast<Shape&>(shape);
    if (!acceptsShape(s)) return false;
    // The actor's own reference, which keeps the shape alive after the user releases it.
    // detachShape or the destructor gives it back.
    s.acquireReference();
    s.attached(this, this);
    mShapes.push_back(&s);
    // Reads mShapes, so the new shape has to be in the list by now.
    rebuildCompound();
    return true;
}

template <class Interface>
void RigidActorImpl<Interface>::detachShape(PxShape& shape, bool) {
    auto it = std::find(mShapes.begin(), mShapes.end(), static_cast<Shape*>(&shape));
    if (it == mShapes.end()) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidActor::detachShape: the shape is not attached to this actor");
        return;
    }
    // The order matters: the compound is rebuilt from the shortened list while the shape still
    // lives, and only then is the reference dropped, which may end the shape.
    mShapes.erase(it);
    rebuildCompound();
    Shape& s = static_cast<Shape&>(shape);
    s.detached();
    s.dropReference();
}

template <class Interface>
PxU32 RigidActorImpl<Interface>::getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mShapes, buffer, bufferSize, startIndex);
}

// Which shape changed makes no difference, because the compound is rebuilt whole.
template <class Interface>
void RigidActorImpl<Interface>::shapeChanged(Shape&) {
    rebuildCompound();
}

// Bullet places a body at its centre of mass, while shapes are given in the actor's frame. Each
// child is therefore placed by the inverse of the mass frame times the local pose. With the centre
// of mass at (0, 1, 0) and no rotation, a shape at (0, 1, 0) becomes a child at the origin.
template <class Interface>
void RigidActorImpl<Interface>::rebuildCompound() {
    while (mCompound.getNumChildShapes() > 0) mCompound.removeChildShapeByIndex(mCompound.getNumChildShapes() - 1);
    const PxTransform toMassFrame = core::inverse({core::normalized(mCMass.q), mCMass.p});
    // Holds the answer for the last shape visited, so it means something only together with the
    // test for exactly one shape below.
    bool identityChild = false;
    for (Shape* s : mShapes) {
        PxTransform local{core::normalized(s->getLocalPose().q), s->getLocalPose().p};
        btTransform child = toBt(core::compose(toMassFrame, local));
        // An exact comparison: a child that is even slightly off stays in the compound, since
        // colliding as itself would lose its offset.
        identityChild = child.getOrigin().isZero() && child.getRotation() == btQuaternion::getIdentity();
        mCompound.addChildShape(child, s->bulletShape());
    }
    // A lone shape at the body's own frame collides as itself: Bullet's
    // compound pairs cost about twice its plain ones.
    btCollisionShape* shape = &mCompound;
    if (mShapes.size() == 1 && identityChild) shape = mShapes.front()->bulletShape();
    if (mObject) mObject->setCollisionShape(shape);
    // The world transform in Bullet depends on the mass frame, which may be what changed.
    mBulletPoseStale = true;
    // A scene gives the actor's changed shapes new pairs and new decisions.
    if (this->mActor.scene) static_cast<Scene*>(this->mActor.scene)->shapesChanged(*this);
}

// Carries the actor's pose to Bullet if it changed since the last time.
template <class Interface>
void RigidActorImpl<Interface>::syncBulletPose() const {
    // Without a Bullet object the mark stays set, so the pose is not lost for a later call.
    if (!mBulletPoseStale || mObject == nullptr) return;
    mBulletPoseStale = false;
    btTransform t = toBt(mPose);
    // Bullet's transform is that of the mass frame: an actor at (5, 0, 0) with its centre of mass
    // at (0, 1, 0) and no rotation gives (5, 1, 0).
    if (!mCMassIsIdentity) t = t * mCMassBullet;
    mObject->setWorldTransform(t);
    // Bullet works out a kinematic body's velocity from the interpolation transform. Left behind,
    // it would make a jump to a new pose look like fast motion.
    mObject->setInterpolationWorldTransform(t);
}

template <class Interface>
PxU32 RigidActorImpl<Interface>::getConstraints(PxConstraint** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(this->mActor.constraints, buffer, bufferSize, startIndex);
}

// The member bodies live in this source file, so every interface the template is used with has to
// be instantiated here, or other files fail to link.
template class RigidActorImpl<PxRigidStatic>;
template class RigidActorImpl<PxRigidDynamic>;
template class RigidActorImpl<PxArticulationLink>;

RigidStatic::RigidStatic(const PxTransform& pose) : RigidActorImpl(PxConcreteType::eRIGID_STATIC, pose) {
    mStatic.setCollisionShape(&mCompound);
    mStatic.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Converted to the interface before it becomes a void pointer; whoever reads it must cast back
    // to exactly PxRigidStatic. The dynamic body does the same with its own interface.
    mStatic.setUserPointer(static_cast<PxRigidStatic*>(this));
    // From here on the base class reaches the Bullet object through mObject.
    mObject = &mStatic;
}

void RigidStatic::release() {
    // Needs a living actor, since it hands it to its constraints, scene and listeners; destroy
    // must stay last.
    endActor(*this, mActor);
    destroy(this);
}

// Starts with mass 1, inertia (1, 1, 1) and no motion state, so poses reach Bullet through
// syncBulletPose. The two thresholds are energies per mass and grow with the square of the speed
// scale: at speed 10 the sleep threshold is 5e-5 * 100 = 0.005 and the stabilization threshold
// 0.001.
RigidDynamic::RigidDynamic(const PxTransform& pose, const PxTolerancesScale& scale)
    : RigidActorImpl(PxConcreteType::eRIGID_DYNAMIC, pose),
      mBody(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &mCompound, btVector3(1, 1, 1))),
      mSleepThreshold(5e-5f * scale.speed * scale.speed),
      mStabilizationThreshold(1e-5f * scale.speed * scale.speed) {
    mBody.setUserPointer(static_cast<PxRigidDynamic*>(this));
    mObject = &mBody;
}

void RigidDynamic::release() {
    endActor(*this, mActor);
    destroy(this);
}

// Adds one rule to the general ones. setRigidBodyFlags guards the same rule from the other side,
// by refusing to make a body dynamic while it holds such a shape; change both together.
bool RigidDynamic::acceptsShape(const Shape& shape) const {
    if (!RigidActorImpl::acceptsShape(shape)) return false;
    if (shape.staticOnly() && !kinematic()) {
        PX_REPORT(eINVALID_OPERATION,
                  "PxRigidActor::attachShape: a plane, triangle-mesh or height-field shape needs a static or kinematic actor");
        return false;
    }
    return true;
}

void RigidDynamic::applyMassToBullet() {
    // Bullet keeps inverses; an infinite mass (0) must still be a dynamic body.
    mBody.setMassProps(mMass, toBt(mInertia));
    // setMassProps marks a body of mass 0 as static, so the flag is taken off again after each
    // call.
    int flags = mBody.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    mBody.setCollisionFlags(flags);
}

void RigidDynamic::setCMassLocalPose(const PxTransform& pose) {
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setCMassLocalPose: the pose is not finite or its quaternion is zero");
        return;
    }
    mCMass = pose;
    mCMassBullet = toBt(pose);
    // Lets syncBulletPose skip a multiplication. The length of the quaternion does not matter, so
    // (0, 0, 0, 2) counts as identity. A negative w with zeros elsewhere is no rotation either,
    // but takes the general path.
    mCMassIsIdentity = pose.p.x == 0 && pose.p.y == 0 && pose.p.z == 0 && pose.q.x == 0 && pose.q.y == 0 &&
                       pose.q.z == 0 && pose.q.w > 0;
    // Children are placed relative to the mass frame, so a new frame moves them all. The
    // constraints hear of it afterwards, when the body is consistent again.
    rebuildCompound();
    for (PxConstraint* c : mActor.constraints) static_cast<Constraint*>(c)->comShifted(*this);
}

void RigidDynamic::setMass(float mass) {
    if (!massLike(mass)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMass: %g is not a finite mass of 0 or more with a float inverse",
                  double(mass));
        return;
    }
    mMass = mass;
    // Kept ready for addForce. A mass of 4 gives 0.25; a mass of 0 stands for infinite and gives
    // 0, so forces and impulses leave such a body unmoved.
    mInvMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    applyMassToBullet();
}

void RigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia) {
    // All three moments are checked before any is stored, so a refused call keeps the old tensor
    // whole.
    if (!massLike(inertia.x) || !massLike(inertia.y) || !massLike(inertia.z)) {
        PX_REPORT(eINVALID_PARAMETER,
                  "PxRigidBody::setMassSpaceInertiaTensor: the inertia must be finite, not negative and have float inverses");
        return;
    }
    mInertia = inertia;
    applyMassToBullet();
}

PxVec3 RigidDynamic::getMassSpaceInvInertiaTensor() const {
    // A moment of 0 is infinite and gets inverse 0, so no torque turns the body about that axis:
    // (2, 4, 0) becomes (0.5, 0.25, 0).
    auto inv = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
    return {inv(mInertia.x), inv(mInertia.y), inv(mInertia.z)};
}

void RigidDynamic::setLinearVelocity(const PxVec3& velocity, bool) {
    if (!finite(velocity)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setLinearVelocity: the velocity is not finite");
        return;
    }
    // While a step runs, the value waits in the pending fields instead of going to Bullet. A
    // second call in the same step replaces the first.
    if (mActor.scene && static_cast<Scene*>(mActor.scene)->inStep()) {
        mPendingLinearVelocity = velocity;
        mPendingLinear = true;
        return;
    }
    mBody.setLinearVelocity(toBt(velocity));
}

void RigidDynamic::setAngularVelocity(const PxVec3& velocity, bool) {
    if (!finite(velocity)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setAngularVelocity: the velocity is not finite");
        return;
    }
    // Linear and angular velocity have a pending mark each, so that setting one during a step
    // leaves the other as the step computes it.
    if (mActor.scene && static_cast<Scene*>(mActor.scene)->inStep()) {
        mPendingAngularVelocity = velocity;
        mPendingAngular = true;
        return;
    }
    mBody.setAngularVelocity(toBt(velocity));
}

// Turns a world-space torque into an angular acceleration, or an angular impulse into a change of
// angular velocity. With no rotation and inertia (2, 4, 0), a torque of (2, 2, 2) gives (1, 0.5,
// 0).
PxVec3 RigidDynamic::angularResponse(const PxVec3& torque) const {
    // World inverse inertia R · diag(1/I) · Rᵀ, R the rotation of the mass frame.
    PxQuat r = core::normalized(core::multiply(core::normalized(mPose.q), core::normalized(mCMass.q)));
    // The conjugate is the inverse only for a unit quaternion, hence the normalizing above.
    PxQuat rt{-r.x, -r.y, -r.z, r.w};
    // The tensor is diagonal in the mass frame alone, so the torque is rotated into it, scaled
    // axis by axis and rotated back.
    PxVec3 local = core::rotate(rt, torque);
    PxVec3 inv = getMassSpaceInvInertiaTensor();
    return core::rotate(r, {local.x * inv.x, local.y * inv.y, local.z * inv.z});
}

namespace {

bool knownMode(PxForceMode::Enum mode, const char* caller) {
    // Works as a range test because these two are the first and last values of the enum; a number
    // cast to the enum may lie outside.
    if (mode >= PxForceMode::eFORCE && mode <= PxForceMode::eACCELERATION) return true;
    PX_REPORT(eINVALID_PARAMETER, "%s: %d is not a force mode", caller, int(mode));
    return false;
}

void add(PxVec3& into, const PxVec3& v) { into = {into.x + v.x, into.y + v.y, into.z + v.z}; }
PxVec3 scaled(const PxVec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

// Forces only add up in mForces here, and Bullet is not touched. Accelerations, which act over
// time, are kept apart from velocity changes, which act at once, so the four modes end in two
// sums.
void RigidDynamic::addForce(const PxVec3& force, PxForceMode::Enum mode, bool) {
    if (!knownMode(mode, "PxRigidBody::addForce")) return;
    if (!finite(force)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::addForce: the force is not finite");
        return;
    }
    if (kinematic()) {
        PX_REPORT(eINVALID_OPERATION, "PxRigidBody::addForce: a kinematic body takes no forces");
        return;
    }
    switch (mode) {
    // A force of 10 on a mass of 4 adds 10 * 0.25 = 2.5. The acceleration mode skips the mass, so
    // it also moves a body of infinite mass.
    case PxForceMode::eFORCE: add(mForces.linearAcceleration, scaled(force, mInvMass)); break;
    case PxForceMode::eACCELERATION: add(mForces.linearAcceleration, force); break;
    case PxForceMode::eIMPULSE: add(mForces.linearVelocityChange, scaled(force, mInvMass)); break;
    case PxForceMode::eVELOCITY_CHANGE: add(mForces.linearVelocityChange, force); break;
    }
}

void RigidDynamic::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool) {
    if (!knownMode(mode, "PxRigidBody::addTorque")) return;
    if (!finite(torque)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::addTorque: the torque is not finite");
        return;
    }
    if (kinematic()) {
        PX_REPORT(eINVALID_OPERATION, "PxRigidBody::addTorque: a kinematic body takes no torques");
        return;
    }
    switch (mode) {
    // The response is taken with the rotation the body has at this call; turning the body later
    // does not change what was added.
    case PxForceMode::eFORCE: add(mForces.angularAcceleration, angularResponse(torque)); break;
    case PxForceMode::eACCELERATION: add(mForces.angularAcceleration, torque); break;
    case PxForceMode::eIMPULSE: add(mForces.angularVelocityChange, angularResponse(torque)); break;
    case PxForceMode::eVELOCITY_CHANGE: add(mForces.angularVelocityChange, torque); break;
    }
}

// Modes share their sums in pairs, so clearing eFORCE also drops what eACCELERATION added, and
// clearing eIMPULSE what eVELOCITY_CHANGE added.
void RigidDynamic::clearForce(PxForceMode::Enum mode) {
    if (!knownMode(mode, "PxRigidBody::clearForce")) return;
    if (mode == PxForceMode::eFORCE || mode == PxForceMode::eACCELERATION)
        mForces.linearAcceleration = {0, 0, 0};
    else
        mForces.linearVelocityChange = {0, 0, 0};
}

// Clears by the same pairs as clearForce, but in the angular sums.
void RigidDynamic::clearTorque(PxForceMode::Enum mode) {
    if (!knownMode(mode, "PxRigidBody::clearTorque")) return;
    if (mode == PxForceMode::eFORCE || mode == PxForceMode::eACCELERATION)
        mForces.angularAcceleration = {0, 0, 0};
    else
        mForces.angularVelocityChange = {0, 0, 0};
}

// Changes a copy and hands it to the setter for all flags, so that its check and its updates of
// Bullet and the constraints apply here too.
void RigidDynamic::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) {
    PxRigidBodyFlags flags = mBodyFlags;
    flags.set(flag, value);
    setRigidBodyFlags(flags);
}

void RigidDynamic::setRigidBodyFlags(PxRigidBodyFlags flags) {
    bool toKinematic = flags.isSet(PxRigidBodyFlag::eKINEMATIC);
    // Checked before anything is written, so a refused call leaves both the flags and Bullet as
    // they were.
    if (!toKinematic)
        for (const Shape* s : mShapes)
            if (s->staticOnly()) {
                PX_REPORT(eINVALID_OPERATION,
                          "PxRigidBody::setRigidBodyFlags: a body with a plane, triangle-mesh or height-field shape "
                          "must stay kinematic");
                return;
            }
    // Has to be read before mBodyFlags is replaced, or the change could not be noticed below.
    bool wasKinematic = kinematic();
    mBodyFlags = flags;
    int bt = mBody.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (toKinematic) bt |= btCollisionObject::CF_KINEMATIC_OBJECT;
    mBody.setCollisionFlags(bt);
    // Otherwise a body made kinematic again would still report its old target.
    if (!toKinematic) mHasTarget = false;
    // A kinematic is a fixed body in its constraints' rows.
    if (wasKinematic != toKinematic)
        for (PxConstraint* c : mActor.constraints) static_cast<Constraint*>(c)->bodiesChanged();
}

void RigidDynamic::setMinCCDAdvanceCoefficient(float coefficient) {
    if (!finite(coefficient) || coefficient < 0.0f || coefficient > 1.0f) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMinCCDAdvanceCoefficient: %g is outside [0, 1]", double(coefficient));
        return;
    }
    mMinCcdAdvance = coefficient;
}

void RigidDynamic::setMaxDepenetrationVelocity(float velocity) {
    // A comparison with NaN is false, so the negated test refuses it. Infinity passes, unlike in
    // the setters built on nonNegative.
    if (!(velocity > 0.0f) || velocity != velocity) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMaxDepenetrationVelocity: %g is not positive", double(velocity));
        return;
    }
    mMaxDepenetration = velocity;
}

void RigidDynamic::setMaxContactImpulse(float impulse) {
    // Zero and infinity are both accepted; only negative values and NaN fail.
    if (!(impulse >= 0.0f)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setMaxContactImpulse: %g is negative or not a number", double(impulse));
        return;
    }
    mMaxContactImpulse = impulse;
}

void RigidDynamic::setKinematicTarget(const PxTransform& destination) {
    if (!kinematic()) {
        PX_REPORT(eINVALID_OPERATION, "PxRigidDynamic::setKinematicTarget: the body is not kinematic");
        return;
    }
    if (!validPose(destination)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: the pose is not finite or its quaternion is zero");
        return;
    }
    // The target is only noted: neither the actor's pose nor Bullet changes here, and a later call
    // replaces it.
    mTarget = destination;
    mHasTarget = true;
}

// On false the caller's target is left untouched.
bool RigidDynamic::getKinematicTarget(PxTransform& target) const {
    if (!kinematic() || !mHasTarget) return false;
    target = mTarget;
    return true;
}

// Defines a setter that keeps the old value when the new one is refused. The last argument must be
// a string literal, since it is joined to the text around it.
#define PX_NON_NEGATIVE_SETTER(Class, method, member, what)                                                   \
    void Class::method(float value) {                                                                        \
        if (!nonNegative(value)) {                                                                           \
            PX_REPORT(eINVALID_PARAMETER, #method ": %g is not a finite " what " of 0 or more", double(value)); \
            return;                                                                                          \
        }                                                                                                    \
        member = value;                                                                                      \
    }

PX_NON_NEGATIVE_SETTER(RigidDynamic, setLinearDamping, mLinearDamping, "damping")
PX_NON_NEGATIVE_SETTER(RigidDynamic, setAngularDamping, mAngularDamping, "damping")
PX_NON_NEGATIVE_SETTER(RigidDynamic, setMaxAngularVelocity, mMaxAngularVelocity, "velocity")
PX_NON_NEGATIVE_SETTER(RigidDynamic, setSleepThreshold, mSleepThreshold, "threshold")
PX_NON_NEGATIVE_SETTER(RigidDynamic, setWakeCounter, mWakeCounter, "wake counter")
PX_NON_NEGATIVE_SETTER(RigidDynamic, setStabilizationThreshold, mStabilizationThreshold, "threshold")

void RigidDynamic::setContactReportThreshold(float threshold) {
    // The largest float means "never"; infinity is no threshold either.
    if (!nonNegative(threshold)) {
        PX_REPORT(eINVALID_PARAMETER, "setContactReportThreshold: %g is not a finite threshold of 0 or more",
                  double(threshold));
        return;
    }
    mContactReportThreshold = threshold;
}

// In a scene Bullet's activation state decides. Outside one nothing simulates the body, so the
// wake counter alone answers.
bool RigidDynamic::isSleeping() const {
    if (mActor.scene) return mBody.getActivationState() == ISLAND_SLEEPING;
    return mWakeCounter <= 0.0f;
}

void RigidDynamic::wakeUp() {
    if (mActor.scene == nullptr) {
        // No scene is there to ask for its reset value, so the constant serves.
        mWakeCounter = kWakeCounterReset;
        return;
    }
    auto* scene = static_cast<Scene*>(mActor.scene);
    mWakeCounter = scene->getWakeCounterResetValue();
    // During a step the next step wakes the body: only it touches Bullet.
    if (!scene->inStep()) mBody.forceActivationState(ACTIVE_TAG);
}

void RigidDynamic::putToSleep() {
    if (mActor.scene && static_cast<Scene*>(mActor.scene)->inStep()) {
        // Applied at fetch, like any write during a step.
        mWakeCounter = 0.0f;
        // Also overwrites velocities that were set earlier in the same step, so the body does not
        // come out of the step moving.
        mPendingLinearVelocity = mPendingAngularVelocity = PxVec3{0, 0, 0};
        mPendingLinear = mPendingAngular = true;
        mForces = Accumulators{};
        return;
    }
    // The forcing call is needed because setActivationState does nothing on a body whose
    // deactivation or simulation is disabled.
    if (mActor.scene) mBody.forceActivationState(ISLAND_SLEEPING);
    mWakeCounter = 0.0f;
    mBody.setLinearVelocity(btVector3(0, 0, 0));
    mBody.setAngularVelocity(btVector3(0, 0, 0));
    // Forces gathered so far are dropped too, or they would still be waiting for a body that was
    // put to rest.
    mForces = Accumulators{};
}

void RigidDynamic::setRigidDynamicLockFlag(PxRigidDynamicLockFlag::Enum flag, bool value) {
    PxRigidDynamicLockFlags flags = mLockFlags;
    flags.set(flag, value);
    setRigidDynamicLockFlags(flags);
}

void RigidDynamic::setRigidDynamicLockFlags(PxRigidDynamicLockFlags flags) {
    mLockFlags = flags;
    // A locked axis is a zero factor of Bullet's.
    auto free = [&](PxRigidDynamicLockFlag::Enum f) { return flags.isSet(f) ? 0.0f : 1.0f; };
    using F = PxRigidDynamicLockFlag;
    // Locking only the linear x axis gives the factor (0, 1, 1), so Bullet moves the body along y
    // and z alone.
    mBody.setLinearFactor(btVector3(free(F::eLOCK_LINEAR_X), free(F::eLOCK_LINEAR_Y), free(F::eLOCK_LINEAR_Z)));
    mBody.setAngularFactor(btVector3(free(F::eLOCK_ANGULAR_X), free(F::eLOCK_ANGULAR_Y), free(F::eLOCK_ANGULAR_Z)));
}

void RigidDynamic::setSolverIterationCounts(PxU32 minPositionIterations, PxU32 minVelocityIterations) {
    // Both counts are checked before either is stored, so they change together or not at all.
    if (minPositionIterations < 1 || minPositionIterations > 255 || minVelocityIterations < 1 ||
        minVelocityIterations > 255) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidDynamic::setSolverIterationCounts: counts %u and %u must be 1 to 255",
                  minPositionIterations, minVelocityIterations);
        return;
    }
    mPositionIterations = minPositionIterations;
    mVelocityIterations = minVelocityIterations;
}

void RigidDynamic::getSolverIterationCounts(PxU32& minPositionIterations, PxU32& minVelocityIterations) const {
    minPositionIterations = mPositionIterations;
    minVelocityIterations = mVelocityIterations;
}

Material::Material(float staticFriction, float dynamicFriction, float restitution)
    : PxMaterial(PxConcreteType::eMATERIAL),
      mStaticFriction(staticFriction),
      mDynamicFriction(dynamicFriction),
      mRestitution(restitution) {}

// Gives up the user's reference. The user-release event goes out on the first call only, even
// while shapes still hold the material; the memory event waits for the last reference.
void Material::release() {
    if (!mUserReleased) {
        mUserReleased = true;
        if (Physics* p = physics()) p->notifyDeletion(*this, userData, PxDeletionEventFlag::eUSER_RELEASE);
    }
    dropReference();
}

void Material::dropReference() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference:
    // from 2 the first call returns here and the second goes on. The acquire-release order lets
    // the thread that destroys the material see what the others wrote before letting go.
    if (mReferences.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        // Must precede destroy, so that the registry does not keep a pointer to freed memory.
        p->forgetMaterial(*this);
    }
    destroy(this);
}

void Material::setFrictionCombineMode(PxCombineMode::Enum mode) { mFrictionCombine = mode; }
void Material::setRestitutionCombineMode(PxCombineMode::Enum mode) { mRestitutionCombine = mode; }

void Aggregate::release() {
    // Its actors stay in the scene, as actors of their own.
    if (mScene) static_cast<Scene*>(mScene)->aggregateReleased(*this);
    // The back pointers are cleared before the aggregate is freed, or its actors would go on
    // naming it. The articulations below are released the same way.
    for (PxActor* actor : mActors)
        if (ActorState* s = actorState(*actor)) s->aggregate = nullptr;
    mActors.clear();
    for (PxArticulation* a : mArticulations) static_cast<Articulation*>(a)->setAggregate(nullptr);
    mArticulations.clear();
    if (Physics* p = physics()) {
        // An aggregate is not counted, so both events go out at once, with null in place of user
        // data.
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetObject(*this);
    }
    destroy(this);
}

// Each refusal returns before anything is changed. The actor must be free of both aggregate and
// scene; it enters the scene through the aggregate instead.
bool Aggregate::addActor(PxActor& actor) {
    ActorState* s = actorState(actor);
    if (s == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxAggregate::addActor: not an actor of this SDK");
        return false;
    }
    if (actor.getConcreteType() == PxConcreteType::eARTICULATION_LINK) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addActor: a link joins an aggregate with its articulation");
        return false;
    }
    if (s->aggregate != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addActor: the actor belongs to an aggregate already");
        return false;
    }
    // The count includes the links of articulations: with a limit of 10, 7 actors and an
    // articulation of 3 links leave no room.
    if (getNbActors() >= mMaxSize) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addActor: the aggregate is full (%u actors)", mMaxSize);
        return false;
    }
    if (s->scene != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addActor: the actor is in a scene already");
        return false;
    }
    // The list and the back pointer are both set before the scene is told, so it finds the
    // membership complete.
    mActors.push_back(&actor);
    s->aggregate = this;
    // An aggregate in a scene brings its new member along.
    if (mScene) static_cast<Scene*>(mScene)->memberAdded(actor);
    return true;
}

bool Aggregate::removeActor(PxActor& actor) {
    auto it = std::find(mActors.begin(), mActors.end(), &actor);
    if (it == mActors.end()) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::removeActor: the actor is not in this aggregate");
        return false;
    }
    mActors.erase(it);
    // The tie is cut on both sides before the scene hears of it.
    if (ActorState* s = actorState(actor)) s->aggregate = nullptr;
    if (mScene) static_cast<Scene*>(mScene)->memberRemoved(actor);
    return true;
}

// Serves endActor, which has told the scene already, so only the list is cleaned. An actor that is
// not listed changes nothing.
void Aggregate::forgetActor(PxActor& actor) {
    mActors.erase(std::remove(mActors.begin(), mActors.end(), &actor), mActors.end());
}

bool Aggregate::addArticulation(PxArticulation& articulation) {
    if (std::find(mArticulations.begin(), mArticulations.end(), &articulation) != mArticulations.end() ||
        articulation.getAggregate() != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addArticulation: the articulation belongs to an aggregate already");
        return false;
    }
    // Widened to 64 bits so that the sum cannot wrap around. With a limit of 10 and 8 members, 2
    // links just fit and 3 are refused.
    if (std::uint64_t(getNbActors()) + articulation.getNbLinks() > mMaxSize) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addArticulation: the aggregate has no room for %u links",
                  articulation.getNbLinks());
        return false;
    }
    if (articulation.getScene() != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addArticulation: the articulation is in a scene");
        return false;
    }
    mArticulations.push_back(&articulation);
    // Set before the articulation enters the scene, so that it already names its aggregate there.
    static_cast<Articulation&>(articulation).setAggregate(this);
    if (mScene) mScene->addArticulation(articulation);
    return true;
}

bool Aggregate::removeArticulation(PxArticulation& articulation) {
    auto it = std::find(mArticulations.begin(), mArticulations.end(), &articulation);
    if (it == mArticulations.end()) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::removeArticulation: the articulation is not in this aggregate");
        return false;
    }
    mArticulations.erase(it);
    static_cast<Articulation&>(articulation).setAggregate(nullptr);
    return true;
}

// Links count as actors: 2 actors and one articulation of 5 links make 7. The limit checks above
// rely on this.
PxU32 Aggregate::getNbActors() const {
    PxU32 n = static_cast<PxU32>(mActors.size());
    for (PxArticulation* a : mArticulations) n += a->getNbLinks();
    return n;
}

PxU32 Aggregate::getActors(PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    // The actors added one by one, then the links of each articulation.
    std::vector<PxActor*> all(mActors);
    for (PxArticulation* a : mArticulations) {
        std::vector<PxArticulationLink*> links(a->getNbLinks());
        // Cut to the number getLinks reports, so that no unfilled null entries reach the caller.
        links.resize(a->getLinks(links.data(), static_cast<PxU32>(links.size()), 0));
        all.insert(all.end(), links.begin(), links.end());
    }
    // startIndex counts through the joined list: with 2 single actors, index 3 is the second link
    // of the first articulation.
    return copyEntries(all, buffer, bufferSize, startIndex);
}

}  // namespace physx::sdk
