// zorvak.physics.physx.PxnJoint: what every joint kind shares, the creation
// natives of the six kinds, and the casts between them.
#include "zorvak_physics_physx_PxnJoint.h"

#include "Shapes.h"

using namespace physx;

// Turns Java calls made of plain numbers and addresses into PhysX joint calls. A joint begins at a
// create native, whose jlong result the other natives take back: the shared ones treat it as a
// PxJoint, the prefixed ones as one concrete kind, so a plain joint handle goes through the
// matching downcast first. Poses, limits and drives often come in two forms, 0 by address and 1 by
// value. The by-value forms build a temporary record, for limits and drives through the helpers in
// the unnamed namespace, which lasts until the PhysX call ends.
#define PXN_CLASS PxnJoint

// Parameter list for the first frame of the "1" create natives: position x, y, z, then the
// rotation quaternion with w last. A frame that coincides with its actor is therefore 0, 0, 0, 0,
// 0, 0, 1, not seven zeros, which would be no rotation at all. The names are fixed, since
// PXN_FRAME0 refers to them by text.
#define PXN_FRAME0_ARGS jfloat px0, jfloat py0, jfloat pz0, jfloat qx0, jfloat qy0, jfloat qz0, jfloat qw0
// The second frame needs names of its own because both lists land in one function signature. A "1"
// create native thus takes 17 arguments after the usual JNI pair: physics, two actors and twice
// seven floats, each actor directly followed by its frame.
#define PXN_FRAME1_ARGS jfloat px1, jfloat py1, jfloat pz1, jfloat qx1, jfloat qy1, jfloat qz1, jfloat qw1
// Expands inside the native's body and packs the seven floats into one pose, so that the "0" and
// "1" create natives can call the same PhysX function. The rotation has to be a unit quaternion
// already.
#define PXN_FRAME0 kb::pose(px0, py0, pz0, qx0, qy0, qz0, qw0)
// Each frame is expressed in the space of the actor passed just before it. A null actor means the
// world, and its frame is then a world pose; PhysX needs at least one of the two actors to be a
// dynamic body or link.
#define PXN_FRAME1 kb::pose(px1, py1, pz1, qx1, qy1, qz1, qw1)

// In JNI names "_1" stands for an underscore, so Java declares this one as offsetof_userData, and
// the prefixed natives further down follow the same rule. The offset lets Java reach the public
// userData field from a joint's address. Of the shared natives that follow, setName stores only
// the pointer, so the characters must stay allocated while the joint uses them. The digit in
// setInvMassScale0 and 1 names the actor, not a form of the call. The downcasts stand in extra
// parentheses because the comma between their template arguments would otherwise split the macro
// argument.
PXN_OFFSETOF(offsetof_1userData, PxJoint, userData)
PXN_RELEASE(PxJoint)
PXN_FORWARD(setActors, PxJoint, setActors(kb::ptr<PxRigidActor>(actor0), kb::ptr<PxRigidActor>(actor1)), jlong actor0,
            jlong actor1)
PXN_FORWARD(getActors, PxJoint, getActors(kb::ref<PxRigidActor*>(actor0), kb::ref<PxRigidActor*>(actor1)), jlong actor0,
            jlong actor1)
PXN_FORWARD(setLocalPose0, PxJoint, setLocalPose(kb::enumOf<PxJointActorIndex::Enum>(actor), kb::ref<PxTransform>(pose)),
            jint actor, jlong pose)
PXN_FORWARD(setLocalPose1, PxJoint, setLocalPose(kb::enumOf<PxJointActorIndex::Enum>(actor), PXN_POSE), jint actor,
            PXN_POSE_ARGS)
PXN_OUT(getLocalPose, PxTransform, PxJoint, getLocalPose(kb::enumOf<PxJointActorIndex::Enum>(actor)), jint actor)
PXN_OUT(getRelativeTransform, PxTransform, PxJoint, getRelativeTransform())
PXN_OUT(getRelativeLinearVelocity, PxVec3, PxJoint, getRelativeLinearVelocity())
PXN_OUT(getRelativeAngularVelocity, PxVec3, PxJoint, getRelativeAngularVelocity())
PXN_FORWARD(setBreakForce, PxJoint, setBreakForce(force, torque), jfloat force, jfloat torque)
PXN_FORWARD(getBreakForce, PxJoint, getBreakForce(kb::ref<float>(force), kb::ref<float>(torque)), jlong force,
            jlong torque)
