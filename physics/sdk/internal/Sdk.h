// What every part of the stand-in SDK shares: error reports through the live
// foundation and allocation through its allocator.
#pragma once

#include "../PxCore.h"
#include "../PxFoundation.h"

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
inline bool finite(const PxVec3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }
inline bool finite(const PxQuat& q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }
// A pose is valid when finite and its quaternion is not zero; a finite
// quaternion of any other length is kept as given.
inline bool validPose(const PxTransform& t) {
    return finite(t.p) && finite(t.q) && (t.q.x != 0 || t.q.y != 0 || t.q.z != 0 || t.q.w != 0);
}

}  // namespace physx::sdk

#define PX_SDK_FILE "sdk/" __FILE_NAME__
#define PX_REPORT(code, ...) ::physx::sdk::reportError(::physx::PxErrorCode::code, PX_SDK_FILE, __LINE__, __VA_ARGS__)
