// zorvak.physics.physx.KinebridgeNative: default callbacks, dispatcher,
// streams, transforms, geometry objects, the physics object and the casts.
#include "zorvak_physics_physx_KinebridgeNative.h"

#include "../binding/Factories.h"
#include "Shapes.h"

using namespace physx;

#define PXN_CLASS KinebridgeNative

PXN_STATIC(getProfilerCallback, jlong, PxGetProfilerCallback())
PXN_STATIC(createDefaultAllocator, jlong, static_cast<PxAllocatorCallback*>(new (std::nothrow) PxDefaultAllocator))
PXN_STATIC_VOID(deleteAllocatorCallback, delete kb::ptr<PxAllocatorCallback>(allocator), jlong allocator)
PXN_STATIC(createDefaultErrorCallback, jlong, static_cast<PxErrorCallback*>(new (std::nothrow) PxDefaultErrorCallback))
PXN_STATIC_VOID(deleteErrorCallback, delete kb::ptr<PxErrorCallback>(callback), jlong callback)
PXN_STATIC(createDefaultCpuDispatcher, jlong, kb::createCpuDispatcher(numThreads, kb::ptr<PxU32>(affinityMasks)),
          jint numThreads, jlong affinityMasks)
PXN_STATIC_VOID(releaseDefaultCpuDispatcher, kb::ptr<PxDefaultCpuDispatcher>(dispatcher)->release(), jlong dispatcher)
PXN_STATIC(createPhysics, jlong,
          kb::createPhysics(version, kb::ref<PxFoundation>(foundation), length, speed, kb::isTrue(track),
                            kb::ptr<PxPvd>(pvd)),
          jint version, jlong foundation, jfloat length, jfloat speed, jboolean track, jlong pvd)

PXN_STATIC(createDefaultFileOutputStream, jlong, kb::createFileOutputStream(kb::ptr<const char>(name)), jlong name)
PXN_STATIC(createDefaultFileInputData, jlong, kb::createFileInputData(kb::ptr<const char>(name)), jlong name)
PXN_STATIC(createDefaultMemoryOutputStream, jlong, kb::createMemoryOutputStream(kb::ptr<PxAllocatorCallback>(allocator)),
          jlong allocator)
PXN_STATIC(createDefaultMemoryInputData, jlong, kb::createMemoryInputData(kb::ptr<const PxU8>(data), length), jlong data,
          jint length)
PXN_STATIC_VOID(deleteInputStream, delete kb::ptr<PxInputStream>(stream), jlong stream)
PXN_STATIC_VOID(deleteOutputStream, delete kb::ptr<PxOutputStream>(stream), jlong stream)

PXN_STATIC(createTransform, jlong, kb::createTransform())
PXN_STATIC_VOID(deleteTransform, kb::deleteTransform(kb::ptr<PxTransform>(transform)), jlong transform)

PXN_STATIC(createGeometrySphere, jlong, kb::createSphere(radius), jfloat radius)
PXN_STATIC(createGeometryPlane, jlong, kb::createPlane())
PXN_STATIC(createGeometryCapsule, jlong, kb::createCapsule(radius, halfHeight), jfloat radius, jfloat halfHeight)
PXN_STATIC(createGeometryBox, jlong, kb::createBox(hx, hy, hz), jfloat hx, jfloat hy, jfloat hz)
PXN_STATIC(createGeometryConvexMesh0, jlong,
          kb::createConvexMesh(kb::ptr<PxConvexMesh>(mesh), kb::meshScale(kb::ref<kb::JavaMeshScale>(scale)), flags),
          jlong mesh, jlong scale, jbyte flags)
PXN_STATIC(createGeometryConvexMesh1, jlong, kb::createConvexMesh(kb::ptr<PxConvexMesh>(mesh), kb::uniformScale(s), flags),
          jlong mesh, jfloat s, jbyte flags)
PXN_STATIC(createGeometryTriangleMesh0, jlong,
          kb::createTriangleMesh(kb::ptr<PxTriangleMesh>(mesh), kb::meshScale(kb::ref<kb::JavaMeshScale>(scale)), flags),
          jlong mesh, jlong scale, jbyte flags)
PXN_STATIC(createGeometryTriangleMesh1, jlong,
          kb::createTriangleMesh(kb::ptr<PxTriangleMesh>(mesh), kb::uniformScale(s), flags), jlong mesh, jfloat s,
          jbyte flags)
PXN_STATIC(createGeometryHeightField, jlong,
          kb::createHeightField(kb::ptr<PxHeightField>(field), flags, heightScale, rowScale, columnScale),
          jlong field, jbyte flags, jfloat heightScale, jfloat rowScale, jfloat columnScale)
PXN_STATIC(getGeometryType, jint, kb::ptr<PxGeometry>(geometry)->getType(), jlong geometry)
PXN_STATIC_VOID(deleteGeometry, kb::deleteGeometry(kb::ptr<PxGeometry>(geometry)), jlong geometry)

// Every base interface lies at offset 0: an upcast is the same address.
PXN_STATIC(upcastRigidActorToActor, jlong, object, jlong object)
PXN_STATIC(upcastRigidBodyToActor, jlong, object, jlong object)
PXN_STATIC(upcastRigidBodyToRigidActor, jlong, object, jlong object)
PXN_STATIC(upcastRigidDynamicToActor, jlong, object, jlong object)
PXN_STATIC(upcastRigidDynamicToRigidActor, jlong, object, jlong object)
PXN_STATIC(upcastRigidDynamicToRigidBody, jlong, object, jlong object)
PXN_STATIC(upcastRigidStaticToActor, jlong, object, jlong object)
PXN_STATIC(upcastRigidStaticToRigidActor, jlong, object, jlong object)

PXN_STATIC(downcastActorToRigidActor, jlong, (kb::downcast<PxActor, PxRigidActor>(object)), jlong object)
PXN_STATIC(downcastActorToRigidBody, jlong, (kb::downcast<PxActor, PxRigidBody>(object)), jlong object)
PXN_STATIC(downcastActorToRigidDynamic, jlong, (kb::downcast<PxActor, PxRigidDynamic>(object)), jlong object)
PXN_STATIC(downcastActorToRigidStatic, jlong, (kb::downcast<PxActor, PxRigidStatic>(object)), jlong object)
PXN_STATIC(downcastRigidActorToRigidBody, jlong, (kb::downcast<PxRigidActor, PxRigidBody>(object)), jlong object)
PXN_STATIC(downcastRigidActorToRigidDynamic, jlong, (kb::downcast<PxRigidActor, PxRigidDynamic>(object)), jlong object)
PXN_STATIC(downcastRigidActorToRigidStatic, jlong, (kb::downcast<PxRigidActor, PxRigidStatic>(object)), jlong object)
PXN_STATIC(downcastRigidBodyToRigidDynamic, jlong, (kb::downcast<PxRigidBody, PxRigidDynamic>(object)), jlong object)
