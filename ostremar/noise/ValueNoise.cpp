// Scalar value noise in single precision.
#include "noise/ValueNoise.h"

#include "noise/NoiseLattice.h"

namespace Ostrem {
// Blends the values of the two lattice points around x. Neighbouring bytes 0 and 255 give -1 and
// +1, so x halfway between them yields 0.
float valueNoise1d(const std::uint8_t* perm, float x) {
    std::int32_t i = latticeFloor(x);
    float t = x - float(i);
    // Converting to unsigned makes h + 1 wrap for cell -1 from 0xFFFFFFFF to 0, with no signed
    // overflow.
    unsigned h = std::uint32_t(i);
    return noiseLerp(fade(t), latticeValue<float>(perm, h), latticeValue<float>(perm, h + 1));
}

float valueNoise2d(const std::uint8_t* perm, float x, float y) {
    std::int32_t i = latticeFloor(x), j = latticeFloor(y);
    float tx = x - float(i), ty = y - float(j);
    // A belongs to column i and B to column i + 1; adding 1 to either moves to row j + 1.
    unsigned A = hashAdd(perm[std::uint32_t(i) & 255u], j), B = hashAdd(perm[(std::uint32_t(i) + 1u) & 255u], j);
    float wx = fade(tx), wy = fade(ty);
    float e0 = noiseLerp(wx, latticeValue<float>(perm, A), latticeValue<float>(perm, B));
    float e1 = noiseLerp(wx, latticeValue<float>(perm, A + 1), latticeValue<float>(perm, B + 1));
    return noiseLerp(wy, e0, e1);
}

float valueNoise3d(const std::uint8_t* perm, float x, float y, float z) {
    std::int32_t i = latticeFloor(x), j = latticeFloor(y), k = latticeFloor(z);
    float tx = x - float(i), ty = y - float(j), tz = z - float(k);
    unsigned A = hashAdd(perm[std::uint32_t(i) & 255u], j), B = hashAdd(perm[(std::uint32_t(i) + 1u) & 255u], j);
    // Hashes are chained x, then y, then z, so the z neighbour is just the final hash plus 1,
    // while the y neighbour needs its own table read, masked because A + 1 can be 256.
    unsigned AA = hashAdd(perm[A], k), AB = hashAdd(perm[(A + 1) & 255u], k);
    unsigned BA = hashAdd(perm[B], k), BB = hashAdd(perm[(B + 1) & 255u], k);
    float wx = fade(tx), wy = fade(ty), wz = fade(tz);
    float x00 = noiseLerp(wx, latticeValue<float>(perm, AA), latticeValue<float>(perm, BA));         // (j, k)
    float x10 = noiseLerp(wx, latticeValue<float>(perm, AB), latticeValue<float>(perm, BB));         // (j + 1, k)
    float x01 = noiseLerp(wx, latticeValue<float>(perm, AA + 1), latticeValue<float>(perm, BA + 1)); // (j, k + 1)
    float x11 = noiseLerp(wx, latticeValue<float>(perm, AB + 1), latticeValue<float>(perm, BB + 1)); // (j + 1, k + 1)
    return noiseLerp(wz, noiseLerp(wy, x00, x10), noiseLerp(wy, x01, x11));
}

} // namespace Ostrem
