// zorvak.physics.physx.KinebridgeNative: default callbacks, dispatcher,
// streams, transforms, geometry objects, the physics object and the casts.
#include "zorvak_physics_physx_KinebridgeNative.h"

#include "../binding/Factories.h"
#include "Forward.h"

using namespace physx;

#define KB_NATIVE(method, JType, expression, ...) PXN_STATIC(KinebridgeNative, method, JType, expression, __VA_ARGS__)
#define KB_VOID(method, statement, ...) PXN_STATIC_VOID(KinebridgeNative, method, statement, __VA_ARGS__)

KB_NATIVE(getProfilerCallback, jlong, PxGetProfilerCallback())
KB_NATIVE(createDefaultAllocator, jlong, static_cast<PxAllocatorCallback*>(new (std::nothrow) PxDefaultAllocator))
KB_VOID(deleteAllocatorCallback, delete kb::ptr<PxAllocatorCallback>(allocator), jlong allocator)
KB_NATIVE(createDefaultErrorCallback, jlong, static_cast<PxErrorCallback*>(new (std::nothrow) PxDefaultErrorCallback))
KB_VOID(deleteErrorCallback, delete kb::ptr<PxErrorCallback>(callback), jlong callback)
KB_NATIVE(createDefaultCpuDispatcher, jlong, kb::createCpuDispatcher(numThreads, kb::ptr<PxU32>(affinityMasks)),
          jint numThreads, jlong affinityMasks)
KB_VOID(releaseDefaultCpuDispatcher, kb::ptr<PxDefaultCpuDispatcher>(dispatcher)->release(), jlong dispatcher)
KB_NATIVE(createPhysics, jlong,
          kb::createPhysics(version, kb::ref<PxFoundation>(foundation), length, speed, kb::isTrue(track),
                            kb::ptr<PxPvd>(pvd)),
          jint version, jlong foundation, jfloat length, jfloat speed, jboolean track, jlong pvd)

KB_NATIVE(createDefaultFileOutputStream, jlong, kb::createFileOutputStream(kb::ptr<const char>(name)), jlong name)
KB_NATIVE(createDefaultFileInputData, jlong, kb::createFileInputData(kb::ptr<const char>(name)), jlong name)
KB_NATIVE(createDefaultMemoryOutputStream, jlong, kb::createMemoryOutputStream(kb::ptr<PxAllocatorCallback>(allocator)),
          jlong allocator)
KB_NATIVE(createDefaultMemoryInputData, jlong, kb::createMemoryInputData(kb::ptr<const PxU8>(data), length), jlong data,
          jint length)
KB_VOID(deleteInputStream, delete kb::ptr<PxInputStream>(stream), jlong stream)
KB_VOID(deleteOutputStream, delete kb::ptr<PxOutputStream>(stream), jlong stream)

KB_NATIVE(createTransform, jlong, kb::createTransform())
KB_VOID(deleteTransform, kb::deleteTransform(kb::ptr<PxTransform>(transform)), jlong transform)

KB_NATIVE(createGeometrySphere, jlong, kb::createSphere(radius), jfloat radius)
KB_NATIVE(createGeometryPlane, jlong, kb::createPlane())
KB_NATIVE(createGeometryCapsule, jlong, kb::createCapsule(radius, halfHeight), jfloat radius, jfloat halfHeight)
KB_NATIVE(createGeometryBox, jlong, kb::createBox(hx, hy, hz), jfloat hx, jfloat hy, jfloat hz)
KB_NATIVE(createGeometryConvexMesh0, jlong,
          kb::createConvexMesh(kb::ptr<PxConvexMesh>(mesh), kb::meshScale(kb::ref<kb::JavaMeshScale>(scale)), flags),
          jlong mesh, jlong scale, jbyte flags)
KB_NATIVE(createGeometryConvexMesh1, jlong, kb::createConvexMesh(kb::ptr<PxConvexMesh>(mesh), kb::uniformScale(s), flags),
          jlong mesh, jfloat s, jbyte flags)
KB_NATIVE(createGeometryTriangleMesh0, jlong,
          kb::createTriangleMesh(kb::ptr<PxTriangleMesh>(mesh), kb::meshScale(kb::ref<kb::JavaMeshScale>(scale)), flags),
          jlong mesh, jlong scale, jbyte flags)
KB_NATIVE(createGeometryTriangleMesh1, jlong,
          kb::createTriangleMesh(kb::ptr<PxTriangleMesh>(mesh), kb::uniformScale(s), flags), jlong mesh, jfloat s,
          jbyte flags)
KB_NATIVE(createGeometryHeightField, jlong,
          kb::createHeightField(kb::ptr<PxHeightField>(field), flags, heightScale, rowScale, columnScale),
          jlong field, jbyte flags, jfloat heightScale, jfloat rowScale, jfloat columnScale)
KB_NATIVE(getGeometryType, jint, kb::ptr<PxGeometry>(geometry)->getType(), jlong geometry)
KB_VOID(deleteGeometry, kb::deleteGeometry(kb::ptr<PxGeometry>(geometry)), jlong geometry)

// Every base interface lies at offset 0: an upcast is the same address.
KB_NATIVE(upcastRigidActorToActor, jlong, object, jlong object)
KB_NATIVE(upcastRigidBodyToActor, jlong, object, jlong object)
KB_NATIVE(upcastRigidBodyToRigidActor, jlong, object, jlong object)
KB_NATIVE(upcastRigidDynamicToActor, jlong, object, jlong object)
KB_NATIVE(upcastRigidDynamicToRigidActor, jlong, object, jlong object)
KB_NATIVE(upcastRigidDynamicToRigidBody, jlong, object, jlong object)
KB_NATIVE(upcastRigidStaticToActor, jlong, object, jlong object)
KB_NATIVE(upcastRigidStaticToRigidActor, jlong, object, jlong object)

KB_NATIVE(downcastActorToRigidActor, jlong, (kb::downcast<PxActor, PxRigidActor>(object)), jlong object)
KB_NATIVE(downcastActorToRigidBody, jlong, (kb::downcast<PxActor, PxRigidBody>(object)), jlong object)
KB_NATIVE(downcastActorToRigidDynamic, jlong, (kb::downcast<PxActor, PxRigidDynamic>(object)), jlong object)
KB_NATIVE(downcastActorToRigidStatic, jlong, (kb::downcast<PxActor, PxRigidStatic>(object)), jlong object)
KB_NATIVE(downcastRigidActorToRigidBody, jlong, (kb::downcast<PxRigidActor, PxRigidBody>(object)), jlong object)
KB_NATIVE(downcastRigidActorToRigidDynamic, jlong, (kb::downcast<PxRigidActor, PxRigidDynamic>(object)), jlong object)
KB_NATIVE(downcastRigidActorToRigidStatic, jlong, (kb::downcast<PxRigidActor, PxRigidStatic>(object)), jlong object)
KB_NATIVE(downcastRigidBodyToRigidDynamic, jlong, (kb::downcast<PxRigidBody, PxRigidDynamic>(object)), jlong object)
