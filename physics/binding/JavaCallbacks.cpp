#include "JavaCallbacks.h"

#include "../jni/Convert.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace JavaCallbacks {
using namespace physx;

namespace {

std::atomic<JavaVM*> gVm{nullptr};
std::atomic<jclass> gCallbackClass{nullptr};
std::atomic<jmethodID> gReportError{nullptr};
std::atomic<jmethodID> gOnContactModify{nullptr};
std::atomic<jmethodID> gOnCcdContactModify{nullptr};

thread_local JNIEnv* tEnv = nullptr;

ZorvakErrorCallback gErrorCallback;
ZorvakContactModifyCallback gContactModifyCallback;
ZorvakCcdContactModifyCallback gCcdContactModifyCallback;

// The environment to call Java with, or null when a callback must stay silent.
JNIEnv* callableEnv() {
    JNIEnv* env = getThreadEnv();
    return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

void callStatic(const std::atomic<jmethodID>& method, jlong pairs, PxU32 count) {
    JNIEnv* env = callableEnv();
    if (env == nullptr) return;
    jclass cls = gCallbackClass.load(std::memory_order_acquire);
    jmethodID id = method.load(std::memory_order_acquire);
    if (cls == nullptr || id == nullptr) return;
    env->CallStaticVoidMethod(cls, id, pairs, static_cast<jint>(count));
}

}  // namespace

void setThreadEnv(JNIEnv* env) { tEnv = env; }

JNIEnv* getThreadEnv() {
    if (tEnv != nullptr) return tEnv;
    JavaVM* vm = gVm.load(std::memory_order_acquire);
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK || env == nullptr) return nullptr;
    tEnv = static_cast<JNIEnv*>(env);
    return tEnv;
}

void registerStaticJavaCallbacks(JNIEnv* env, jclass callbackClass) {
    setThreadEnv(env);
    if (gVm.load(std::memory_order_acquire) == nullptr) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) != JNI_OK || vm == nullptr) {
            // The receiving class is no Throwable, so a throwable class carries the message.
            if (jclass failure = env->FindClass("java/lang/IllegalStateException"))
                env->ThrowNew(failure, "Failed to get Java VM!");
            return;
        }
        gVm.store(vm, std::memory_order_release);
    }
    if (gCallbackClass.load(std::memory_order_acquire) == nullptr)
        gCallbackClass.store(static_cast<jclass>(env->NewGlobalRef(callbackClass)), std::memory_order_release);
    struct Lookup {
        std::atomic<jmethodID>& id;
        const char* name;
        const char* signature;
    };
    const Lookup lookups[] = {{gReportError, "reportError", "(IJJI)V"},
                              {gOnContactModify, "onContactModify", "(JI)V"},
                              {gOnCcdContactModify, "onCcdContactModify", "(JI)V"}};
    // Every method is looked up; a missing one stays unset. No JNI call may run
    // over a pending exception, so each failure is taken aside and the first
    // NoSuchMethodError is raised again once all three look-ups have run.
    jthrowable firstFailure = nullptr;
    for (const Lookup& l : lookups) {
        if (l.id.load(std::memory_order_acquire) != nullptr) continue;
        jmethodID id = env->GetStaticMethodID(callbackClass, l.name, l.signature);
        if (id == nullptr) {
            jthrowable failure = env->ExceptionOccurred();
            env->ExceptionClear();
            if (firstFailure == nullptr)
                firstFailure = failure;
            else if (failure != nullptr)
                env->DeleteLocalRef(failure);
            continue;
        }
        l.id.store(id, std::memory_order_release);
    }
    if (firstFailure != nullptr) {
        env->Throw(firstFailure);
        env->DeleteLocalRef(firstFailure);
    }
}

void deregisterStaticJavaCallbacks(JNIEnv* env) {
    jclass cls = gCallbackClass.exchange(nullptr, std::memory_order_acq_rel);
    gReportError.store(nullptr, std::memory_order_release);
    gOnContactModify.store(nullptr, std::memory_order_release);
    gOnCcdContactModify.store(nullptr, std::memory_order_release);
    gVm.store(nullptr, std::memory_order_release);
    if (cls != nullptr) env->DeleteGlobalRef(cls);
}

