// Joints of the extension layer: frames, relative motion, scales, the
// connector side of their constraint, and the six creation functions.
#include "internal/Joints.h"

#include "PxExtensions.h"
#include "internal/Physics.h"

namespace physx {
namespace sdk {
namespace {

// Holds what the joint kinds share: local frames, relative motion, the link to a constraint, and
// creation. The frames given by the user stay in mLocal, relative to each actor; prepareData turns
// them into frames about the centres of mass in mData, the block the solver callbacks read.
// Changes to frames, actors or scales therefore mark the constraint dirty rather than edit that
// block. Creation makes the joint first and then attaches a constraint to it, while release goes
// through the constraint and onConstraintRelease destroys the joint.
bool isDynamic(const PxRigidActor* actor) {
    return actor != nullptr && actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC;
}

// A null actor stands for the world, whose identity pose makes the local frame a world pose.
btTransform actorPose(const PxRigidActor* actor) {
    return actor ? toBt(actor->getGlobalPose()) : btTransform::getIdentity();
}

// The velocity of a point fixed to the actor (0 for the world and statics),
// and its angular velocity.
btVector3 pointVelocity(const PxRigidActor* actor, const btVector3& point) {
    // This test also guards the cast below, which holds only for a dynamic actor.
    if (!isDynamic(actor)) return btVector3(0, 0, 0);
    const auto* body = static_cast<const PxRigidBody*>(actor);
    // The linear velocity is that of the centre of mass, so the turning adds w x (point - com). A
    // body spinning at 2 about z gives a point 3 away along x an extra 6 along y.
    btVector3 com = toBt(Constraint::bodyPose(actor).p);
    return toBt(body->getLinearVelocity()) + toBt(body->getAngularVelocity()).cross(point - com);
}

// Null and static actors count as not turning, so callers can subtract the two sides without
// checks.
btVector3 angularVelocity(const PxRigidActor* actor) {
    return isDynamic(actor) ? toBt(static_cast<const PxRigidBody*>(actor)->getAngularVelocity()) : btVector3(0, 0, 0);
}

}  // namespace

template <class Interface>
Joint<Interface>::Joint(PxJointConcreteType::Enum type, const char* name, PxU32 locked, const PxTransform& frame0,
                        const PxTransform& frame1)
    : Base(type, locked), mTypeName(name), mLocal{frame0, frame1} {
    // These are starting values without the centre of mass offset; prepareData overwrites them and
    // the scales.
    mData.c2b[0] = frame0;
    mData.c2b[1] = frame1;
    mData.invMassScale = PxConstraintInvMassScale{1, 1, 1, 1};
}

template <class Interface>
void Joint<Interface>::release() {
    // The joint is not destroyed directly here: its constraint is released, and the joint's own
    // teardown is in onConstraintRelease.
    mConstraint->release();
}

template <class Interface>
void Joint<Interface>::onConstraintRelease() {
    // Both events go out before the destruction because they pass the joint and its userData,
    // which must still exist.
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, this->userData, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, this->userData, PxDeletionEventFlag::eMEMORY_RELEASE);
    }
    // This has to stay the last statement, since no member may be touched after it.
    destroy(this);
}

template <class Interface>
void Joint<Interface>::setActors(PxRigidActor* actor0, PxRigidActor* actor1) {
    // The local frames are kept and from now on are read relative to the new actors. A side that
    // was null had its frame in world space, so callers usually need setLocalPose as well.
    mConstraint->setActors(actor0, actor1);
    mConstraint->markDirty();
}

template <class Interface>
void Joint<Interface>::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const {
    mConstraint->getActors(actor0, actor1);
}

