// Improved Perlin noise (Perlin, "Improving Noise", SIGGRAPH 2002) over a
// caller-owned 512-byte permutation table, and the pieces every lattice noise
// of this library shares: the gradient table, the lattice floor and the
// quintic fade with its derivative.
//
// Table contract (not checked): `perm` points at 512 readable bytes. Bytes
// 0..255 are the lattice permutation P (any values); bytes 256..511 are the 3D
// gradient indices Q. A valid table holds Q bytes below 12; larger ones are
// reduced modulo 12 through PerlinGradientRemap so that no read leaves
// PerlinGradients.
#pragma once

#include "vecmath/Truncation.h"
#include "vecmath/VecMath.h"

#include <cstdint>

namespace Ostrem {

inline constexpr int kPermutationTableBytes = 512;
inline constexpr int kGradientIndexOffset = 256;

// The 12 directions from a cube's centre to its edge midpoints, (x, y, z, 0).
// Constant-initialised, so they are in place before any load-time code runs.
alignas(16) extern const Float4 PerlinGradients[12];

// Q byte -> index into PerlinGradients (the identity below 12, modulo 12 above).
extern const std::uint8_t PerlinGradientRemap[256];

// The gradient of the 3D corner whose final hash is h.
inline const Float4& perlinGradient3d(const std::uint8_t* perm, unsigned h) {
    return PerlinGradients[PerlinGradientRemap[perm[kGradientIndexOffset + (h & 255u)]]];
}

// Lattice floor: the truncation, minus 1 when it lies above v. Equals
// floor(v) within the int32 range; wraps instead of overflowing outside it.
inline std::int32_t latticeFloor(double v) {
    std::int32_t t = truncateToInt32(v);
    std::uint32_t above = double(t) > v ? 1u : 0u;
    return std::int32_t(std::uint32_t(t) - above);
}
inline std::int32_t latticeFloor(float v) {
    std::int32_t t = truncateToInt32(v);
    std::uint32_t above = float(t) > v ? 1u : 0u;
    return std::int32_t(std::uint32_t(t) - above);
}

// fade(t) = t^3 (t (6t - 15) + 10), in this order of operations.
template <class T> inline T fade(T t) { return ((T(6) * t - T(15)) * t + T(10)) * t * (t * t); }
// fadeDerivative(t) = 30 t^2 (t - 1)^2.
template <class T> inline T fadeDerivative(T t) {
    T a = t * (t - T(1));
    return T(30) * (a * a);
}
inline Float4 fade(Float4 t) {
    return ((Float4::splat(6.0f) * t - Float4::splat(15.0f)) * t + Float4::splat(10.0f)) * t * (t * t);
}
inline Float4 fadeDerivative(Float4 t) {
    Float4 a = t * (t - Float4::splat(1.0f));
    return Float4::splat(30.0f) * (a * a);
}

// Scalar noise in single precision (the natives' evaluators).
float perlinNoise1d(const std::uint8_t* perm, float x);
float perlinNoise2d(const std::uint8_t* perm, float x, float y);
float perlinNoise3d(const std::uint8_t* perm, float x, float y, float z);

} // namespace Ostrem
