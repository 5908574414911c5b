// The in-library float entry of the 3D Perlin fill: the same floats as the
// JNI float path, octave sums by accumulation, modes outside 0..3 as plain.
#include "natives_PerlinNoiseNative.h"
#include "noise/PerlinNoise.h"
#include "noise/PerlinNoise3dFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {
using namespace Ostrem;

// The seed fixes both the shuffle of 0..255 in the lower half and the values 0..11 in the upper
// half, so a failing test can be repeated.
std::vector<std::uint8_t> makeTable(unsigned seed) {
    std::vector<std::uint8_t> t(512);
    std::iota(t.begin(), t.begin() + 256, 0);
    std::mt19937 rng(seed);
    std::shuffle(t.begin(), t.begin() + 256, rng);
    for (int i = 256; i < 512; ++i) t[i] = std::uint8_t(rng() % 12);
    return t;
}

jlong address(const void* p) { return jlong(reinterpret_cast<std::uintptr_t>(p)); }

// Compares representations rather than values, so 0.0 and -0.0 differ and equal NaN bits match.
// Sizes are tested first so that memcmp stays within both buffers.
bool bitEqual(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// 63 rows of 21 samples, each followed by 3 floats of padding; 21 is not a multiple of 4, so
// four-lane steps leave a remainder.
constexpr int kX = 7, kY = 9, kZ = 21, kStride = 24;

TEST(PerlinNoise3dFillFloat, BitEqualToTheJniFloatPath) {
    auto table = makeTable(3);
    for (int mode : {0, 1, 2, 3, 7})
        for (bool accumulate : {false, true}) {
            // The nonzero start value separates overwriting from accumulating, and bitEqual
            // compares the row tails too.
            std::vector<float> a(kX * kY * kStride, 0.25f), b = a;
            perlinNoise3dFillFloat(accumulate, mode, 2.5f, 0.3f, table.data(), a.data(), kX, kY, kZ, kStride, -3.7,
                                   1e6 + 0.1, 12.25, 0.1f, 0.3f, 0.07f, 0.2f, 1.7f);
            // JNI_FALSE selects the float path. The steps arrive here as doubles, so 0.1 has to
            // end up as the same float as the 0.1f above, while the origins are doubles in both
            // calls.
            Java_natives_PerlinNoiseNative_noise3dFill(nullptr, nullptr, address(b.data()), kX, kY, kZ, kStride,
                                                       accumulate, JNI_FALSE, mode, 2.5, 0.3, address(table.data()),
                                                       -3.7, 1e6 + 0.1, 12.25, 0.1, 0.3, 0.07, 0.2, 1.7);
            EXPECT_TRUE(bitEqual(a, b)) << "mode " << mode << " accumulate " << accumulate;
            // The FloatVolume3d form is the same call.
            std::vector<float> c(kX * kY * kStride, 0.25f);
            FloatVolume3d volume{c.data(), kX, kY, kZ, kStride};
            perlinNoise3dFillFloat(accumulate, mode, 2.5f, 0.3f, table.data(), volume, -3.7, 1e6 + 0.1, 12.25, 0.1f,
                                   0.3f, 0.07f, 0.2f, 1.7f);
            EXPECT_TRUE(bitEqual(a, c));
            // Rows run over x, then y: (1 * 9 + 2) * 24 + 3 = 267.
            EXPECT_EQ(volume.index(1, 2, 3), (1 * kY + 2) * kStride + 3);
        }
}

TEST(PerlinNoise3dFillFloat, ModesOutsideTheRangeArePlain) {
    auto table = makeTable(4);
    std::vector<float> plain(kX * kY * kStride), other(plain.size());
    perlinNoise3dFillFloat(false, 0, 0, 0, table.data(), plain.data(), kX, kY, kZ, kStride, 0.1, 0.2, 0.3, 0.11f, 0.13f,
                           0.17f, 0.5f, 2.0f);
    for (int mode : {-1, 4, 7, 1000}) {
        // The nonzero shape parameters, against zeros in the plain fill, show that these modes
        // ignore them. The buffer needs no clearing between modes because a non-accumulating fill
        // overwrites each sample.
        perlinNoise3dFillFloat(false, mode, 3, 0.5f, table.data(), other.data(), kX, kY, kZ, kStride, 0.1, 0.2, 0.3,
                               0.11f, 0.13f, 0.17f, 0.5f, 2.0f);
        EXPECT_TRUE(bitEqual(plain, other)) << mode;
    }
}

TEST(PerlinNoise3dFillFloat, AccumulatedOctavesEqualTheSumOfSeparateFills) {
    auto table = makeTable(5);
    const int n = kX * kY * kStride;
    // The -7 marks untouched floats: the first octave does not accumulate and must replace it in
    // the samples.
    std::vector<float> sum(n, -7.0f), expected(n, -7.0f), octave(n);
    float frequency = 1.0f, amplitude = 1.5f;
    double shift = 0.0;
    for (int i = 0; i < 4; ++i) {
        double x0 = frequency * 3.25, y0 = frequency * -1.5 + shift, z0 = frequency * 7.75 + shift;
        // The offset goes in once, with the first octave; repeating it would raise the sum by 0.25
        // per octave.
        float offset = i == 0 ? 0.25f : 0.0f;
        perlinNoise3dFillFloat(i > 0, 0, 0, 0, table.data(), sum.data(), kX, kY, kZ, kStride, x0, y0, z0,
                               frequency * 0.05f, frequency * 0.07f, frequency * 0.03f, offset, amplitude);
        perlinNoise3dFillFloat(false, 0, 0, 0, table.data(), octave.data(), kX, kY, kZ, kStride, x0, y0, z0,
                               frequency * 0.05f, frequency * 0.07f, frequency * 0.03f, offset, amplitude);
        for (int y = 0; y < kX * kY; ++y)
            for (int z = 0; z < kZ; ++z) {
                int e = y * kStride + z;
                // Each octave is already rounded to float before this addition, so bit equality
                // needs the accumulating fill to round and add in the same order. Fusing its
                // multiply and add could change the last bits.
                expected[e] = i == 0 ? octave[e] : expected[e] + octave[e];
            }
        frequency *= 2.0f;
        amplitude *= 0.5f;
        shift = shift * 2.0 + 17.3;
    }
    EXPECT_TRUE(bitEqual(sum, expected));
    // the row tails keep their contents
    for (int y = 0; y < kX * kY; ++y)
        for (int z = kZ; z < kStride; ++z) EXPECT_EQ(sum[y * kStride + z], -7.0f);
}

TEST(PerlinNoise3dFillFloat, SamplesMatchTheScalarNoise) {
    auto table = makeTable(6);
    std::vector<float> out(kX * kY * kStride);
    // These origins and power-of-two steps are exact in float, so both sides sample the same
    // points, the last z being 3 + 20 * 0.0625 = 4.25, and the tolerance covers just the noise
    // arithmetic.
    perlinNoise3dFillFloat(false, 0, 0, 0, table.data(), out.data(), kX, kY, kZ, kStride, 0.5, -2.25, 3.0, 0.125f,
                           0.25f, 0.0625f, 0.0f, 1.0f);
    for (int x = 0; x < kX; ++x)
        for (int y = 0; y < kY; ++y)
            for (int z = 0; z < kZ; ++z)
                EXPECT_NEAR(out[(x * kY + y) * kStride + z],
                            perlinNoise3d(table.data(), 0.5f + x * 0.125f, -2.25f + y * 0.25f, 3.0f + z * 0.0625f),
                            2e-6);
}

} // namespace
