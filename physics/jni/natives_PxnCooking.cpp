// zorvak.physics.physx.PxnCooking: the cooking object, its parameters and the
// three descriptors that Java lays out in native memory.
#include "zorvak_physics_physx_PxnCooking.h"

#include "../binding/CookingRecords.h"
#include "Shapes.h"

using namespace physx;

// Publishes the native layout of the cooking records to Java, fills those records and runs the
// cooking calls on them. Buffer sizes come from getStaticVars and the places of parameter fields
// from getParamsOffsets, whereas the three descriptors are filled by one setter each. A descriptor
// has to be set before it is validated, cooked or turned into an object, since those natives only
// pass its address on. The cook natives write to a PxOutputStream; the create natives use a
// PxPhysicsInsertionCallback and return the new object.
#define PXN_CLASS PxnCooking

namespace {
// Sizes of the cooking parameters and of the convex mesh, height field and
// triangle mesh descriptors, and the offsets of the parameter fields Java uses.
constexpr jint kStaticVars[] = {jint(sizeof(PxCookingParams)), jint(sizeof(PxConvexMeshDesc)),
                                jint(sizeof(PxHeightFieldDesc)), jint(sizeof(PxTriangleMeshDesc))};
// Position is the contract: a reader of getParamsOffsets finds targetPlatform at index 0, scale at
// 7 and gaussMapLimit at 12, so an entry put in the middle shifts the meaning of those after it.
// offsetof takes the values from the compiler's real layout, padding included. scale and
// midphaseParams are records themselves, and their entries tell where each record begins.
constexpr jint kParamsOffsets[] = {jint(offsetof(PxCookingParams, targetPlatform)),
                                   jint(offsetof(PxCookingParams, areaTestEpsilon)),
                                   jint(offsetof(PxCookingParams, planeTolerance)),
                                   jint(offsetof(PxCookingParams, convexMeshCookingType)),
                                   jint(offsetof(PxCookingParams, suppressTriangleMeshRemapTable)),
                                   jint(offsetof(PxCookingParams, buildTriangleAdjacencies)),
                                   jint(offsetof(PxCookingParams, buildGPUData)),
                                   jint(offsetof(PxCookingParams, scale)),
                                   jint(offsetof(PxCookingParams, meshPreprocessParams)),
                                   jint(offsetof(PxCookingParams, meshWeldTolerance)),
                                   jint(offsetof(PxCookingParams, midphaseType)),
                                   jint(offsetof(PxCookingParams, midphaseParams)),
                                   jint(offsetof(PxCookingParams, gaussMapLimit))};
// Compilation stops here when an entry is added or dropped without changing the 13. The check sees
// only the count: two swapped entries still make 13, and each field's offset would then stand
// under the other's index.
static_assert(sizeof(kParamsOffsets) / sizeof(jint) == 13);
}  // namespace

// The descriptors hold pointers to the points, polygons, indices, triangles, materials and
// samples, not copies, so that memory has to stay allocated until the cook or create call has
// returned. The setters cast their jshort arguments to PxU16, which keeps the 16 bits: a Java
// value of -1 arrives as 65535. createCooking and setParams read a whole PxCookingParams through a
// reference, so a record in fresh memory needs setParamsToDefaults first and single fields changed
// after it, not before.
PXN_ENV(getStaticVars, jintArray, kb::intArray(env, kStaticVars))
PXN_ENV(getParamsOffsets, jintArray, kb::intArray(env, kParamsOffsets))
PXN_STATIC_VOID(setParamsToDefaults, kb::setParamsToDefaults(kb::ref<PxCookingParams>(params), length, speed),
                jlong params, jfloat length, jfloat speed)
PXN_STATIC(createCooking, jlong,
           PxCreateCooking(PxU32(version), kb::ref<PxFoundation>(foundation), kb::ref<PxCookingParams>(params)),
           jint version, jlong foundation, jlong params)
