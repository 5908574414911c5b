// The six joint kinds' own parameters: validated, kept in the joint's data
// (the constant block its rows read), and the angles and positions read back
// from the frames.
#include "core/JointAngles.h"
#include "internal/Joints.h"

#include <cmath>

namespace physx::sdk {
namespace {

// Accepts the parameters special to each joint kind and derives a joint's current distance,
// position and angles from its relative transform. A setter of numeric values tests them first: a
// refused value is reported and leaves mData alone, an accepted one is stored and followed by
// changed(). The solver callbacks receive this data as their constant block and do not check it
// again, so it must be usable as stored. For prismatic, revolute and spherical limits the rows
// depend on mData.limited, which the flag setters keep in step with kindFlags; the D6 joint writes
// that mask through setMotion instead.
constexpr float kPi = 3.14159265358979f;

// The upper bounds alone would not stop infinity in most fields, hence the finite tests;
// restitution is a fraction from 0 to 1.
bool validParameters(const PxJointLimitParameters& p) {
    return finite(p.restitution) && finite(p.bounceThreshold) && finite(p.stiffness) && finite(p.damping) &&
           finite(p.contactDistance) && p.restitution >= 0.0f && p.restitution <= 1.0f && p.bounceThreshold >= 0.0f &&
           p.stiffness >= 0.0f && p.damping >= 0.0f && p.contactDistance >= 0.0f;
}

// Equal bounds are accepted and pin the coordinate: at that value both gaps computed by pairRows
// are 0.
bool validPair(const PxJointLimitPair& l) {
    return validParameters(l) && finite(l.lower) && finite(l.upper) && l.lower <= l.upper;
}

// Zero is excluded because coneRow divides by these angles. NaN and infinity need no test of their
// own, as they fail the comparisons with 0 and pi.
bool validCone(const PxJointLimitCone& l) {
    return validParameters(l) && l.yAngle > 0.0f && l.yAngle < kPi && l.zAngle > 0.0f && l.zAngle < kPi;
}

bool nonNegative(float v) { return finite(v) && v >= 0.0f; }

// The bit argument may be a mask of several bits, which are then set or cleared together. Callers
// also pass a masked flag word as value, where any nonzero result counts as true.
void setBit(PxU32& word, PxU32 bit, bool value) { word = value ? (word | bit) : (word & ~bit); }

}  // namespace

// Returns from the function that uses it, so it fits only functions returning void. At least one
// argument must follow the format, which is why fixed messages are passed through "%s". The
// do/while makes it a single statement after an unbraced if.
#define PX_REFUSE(what, ...)                                                   \
    do {                                                                       \
        PX_REPORT(eINVALID_PARAMETER, what, __VA_ARGS__);                      \
        return;                                                                \
    } while (0)

// jointProject compares this with the length of the error along the locked axes. It leaves the
// bodies alone only if the angular error is within its tolerance too.
template <class Interface>
void ProjectedKind<Interface>::setProjectionLinearTolerance(float tolerance) {
    if (!nonNegative(tolerance)) PX_REFUSE("%s::setProjectionLinearTolerance: %g is not a finite tolerance of 0 or more",
                                           this->getConcreteTypeName(), double(tolerance));
    mData.projectionLinear = tolerance;
    this->changed();
}

// The tolerance is in radians: jointProject measures it against the full relative rotation when
// all three rotations are locked, or against the angle between the two x axes when just both
// swings are.
template <class Interface>
void ProjectedAngularKind<Interface>::setProjectionAngularTolerance(float tolerance) {
    if (!nonNegative(tolerance)) PX_REFUSE("%s::setProjectionAngularTolerance: %g is not a finite tolerance of 0 or more",
                                           this->getConcreteTypeName(), double(tolerance));
    mData.projectionAngular = tolerance;
    this->changed();
}

// The member bodies live in this source file, so an interface that uses one of these templates
// needs its instantiation here to link.
template class ProjectedKind<PxFixedJoint>;
template class ProjectedKind<PxPrismaticJoint>;
template class ProjectedKind<PxRevoluteJoint>;
template class ProjectedKind<PxSphericalJoint>;
template class ProjectedKind<PxD6Joint>;
// The spherical joint has no entry: it is created with its rotations unlocked, which leaves
// jointProject no angular error to measure.
template class ProjectedAngularKind<PxFixedJoint>;
template class ProjectedAngularKind<PxPrismaticJoint>;
template class ProjectedAngularKind<PxRevoluteJoint>;
template class ProjectedAngularKind<PxD6Joint>;

// Distance.

DistanceKind::DistanceKind(PxJointConcreteType::Enum type, PxU32 locked) : JointBase(type, locked) {
    // A new distance joint enforces its maximum; the minimum and the spring have to be switched on
    // by flag.
    mData.kindFlags = PxDistanceJointFlag::eMAX_DISTANCE_ENABLED;
}

// Only the gap between the two frame origins counts, so turning a frame about its own origin does
// not change the result.
float DistanceKind::getDistance() const {
    const PxVec3 p = getRelativeTransform().p;
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

void DistanceKind::setMinDistance(float distance) {
    // The test is against the maximum stored now, so the order of calls matters when both change.
    // Going from [1, 2] to [5, 6] needs setMaxDistance(6) first, since a minimum of 5 would be
    // refused while the maximum is 2.
    if (!nonNegative(distance) || distance > mData.maxDistance)
        PX_REFUSE("PxDistanceJoint::setMinDistance: %g is not a finite distance from 0 to the maximum %g",
                  double(distance), double(mData.maxDistance));
    mData.minDistance = distance;
    changed();
}

void DistanceKind::setMaxDistance(float distance) {
    // The mirror case of setMinDistance: going from [5, 6] down to [1, 2] needs the minimum
    // lowered first. Equal values are allowed and ask for a fixed distance.
    if (!nonNegative(distance) || distance < mData.minDistance)
        PX_REFUSE("PxDistanceJoint::setMaxDistance: %g is not a finite distance of at least the minimum %g",
                  double(distance), double(mData.minDistance));
    mData.maxDistance = distance;
    changed();
}

// distanceRows uses this as the contact distance of its limit rows. With a maximum of 10 and a
// tolerance of 0.5, a rigid limit gets a row at distance 9.6 (gap 0.4) but none at 9.4 (gap 0.6).
void DistanceKind::setTolerance(float tolerance) {
    if (!nonNegative(tolerance))
        PX_REFUSE("PxDistanceJoint::setTolerance: %g is not a finite tolerance of 0 or more", double(tolerance));
    mData.tolerance = tolerance;
    changed();
}

// Read only while eSPRING_ENABLED is set; without that flag the limits are rigid whatever is
// stored here.
void DistanceKind::setStiffness(float stiffness) {
    if (!nonNegative(stiffness))
        PX_REFUSE("PxDistanceJoint::setStiffness: %g is not a finite stiffness of 0 or more", double(stiffness));
    mData.stiffness = stiffness;
    changed();
}

// Takes effect only with the spring flag too. With zero stiffness the row builder substitutes a
// tiny one, so the damping still works alone.
void DistanceKind::setDamping(float damping) {
    if (!nonNegative(damping))
        PX_REFUSE("PxDistanceJoint::setDamping: %g is not a finite damping of 0 or more", double(damping));
    mData.damping = damping;
    changed();
}

void DistanceKind::setDistanceJointFlags(PxDistanceJointFlags flags) {
    // Replaces the whole word, so the maximum enabled by the constructor is lost unless the caller
    // passes it again.
    mData.kindFlags = flags.raw();
    changed();
}

void DistanceKind::setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value) {
    setBit(mData.kindFlags, flag, value);
    changed();
}

// Prismatic.

float PrismaticKind::getPosition() const { return getRelativeTransform().p.x; }
// This is the rate of getPosition(): both are x components in frame 0, and the relative velocity
// already allows for the turning of actor 0.
float PrismaticKind::getVelocity() const { return getRelativeLinearVelocity().x; }

// The pair is stored even while the limit is disabled, and has no effect until eLIMIT_ENABLED is
// set.
void PrismaticKind::setLimit(const PxJointLinearLimitPair& limit) {
    if (!validPair(limit))
        PX_REFUSE("PxPrismaticJoint::setLimit: [%g, %g] is no finite pair with lower at most upper and valid parameters",
                  double(limit.lower), double(limit.upper));
    mData.linearPair = limit;
    changed();
}

void PrismaticKind::setPrismaticJointFlags(PxPrismaticJointFlags flags) {
    mData.kindFlags = flags.raw();
    // jointSolverPrep tests this bit, not the public flag, before it builds the limit rows.
    // Writing kindFlags without it would leave the limit in its former state.
    setBit(mData.limited, kLockX, mData.kindFlags & PxPrismaticJointFlag::eLIMIT_ENABLED);
    changed();
}

void PrismaticKind::setPrismaticJointFlag(PxPrismaticJointFlag::Enum flag, bool value) {
    // The bit is changed in a copy and sent through the full setter, so that mData.limited is
    // updated along with it.
    PxU32 flags = mData.kindFlags;
    setBit(flags, flag, value);
    setPrismaticJointFlags(PxPrismaticJointFlags(static_cast<PxU16>(flags)));
}

// Revolute.

float RevoluteKind::getAngle() const { return core::jointAngles(getRelativeTransform().q).twistAngle; }
float RevoluteKind::getVelocity() const { return getRelativeAngularVelocity().x; }

void RevoluteKind::setLimit(const PxJointAngularLimitPair& limit) {
    // A hinge limit may reach a full turn either way, wider than the D6 twist limit, which must
    // stay inside half a turn.
    if (!validPair(limit) || limit.lower < -2 * kPi || limit.upper > 2 * kPi)
        PX_REFUSE("PxRevoluteJoint::setLimit: [%g, %g] is no pair within (-2pi, 2pi) with lower at most upper and "
                  "valid parameters",
                  double(limit.lower), double(limit.upper));
    mData.twistLimit = limit;
    changed();
}

// Either sign is accepted. With free spin enabled the sign also decides which of the two impulse
// bounds becomes 0.
void RevoluteKind::setDriveVelocity(float velocity) {
    if (!finite(velocity)) PX_REFUSE("PxRevoluteJoint::setDriveVelocity: %g is not finite", double(velocity));
    mData.driveVelocity = velocity;
    changed();
}

void RevoluteKind::setDriveForceLimit(float limit) {
    // The negated comparison refuses NaN, while infinity passes and means an unlimited drive.
    if (!(limit >= 0.0f) || limit != limit)
        PX_REFUSE("PxRevoluteJoint::setDriveForceLimit: %g is not a force limit of 0 or more", double(limit));
    mData.driveForceLimit = limit;
    changed();
}

// The ratio scales the share of actor 0 in the drive row. With ratio 2 and drive velocity 3, actor
// 0 turning at 1 about the axis makes the target for actor 1 2 * 1 + 3 = 5.
void RevoluteKind::setDriveGearRatio(float ratio) {
    if (!finite(ratio)) PX_REFUSE("PxRevoluteJoint::setDriveGearRatio: %g is not finite", double(ratio));
    mData.driveGearRatio = ratio;
    changed();
}

void RevoluteKind::setRevoluteJointFlags(PxRevoluteJointFlags flags) {
    mData.kindFlags = flags.raw();
    // The twist bit controls the limit rows only; the drive is switched by its own flag in
    // kindFlags.
    setBit(mData.limited, kLockTwist, mData.kindFlags & PxRevoluteJointFlag::eLIMIT_ENABLED);
    changed();
}

void RevoluteKind::setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value) {
    PxU32 flags = mData.kindFlags;
    setBit(flags, flag, value);
    setRevoluteJointFlags(PxRevoluteJointFlags(static_cast<PxU16>(flags)));
}

