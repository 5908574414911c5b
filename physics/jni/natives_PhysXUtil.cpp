// zorvak.physics.physx.PhysXUtil: the callback bridge and the buffered event callbacks.
#include "zorvak_physics_physx_PhysXUtil.h"

#include "../binding/JavaCallbacks.h"
#include "../binding/SimEventCallback.h"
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

// The buffered event callbacks that Java reads by address.
PXN_STATIC(createBufferedSimEventCallback, jlong, kb::createBufferedSimEventCallback())
PXN_STATIC_VOID(deleteBufferedSimEventCallback,
                kb::deleteBufferedSimEventCallback(kb::ptr<kb::ZorvakSimEventCallbackRawContacts>(callback)),
                jlong callback)
PXN_STATIC_VOID(clearBufferedSimEventCallback,
                kb::clearBufferedSimEventCallback(kb::ptr<kb::ZorvakSimEventCallbackRawContacts>(callback)),
                jlong callback)
PXN_STATIC_VOID(getBufferedSimEventCallbackBuffers,
                kb::getBufferedSimEventCallbackBuffers(kb::ptr<const kb::ZorvakSimEventCallbackRawContacts>(callback),
                                                       kb::ptr<kb::SimEventBuffers>(out)),
                jlong callback, jlong out)
PXN_STATIC(createBufferedBroadPhaseCallback, jlong, new kb::ZorvakBroadPhaseCallback())
PXN_STATIC_VOID(deleteBufferedBroadPhaseCallback, delete kb::ptr<kb::ZorvakBroadPhaseCallback>(callback),
                jlong callback)
PXN_STATIC_VOID(clearBufferedBroadPhaseCallback, {
    auto* c = kb::ptr<kb::ZorvakBroadPhaseCallback>(callback);
    c->shapes.clear();
    c->aggregates.clear();
}, jlong callback)
PXN_STATIC_VOID(getBufferedBroadPhaseCallbackBuffers,
                kb::getBufferedBroadPhaseCallbackBuffers(kb::ptr<const kb::ZorvakBroadPhaseCallback>(callback),
                                                         kb::ptr<kb::BroadPhaseBuffers>(out)),
                jlong callback, jlong out)
