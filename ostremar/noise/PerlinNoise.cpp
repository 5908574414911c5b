// Gradient tables and the scalar improved Perlin noise of one, two and three
// dimensions (single precision). Hash sums wrap modulo 256 instead of reading
// a doubled permutation; the 3D corner gradient comes from the table's second
// half, the 2D one from P[h] & 3, the 1D one from P[X] & 1.
#include "noise/PerlinNoise.h"

#include "noise/NoiseLattice.h"

#include <array>

namespace Ostrem {

// The order of the entries matters beyond 3D: 1D noise picks entry 0 or 1 and reads its x, a slope
// of +1 or -1, and 2D noise picks one of entries 0 to 3, the diagonals (±1, ±1) with z = 0.
// Reordering would change what those two evaluators return.
alignas(16) constinit const Float4 PerlinGradients[12] = {
    Float4(1, 1, 0, 0), Float4(-1, 1, 0, 0), Float4(1, -1, 0, 0), Float4(-1, -1, 0, 0),
    Float4(1, 0, 1, 0), Float4(-1, 0, 1, 0), Float4(1, 0, -1, 0), Float4(-1, 0, -1, 0),
    Float4(0, 1, 1, 0), Float4(0, -1, 1, 0), Float4(0, 1, -1, 0), Float4(0, -1, -1, 0),
};

namespace {
// Indices below 12 map to themselves; 12 wraps to 0 and 255 to 3.
constexpr std::array<std::uint8_t, 256> makeGradientRemap() {
    std::array<std::uint8_t, 256> r{};
    for (int i = 0; i < 256; ++i) r[i] = std::uint8_t(i % 12);
    return r;
}
constexpr std::array<std::uint8_t, 256> kGradientRemap = makeGradientRemap();

} // namespace

// A built-in array cannot be initialised from a std::array, so the macros spell out the elements;
// the last group starts at 240 and ends at 240 + 12 + 3 = 255.
constinit const std::uint8_t PerlinGradientRemap[256] = {
#define OSTREM_R4(i) kGradientRemap[i], kGradientRemap[i + 1], kGradientRemap[i + 2], kGradientRemap[i + 3]
#define OSTREM_R16(i) OSTREM_R4(i), OSTREM_R4(i + 4), OSTREM_R4(i + 8), OSTREM_R4(i + 12)
    OSTREM_R16(0),   OSTREM_R16(16),  OSTREM_R16(32),  OSTREM_R16(48),  OSTREM_R16(64),  OSTREM_R16(80),
    OSTREM_R16(96),  OSTREM_R16(112), OSTREM_R16(128), OSTREM_R16(144), OSTREM_R16(160), OSTREM_R16(176),
    OSTREM_R16(192), OSTREM_R16(208), OSTREM_R16(224), OSTREM_R16(240),
#undef OSTREM_R16
#undef OSTREM_R4
};

float perlinNoise1d(const std::uint8_t* perm, float x) {
    std::int32_t X = latticeFloor(x);
    float f = x - float(X);
    float g0 = PerlinGradients[perm[std::uint32_t(X) & 255u] & 1].x();
    // The sum is unsigned and masked, so cell -1 (entry 255) has entry 0 as its upper neighbour.
    float g1 = PerlinGradients[perm[(std::uint32_t(X) + 1u) & 255u] & 1].x();
    float a = g0 * f;
    float b = g1 * (f - 1.0f);
    // With f = 0.5 and slopes +1 and -1, a and b are both 0.5 and so is the result; at a lattice
    // point f = 0 makes it 0.
    return (b - a) * fade(f) + a;
}

float perlinNoise2d(const std::uint8_t* perm, float x, float y) {
    std::int32_t X = latticeFloor(x), Y = latticeFloor(y);
    float fx = x - float(X), fy = y - float(Y);
    unsigned A = hashAdd(perm[std::uint32_t(X) & 255u], Y);
    unsigned B = hashAdd(perm[(std::uint32_t(X) + 1u) & 255u], Y);
    const Float4& g00 = PerlinGradients[perm[A] & 3];
    // A + 1 can reach 256, which unmasked would read the first 3D gradient byte instead of
    // wrapping to P[0].
    const Float4& g01 = PerlinGradients[perm[(A + 1) & 255u] & 3];
    const Float4& g10 = PerlinGradients[perm[B] & 3];
    const Float4& g11 = PerlinGradients[perm[(B + 1) & 255u] & 3];
    float d00 = g00[0] * fx + g00[1] * fy;
    float d10 = g10[0] * (fx - 1.0f) + g10[1] * fy;
    float d01 = g01[0] * fx + g01[1] * (fy - 1.0f);
    float d11 = g11[0] * (fx - 1.0f) + g11[1] * (fy - 1.0f);
    float u = fade(fx), w = fade(fy);
    return noiseLerp(w, noiseLerp(u, d00, d10), noiseLerp(u, d01, d11));
}

float perlinNoise3d(const std::uint8_t* perm, float x, float y, float z) {
    std::int32_t X = latticeFloor(x), Y = latticeFloor(y), Z = latticeFloor(z);
    float fx = x - float(X), fy = y - float(Y), fz = z - float(Z);
    unsigned A = hashAdd(perm[std::uint32_t(X) & 255u], Y);
    unsigned B = hashAdd(perm[(std::uint32_t(X) + 1u) & 255u], Y);
    // The first letter stands for the x side of the cell and the second for the y side; adding 1
    // later steps to the upper z side.
    unsigned AA = hashAdd(perm[A], Z), AB = hashAdd(perm[(A + 1) & 255u], Z);
    unsigned BA = hashAdd(perm[B], Z), BB = hashAdd(perm[(B + 1) & 255u], Z);
    auto dot = [](const Float4& g, float a, float b, float c) { return g[0] * a + g[1] * b + g[2] * c; };
    float gx = fx - 1.0f, gy = fy - 1.0f, gz = fz - 1.0f;
    float d000 = dot(perlinGradient3d(perm, AA), fx, fy, fz);
    float d100 = dot(perlinGradient3d(perm, BA), gx, fy, fz);
    float d010 = dot(perlinGradient3d(perm, AB), fx, gy, fz);
    float d110 = dot(perlinGradient3d(perm, BB), gx, gy, fz);
    // AA + 1 needs no mask here because perlinGradient3d applies one.
    float d001 = dot(perlinGradient3d(perm, AA + 1), fx, fy, gz);
    float d101 = dot(perlinGradient3d(perm, BA + 1), gx, fy, gz);
    float d011 = dot(perlinGradient3d(perm, AB + 1), fx, gy, gz);
    float d111 = dot(perlinGradient3d(perm, BB + 1), gx, gy, gz);
    float u = fade(fx), v = fade(fy), w = fade(fz);
    float e00 = noiseLerp(u, d000, d100), e10 = noiseLerp(u, d010, d110);
    float e01 = noiseLerp(u, d001, d101), e11 = noiseLerp(u, d011, d111);
    return noiseLerp(w, noiseLerp(v, e00, e10), noiseLerp(v, e01, e11));
}

} // namespace Ostrem
