// zorvak.physics.physx.PxnShape: geometry, local pose, filter data, materials,
// offsets, flags and name of a shape, and the shape's queries in the world.
#include "zorvak_physics_physx_PxnShape.h"

#include "../binding/ShapeQueries.h"
#include "Shapes.h"

using namespace physx;

// Passes calls on to a PxShape whose address arrives as a jlong, and to the shape query helpers of
// kb. An address that kb::ref turns into a reference must be that of a live object of the named
// type. The world queries take the actor as well, because a shared shape can sit on several actors
// and has no single world pose. getGlobalPose and getWorldBounds construct their result by
// placement new, so the memory at out must have the size and alignment of a PxTransform or a
// PxBounds3.
#define PXN_CLASS PxnShape

// The typed geometry getters further down answer with a boolean: PhysX fills out only when the
// shape holds that kind of geometry, so out means nothing after false. getGeometryType tells
// beforehand which getter fits. Setters numbered 0 and 1 do the same work from different input,
// the first from a struct in memory and the second from separate numbers. setMaterial goes through
// setMaterials with a list of one, so it replaces all the materials the shape had.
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

// The shape in the world, placed by the actor the caller names.
PXN_STATIC_VOID(getGlobalPose,
                ::new (kb::ptr<void>(out)) PxTransform(kb::shapeGlobalPose(kb::ref<PxShape>(shape), kb::ref<PxRigidActor>(actor))),
                jlong shape, jlong actor, jlong out)
PXN_STATIC(raycast, jint,
           kb::shapeRaycast(kb::ref<PxShape>(shape), kb::ref<PxRigidActor>(actor), kb::vec3(ox, oy, oz), kb::vec3(dx, dy, dz),
                            maxDist, kb::flagsOf<PxHitFlags>(hitFlags), kb::countOf(maxHits), kb::ptr<PxRaycastHit>(hits)),
           jlong shape, jlong actor, jfloat ox, jfloat oy, jfloat oz, jfloat dx, jfloat dy, jfloat dz, jfloat maxDist,
           jshort hitFlags, jint maxHits, jlong hits)
PXN_STATIC(overlap0, jboolean,
           kb::shapeOverlap(kb::ref<PxShape>(shape), kb::ref<PxRigidActor>(actor), kb::ref<PxGeometry>(other),
                            kb::ref<PxTransform>(otherPose)),
           jlong shape, jlong actor, jlong other, jlong otherPose)
PXN_STATIC(overlap1, jboolean,
           kb::shapeOverlap(kb::ref<PxShape>(shape), kb::ref<PxRigidActor>(actor), kb::ref<PxGeometry>(other), PXN_POSE),
           jlong shape, jlong actor, jlong other, PXN_POSE_ARGS)
PXN_STATIC(sweep, jboolean,
           kb::shapeSweep(kb::ref<PxShape>(shape), kb::ref<PxRigidActor>(actor), kb::vec3(dx, dy, dz), maxDist,
                          kb::ref<PxGeometry>(swept), kb::ref<PxTransform>(sweptPose), kb::ref<PxSweepHit>(hit),
                          kb::flagsOf<PxHitFlags>(hitFlags)),
           jlong shape, jlong actor, jfloat dx, jfloat dy, jfloat dz, jfloat maxDist, jlong swept, jlong sweptPose,
           jlong hit, jshort hitFlags)
PXN_STATIC_VOID(getWorldBounds,
                ::new (kb::ptr<void>(out)) PxBounds3(kb::shapeWorldBounds(kb::ref<PxShape>(shape), kb::ref<PxRigidActor>(actor), inflation)),
                jlong shape, jlong actor, jfloat inflation, jlong out)