PXN_FORWARD(setConstraintFlags, PxJoint, setConstraintFlags(kb::flagsOf<PxConstraintFlags>(flags)), jint flags)
PXN_FORWARD(setConstraintFlag, PxJoint, setConstraintFlag(kb::enumOf<PxConstraintFlag::Enum>(flag), kb::isTrue(value)),
            jshort flag, jboolean value)
PXN_RETURN(getConstraintFlags, jint, PxJoint, getConstraintFlags())
PXN_FORWARD(setInvMassScale0, PxJoint, setInvMassScale0(scale), jfloat scale)
PXN_RETURN(getInvMassScale0, jfloat, PxJoint, getInvMassScale0())
PXN_FORWARD(setInvMassScale1, PxJoint, setInvMassScale1(scale), jfloat scale)
PXN_RETURN(getInvMassScale1, jfloat, PxJoint, getInvMassScale1())
PXN_RETURN(getConstraint, jlong, PxJoint, getConstraint())
PXN_FORWARD(setName, PxJoint, setName(kb::ptr<const char>(name)), jlong name)
PXN_RETURN(getName, jlong, PxJoint, getName())
PXN_RETURN(getScene, jlong, PxJoint, getScene())

PXN_STATIC(createDistanceJoint0, jlong,
           PxDistanceJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), kb::ref<PxTransform>(frame0),
                            kb::ptr<PxRigidActor>(actor1), kb::ref<PxTransform>(frame1)),
           jlong physics, jlong actor0, jlong frame0, jlong actor1, jlong frame1)
PXN_STATIC(createDistanceJoint1, jlong,
           PxDistanceJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), PXN_FRAME0,
                            kb::ptr<PxRigidActor>(actor1), PXN_FRAME1),
           jlong physics, jlong actor0, PXN_FRAME0_ARGS, jlong actor1, PXN_FRAME1_ARGS)
PXN_STATIC(createFixedJoint0, jlong,
           PxFixedJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), kb::ref<PxTransform>(frame0),
                            kb::ptr<PxRigidActor>(actor1), kb::ref<PxTransform>(frame1)),
           jlong physics, jlong actor0, jlong frame0, jlong actor1, jlong frame1)
PXN_STATIC(createFixedJoint1, jlong,
           PxFixedJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), PXN_FRAME0,
                            kb::ptr<PxRigidActor>(actor1), PXN_FRAME1),
           jlong physics, jlong actor0, PXN_FRAME0_ARGS, jlong actor1, PXN_FRAME1_ARGS)
PXN_STATIC(createPrismaticJoint0, jlong,
           PxPrismaticJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), kb::ref<PxTransform>(frame0),
                            kb::ptr<PxRigidActor>(actor1), kb::ref<PxTransform>(frame1)),
           jlong physics, jlong actor0, jlong frame0, jlong actor1, jlong frame1)
PXN_STATIC(createPrismaticJoint1, jlong,
           PxPrismaticJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), PXN_FRAME0,
                            kb::ptr<PxRigidActor>(actor1), PXN_FRAME1),
           jlong physics, jlong actor0, PXN_FRAME0_ARGS, jlong actor1, PXN_FRAME1_ARGS)
PXN_STATIC(createRevoluteJoint0, jlong,
           PxRevoluteJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), kb::ref<PxTransform>(frame0),
                            kb::ptr<PxRigidActor>(actor1), kb::ref<PxTransform>(frame1)),
           jlong physics, jlong actor0, jlong frame0, jlong actor1, jlong frame1)
PXN_STATIC(createRevoluteJoint1, jlong,
           PxRevoluteJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), PXN_FRAME0,
                            kb::ptr<PxRigidActor>(actor1), PXN_FRAME1),
           jlong physics, jlong actor0, PXN_FRAME0_ARGS, jlong actor1, PXN_FRAME1_ARGS)
PXN_STATIC(createSphericalJoint0, jlong,
           PxSphericalJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), kb::ref<PxTransform>(frame0),
                            kb::ptr<PxRigidActor>(actor1), kb::ref<PxTransform>(frame1)),
           jlong physics, jlong actor0, jlong frame0, jlong actor1, jlong frame1)
