// zorvak.physics.physx.PhysXUtil: the callback bridge.
#include "zorvak_physics_physx_PhysXUtil.h"

#include "../binding/JavaCallbacks.h"
#include "Forward.h"

using namespace physx;
namespace jc = JavaCallbacks;

extern "C" JNIEXPORT void JNICALL PXN_NAME(PhysXUtil, registerStaticJavaCallbacks)(JNIEnv* env, jclass cls) {
    jc::registerStaticJavaCallbacks(env, cls);
}
extern "C" JNIEXPORT void JNICALL PXN_NAME(PhysXUtil, deregisterStaticJavaCallbacks)(JNIEnv* env, jclass) {
    jc::deregisterStaticJavaCallbacks(env);
}
PXN_STATIC(PhysXUtil, getStaticJavaErrorCallback, jlong, &jc::staticErrorCallback())
PXN_STATIC(PhysXUtil, getStaticJavaContactModifyCallback, jlong, &jc::staticContactModifyCallback())
PXN_STATIC(PhysXUtil, getStaticJavaCcdContactModifyCallback, jlong, &jc::staticCcdContactModifyCallback())
PXN_STATIC(PhysXUtil, getBulletLikeSimulationFilterShader, jlong,
           reinterpret_cast<void*>(static_cast<PxSimulationFilterShader>(&jc::bulletLikeSimulationFilterShader)))
extern "C" JNIEXPORT jlong JNICALL PXN_NAME(PhysXUtil, createJavaDeletionListener)(JNIEnv* env, jclass,
                                                                                     jobject listener) {
    return kb::addressOf(jc::createJavaDeletionListener(env, listener));
}
extern "C" JNIEXPORT void JNICALL PXN_NAME(PhysXUtil, deleteJavaDeletionListener)(JNIEnv* env, jclass, jlong listener) {
    jc::deleteJavaDeletionListener(env, kb::ptr<jc::ZorvakDeletionListener>(listener));
}
