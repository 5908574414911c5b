// zorvak.physics.physx.PxnRigidActor: global pose, shapes, constraints and
// exclusive shapes.
#include "zorvak_physics_physx_PxnRigidActor.h"

#include "../binding/ExclusiveShapes.h"
#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnRigidActor

PXN_RELEASE(PxRigidActor)
PXN_OUT(getGlobalPose, PxTransform, PxRigidActor, getGlobalPose())
PXN_FORWARD(setGlobalPose0, PxRigidActor, setGlobalPose(kb::ref<PxTransform>(pose), kb::isTrue(autowake)), jlong pose,
            jboolean autowake)
PXN_FORWARD(setGlobalPose1, PxRigidActor, setGlobalPose(PXN_POSE, kb::isTrue(autowake)), PXN_POSE_ARGS,
            jboolean autowake)
// Read the global pose, replace one half (unnormalised), write it back.
PXN_STATIC_VOID(setGlobalPosePosition,
                kb::ref<PxRigidActor>(actor).setGlobalPose(
                    kb::withPosition(kb::ref<PxRigidActor>(actor).getGlobalPose(), x, y, z), kb::isTrue(autowake)),
                jlong actor, jfloat x, jfloat y, jfloat z, jboolean autowake)
PXN_STATIC_VOID(setGlobalPoseOrientationQuat,
                kb::ref<PxRigidActor>(actor).setGlobalPose(
                    kb::withRotation(kb::ref<PxRigidActor>(actor).getGlobalPose(), qx, qy, qz, qw),
                    kb::isTrue(autowake)),
                jlong actor, jfloat qx, jfloat qy, jfloat qz, jfloat qw, jboolean autowake)
PXN_RETURN(attachShape, jboolean, PxRigidActor, attachShape(kb::ref<PxShape>(shape)), jlong shape)
PXN_FORWARD(detachShape, PxRigidActor, detachShape(kb::ref<PxShape>(shape), kb::isTrue(wakeOnLostTouch)), jlong shape,
            jboolean wakeOnLostTouch)
PXN_RETURN(getNbShapes, jint, PxRigidActor, getNbShapes())
PXN_RETURN(getShapes, jint, PxRigidActor, getShapes(PXN_LIST(PxShape)), PXN_LIST_ARGS)
PXN_RETURN(getNbConstraints, jint, PxRigidActor, getNbConstraints())
PXN_RETURN(getConstraints, jint, PxRigidActor, getConstraints(PXN_LIST(PxConstraint)), PXN_LIST_ARGS)

PXN_STATIC(createExclusiveShape0, jlong,
           kb::createExclusiveShape(kb::ref<PxRigidActor>(actor), kb::ref<PxGeometry>(geometry),
                                    kb::single<PxMaterial>(material).data, 1, kb::flagsOf<PxShapeFlags>(flags)),
           jlong actor, jlong geometry, jlong material, jbyte flags)
PXN_STATIC(createExclusiveShape1, jlong,
           kb::createExclusiveShape(kb::ref<PxRigidActor>(actor), kb::ref<PxGeometry>(geometry),
                                    kb::ptr<PxMaterial* const>(materials), PxU16(count),
                                    kb::flagsOf<PxShapeFlags>(flags)),
           jlong actor, jlong geometry, jlong materials, jint count, jbyte flags)
PXN_STATIC(createExclusiveShapeWithSettings0, jlong,
           kb::createExclusiveShapeWithSettings(kb::ref<PxRigidActor>(actor), kb::ref<PxGeometry>(geometry), scale,
                                                kb::single<PxMaterial>(material).data, 1,
                                                kb::flagsOf<PxShapeFlags>(flags), contactOffset, restOffset,
                                                kb::ptr<void>(userData)),
           jlong actor, jlong geometry, jfloat scale, jlong material, jbyte flags, jfloat contactOffset,
           jfloat restOffset, jlong userData)
PXN_STATIC(createExclusiveShapeWithSettings1, jlong,
           kb::createExclusiveShapeWithSettings(kb::ref<PxRigidActor>(actor), kb::ref<PxGeometry>(geometry), scale,
                                                kb::ptr<PxMaterial* const>(materials), PxU16(count),
                                                kb::flagsOf<PxShapeFlags>(flags), contactOffset, restOffset,
                                                kb::ptr<void>(userData)),
           jlong actor, jlong geometry, jfloat scale, jlong materials, jint count, jbyte flags, jfloat contactOffset,
           jfloat restOffset, jlong userData)