PXN_STATIC(createSphericalJoint1, jlong,
           PxSphericalJointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), PXN_FRAME0,
                            kb::ptr<PxRigidActor>(actor1), PXN_FRAME1),
           jlong physics, jlong actor0, PXN_FRAME0_ARGS, jlong actor1, PXN_FRAME1_ARGS)
PXN_STATIC(createD6Joint0, jlong,
           PxD6JointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), kb::ref<PxTransform>(frame0),
                            kb::ptr<PxRigidActor>(actor1), kb::ref<PxTransform>(frame1)),
           jlong physics, jlong actor0, jlong frame0, jlong actor1, jlong frame1)
PXN_STATIC(createD6Joint1, jlong,
           PxD6JointCreate(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0), PXN_FRAME0,
                            kb::ptr<PxRigidActor>(actor1), PXN_FRAME1),
           jlong physics, jlong actor0, PXN_FRAME0_ARGS, jlong actor1, PXN_FRAME1_ARGS)

// Downcasts by run-time type; every kind lies at the PxJoint's address.
PXN_STATIC(downcastJointToDistanceJoint, jlong, (kb::downcast<PxJoint, PxDistanceJoint>(joint)), jlong joint)
PXN_STATIC(downcastJointToFixedJoint, jlong, (kb::downcast<PxJoint, PxFixedJoint>(joint)), jlong joint)
PXN_STATIC(downcastJointToPrismaticJoint, jlong, (kb::downcast<PxJoint, PxPrismaticJoint>(joint)), jlong joint)
PXN_STATIC(downcastJointToRevoluteJoint, jlong, (kb::downcast<PxJoint, PxRevoluteJoint>(joint)), jlong joint)
PXN_STATIC(downcastJointToSphericalJoint, jlong, (kb::downcast<PxJoint, PxSphericalJoint>(joint)), jlong joint)
PXN_STATIC(downcastJointToD6Joint, jlong, (kb::downcast<PxJoint, PxD6Joint>(joint)), jlong joint)
PXN_STATIC(upcastDistanceJointToJoint, jlong, joint, jlong joint)
PXN_STATIC(upcastFixedJointToJoint, jlong, joint, jlong joint)
PXN_STATIC(upcastPrismaticJointToJoint, jlong, joint, jlong joint)
PXN_STATIC(upcastRevoluteJointToJoint, jlong, joint, jlong joint)
PXN_STATIC(upcastSphericalJointToJoint, jlong, joint, jlong joint)
PXN_STATIC(upcastD6JointToJoint, jlong, joint, jlong joint)

