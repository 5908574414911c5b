// What every part of the stand-in SDK shares: error reports through the live
// foundation and allocation through its allocator.
#pragma once

#include "../PxCore.h"
#include "../PxFoundation.h"

#include <immintrin.h>

#include <new>
#include <utility>

namespace physx::sdk {

// Reports through the live foundation's error callback, on the calling thread,
// when the code has a bit in the foundation's error level; without a
// foundation the report is dropped.
void reportError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Allocation through the live foundation's allocator; null without one.
void* allocate(std::size_t size, const char* typeName, const char* file, int line);
void deallocate(void* pointer);

template <class T, class... Args>
T* create(const char* typeName, Args&&... args) {
    void* memory = allocate(sizeof(T), typeName, __FILE__, __LINE__);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void destroy(T* object) {
    object->~T();
    deallocate(object);
}

inline bool finite(float v) { return v - v == 0.0f; }

// The checks of the hot setters run on all components at once: v − v is 0
// for a finite value and NaN otherwise. Vectors are read as an 8-byte and a
// 4-byte load, which match how callers store them, so no load waits on two
// stores.
inline __m128 loadVec3(const PxVec3& v) {
    __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
inline bool allFinite(__m128 a, __m128 b) {
    return _mm_movemask_ps(_mm_cmpord_ps(_mm_sub_ps(a, a), _mm_sub_ps(b, b))) == 0xF;
}
inline bool finite(const PxVec3& v) {
    __m128 a = loadVec3(v);
    return allFinite(a, a);
}
inline bool finite(const PxQuat& q) {
    __m128 a = _mm_loadu_ps(&q.x);
    return allFinite(a, a);
}
// A pose is valid when finite and its quaternion is not zero; a finite
// quaternion of any other length is kept as given.
inline bool validPose(const PxTransform& t) {
    __m128 q = _mm_loadu_ps(&t.q.x);
    bool zero = _mm_movemask_ps(_mm_cmpeq_ps(q, _mm_setzero_ps())) == 0xF;
    return allFinite(q, loadVec3(t.p)) && !zero;
}

}  // namespace physx::sdk

#define PX_SDK_FILE "sdk/" __FILE_NAME__
#define PX_REPORT(code, ...) ::physx::sdk::reportError(::physx::PxErrorCode::code, PX_SDK_FILE, __LINE__, __VA_ARGS__)
