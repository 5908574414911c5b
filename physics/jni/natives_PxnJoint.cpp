// zorvak.physics.physx.PxnJoint: what every joint kind shares, the creation
// natives of the six kinds, and the casts between them.
#include "zorvak_physics_physx_PxnJoint.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnJoint

#define PXN_FRAME0_ARGS jfloat px0, jfloat py0, jfloat pz0, jfloat qx0, jfloat qy0, jfloat qz0, jfloat qw0
#define PXN_FRAME1_ARGS jfloat px1, jfloat py1, jfloat pz1, jfloat qx1, jfloat qy1, jfloat qz1, jfloat qw1
#define PXN_FRAME0 kb::pose(px0, py0, pz0, qx0, qy0, qz0, qw0)
#define PXN_FRAME1 kb::pose(px1, py1, pz1, qx1, qy1, qz1, qw1)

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
