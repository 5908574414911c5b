// The lattice arithmetic every noise of this library shares, scalar and
// filled alike: the fills must agree with the scalar noise bit for bit, so
// each step has one definition here.
#pragma once

#include "noise/NoiseLanes.h"
#include "noise/PerlinNoise.h"

#include <cstdint>
#include <type_traits>

namespace Ostrem {

// The hash of a lattice coordinate added to a permutation byte, modulo 256
// (in place of a doubled permutation table).
inline unsigned hashAdd(unsigned byte, std::int32_t lattice) { return (byte + std::uint32_t(lattice)) & 255u; }

// Value-noise lattice value P[h] * (2/255) - 1 in the kernel's precision.
template <class T> inline T latticeValue(const std::uint8_t* perm, unsigned h) {
    return T(perm[h & 255u]) * (T(2) / T(255)) - T(1);
}

// a + w (b - a), in this order of operations.
template <class T> inline T noiseLerp(T w, T a, T b) { return a + w * (b - a); }

// The cell-local coordinate of sample lanes: index * step + origin.
template <class V, class T> inline V localCoordinate(V index, T step, T origin) {
    return index * splatLane<V>(step) + splatLane<V>(origin);
}

// Runs body(V sampleLanes, index) over [first, last) in groups, then one at a
// time: float kernels FloatGroup (8 or 4) at a time, an eight as two Float4;
// double kernels DoubleGroup (4 or 2) at a time, a four as two Double2.
// SmallIndices: every index is below 2^24, so that float(k) + 4 is exactly
// float(k + 4) and the upper half of an eight needs no conversion of its own.
template <class T, int FloatGroup, int DoubleGroup, bool SmallIndices = false, class Body>
inline void forEachSampleGroup(std::int32_t first, std::int32_t last, Body&& body) {
    static_assert((FloatGroup == 8 || FloatGroup == 4) && (DoubleGroup == 4 || DoubleGroup == 2));
    std::int32_t k = first;
    if constexpr (std::is_same_v<T, float>) {
        if constexpr (FloatGroup == 8) {
            for (; k + 8 <= last; k += 8) {
                Float4 lower = sampleIndexLane<Float4>(k);
                body(lower, k);
                if constexpr (SmallIndices)
                    body(lower + Float4::splat(4.0f), k + 4);
                else
                    body(sampleIndexLane<Float4>(k + 4), k + 4);
            }
        }
        for (; k + 4 <= last; k += 4) body(sampleIndexLane<Float4>(k), k);
    } else if constexpr (DoubleGroup == 4) {
        for (; k + 4 <= last; k += 4) {
            body(sampleIndexLane<Double2>(k), k);
            body(sampleIndexLane<Double2>(k + 2), k + 2);
        }
    } else {
        for (; k + 2 <= last; k += 2) body(sampleIndexLane<Double2>(k), k);
    }
    for (; k < last; ++k) body(T(k), k);
}

// Four at a time in Float4 for float kernels, two at a time in Double2 for double
// kernels, then one at a time.
template <class T, class Body> inline void forEachSample(std::int32_t first, std::int32_t last, Body&& body) {
    forEachSampleGroup<T, 4, 2>(first, last, static_cast<Body&&>(body));
}

} // namespace Ostrem