// Spherical.

void SphericalKind::setLimitCone(const PxJointLimitCone& limit) {
    if (!validCone(limit))
        PX_REFUSE("PxSphericalJoint::setLimitCone: angles %g, %g are not both in (0, pi) with valid parameters",
                  double(limit.yAngle), double(limit.zAngle));
    mData.cone = limit;
    changed();
}

void SphericalKind::setSphericalJointFlags(PxSphericalJointFlags flags) {
    mData.kindFlags = flags.raw();
    // One flag sets both swing bits, as the cone always limits y and z together for this kind.
    setBit(mData.limited, kLockSwing1 | kLockSwing2, mData.kindFlags & PxSphericalJointFlag::eLIMIT_ENABLED);
    changed();
}

void SphericalKind::setSphericalJointFlag(PxSphericalJointFlag::Enum flag, bool value) {
    PxU32 flags = mData.kindFlags;
    setBit(flags, flag, value);
    setSphericalJointFlags(PxSphericalJointFlags(static_cast<PxU16>(flags)));
}

// D6.

void D6Kind::setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion) {
    // The axis becomes a shift count below, so it must be in range before a bit is formed from it.
    if (axis < PxD6Axis::eX || axis >= PxD6Axis::eCOUNT)
        PX_REFUSE("PxD6Joint::setMotion: %d is no axis (0 to 5)", int(axis));
    if (motion < PxD6Motion::eLOCKED || motion > PxD6Motion::eFREE)
        PX_REFUSE("PxD6Joint::setMotion: %d is no motion (0 to 2)", int(motion));
    const PxU32 bit = 1u << axis;
    // Writing both masks keeps a bit from being set in the two at once: eLOCKED sets only locked,
    // eLIMITED only limited, and eFREE clears both. Limiting axis 2, for example, clears bit 4 in
    // locked and sets it in limited.
    setBit(mData.locked, bit, motion == PxD6Motion::eLOCKED);
    setBit(mData.limited, bit, motion == PxD6Motion::eLIMITED);
    changed();
}

