// The shapes of the binding's natives. Nearly every native forwards one call
// to the SDK object whose address Java holds; each shape below is one macro, so
// that an entry file reads like the table of its class, one native a line:
//
//   PXN_FORWARD(Class, method, SdkType, call(args), jni params...)            void call on the handle
//   PXN_RETURN(Class, method, JType, SdkType, call(args), jni params...)      call on the handle, result converted
//   PXN_OUT(Class, method, Record, SdkType, call(args), jni params...)        result copied to the trailing out address
//   PXN_RELEASE(Class, SdkType)                                               the object's release
//   PXN_STATIC(Class, method, JType, expression, jni params...)               no handle; expression converted
//   PXN_STATIC_VOID(Class, method, statement, jni params...)                  no handle, no result
//
// The record ("0") and components ("1") forms of a pair differ only in how the
// argument is built: kb::ref<PxTransform>(address) against PXN_POSE from
// PXN_POSE_ARGS (Java's order px, py, pz, qx, qy, qz, qw).
//
// Handles are raw addresses: no validation, 0 is null both ways. The forwards
// never throw, keep no JNI references and use no JNIEnv.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

#include <jni.h>

#include <cstdint>
#include <new>
#include <type_traits>

namespace kinebridge {

template <class T>
inline T* ptr(jlong address) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(address));
}

// The object at a non-null address, as the SDK's reference parameters want it.
template <class T>
inline T& ref(jlong address) {
    return *ptr<T>(address);
}

inline jlong addressOf(const void* p) { return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p)); }

template <class T>
concept FlagSet = requires(const T& v) { v.raw(); };

// An SDK result as its Java value: addresses for pointers, 0 or 1 for bools,
// flag sets zero-extended, everything else converted.
template <class J, class R>
inline J toJava(R&& value) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_pointer_v<T>)
        return static_cast<J>(addressOf(value));
    else if constexpr (std::is_same_v<T, bool>)
        return value ? JNI_TRUE : JNI_FALSE;
    else if constexpr (FlagSet<T>)
        return static_cast<J>(value.raw());
    else if constexpr (std::is_class_v<T>) {
        // An SDK object returned by reference crosses as its address. A record
        // returned by value would cross as the address of a dead temporary.
        static_assert(std::is_lvalue_reference_v<R>, "a record returned by value goes to an out address (PXN_OUT)");
        return static_cast<J>(addressOf(&value));
    } else
        return static_cast<J>(value);
}

inline bool isTrue(jboolean b) { return b != JNI_FALSE; }

// A flag set from the low bits of a Java integer.
template <class Flags, class J>
inline Flags flagsOf(J bits) {
    using Storage = decltype(Flags().raw());
    return Flags(static_cast<Storage>(bits));
}

// An SDK enum from a Java integer, sign-extended.
template <class Enum, class J>
inline Enum enumOf(J value) {
    return static_cast<Enum>(static_cast<std::int32_t>(value));
}

// A Java count as the SDK's unsigned count; negative counts are 0.
inline physx::PxU32 countOf(jint n) { return n < 0 ? 0u : static_cast<physx::PxU32>(n); }

inline physx::PxTransform pose(jfloat px, jfloat py, jfloat pz, jfloat qx, jfloat qy, jfloat qz, jfloat qw) {
    return physx::PxTransform{{qx, qy, qz, qw}, {px, py, pz}};
}

inline physx::PxVec3 vec3(jfloat x, jfloat y, jfloat z) { return physx::PxVec3{x, y, z}; }

// A one-element array holding the object at an address, for the SDK calls
// that take an array and a count; it lives until the end of the call's
// full expression.
template <class T>
struct Single {
    T* data[1];
};

template <class T>
inline Single<T> single(jlong address) {
    return Single<T>{{ptr<T>(address)}};
}

// The object when it is of the target type, else 0.
template <class From, class To>
inline jlong downcast(jlong address) {
    return addressOf(dynamic_cast<To*>(ptr<From>(address)));
}

}  // namespace kinebridge

namespace kb = kinebridge;

#define PXN_NAME(Class, method) Java_zorvak_physics_physx_##Class##_##method

#define PXN_POSE_ARGS jfloat px, jfloat py, jfloat pz, jfloat qx, jfloat qy, jfloat qz, jfloat qw
#define PXN_POSE kb::pose(px, py, pz, qx, qy, qz, qw)

#define PXN_FORWARD(Class, method, Type, call, ...)                                                   \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(Class, method)(JNIEnv*, jclass,                         \
                                                              jlong handle_ __VA_OPT__(, ) __VA_ARGS__) { \
        kb::ptr<Type>(handle_)->call;                                                                  \
    }

#define PXN_RETURN(Class, method, JType, Type, call, ...)                                              \
    extern "C" JNIEXPORT JType JNICALL PXN_NAME(Class, method)(JNIEnv*, jclass,                        \
                                                               jlong handle_ __VA_OPT__(, ) __VA_ARGS__) { \
        return kb::toJava<JType>(kb::ptr<Type>(handle_)->call);                                       \
    }

#define PXN_OUT(Class, method, Record, Type, call, ...)                                                \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(Class, method)(                                         \
        JNIEnv*, jclass, jlong handle_, __VA_OPT__(__VA_ARGS__, ) jlong out_) {                        \
        *kb::ptr<Record>(out_) = kb::ptr<Type>(handle_)->call;                                         \
    }

#define PXN_RELEASE(Class, Type) PXN_FORWARD(Class, release, Type, release())

#define PXN_STATIC(Class, method, JType, expression, ...)                                           \
    extern "C" JNIEXPORT JType JNICALL PXN_NAME(Class, method)(JNIEnv*, jclass __VA_OPT__(, ) __VA_ARGS__) { \
        return kb::toJava<JType>(expression);                                                         \
    }

#define PXN_STATIC_VOID(Class, method, statement, ...)                                              \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(Class, method)(JNIEnv*, jclass __VA_OPT__(, ) __VA_ARGS__) { \
        statement;                                                                                     \
    }
