// The one argument layer of the voxel, Voronoi and glyph libraries' entry
// files: Java passes native memory as jlong addresses and flags as jboolean.
// No validation: 0 is null both ways. Nothing here throws or uses a JNIEnv.
//
// Linkage: each entry file includes its generated header first; the header's
// extern "C" declarations give the definitions C linkage, so no entry file
// wraps its natives itself.
#pragma once

#include <jni.h>

#include <cstdint>

namespace jni {

// The memory at an address, as a typed pointer (T may be const).
template <class T> inline T* ptr(jlong address) { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(address)); }

// The record at a non-null address.
template <class T> inline T& ref(jlong address) { return *ptr<T>(address); }

// A pointer as the address Java holds.
inline jlong addressOf(const void* p) { return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p)); }

inline bool isTrue(jboolean b) { return b != JNI_FALSE; }

} // namespace jni