// The kinds' own natives. Limit and drive records cross by address; the "1"
// forms fill one field by field, the limit values first in Java's order.
namespace {

// Builds the part that the three limit records share, and each of the builders below copies the
// result into its own base. All five parameters are jfloat, so the compiler can't notice two that
// are swapped; their order has to match PXN_LIMIT. Stiffness and damping both 0 give a hard limit,
// while a positive value in either makes it a soft one that acts like a spring.
PxJointLimitParameters limitParameters(jfloat contactDistance, jfloat bounceThreshold, jfloat restitution,
                                       jfloat stiffness, jfloat damping) {
    // Every field that Java passes is assigned by name below, which is why the order of the
    // assignments may differ from that of the parameters.
    PxJointLimitParameters p;
    p.restitution = restitution;
    p.bounceThreshold = bounceThreshold;
    p.stiffness = stiffness;
    p.damping = damping;
    // The distance from the limit at which the solver starts to take it into account, in the unit
    // of the limit itself: a length for linear limits, radians for angular ones.
    p.contactDistance = contactDistance;
    return p;
}

// Serves d6_setLinearLimit1. A linear limit has one value, the greatest distance from the origin
// of the joint frame, so 2 allows movement up to 2 units away along the limited axes, whichever
// the direction.
PxJointLinearLimit linearLimit(jfloat value, jfloat contactDistance, jfloat bounceThreshold, jfloat restitution,
                               jfloat stiffness, jfloat damping) {
    PxJointLinearLimit l;
    // The cast to a reference makes this assign the base part inside l. A cast to the plain type
    // would fill a temporary copy and leave l with its defaults. The fields that l adds to the
    // base are not touched and are set separately.
    static_cast<PxJointLimitParameters&>(l) =
        limitParameters(contactDistance, bounceThreshold, restitution, stiffness, damping);
    l.value = value;
    return l;
}

// Serves d6_setTwistLimit1, where both bounds are angles in radians: -0.5 and 0.5 let the joint
// twist about 28.6 degrees either way. The bounds are neither compared nor reordered here, so the
// caller has to pass the lower one first. The "0" form of the same call takes a
// PxJointAngularLimitPair by address, and the type returned here has to be acceptable to the same
// setTwistLimit.
PxJointLimitPair limitPair(jfloat lower, jfloat upper, jfloat contactDistance, jfloat bounceThreshold,
                           jfloat restitution, jfloat stiffness, jfloat damping) {
    PxJointLimitPair l;
    // Same base assignment as in linearLimit; it covers the five shared fields only, so both
    // bounds still have to be set after it.
    static_cast<PxJointLimitParameters&>(l) =
        limitParameters(contactDistance, bounceThreshold, restitution, stiffness, damping);
    // Assigned by name, upper before lower, although Java passes lower first. Neither assignment
    // depends on the other.
    l.upper = upper;
    l.lower = lower;
    return l;
}

// Serves d6_setSwingLimit1. The two angles are in radians and bound the swing about the Y and Z
// axes of the joint frame separately, so unequal values give an elliptical cone. Each is measured
// from the centre: a yAngle of 0.5 allows 0.5 to either side, 1 radian in total. The spherical
// joint has no by-value form, and its cone comes by address through spherical_setLimitCone.
PxJointLimitCone limitCone(jfloat yAngle, jfloat zAngle, jfloat contactDistance, jfloat bounceThreshold,
                           jfloat restitution, jfloat stiffness, jfloat damping) {
    PxJointLimitCone l;
    // Fills the shared base through a reference, leaving yAngle and zAngle to the lines that
    // follow.
    static_cast<PxJointLimitParameters&>(l) =
        limitParameters(contactDistance, bounceThreshold, restitution, stiffness, damping);
    l.yAngle = yAngle;
    l.zAngle = zAngle;
    return l;
}

// Serves d6_setDrive1, which calls it by its bare name. In d6_setDrive0 the jlong parameter is
// also called drive and hides this function, which does no harm there because that form reads a
// finished record. Renaming the parameter of either native has to keep this in mind: a parameter
// named drive in the "1" form would make the call fail to compile.
PxD6JointDrive drive(jfloat stiffness, jfloat damping, jfloat forceLimit, jboolean isAcceleration) {
    PxD6JointDrive d;
    // Stiffness pulls towards the drive position and damping towards the drive velocity, so a
    // drive with stiffness 0 and positive damping follows only the velocity, and one with both at
    // 0 exerts nothing.
    d.stiffness = stiffness;
    d.damping = damping;
    // The cap on what the drive may exert; with 0 it can't push at all, whatever the stiffness and
    // damping.
    d.forceLimit = forceLimit;
    // The whole flag set is assigned in both cases, so a false value explicitly selects a force
    // drive. With eACCELERATION the spring is scaled by the mass and inertia it moves, so the same
    // stiffness gives a similar response on light and heavy bodies.
    d.flags = kb::isTrue(isAcceleration) ? PxD6JointDriveFlag::eACCELERATION : 0u;
    return d;
}

}  // namespace

// The five shared limit parameters, placed after the limit's own values in each "1" setter. Java's
// signature for d6_setTwistLimit1 therefore ends in lower, upper and these five, seven floats in
// all. Changing the order here changes what Java has to pass.
#define PXN_LIMIT_ARGS jfloat contactDistance, jfloat bounceThreshold, jfloat restitution, jfloat stiffness, jfloat damping
// Passes on the parameters that PXN_LIMIT_ARGS declares, in the order limitParameters expects. For
// example, limitPair(lower, upper, PXN_LIMIT) becomes a call with seven arguments. The two macros
// and the parameter lists of the builders have to be changed together.
#define PXN_LIMIT contactDistance, bounceThreshold, restitution, stiffness, damping