PxD6Motion::Enum D6Kind::getMotion(PxD6Axis::Enum axis) const {
    if (axis < PxD6Axis::eX || axis >= PxD6Axis::eCOUNT) {
        PX_REPORT(eINVALID_PARAMETER, "PxD6Joint::getMotion: %d is no axis (0 to 5)", int(axis));
        // A bad axis still needs a return value, so eLOCKED here can also follow a reported error.
        return PxD6Motion::eLOCKED;
    }
    const PxU32 bit = 1u << axis;
    return mData.locked & bit ? PxD6Motion::eLOCKED : mData.limited & bit ? PxD6Motion::eLIMITED : PxD6Motion::eFREE;
}

// The three angle getters each split the current relative rotation anew; nothing is cached between
// calls.
float D6Kind::getTwist() const { return core::jointAngles(getRelativeTransform().q).twistAngle; }
float D6Kind::getSwingYAngle() const { return core::jointAngles(getRelativeTransform().q).swingY; }
float D6Kind::getSwingZAngle() const { return core::jointAngles(getRelativeTransform().q).swingZ; }

void D6Kind::setLinearLimit(const PxJointLinearLimit& limit) {
    // An infinite value passes, but NaN does not. The limit is one radius shared by the limited
    // linear axes: with x and y limited to 5, an offset of (3, 4) lies exactly on it.
    if (!validParameters(limit) || !(limit.value >= 0.0f) || limit.value != limit.value)
        PX_REFUSE("PxD6Joint::setLinearLimit: %g is no limit of 0 or more with valid parameters", double(limit.value));
    mData.linearLimit = limit;
    changed();
}

