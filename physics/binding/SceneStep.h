// The step natives that do more than forward: the packed fetch result and the
// split fetch's out addresses.
#pragma once

#include "../jni/Convert.h"

namespace kinebridge {

// The error state in bits 32 to 63, the fetch's result in bit 0.
inline jlong fetchResults(physx::PxScene& scene, bool block) {
    physx::PxU32 errorState = 0;
    bool fetched = scene.fetchResults(block, &errorState);
    return static_cast<jlong>((static_cast<physx::PxU64>(errorState) << 32) | (fetched ? 1u : 0u));
}

inline jint fetchResultsFinish(physx::PxScene& scene) {
    physx::PxU32 errorState = 0;
    scene.fetchResultsFinish(&errorState);
    return static_cast<jint>(errorState);
}

// Writes the header array address and the count at Java's out addresses.
inline bool fetchResultsStart(physx::PxScene& scene, jlong headersOut, jlong countOut, bool block) {
    const physx::PxContactPairHeader* headers = nullptr;
    physx::PxU32 count = 0;
    bool fetched = scene.fetchResultsStart(headers, count, block);
    *ptr<const physx::PxContactPairHeader*>(headersOut) = headers;
    *ptr<physx::PxU32>(countOut) = count;
    return fetched;
}

}  // namespace kinebridge
