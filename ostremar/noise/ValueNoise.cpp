// Scalar value noise in single precision.
#include "noise/ValueNoise.h"

#include "noise/PerlinNoise.h"

namespace Ostrem {
namespace {
inline float latticeValue(const std::uint8_t* perm, unsigned h) { return float(perm[h & 255u]) * (2.0f / 255.0f) - 1.0f; }
inline float lerp(float w, float a, float b) { return a + w * (b - a); }
inline unsigned hashAdd(unsigned byte, std::int32_t lattice) { return (byte + std::uint32_t(lattice)) & 255u; }
} // namespace

float valueNoise1d(const std::uint8_t* perm, float x) {
    std::int32_t i = latticeFloor(x);
    float t = x - float(i);
    unsigned h = std::uint32_t(i);
    return lerp(fade(t), latticeValue(perm, h), latticeValue(perm, h + 1));
}

float valueNoise2d(const std::uint8_t* perm, float x, float y) {
    std::int32_t i = latticeFloor(x), j = latticeFloor(y);
    float tx = x - float(i), ty = y - float(j);
    unsigned A = hashAdd(perm[std::uint32_t(i) & 255u], j), B = hashAdd(perm[(std::uint32_t(i) + 1u) & 255u], j);
    float wx = fade(tx), wy = fade(ty);
    float e0 = lerp(wx, latticeValue(perm, A), latticeValue(perm, B));
    float e1 = lerp(wx, latticeValue(perm, A + 1), latticeValue(perm, B + 1));
    return lerp(wy, e0, e1);
}

float valueNoise3d(const std::uint8_t* perm, float x, float y, float z) {
    std::int32_t i = latticeFloor(x), j = latticeFloor(y), k = latticeFloor(z);
    float tx = x - float(i), ty = y - float(j), tz = z - float(k);
    unsigned A = hashAdd(perm[std::uint32_t(i) & 255u], j), B = hashAdd(perm[(std::uint32_t(i) + 1u) & 255u], j);
    unsigned AA = hashAdd(perm[A], k), AB = hashAdd(perm[(A + 1) & 255u], k);
    unsigned BA = hashAdd(perm[B], k), BB = hashAdd(perm[(B + 1) & 255u], k);
    float wx = fade(tx), wy = fade(ty), wz = fade(tz);
    float x00 = lerp(wx, latticeValue(perm, AA), latticeValue(perm, BA));          // (j, k)
    float x10 = lerp(wx, latticeValue(perm, AB), latticeValue(perm, BB));          // (j + 1, k)
    float x01 = lerp(wx, latticeValue(perm, AA + 1), latticeValue(perm, BA + 1));  // (j, k + 1)
    float x11 = lerp(wx, latticeValue(perm, AB + 1), latticeValue(perm, BB + 1));  // (j + 1, k + 1)
    return lerp(wz, lerp(wy, x00, x10), lerp(wy, x01, x11));
}

} // namespace Ostrem
