// zorvak.physics.physx.PhysXUtil: the callback bridge.
#include "zorvak_physics_physx_PhysXUtil.h"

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
