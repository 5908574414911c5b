// zorvak.physics.physx.PhysXUtil: the callback bridge and the scene-query hit buffers.
#include "zorvak_physics_physx_PhysXUtil.h"

#include "../binding/HitBuffers.h"
#include "../binding/JavaCallbacks.h"
#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PhysXUtil
namespace jc = JavaCallbacks;

PXN_ENV_VOID(registerStaticJavaCallbacks, jc::registerStaticJavaCallbacks(env, cls))
PXN_ENV_VOID(deregisterStaticJavaCallbacks, jc::deregisterStaticJavaCallbacks(env))
PXN_STATIC(getStaticJavaErrorCallback, jlong, &jc::staticErrorCallback())
PXN_STATIC(getStaticJavaContactModifyCallback, jlong, &jc::staticContactModifyCallback())
PXN_STATIC(getStaticJavaCcdContactModifyCallback, jlong, &jc::staticCcdContactModifyCallback())
PXN_STATIC(getBulletLikeSimulationFilterShader, jlong,
           reinterpret_cast<void*>(static_cast<PxSimulationFilterShader>(&jc::bulletLikeSimulationFilterShader)))
PXN_ENV(createJavaDeletionListener, jlong, jc::createJavaDeletionListener(env, listener), jobject listener)
PXN_ENV_VOID(deleteJavaDeletionListener, jc::deleteJavaDeletionListener(env, kb::ptr<jc::ZorvakDeletionListener>(listener)),
             jlong listener)

// Hit buffers. The raycast and sweep records share one layout, so their
// delete and handle natives are the same operation.
using RaycastBuffer = PxHitBuffer<PxRaycastHit>;
using SweepBuffer = PxHitBuffer<PxSweepHit>;
using OverlapBuffer = PxHitBuffer<PxOverlapHit>;
PXN_STATIC(createRaycastBuffer, jlong, kb::createHitBuffer<PxRaycastHit>(maxTouches), jint maxTouches)
PXN_STATIC(createSweepBuffer, jlong, kb::createHitBuffer<PxSweepHit>(maxTouches), jint maxTouches)
PXN_STATIC(createOverlapBuffer, jlong, kb::createHitBuffer<PxOverlapHit>(maxTouches), jint maxTouches)
PXN_STATIC_VOID(deleteRaycastCallback, kb::deleteHitBuffer(kb::ptr<RaycastBuffer>(buffer)), jlong buffer)
PXN_STATIC_VOID(deleteSweepCallback, kb::deleteHitBuffer(kb::ptr<SweepBuffer>(buffer)), jlong buffer)
PXN_STATIC_VOID(deleteOverlapCallback, kb::deleteHitBuffer(kb::ptr<OverlapBuffer>(buffer)), jlong buffer)
PXN_STATIC(getRaycastCallbackBlockHandle, jlong, kb::blockHandle(kb::ref<RaycastBuffer>(buffer)), jlong buffer)
PXN_STATIC(getSweepCallbackBlockHandle, jlong, kb::blockHandle(kb::ref<SweepBuffer>(buffer)), jlong buffer)
PXN_STATIC(getOverlapCallbackBlockHandle, jlong, kb::blockHandle(kb::ref<OverlapBuffer>(buffer)), jlong buffer)
PXN_STATIC(getRaycastCallbackTouchesHandle, jlong, kb::ref<RaycastBuffer>(buffer).touches, jlong buffer)
PXN_STATIC(getSweepCallbackTouchesHandle, jlong, kb::ref<SweepBuffer>(buffer).touches, jlong buffer)
PXN_STATIC(getOverlapCallbackTouchesHandle, jlong, kb::ref<OverlapBuffer>(buffer).touches, jlong buffer)
PXN_STATIC(getRaycastCallbackTouchesCount, jint, kb::ref<RaycastBuffer>(buffer).nbTouches, jlong buffer)
PXN_STATIC(getSweepCallbackTouchesCount, jint, kb::ref<SweepBuffer>(buffer).nbTouches, jlong buffer)
PXN_STATIC(getOverlapCallbackTouchesCount, jint, kb::ref<OverlapBuffer>(buffer).nbTouches, jlong buffer)