ZorvakErrorCallback::~ZorvakErrorCallback() {}

void ZorvakErrorCallback::reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) {
    JNIEnv* env = callableEnv();
    if (env == nullptr) return;
    jclass cls = gCallbackClass.load(std::memory_order_acquire);
    jmethodID id = gReportError.load(std::memory_order_acquire);
    if (cls == nullptr || id == nullptr) return;
    env->CallStaticVoidMethod(cls, id, static_cast<jint>(code), kb::addressOf(message), kb::addressOf(file),
                              static_cast<jint>(line));
}

void ZorvakContactModifyCallback::onContactModify(PxContactModifyPair* const pairs, PxU32 count) {
    callStatic(gOnContactModify, kb::addressOf(pairs), count);
}

ZorvakContactModifyCallback::~ZorvakContactModifyCallback() {}

void ZorvakCcdContactModifyCallback::onCCDContactModify(PxContactModifyPair* const pairs, PxU32 count) {
    callStatic(gOnCcdContactModify, kb::addressOf(pairs), count);
}

ZorvakCcdContactModifyCallback::~ZorvakCcdContactModifyCallback() {}

void ZorvakDeletionListener::onRelease(const PxBase* observed, void* userData, PxDeletionEventFlag::Enum event) {
    JNIEnv* env = callableEnv();
    if (env == nullptr || mOnRelease == nullptr) return;
    env->CallVoidMethod(mListener, mOnRelease, kb::addressOf(observed), kb::addressOf(userData),
                        static_cast<jbyte>(static_cast<PxI8>(event)));
}

ZorvakDeletionListener::~ZorvakDeletionListener() {
    if (JNIEnv* env = getThreadEnv()) env->DeleteGlobalRef(mListener);
}

// The virtual table, the listener's global reference, its onRelease method.
static_assert(sizeof(ZorvakDeletionListener) == 24);

ZorvakDeletionListener* createJavaDeletionListener(JNIEnv* env, jobject listener) {
    void* memory = ::operator new(sizeof(ZorvakDeletionListener), std::nothrow);
    if (memory == nullptr) return nullptr;
    jobject global = env->NewGlobalRef(listener);
    jclass cls = env->GetObjectClass(listener);
    jmethodID onRelease = env->GetMethodID(cls, "onRelease", "(JJB)V");
    env->DeleteLocalRef(cls);
    return new (memory) ZorvakDeletionListener(global, onRelease);
}

void deleteJavaDeletionListener(JNIEnv* env, ZorvakDeletionListener* listener) {
    if (listener == nullptr) return;
    setThreadEnv(env);
    delete listener;
}

ZorvakErrorCallback& staticErrorCallback() { return gErrorCallback; }
ZorvakContactModifyCallback& staticContactModifyCallback() { return gContactModifyCallback; }
ZorvakCcdContactModifyCallback& staticCcdContactModifyCallback() { return gCcdContactModifyCallback; }

PxFilterFlags bulletLikeSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                               PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                               PxPairFlags& pairFlags, const void*, PxU32) {
    if ((filterData0.word0 & filterData1.word1) == 0 || (filterData1.word0 & filterData0.word1) == 0)
        return PxFilterFlags(PxFilterFlag::eSUPPRESS);
    PxU32 flags;
    if (attributes0 & PxFilterObjectFlag::eTRIGGER)
        flags = filterData0.word2;
    else if (attributes1 & PxFilterObjectFlag::eTRIGGER)
        flags = filterData1.word2;
    else
        flags = filterData0.word2 | filterData1.word2;
    pairFlags = PxPairFlags(static_cast<PxU16>(flags & 0xFFFFu));
    return PxFilterFlags(PxFilterFlag::eDEFAULT);
}

}  // namespace JavaCallbacks
