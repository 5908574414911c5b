// perlinNoise3dGradient against the noise it differentiates.
#include "Population/GridFills.h"
#include "noise/PerlinNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

using namespace Ostrem;

// 3D improved Perlin noise in double precision, written from its definition.
double referenceNoise3d(const std::uint8_t* perm, double x, double y, double z) {
    // Floor, not a cast: -0.5 belongs to cell -1 with fraction 0.5, where truncation would give
    // cell 0 and a negative fraction.
    const int X = int(std::floor(x)), Y = int(std::floor(y)), Z = int(std::floor(z));
    const double fx = x - X, fy = y - Y, fz = z - Z;
    // The mask wraps negative cells too: -3 & 255 is 253.
    auto P = [perm](int i) { return int(perm[i & 255]); };
    const int A = P(X) + Y, B = P(X + 1) + Y;
    const int hash[2][2] = {{P(A) + Z, P(A + 1) + Z}, {P(B) + Z, P(B + 1) + Z}};
    auto fadeD = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    auto lerpD = [](double t, double a, double b) { return a + t * (b - a); };
    double c[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // The corner's z offset k is added before the last lookup, which reads the table's
                // second half; that half holds gradient indices, not permutation entries.
                const Float4& g = PerlinGradients[perm[256 + ((hash[i][j] + k) & 255)] % 12];
                c[i][j][k] = g.x() * (fx - i) + g.y() * (fy - j) + g.z() * (fz - k);
            }
    const double u = fadeD(fx), v = fadeD(fy), w = fadeD(fz);
    return lerpD(w, lerpD(v, lerpD(u, c[0][0][0], c[1][0][0]), lerpD(u, c[0][1][0], c[1][1][0])),
                 lerpD(v, lerpD(u, c[0][0][1], c[1][0][1]), lerpD(u, c[0][1][1], c[1][1][1])));
}

// Builds the two-part table the noise reads: bytes 0 to 255 are a shuffled permutation, bytes 256
// to 511 are gradient indices below gradientLimit.
std::vector<std::uint8_t> randomTable(unsigned seed, int gradientLimit = 12) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> t(512);
    for (int i = 0; i < 256; ++i) t[i] = std::uint8_t(i);
    std::shuffle(t.begin(), t.begin() + 256, rng);
    for (int i = 256; i < 512; ++i) t[i] = std::uint8_t(rng() % gradientLimit);
    return t;
}

TEST(PerlinNoise3dGradientTest, MatchesDerivativesOfTheNoise) {
    const auto table = randomTable(17);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    // h is a double, so x + h is formed in double. In float, values near 300 lie about 3e-5 apart
    // and adding 1e-5 would round back to x, leaving a zero difference.
    const double h = 1e-5;
    for (int i = 0; i < 3000; ++i) {
        const float x = coord(rng), y = coord(rng), z = coord(rng);
        // The reference is the library's noise.
        ASSERT_NEAR(perlinNoise3d(table.data(), x, y, z), referenceNoise3d(table.data(), x, y, z), 1e-5);
        const Float3 g = perlinNoise3dGradient(table.data(), x, y, z);
        const double dx =
            (referenceNoise3d(table.data(), x + h, y, z) - referenceNoise3d(table.data(), x - h, y, z)) / (2 * h);
        const double dy =
            (referenceNoise3d(table.data(), x, y + h, z) - referenceNoise3d(table.data(), x, y - h, z)) / (2 * h);
        const double dz =
            (referenceNoise3d(table.data(), x, y, z + h) - referenceNoise3d(table.data(), x, y, z - h)) / (2 * h);
        ASSERT_NEAR(g.x(), dx, 2e-4) << x << " " << y << " " << z;
        ASSERT_NEAR(g.y(), dy, 2e-4) << x << " " << y << " " << z;
        ASSERT_NEAR(g.z(), dz, 2e-4) << x << " " << y << " " << z;
    }
}

TEST(PerlinNoise3dGradientTest, LatticePointsGiveTheCornerGradient) {
    // Every Q byte k: the gradient at every lattice point is PerlinGradients[k].
    // Bytes of 12 or more read the gradient of k modulo 12, as the noise fills do.
    for (int q = 0; q < 256; q += 7) {
        auto table = randomTable(unsigned(q));
        // With one value in the whole second half, the corner hash no longer matters and the
        // expected gradient is known without following the permutation. For q = 14 it is entry 2.
        std::fill(table.begin() + 256, table.end(), std::uint8_t(q));
        const Float4& expected = PerlinGradients[q % 12];
        for (auto [x, y, z] :
             {std::tuple{0.0f, 0.0f, 0.0f}, std::tuple{-3.0f, 17.0f, 255.0f}, std::tuple{1000.0f, -256.0f, 4.0f}}) {
            const Float3 g = perlinNoise3dGradient(table.data(), x, y, z);
            // Exact equality holds because all fractions are 0: the fade and its slope vanish
            // there, so the other seven corners drop out and the derivative is the near corner's
            // gradient itself.
            EXPECT_EQ(g.x(), expected.x()) << q;
            EXPECT_EQ(g.y(), expected.y()) << q;
            EXPECT_EQ(g.z(), expected.z()) << q;
        }
    }
}

TEST(PerlinNoise3dGradientTest, HashesWrapAsTheNoiseDoes) {
    // Period 256 on every axis, negative cells included.
    const auto table = randomTable(5);
    // The second point crosses zero: x goes from cell -1 to 255, and y from cell 12 to -500, which
    // masks back to 12.
    for (auto [x, y, z] : {std::tuple{0.3f, 0.6f, 0.9f}, std::tuple{-0.5f, 12.25f, -7.75f}}) {
        const Float3 a = perlinNoise3dGradient(table.data(), x, y, z);
        const Float3 b = perlinNoise3dGradient(table.data(), x + 256.0f, y - 512.0f, z + 256.0f);
        // A tolerance is needed because adding 256 to 0.3f rounds away low bits of the fraction,
        // so the two samples are not at quite the same spot.
        EXPECT_NEAR(a.x(), b.x(), 1e-4);
        EXPECT_NEAR(a.y(), b.y(), 1e-4);
        EXPECT_NEAR(a.z(), b.z(), 1e-4);
    }
}

} // namespace
