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

// Hit buffers.
using OverlapBuffer = PxHitBuffer<PxOverlapHit>;
PXN_STATIC(createRaycastBuffer, jlong, kb::createHitBuffer<PxRaycastHit>(maxTouches), jint maxTouches)
PXN_STATIC(createSweepBuffer, jlong, kb::createHitBuffer<PxSweepHit>(maxTouches), jint maxTouches)
PXN_STATIC(createOverlapBuffer, jlong, kb::createHitBuffer<PxOverlapHit>(maxTouches), jint maxTouches)
// Raycast and sweep buffers: one operation for either type.
#define PXN_LOCATION(buffer, expression) \
    kb::withLocationBuffer(kb::ptr<PxHitCallbackBase>(buffer), [&](auto& b) { return expression; })
PXN_STATIC_VOID(deleteRaycastCallback, PXN_LOCATION(buffer, (kb::deleteHitBuffer(&b), 0)), jlong buffer)
PXN_STATIC_VOID(deleteSweepCallback, PXN_LOCATION(buffer, (kb::deleteHitBuffer(&b), 0)), jlong buffer)
PXN_STATIC_VOID(deleteOverlapCallback, kb::deleteHitBuffer(kb::ptr<OverlapBuffer>(buffer)), jlong buffer)
PXN_STATIC(getRaycastCallbackBlockHandle, jlong, PXN_LOCATION(buffer, kb::addressOf(kb::blockHandle(b))), jlong buffer)
PXN_STATIC(getSweepCallbackBlockHandle, jlong, PXN_LOCATION(buffer, kb::addressOf(kb::blockHandle(b))), jlong buffer)
PXN_STATIC(getOverlapCallbackBlockHandle, jlong, kb::blockHandle(kb::ref<OverlapBuffer>(buffer)), jlong buffer)
PXN_STATIC(getRaycastCallbackTouchesHandle, jlong, PXN_LOCATION(buffer, kb::addressOf(b.touches)), jlong buffer)
PXN_STATIC(getSweepCallbackTouchesHandle, jlong, PXN_LOCATION(buffer, kb::addressOf(b.touches)), jlong buffer)
PXN_STATIC(getOverlapCallbackTouchesHandle, jlong, kb::ref<OverlapBuffer>(buffer).touches, jlong buffer)
PXN_STATIC(getRaycastCallbackTouchesCount, jint, PXN_LOCATION(buffer, b.nbTouches), jlong buffer)
PXN_STATIC(getSweepCallbackTouchesCount, jint, PXN_LOCATION(buffer, b.nbTouches), jlong buffer)
PXN_STATIC(getOverlapCallbackTouchesCount, jint, kb::ref<OverlapBuffer>(buffer).nbTouches, jlong buffer)