// From here on each prefix needs a handle of its own kind. The plural flag setters replace the
// whole set, while the singular ones change one flag and keep the rest. Setting a limit or drive
// value doesn't switch it on: the distance bounds, the prismatic, revolute and spherical limits
// and the revolute drive each wait for their joint flag, and D6 limits act only on axes whose
// motion is set to limited. Getters built with PXN_OUT deliver a whole record, and
// d6_getDriveVelocity fills two PxVec3 at the given addresses.
PXN_RETURN(distance_1getConcreteTypeName, jlong, PxDistanceJoint, getConcreteTypeName())
PXN_RETURN(distance_1getDistance, jfloat, PxDistanceJoint, getDistance())
PXN_FORWARD(distance_1setMinDistance, PxDistanceJoint, setMinDistance(distance), jfloat distance)
PXN_RETURN(distance_1getMinDistance, jfloat, PxDistanceJoint, getMinDistance())
PXN_FORWARD(distance_1setMaxDistance, PxDistanceJoint, setMaxDistance(distance), jfloat distance)
PXN_RETURN(distance_1getMaxDistance, jfloat, PxDistanceJoint, getMaxDistance())
PXN_FORWARD(distance_1setTolerance, PxDistanceJoint, setTolerance(tolerance), jfloat tolerance)
PXN_RETURN(distance_1getTolerance, jfloat, PxDistanceJoint, getTolerance())
PXN_FORWARD(distance_1setStiffness, PxDistanceJoint, setStiffness(stiffness), jfloat stiffness)
PXN_RETURN(distance_1getStiffness, jfloat, PxDistanceJoint, getStiffness())
PXN_FORWARD(distance_1setDamping, PxDistanceJoint, setDamping(damping), jfloat damping)
PXN_RETURN(distance_1getDamping, jfloat, PxDistanceJoint, getDamping())
PXN_FORWARD(distance_1setDistanceJointFlags, PxDistanceJoint,
            setDistanceJointFlags(kb::flagsOf<PxDistanceJointFlags>(flags)), jint flags)
PXN_FORWARD(distance_1setDistanceJointFlag, PxDistanceJoint,
            setDistanceJointFlag(kb::enumOf<PxDistanceJointFlag::Enum>(flag), kb::isTrue(value)), jshort flag,
            jboolean value)
PXN_RETURN(distance_1getDistanceJointFlags, jint, PxDistanceJoint, getDistanceJointFlags())