template <class Interface>
void Joint<Interface>::setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose) {
    // The index is checked first because it selects an element of the two-entry mLocal.
    if (actor != PxJointActorIndex::eACTOR0 && actor != PxJointActorIndex::eACTOR1) {
        PX_REPORT(eINVALID_PARAMETER, "PxJoint::setLocalPose: %d is no actor index (0 or 1)", int(actor));
        return;
    }
    if (!validPose(localPose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxJoint::setLocalPose: the pose is not finite or its quaternion is zero");
        return;
    }
    // Only the user's frame changes here; the solver's copy in mData.c2b follows when prepareData
    // runs.
    mLocal[actor] = localPose;
    mConstraint->markDirty();
}

template <class Interface>
PxTransform Joint<Interface>::getLocalPose(PxJointActorIndex::Enum actor) const {
    if (actor != PxJointActorIndex::eACTOR0 && actor != PxJointActorIndex::eACTOR1) {
        PX_REPORT(eINVALID_PARAMETER, "PxJoint::getLocalPose: %d is no actor index (0 or 1)", int(actor));
        // A bad index is reported and answered with the identity pose.
        return PxTransform{{0, 0, 0, 1}, {0, 0, 0}};
    }
    return mLocal[actor];
}

template <class Interface>
PxTransform Joint<Interface>::worldFrame(PxU32 index) const {
    PxRigidActor* actors[2];
    mConstraint->getActors(actors[0], actors[1]);
    // Uses the actor's own pose and mLocal, not the centre of mass frames in mData, so the result
    // does not wait for prepareData.
    return fromBt(actorPose(actors[index]) * toBt(mLocal[index]));
}

template <class Interface>
PxTransform Joint<Interface>::getRelativeTransform() const {
    // Expresses frame 1 in frame 0. With unrotated frames at x = 2 and x = 5 the position is (3,
    // 0, 0).
    return fromBt(toBt(worldFrame(0)).inverse() * toBt(worldFrame(1)));
}

template <class Interface>
PxVec3 Joint<Interface>::getRelativeLinearVelocity() const {
    PxRigidActor* actors[2];
    mConstraint->getActors(actors[0], actors[1]);
    btTransform f0 = toBt(worldFrame(0)), f1 = toBt(worldFrame(1));
    // Both velocities are taken at the origin of frame 1. Two actors moving together as one rigid
    // body thus give 0 even while they turn, which would fail if each used its own frame origin.
    btVector3 v = pointVelocity(actors[1], f1.getOrigin()) - pointVelocity(actors[0], f1.getOrigin());
    // The inverse rotation brings the world vector into the axes of frame 0, where the kinds read
    // single components such as x.
    return fromBt(quatRotate(f0.getRotation().inverse(), v));
}

template <class Interface>
PxVec3 Joint<Interface>::getRelativeAngularVelocity() const {
    PxRigidActor* actors[2];
    mConstraint->getActors(actors[0], actors[1]);
    // Actor 1 minus actor 0, the same sense as the relative transform, so a positive x means a
    // growing twist.
    btVector3 w = angularVelocity(actors[1]) - angularVelocity(actors[0]);
    return fromBt(quatRotate(toBt(worldFrame(0)).getRotation().inverse(), w));
}

template <class Interface>
void Joint<Interface>::setScale(PxU32 actor, float scale) {
    // Zero is allowed and makes the actor behave in this joint as if its mass were infinite.
    if (!finite(scale) || scale < 0.0f) {
        PX_REPORT(eINVALID_PARAMETER, "PxJoint::setInvMassScale%u: %g is not a finite scale of 0 or more", actor,
                  double(scale));
        return;
    }
    mConstraint->setInvMassScale(actor, scale);
    mConstraint->markDirty();
}

template <class Interface>
void* Joint<Interface>::prepareData() {
    // Frames in body space: the constraint's rows are about the centres of mass.
    PxRigidActor* actors[2];
    mConstraint->getActors(actors[0], actors[1]);
    for (PxU32 i = 0; i < 2; ++i) {
        btTransform local = toBt(mLocal[i]);
        // Only a dynamic actor has a centre of mass to allow for. With that centre at (0, 1, 0) in
        // the actor and the frame at (0, 3, 0), the unrotated result is (0, 2, 0).
        if (isDynamic(actors[i]))
            local = toBt(static_cast<PxRigidBody*>(actors[i])->getCMassLocalPose()).inverse() * local;
        mData.c2b[i] = fromBt(local);
    }
    // Only the first and third entries follow the constraint's scales; the other two stay 1.
    mData.invMassScale = PxConstraintInvMassScale{mConstraint->invMassScale(0), 1.0f, mConstraint->invMassScale(1), 1.0f};
    // The pointer is to a member, so it is valid only as long as the joint exists.
    return &mData;
}

template <class Interface>
void Joint<Interface>::onComShift(PxU32) {
    // mLocal is relative to the actor and stays right, but the frames in mData were built from the
    // old centre of mass.
    mConstraint->markDirty();
}

template <class Interface>
void Joint<Interface>::onOriginShift(const PxVec3& shift) {
    // A frame on the world is in world space.
    PxRigidActor* actors[2];
    mConstraint->getActors(actors[0], actors[1]);
    // A frame on an actor moves with that actor's pose and must not be shifted too. For a world
    // frame at x = 105, a shift of 100 along x leaves 5.
    for (PxU32 i = 0; i < 2; ++i)
        if (actors[i] == nullptr) mLocal[i].p = PxVec3{mLocal[i].p.x - shift.x, mLocal[i].p.y - shift.y, mLocal[i].p.z - shift.z};
    mConstraint->markDirty();
}

namespace {

// Makes a joint of one kind and its constraint; null, with a report, for a
// bad frame or a pair the physics object refuses.
template <class Interface>
Interface* createJoint(PxPhysics& physics, PxJointConcreteType::Enum type, const char* name, PxU32 locked,
                       PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1,
                       const PxTransform& frame1) {
    // Frames and actors are checked before anything is allocated, so these refusals have nothing
    // to undo.
    if (!validPose(frame0) || !validPose(frame1)) {
        PX_REPORT(eINVALID_PARAMETER, "%sCreate: a local frame is not finite or its quaternion is zero", name);
        return nullptr;
    }
    if (Constraint::refusedPair(actor0, actor1, name)) return nullptr;
    // The name goes in twice: once to create itself and once to the constructor, which keeps it as
    // the type name.
    auto* joint = create<Joint<Interface>>(name, type, name, locked, frame0, frame1);
    if (joint == nullptr) return nullptr;
    // The joint must exist by now because it is handed to createConstraint as the connector. If
    // attaching fails it is destroyed directly, as release() would need a constraint.
    if (!joint->attachConstraint(physics.createConstraint(actor0, actor1, *joint, kJointShaders, sizeof(JointData)))) {
        destroy(joint);
        return nullptr;
    }
    return joint;
}

}  // namespace

// The template bodies are in this source file, so each interface is instantiated here; a new kind
// needs its own line.
template class Joint<PxDistanceJoint>;
template class Joint<PxFixedJoint>;
template class Joint<PxPrismaticJoint>;
template class Joint<PxRevoluteJoint>;
template class Joint<PxSphericalJoint>;
template class Joint<PxD6Joint>;

}  // namespace sdk

