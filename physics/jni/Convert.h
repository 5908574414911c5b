// Conversions between Java's arguments and the SDK's types. Handles are raw
// addresses: no validation, 0 is null both ways. Nothing here throws, keeps a
// JNI reference or uses a JNIEnv.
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
    if constexpr (std::is_same_v<T, J>)
        return value;  // a JNI object (an int table) passes as it is
    else if constexpr (std::is_pointer_v<T>)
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

inline physx::PxQuat quat(jfloat x, jfloat y, jfloat z, jfloat w) { return physx::PxQuat{x, y, z, w}; }

inline physx::PxBounds3 bounds(jfloat x0, jfloat y0, jfloat z0, jfloat x1, jfloat y1, jfloat z1) {
    return physx::PxBounds3{{x0, y0, z0}, {x1, y1, z1}};
}

inline physx::PxFilterData filterData(jint w0, jint w1, jint w2, jint w3) {
    return physx::PxFilterData{physx::PxU32(w0), physx::PxU32(w1), physx::PxU32(w2), physx::PxU32(w3)};
}

// A pose with its position, or its rotation (unnormalised), replaced.
inline physx::PxTransform withPosition(physx::PxTransform t, jfloat x, jfloat y, jfloat z) {
    t.p = physx::PxVec3{x, y, z};
    return t;
}
inline physx::PxTransform withRotation(physx::PxTransform t, jfloat qx, jfloat qy, jfloat qz, jfloat qw) {
    t.q = physx::PxQuat{qx, qy, qz, qw};
    return t;
}

// A new Java int array holding a table; null (with Java's OutOfMemoryError
// pending) when the array cannot be made.
template <std::size_t N>
inline jintArray intArray(JNIEnv* env, const jint (&table)[N]) {
    jintArray array = env->NewIntArray(static_cast<jsize>(N));
    if (array != nullptr) env->SetIntArrayRegion(array, 0, static_cast<jsize>(N), table);
    return array;
}

// The address of a record built in the call's argument list; it lives until
// the end of the call's full expression.
template <class T>
inline const T* pointerTo(const T& record) {
    return &record;
}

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