PXN_RETURN(fixed_1getConcreteTypeName, jlong, PxFixedJoint, getConcreteTypeName())
PXN_FORWARD(fixed_1setProjectionLinearTolerance, PxFixedJoint, setProjectionLinearTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(fixed_1getProjectionLinearTolerance, jfloat, PxFixedJoint, getProjectionLinearTolerance())
PXN_FORWARD(fixed_1setProjectionAngularTolerance, PxFixedJoint, setProjectionAngularTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(fixed_1getProjectionAngularTolerance, jfloat, PxFixedJoint, getProjectionAngularTolerance())

PXN_RETURN(prismatic_1getConcreteTypeName, jlong, PxPrismaticJoint, getConcreteTypeName())
PXN_RETURN(prismatic_1getPosition, jfloat, PxPrismaticJoint, getPosition())
PXN_RETURN(prismatic_1getVelocity, jfloat, PxPrismaticJoint, getVelocity())
PXN_FORWARD(prismatic_1setLimit, PxPrismaticJoint, setLimit(kb::ref<PxJointLinearLimitPair>(limit)), jlong limit)
PXN_OUT(prismatic_1getLimit, PxJointLinearLimitPair, PxPrismaticJoint, getLimit())
PXN_FORWARD(prismatic_1setPrismaticJointFlags, PxPrismaticJoint,
            setPrismaticJointFlags(kb::flagsOf<PxPrismaticJointFlags>(flags)), jint flags)
PXN_FORWARD(prismatic_1setPrismaticJointFlag, PxPrismaticJoint,
            setPrismaticJointFlag(kb::enumOf<PxPrismaticJointFlag::Enum>(flag), kb::isTrue(value)), jshort flag,
            jboolean value)
PXN_RETURN(prismatic_1getPrismaticJointFlags, jint, PxPrismaticJoint, getPrismaticJointFlags())
PXN_FORWARD(prismatic_1setProjectionLinearTolerance, PxPrismaticJoint, setProjectionLinearTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(prismatic_1getProjectionLinearTolerance, jfloat, PxPrismaticJoint, getProjectionLinearTolerance())
PXN_FORWARD(prismatic_1setProjectionAngularTolerance, PxPrismaticJoint, setProjectionAngularTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(prismatic_1getProjectionAngularTolerance, jfloat, PxPrismaticJoint, getProjectionAngularTolerance())

PXN_RETURN(revolute_1getConcreteTypeName, jlong, PxRevoluteJoint, getConcreteTypeName())
PXN_RETURN(revolute_1getAngle, jfloat, PxRevoluteJoint, getAngle())
PXN_RETURN(revolute_1getVelocity, jfloat, PxRevoluteJoint, getVelocity())
PXN_FORWARD(revolute_1setLimit, PxRevoluteJoint, setLimit(kb::ref<PxJointAngularLimitPair>(limit)), jlong limit)
PXN_OUT(revolute_1getLimit, PxJointAngularLimitPair, PxRevoluteJoint, getLimit())
PXN_FORWARD(revolute_1setDriveVelocity, PxRevoluteJoint, setDriveVelocity(velocity), jfloat velocity)
PXN_RETURN(revolute_1getDriveVelocity, jfloat, PxRevoluteJoint, getDriveVelocity())
PXN_FORWARD(revolute_1setDriveForceLimit, PxRevoluteJoint, setDriveForceLimit(limit), jfloat limit)
PXN_RETURN(revolute_1getDriveForceLimit, jfloat, PxRevoluteJoint, getDriveForceLimit())
PXN_FORWARD(revolute_1setDriveGearRatio, PxRevoluteJoint, setDriveGearRatio(ratio), jfloat ratio)
PXN_RETURN(revolute_1getDriveGearRatio, jfloat, PxRevoluteJoint, getDriveGearRatio())
PXN_FORWARD(revolute_1setRevoluteJointFlags, PxRevoluteJoint,
            setRevoluteJointFlags(kb::flagsOf<PxRevoluteJointFlags>(flags)), jint flags)
PXN_FORWARD(revolute_1setRevoluteJointFlag, PxRevoluteJoint,
            setRevoluteJointFlag(kb::enumOf<PxRevoluteJointFlag::Enum>(flag), kb::isTrue(value)), jshort flag,
            jboolean value)
PXN_RETURN(revolute_1getRevoluteJointFlags, jint, PxRevoluteJoint, getRevoluteJointFlags())
PXN_FORWARD(revolute_1setProjectionLinearTolerance, PxRevoluteJoint, setProjectionLinearTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(revolute_1getProjectionLinearTolerance, jfloat, PxRevoluteJoint, getProjectionLinearTolerance())
PXN_FORWARD(revolute_1setProjectionAngularTolerance, PxRevoluteJoint, setProjectionAngularTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(revolute_1getProjectionAngularTolerance, jfloat, PxRevoluteJoint, getProjectionAngularTolerance())

PXN_RETURN(spherical_1getConcreteTypeName, jlong, PxSphericalJoint, getConcreteTypeName())
PXN_OUT(spherical_1getLimitCone, PxJointLimitCone, PxSphericalJoint, getLimitCone())
PXN_FORWARD(spherical_1setLimitCone, PxSphericalJoint, setLimitCone(kb::ref<PxJointLimitCone>(limit)), jlong limit)
PXN_FORWARD(spherical_1setSphericalJointFlags, PxSphericalJoint,
            setSphericalJointFlags(kb::flagsOf<PxSphericalJointFlags>(flags)), jint flags)
PXN_FORWARD(spherical_1setSphericalJointFlag, PxSphericalJoint,
            setSphericalJointFlag(kb::enumOf<PxSphericalJointFlag::Enum>(flag), kb::isTrue(value)), jshort flag,
            jboolean value)
PXN_RETURN(spherical_1getSphericalJointFlags, jint, PxSphericalJoint, getSphericalJointFlags())
PXN_FORWARD(spherical_1setProjectionLinearTolerance, PxSphericalJoint, setProjectionLinearTolerance(tolerance),
            jfloat tolerance)
PXN_RETURN(spherical_1getProjectionLinearTolerance, jfloat, PxSphericalJoint, getProjectionLinearTolerance())

PXN_RETURN(d6_1getConcreteTypeName, jlong, PxD6Joint, getConcreteTypeName())
PXN_FORWARD(d6_1setMotion, PxD6Joint, setMotion(kb::enumOf<PxD6Axis::Enum>(axis), kb::enumOf<PxD6Motion::Enum>(motion)),
            jint axis, jint motion)
PXN_RETURN(d6_1getMotion, jint, PxD6Joint, getMotion(kb::enumOf<PxD6Axis::Enum>(axis)), jint axis)
PXN_RETURN(d6_1getTwist, jfloat, PxD6Joint, getTwist())
PXN_RETURN(d6_1getSwingYAngle, jfloat, PxD6Joint, getSwingYAngle())
PXN_RETURN(d6_1getSwingZAngle, jfloat, PxD6Joint, getSwingZAngle())
PXN_FORWARD(d6_1setLinearLimit0, PxD6Joint, setLinearLimit(kb::ref<PxJointLinearLimit>(limit)), jlong limit)
PXN_FORWARD(d6_1setLinearLimit1, PxD6Joint, setLinearLimit(linearLimit(value, PXN_LIMIT)), jfloat value,
            PXN_LIMIT_ARGS)
PXN_OUT(d6_1getLinearLimit, PxJointLinearLimit, PxD6Joint, getLinearLimit())
PXN_FORWARD(d6_1setTwistLimit0, PxD6Joint, setTwistLimit(kb::ref<PxJointAngularLimitPair>(limit)), jlong limit)
PXN_FORWARD(d6_1setTwistLimit1, PxD6Joint, setTwistLimit(limitPair(lower, upper, PXN_LIMIT)), jfloat lower,
            jfloat upper, PXN_LIMIT_ARGS)
PXN_OUT(d6_1getTwistLimit, PxJointAngularLimitPair, PxD6Joint, getTwistLimit())
PXN_FORWARD(d6_1setSwingLimit0, PxD6Joint, setSwingLimit(kb::ref<PxJointLimitCone>(limit)), jlong limit)
PXN_FORWARD(d6_1setSwingLimit1, PxD6Joint, setSwingLimit(limitCone(yAngle, zAngle, PXN_LIMIT)), jfloat yAngle,
            jfloat zAngle, PXN_LIMIT_ARGS)
PXN_OUT(d6_1getSwingLimit, PxJointLimitCone, PxD6Joint, getSwingLimit())
PXN_FORWARD(d6_1setDrive0, PxD6Joint, setDrive(kb::enumOf<PxD6Drive::Enum>(index), kb::ref<PxD6JointDrive>(drive)),
            jint index, jlong drive)
PXN_FORWARD(d6_1setDrive1, PxD6Joint,
            setDrive(kb::enumOf<PxD6Drive::Enum>(index), drive(stiffness, damping, forceLimit, isAcceleration)),
            jint index, jfloat stiffness, jfloat damping, jfloat forceLimit, jboolean isAcceleration)
PXN_OUT(d6_1getDrive, PxD6JointDrive, PxD6Joint, getDrive(kb::enumOf<PxD6Drive::Enum>(index)), jint index)
PXN_FORWARD(d6_1setDrivePosition, PxD6Joint, setDrivePosition(kb::ref<PxTransform>(pose)), jlong pose)
PXN_OUT(d6_1getDrivePosition, PxTransform, PxD6Joint, getDrivePosition())
PXN_FORWARD(d6_1getDriveVelocity, PxD6Joint, getDriveVelocity(kb::ref<PxVec3>(linear), kb::ref<PxVec3>(angular)),
            jlong linear, jlong angular)
PXN_FORWARD(d6_1setDriveVelocity0, PxD6Joint, setDriveVelocity(kb::ref<PxVec3>(linear), kb::ref<PxVec3>(angular)),
            jlong linear, jlong angular)
PXN_FORWARD(d6_1setDriveVelocity1, PxD6Joint, setDriveVelocity(kb::vec3(lx, ly, lz), kb::vec3(ax, ay, az)), jfloat lx,
            jfloat ly, jfloat lz, jfloat ax, jfloat ay, jfloat az)
PXN_FORWARD(d6_1setProjectionLinearTolerance, PxD6Joint, setProjectionLinearTolerance(tolerance), jfloat tolerance)
PXN_RETURN(d6_1getProjectionLinearTolerance, jfloat, PxD6Joint, getProjectionLinearTolerance())
PXN_FORWARD(d6_1setProjectionAngularTolerance, PxD6Joint, setProjectionAngularTolerance(tolerance), jfloat tolerance)
PXN_RETURN(d6_1getProjectionAngularTolerance, jfloat, PxD6Joint, getProjectionAngularTolerance())
