// zorvak.physics.physx.PxnShape: geometry, local pose, filter data, materials,
// offsets, flags and name of a shape.
#include "zorvak_physics_physx_PxnShape.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnShape

PXN_SIZEOF(sizeof, PxShape)
PXN_OFFSETOF(offsetof_1userData, PxShape, userData)
PXN_RELEASE(PxShape)
PXN_FORWARD(acquireReference, PxShape, acquireReference())
PXN_RETURN(getConcreteTypeName, jlong, PxShape, getConcreteTypeName())
PXN_RETURN(getGeometryType, jint, PxShape, getGeometryType())
PXN_FORWARD(setGeometry, PxShape, setGeometry(kb::ref<PxGeometry>(geometry)), jlong geometry)
PXN_OUT(getGeometry, PxGeometryHolder, PxShape, getGeometry())
PXN_RETURN(getBoxGeometry, jboolean, PxShape, getBoxGeometry(kb::ref<PxBoxGeometry>(out)), jlong out)
PXN_RETURN(getSphereGeometry, jboolean, PxShape, getSphereGeometry(kb::ref<PxSphereGeometry>(out)), jlong out)
PXN_RETURN(getCapsuleGeometry, jboolean, PxShape, getCapsuleGeometry(kb::ref<PxCapsuleGeometry>(out)), jlong out)
PXN_RETURN(getPlaneGeometry, jboolean, PxShape, getPlaneGeometry(kb::ref<PxPlaneGeometry>(out)), jlong out)
PXN_RETURN(getConvexMeshGeometry, jboolean, PxShape, getConvexMeshGeometry(kb::ref<PxConvexMeshGeometry>(out)),
           jlong out)
PXN_RETURN(getTriangleMeshGeometry, jboolean, PxShape, getTriangleMeshGeometry(kb::ref<PxTriangleMeshGeometry>(out)),
           jlong out)
PXN_RETURN(getHeightFieldGeometry, jboolean, PxShape, getHeightFieldGeometry(kb::ref<PxHeightFieldGeometry>(out)),
           jlong out)
PXN_RETURN(getActor, jlong, PxShape, getActor())

PXN_OUT(getLocalPose, PxTransform, PxShape, getLocalPose())
PXN_FORWARD(setLocalPose0, PxShape, setLocalPose(kb::ref<PxTransform>(pose)), jlong pose)
PXN_FORWARD(setLocalPose1, PxShape, setLocalPose(PXN_POSE), PXN_POSE_ARGS)
// Read the local pose, replace one half, write it back.
PXN_STATIC_VOID(setLocalPosePosition,
                kb::ref<PxShape>(shape).setLocalPose(kb::withPosition(kb::ref<PxShape>(shape).getLocalPose(), x, y, z)),
                jlong shape, jfloat x, jfloat y, jfloat z)
PXN_STATIC_VOID(setLocalPoseOrientationQuat,
                kb::ref<PxShape>(shape).setLocalPose(
                    kb::withRotation(kb::ref<PxShape>(shape).getLocalPose(), qx, qy, qz, qw)),
                jlong shape, jfloat qx, jfloat qy, jfloat qz, jfloat qw)

PXN_OUT(getSimulationFilterData, PxFilterData, PxShape, getSimulationFilterData())
PXN_FORWARD(setSimulationFilterData0, PxShape, setSimulationFilterData(kb::ref<PxFilterData>(data)), jlong data)
PXN_FORWARD(setQueryFilterData0, PxShape, setQueryFilterData(kb::ref<PxFilterData>(data)), jlong data)
PXN_FORWARD(setSimulationFilterData1, PxShape, setSimulationFilterData(kb::filterData(w0, w1, w2, w3)), jint w0,
            jint w1, jint w2, jint w3)
PXN_FORWARD(setQueryFilterData1, PxShape, setQueryFilterData(kb::filterData(w0, w1, w2, w3)), jint w0, jint w1,
            jint w2, jint w3)

PXN_RETURN(getNbMaterials, jint, PxShape, getNbMaterials())
PXN_RETURN(getMaterials, jint, PxShape, getMaterials(PXN_LIST(PxMaterial)), PXN_LIST_ARGS)
PXN_FORWARD(setMaterials, PxShape, setMaterials(kb::ptr<PxMaterial* const>(materials), PxU16(count)), jlong materials,
            jint count)
PXN_FORWARD(setMaterial, PxShape, setMaterials(kb::single<PxMaterial>(material).data, 1), jlong material)

PXN_RETURN(getContactOffset, jfloat, PxShape, getContactOffset())
PXN_RETURN(getRestOffset, jfloat, PxShape, getRestOffset())
PXN_FORWARD(setContactOffset, PxShape, setContactOffset(value), jfloat value)
PXN_FORWARD(setRestOffset, PxShape, setRestOffset(value), jfloat value)
PXN_RETURN(getFlags, jint, PxShape, getFlags())
PXN_FORWARD(setFlags, PxShape, setFlags(kb::flagsOf<PxShapeFlags>(flags)), jbyte flags)
PXN_FORWARD(setFlag, PxShape, setFlag(kb::enumOf<PxShapeFlag::Enum>(flag), kb::isTrue(value)), jbyte flag,
            jboolean value)
PXN_RETURN(isExclusive, jboolean, PxShape, isExclusive())
PXN_RETURN(getName, jlong, PxShape, getName())
PXN_FORWARD(setName, PxShape, setName(kb::ptr<const char>(name)), jlong name)
