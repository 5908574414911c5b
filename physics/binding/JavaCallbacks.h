// The bridge that carries SDK callbacks into Java: the process-wide
// registration of the class that receives the static callbacks, the JNI
// environment of each thread, the three static callback objects, the deletion
// listener that calls a Java object, and the collision filter shader.
//
// The registration is published with release stores and read with acquire
// loads, because SDK threads read it while Java threads write it.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

#include <jni.h>

namespace JavaCallbacks {

// Records env as the calling thread's environment.
void setThreadEnv(JNIEnv* env);

// The calling thread's environment: the recorded one, else the VM's for this
// thread (JNI 1.8) when a VM is known and the thread is attached, else null.
JNIEnv* getThreadEnv();

// Registration from the natives of PhysXUtil. A Java exception may be left
// pending: IllegalStateException "Failed to get Java VM!" or the
// NoSuchMethodError of the first callback method that the class lacks (the
// methods it has are registered all the same).
void registerStaticJavaCallbacks(JNIEnv* env, jclass callbackClass);
void deregisterStaticJavaCallbacks(JNIEnv* env);

// Each static callback returns without calling Java when the calling thread has
// no environment, when the bridge is not registered for it, or when a Java
// exception is already pending in the thread (JNI allows no call then). An
// exception that the Java method throws stays pending.
class ZorvakErrorCallback final : public physx::PxErrorCallback {
public:
    ~ZorvakErrorCallback() override;
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

class ZorvakContactModifyCallback final : public physx::PxContactModifyCallback {
public:
    void onContactModify(physx::PxContactModifyPair* const pairs, physx::PxU32 count) override;
    ~ZorvakContactModifyCallback() override;
};

class ZorvakCcdContactModifyCallback final : public physx::PxCCDContactModifyCallback {
public:
    void onCCDContactModify(physx::PxContactModifyPair* const pairs, physx::PxU32 count) override;
    ~ZorvakCcdContactModifyCallback() override;
};

// Calls the Java listener's onRelease(JJB)V for each deletion event the SDK
// reports. The destructor deletes the global reference with the calling
// thread's environment, so deleteJavaDeletionListener records its own first.
class ZorvakDeletionListener final : public physx::PxDeletionListener {
public:
    ZorvakDeletionListener(jobject listener, jmethodID onRelease) : mListener(listener), mOnRelease(onRelease) {}
    void onRelease(const physx::PxBase* observed, void* userData, physx::PxDeletionEventFlag::Enum event) override;
    ~ZorvakDeletionListener() override;

private:
    jobject mListener;
    jmethodID mOnRelease;
};

// The listener for a Java object: a global reference to it and its onRelease;
// a class without onRelease leaves NoSuchMethodError pending.
ZorvakDeletionListener* createJavaDeletionListener(JNIEnv* env, jobject listener);
void deleteJavaDeletionListener(JNIEnv* env, ZorvakDeletionListener* listener);

ZorvakErrorCallback& staticErrorCallback();
ZorvakContactModifyCallback& staticContactModifyCallback();
ZorvakCcdContactModifyCallback& staticCcdContactModifyCallback();

// Collide when each object's groups (word0) meet the other's collision mask
// (word1), else suppress with the pair flags untouched; a colliding pair gets
// the trigger's word2, or the OR of both word2 values, in its low 16 bits.
physx::PxFilterFlags bulletLikeSimulationFilterShader(physx::PxFilterObjectAttributes attributes0,
                                                      physx::PxFilterData filterData0,
                                                      physx::PxFilterObjectAttributes attributes1,
                                                      physx::PxFilterData filterData1, physx::PxPairFlags& pairFlags,
                                                      const void* constantBlock, physx::PxU32 constantBlockSize);

}  // namespace JavaCallbacks
