// The shapes of the binding's natives. Nearly every native forwards one call
// to the SDK object whose address Java holds; each shape below is one macro, so
// that an entry file reads like the table of its class, one native a line.
// Each entry file defines PXN_CLASS, its Java class, once before the natives:
//
//   PXN_FORWARD(method, SdkType, call(args), jni params...)          void call on the handle
//   PXN_RETURN(method, JType, SdkType, call(args), jni params...)    call on the handle, result converted
//   PXN_OUT(method, Record, SdkType, call(args), jni params...)      result copied to the trailing out address
//   PXN_RELEASE(SdkType)                                             the object's release
//   PXN_STATIC(method, JType, expression, jni params...)             no handle; expression converted
//   PXN_STATIC_VOID(method, statement, jni params...)                no handle, no result
//   PXN_ENV(method, JType, expression, jni params...)                no handle; env and cls in scope
//   PXN_ENV_VOID(method, statement, jni params...)                   the same, no result
//   PXN_OFFSETOF(method, SdkType, field), PXN_SIZEOF(method, SdkType) layout constants from the SDK type
//
// Only the bridge natives and the natives that return Java int tables see the
// JNIEnv (PXN_ENV); every other native passes addresses and scalars only.
//
// The record ("0") and components ("1") forms of a pair differ only in how the
// argument is built: kb::ref<PxTransform>(address) against PXN_POSE from
// PXN_POSE_ARGS (Java's order px, py, pz, qx, qy, qz, qw). Buffers of object
// addresses come as PXN_LIST_ARGS and go to the SDK as PXN_LIST(Element).
#pragma once

#include "Convert.h"

#include <cstddef>
#include <new>
#include <type_traits>

#define PXN_NAME_(Class, method) Java_zorvak_physics_physx_##Class##_##method
#define PXN_NAME_EXPANDED(Class, method) PXN_NAME_(Class, method)
#define PXN_NAME(method) PXN_NAME_EXPANDED(PXN_CLASS, method)

#define PXN_POSE_ARGS jfloat px, jfloat py, jfloat pz, jfloat qx, jfloat qy, jfloat qz, jfloat qw
#define PXN_POSE kb::pose(px, py, pz, qx, qy, qz, qw)
#define PXN_LIST_ARGS jlong buffer, jint bufferSize, jint startIndex
#define PXN_LIST(Element) kb::ptr<Element*>(buffer), kb::countOf(bufferSize), kb::countOf(startIndex)

#define PXN_FORWARD(method, Type, call, ...)                                                                   \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(method)(JNIEnv*, jclass, jlong handle_ __VA_OPT__(, ) __VA_ARGS__) { \
        kb::ptr<Type>(handle_)->call;                                                                          \
    }

#define PXN_RETURN(method, JType, Type, call, ...)                                                              \
    extern "C" JNIEXPORT JType JNICALL PXN_NAME(method)(JNIEnv*, jclass, jlong handle_ __VA_OPT__(, ) __VA_ARGS__) { \
        return kb::toJava<JType>(kb::ptr<Type>(handle_)->call);                                                 \
    }

// The record is constructed in place at the out address: the SDK's result
// lands there directly, with no temporary to copy (and no store-forwarding
// stall on the copy). Records are trivially copyable, so this is a plain write.
#define PXN_OUT(method, Record, Type, call, ...)                                                                   \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(method)(JNIEnv*, jclass, jlong handle_, __VA_OPT__(__VA_ARGS__, ) \
                                                       jlong out_) {                                              \
        static_assert(std::is_trivially_copyable_v<Record>);                                                      \
        ::new (static_cast<void*>(kb::ptr<Record>(out_))) Record(kb::ptr<Type>(handle_)->call);                   \
    }

#define PXN_RELEASE(Type) PXN_FORWARD(release, Type, release())

#define PXN_STATIC(method, JType, expression, ...)                                                  \
    extern "C" JNIEXPORT JType JNICALL PXN_NAME(method)(JNIEnv*, jclass __VA_OPT__(, ) __VA_ARGS__) { \
        return kb::toJava<JType>(expression);                                                        \
    }

#define PXN_STATIC_VOID(method, statement, ...)                                                    \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(method)(JNIEnv*, jclass __VA_OPT__(, ) __VA_ARGS__) { \
        statement;                                                                                  \
    }

#define PXN_ENV(method, JType, expression, ...)                                                                    \
    extern "C" JNIEXPORT JType JNICALL PXN_NAME(method)([[maybe_unused]] JNIEnv* env, [[maybe_unused]] jclass cls \
                                                        __VA_OPT__(, ) __VA_ARGS__) {                              \
        return kb::toJava<JType>(expression);                                                                      \
    }

#define PXN_ENV_VOID(method, statement, ...)                                                                      \
    extern "C" JNIEXPORT void JNICALL PXN_NAME(method)([[maybe_unused]] JNIEnv* env, [[maybe_unused]] jclass cls \
                                                       __VA_OPT__(, ) __VA_ARGS__) {                              \
        statement;                                                                                                \
    }

// offsetof on the SDK's polymorphic classes: their layout is fixed by the
// stand-in's own static_asserts, so the conditionally-supported form is sound.
#define PXN_OFFSETOF(method, Type, field)                                                                     \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                   \
        PXN_STATIC(method, jint, static_cast<jint>(offsetof(Type, field))) _Pragma("GCC diagnostic pop")

#define PXN_SIZEOF(method, Type) PXN_STATIC(method, jint, static_cast<jint>(sizeof(Type)))