PXN_RELEASE(PxCooking)
PXN_RETURN(getParams, jlong, PxCooking, getParams())
PXN_FORWARD(setParams, PxCooking, setParams(kb::ref<PxCookingParams>(params)), jlong params)
PXN_RETURN(platformMismatch, jboolean, PxCooking, platformMismatch())

PXN_STATIC_VOID(setConvexMeshDesc,
                kb::setConvexMeshDesc(kb::ref<PxConvexMeshDesc>(desc), kb::ptr<void>(points), pointsStride, pointsCount,
                                      kb::ptr<void>(polygons), polygonsStride, polygonsCount, kb::ptr<void>(indices),
                                      indicesStride, indicesCount, PxU16(flags), PxU16(vertexLimit),
                                      PxU16(quantizedCount)),
                jlong desc, jlong points, jint pointsStride, jint pointsCount, jlong polygons, jint polygonsStride,
                jint polygonsCount, jlong indices, jint indicesStride, jint indicesCount, jshort flags,
                jshort vertexLimit, jshort quantizedCount)
PXN_STATIC_VOID(setHeightFieldDesc,
                kb::setHeightFieldDesc(kb::ref<PxHeightFieldDesc>(desc), PxI8(format), kb::ptr<void>(samples),
                                       samplesStride, nbColumns, nbRows, thickness, convexEdgeThreshold, PxU16(flags)),
                jlong desc, jbyte format, jlong samples, jint samplesStride, jint nbColumns, jint nbRows,
                jfloat thickness, jfloat convexEdgeThreshold, jshort flags)
PXN_STATIC_VOID(setTriangleMeshDesc,
                kb::setTriangleMeshDesc(kb::ref<PxTriangleMeshDesc>(desc), kb::ptr<void>(points), pointsStride,
                                        pointsCount, kb::ptr<void>(triangles), trianglesStride, trianglesCount,
                                        kb::ptr<void>(materials), materialsStride, PxU16(flags)),
                jlong desc, jlong points, jint pointsStride, jint pointsCount, jlong triangles, jint trianglesStride,
                jint trianglesCount, jlong materials, jint materialsStride, jshort flags)

PXN_RETURN(validateConvexMesh, jboolean, PxCooking, validateConvexMesh(kb::ref<PxConvexMeshDesc>(desc)), jlong desc)
PXN_RETURN(validateTriangleMesh, jboolean, PxCooking, validateTriangleMesh(kb::ref<PxTriangleMeshDesc>(desc)),
           jlong desc)
PXN_RETURN(cookConvexMesh, jboolean, PxCooking,
           cookConvexMesh(kb::ref<PxConvexMeshDesc>(desc), kb::ref<PxOutputStream>(stream)), jlong desc, jlong stream)
PXN_RETURN(cookTriangleMesh, jboolean, PxCooking,
           cookTriangleMesh(kb::ref<PxTriangleMeshDesc>(desc), kb::ref<PxOutputStream>(stream)), jlong desc,
           jlong stream)
PXN_RETURN(cookHeightField, jboolean, PxCooking,
           cookHeightField(kb::ref<PxHeightFieldDesc>(desc), kb::ref<PxOutputStream>(stream)), jlong desc, jlong stream)
PXN_RETURN(createConvexMesh, jlong, PxCooking,
           createConvexMesh(kb::ref<PxConvexMeshDesc>(desc), kb::ref<PxPhysicsInsertionCallback>(insertion)),
           jlong desc, jlong insertion)
PXN_RETURN(createTriangleMesh, jlong, PxCooking,
           createTriangleMesh(kb::ref<PxTriangleMeshDesc>(desc), kb::ref<PxPhysicsInsertionCallback>(insertion)),
           jlong desc, jlong insertion)
PXN_RETURN(createHeightField, jlong, PxCooking,
           createHeightField(kb::ref<PxHeightFieldDesc>(desc), kb::ref<PxPhysicsInsertionCallback>(insertion)),
           jlong desc, jlong insertion)