void D6Kind::setTwistLimit(const PxJointAngularLimitPair& limit) {
    // Both ends must lie strictly inside half a turn, so exactly pi is refused.
    if (!validPair(limit) || limit.lower <= -kPi || limit.upper >= kPi)
        PX_REFUSE("PxD6Joint::setTwistLimit: [%g, %g] is no pair within (-pi, pi) with lower at most upper and valid "
                  "parameters",
                  double(limit.lower), double(limit.upper));
    mData.twistLimit = limit;
    changed();
}

// Both angles must be valid even if only one swing is limited; coneRow then ignores the angle of
// the other.
void D6Kind::setSwingLimit(const PxJointLimitCone& limit) {
    if (!validCone(limit))
        PX_REFUSE("PxD6Joint::setSwingLimit: angles %g, %g are not both in (0, pi) with valid parameters",
                  double(limit.yAngle), double(limit.zAngle));
    mData.cone = limit;
    changed();
}

// The index selects what is driven: a linear axis, the twist, both swings, or the whole rotation.
// A slerp drive with stiffness or damping replaces the twist and swing drives, provided no
// rotation is locked.
void D6Kind::setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive) {
    if (index < PxD6Drive::eX || index >= PxD6Drive::eCOUNT)
        PX_REFUSE("PxD6Joint::setDrive: %d is no drive (0 to 5)", int(index));
    if (!nonNegative(drive.stiffness) || !nonNegative(drive.damping) || !(drive.forceLimit >= 0.0f))
        PX_REFUSE("PxD6Joint::setDrive: stiffness %g, damping %g and force limit %g are not all finite and 0 or more",
                  double(drive.stiffness), double(drive.damping), double(drive.forceLimit));
    mData.drive[index] = drive;
    changed();
}

PxD6JointDrive D6Kind::getDrive(PxD6Drive::Enum index) const {
    if (index < PxD6Drive::eX || index >= PxD6Drive::eCOUNT) {
        PX_REPORT(eINVALID_PARAMETER, "PxD6Joint::getDrive: %d is no drive (0 to 5)", int(index));
        return PxD6JointDrive{};
    }
    return mData.drive[index];
}

// The pose is the target of frame 1 as seen from frame 0. Its position serves the linear drives
// and its rotation the angular ones.
void D6Kind::setDrivePosition(const PxTransform& pose) {
    if (!validPose(pose))
        PX_REFUSE("PxD6Joint::setDrivePosition: %s", "the pose is not finite or its quaternion is zero");
    mData.drivePose = pose;
    changed();
}

void D6Kind::setDriveVelocity(const PxVec3& linear, const PxVec3& angular) {
    // Both vectors are tested before either is stored, so a bad angular part cannot leave a new
    // linear part behind. Their components are along the axes of frame 0.
    if (!finite(linear) || !finite(angular))
        PX_REFUSE("PxD6Joint::setDriveVelocity: %s", "a velocity is not finite");
    mData.driveLinear = linear;
    mData.driveAngular = angular;
    changed();
}

}  // namespace physx::sdk