using sdk::createJoint;
using Kind = PxJointConcreteType;

// Nothing is locked: the only rows come from the distance limits.
PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1) {
    return createJoint<PxDistanceJoint>(physics, Kind::eDISTANCE, "PxDistanceJoint", 0, actor0, localFrame0, actor1,
                                        localFrame1);
}

// With all six axes locked, the solver gets three linear and three angular rows.
PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                 PxRigidActor* actor1, const PxTransform& localFrame1) {
    return createJoint<PxFixedJoint>(physics, Kind::eFIXED, "PxFixedJoint", sdk::kLockAll, actor0, localFrame0, actor1,
                                     localFrame1);
}

// Leaves free only the slide along x of frame 0, the coordinate that the limit and getPosition
// use.
PxPrismaticJoint* PxPrismaticJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                         PxRigidActor* actor1, const PxTransform& localFrame1) {
    return createJoint<PxPrismaticJoint>(physics, Kind::ePRISMATIC, "PxPrismaticJoint", sdk::kLockAll & ~sdk::kLockX,
                                         actor0, localFrame0, actor1, localFrame1);
}

// Leaves only the twist about x free, so the limit and the drive act on that axis.
PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1) {
    return createJoint<PxRevoluteJoint>(physics, Kind::eREVOLUTE, "PxRevoluteJoint", sdk::kLockAll & ~sdk::kLockTwist,
                                        actor0, localFrame0, actor1, localFrame1);
}

// Locks the three translations alone; the swing stays free until the cone limit is enabled.
PxSphericalJoint* PxSphericalJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                         PxRigidActor* actor1, const PxTransform& localFrame1) {
    return createJoint<PxSphericalJoint>(physics, Kind::eSPHERICAL, "PxSphericalJoint", sdk::kLockLinear, actor0,
                                         localFrame0, actor1, localFrame1);
}

// Starts out as rigid as a fixed joint; setMotion has to free or limit an axis before it can move.
PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                           PxRigidActor* actor1, const PxTransform& localFrame1) {
    return createJoint<PxD6Joint>(physics, Kind::eD6, "PxD6Joint", sdk::kLockAll, actor0, localFrame0, actor1,
                                  localFrame1);
}

}  // namespace physx
