/*
 * Checks the lane tables, the cube corners and the out-of-line vector functions at run time. Table
 * entries are compared bit for bit or as exact small numbers. The inverse tests instead allow for
 * the reciprocal estimate inside inverseTranspose, through the shared bound kEstimate. They go
 * from matrices with a known answer to random ones, which are multiplied back to the identity, and
 * end with a singular one.
 */
#include "vecmath/VecMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using namespace Ostrem;

// Comparing bits tells 0.0 from -0.0, which EXPECT_EQ on floats does not.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(VecMathTest, LaneFamiliesHoldEveryEntry) {
    EXPECT_EQ(laneAllOnes, 0xFFFFFFFFu);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        for (int i = 0; i < 4; ++i) {
            // For k = 5, binary 0101, lanes 0 and 2 are set.
            bool set = (k >> i) & 1;
            EXPECT_EQ(bits(Float4Lanes[k][i]), bits(set ? 1.0f : 0.0f));
            // All-ones bits read as a float are a NaN, which equals nothing, so mask lanes are
            // compared as integers.
            EXPECT_EQ(std::uint32_t(V4i(Mask4Lanes[k].asInt())[i]), set ? laneAllOnes : 0u);
            EXPECT_EQ(Int4Lanes[k][i], set ? 1 : 0);
            // Float3Lanes has just 8 entries, so larger k would read past its end.
            if (k < 8) {
                EXPECT_EQ(bits(Float3Lanes[k][i]), bits(i < 3 && set ? 1.0f : 0.0f));
            }
        }
        EXPECT_EQ(Mask4Lanes[k].bits(), k);
    }
    // Spot checks of entries other code reads.
    EXPECT_EQ(Float4Lanes[5][0], 1.0f);
    EXPECT_EQ(Float4Lanes[5][1], 0.0f);
    EXPECT_EQ(Float4Lanes[5][2], 1.0f);
    EXPECT_EQ(Float3Lanes[3][1], 1.0f);
    EXPECT_EQ(Float3Lanes[3][2], 0.0f);
    Float4 masked = Float4(1, 2, 3, 4) & Mask4Lanes[7];
    EXPECT_EQ(masked[2], 3.0f);
    EXPECT_EQ(bits(masked[3]), 0u);
}

// The tables also carry static_asserts beside them (VecMath.h); these checks
// read them as the kernels do, at run time.
TEST(VecMathTest, TablesAreSixteenByteAligned) {
    for (const void* p : {static_cast<const void*>(Float4Lanes), static_cast<const void*>(Mask4Lanes),
                          static_cast<const void*>(Float3Lanes), static_cast<const void*>(Int4Lanes),
                          static_cast<const void*>(CubeCorners)})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
}

TEST(VecMathTest, CubeCornersGoAroundTheBottomFaceThenTheTop) {
    const float expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                  {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CubeCorners[c][i], expected[c][i]) << c;
}

TEST(VecMathTest, LengthSquaredIncludesLaneThreeInEveryLane) {
    // 1 + 4 + 9 + 0 = 14, while four ones give 4, not the 3 of a three-component length.
    Float4 a = lengthSquared(Float4(1, 2, 3, 0));
    Float4 b = lengthSquared(Float4(1, 1, 1, 1));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i], 14.0f);
        EXPECT_EQ(b[i], 4.0f);
    }
}

TEST(VecMathTest, ScalarTimesVector) {
    Float4 r = 2.5f * Float4(1, -2, 0.5f, 8);
    EXPECT_EQ(r[0], 2.5f);
    EXPECT_EQ(r[1], -5.0f);
    EXPECT_EQ(r[2], 1.25f);
    EXPECT_EQ(r[3], 20.0f);
    Float4 z = 0.0f * Float4(3, -4, 1e30f, -1e-30f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::fabs(z[i]), 0.0f);
}

Float4x4 transpose(const Float4x4& m) {
    Float4x4 t;
    // Row r of the result gathers lane r of the four source rows.
    for (int r = 0; r < 4; ++r) t.row[r] = Float4(m.row[0][r], m.row[1][r], m.row[2][r], m.row[3][r]);
    return t;
}

// Relative error bound of the SSE reciprocal estimate, about 3.7e-4; an absolute tolerance has to
// grow with the expected value.
constexpr double kEstimate = 1.5 / 4096.0;

TEST(VecMathTest, InverseTransposeOfIdentity) {
    Float4x4 id{{Float4(1, 0, 0, 0), Float4(0, 1, 0, 0), Float4(0, 0, 1, 0), Float4(0, 0, 0, 1)}};
    Float4x4 r = inverseTranspose(id);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(r.row[i][j], i == j ? 1.0 : 0.0, kEstimate);
}

TEST(VecMathTest, InverseTransposeOfTranslationNegatesItInColumnThree) {
    // Translation (tx, ty, tz) in row 3.
    Float4x4 m{{Float4(1, 0, 0, 0), Float4(0, 1, 0, 0), Float4(0, 0, 1, 0), Float4(5, -3, 2, 1)}};
    Float4x4 r = inverseTranspose(m);
    // The inverse holds the negated translation in row 3, and the transpose moves it to column 3.
    EXPECT_NEAR(r.row[0][3], -5.0, 5 * kEstimate);
    EXPECT_NEAR(r.row[1][3], 3.0, 3 * kEstimate);
    EXPECT_NEAR(r.row[2][3], -2.0, 2 * kEstimate);
    EXPECT_NEAR(r.row[3][3], 1.0, kEstimate);
    EXPECT_NEAR(r.row[3][0], 0.0, kEstimate);
}

TEST(VecMathTest, InverseTransposeOfRandomMatrices) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int n = 0; n < 200; ++n) {
        Float4x4 m;
        // Float4Lanes[1 << r] adds 4 to the diagonal alone, which then lies between 3 and 5
        // against neighbours of at most 1, keeping the matrix well away from singular.
        for (int r = 0; r < 4; ++r)
            m.row[r] = Float4(d(rng), d(rng), d(rng), d(rng)) + Float4Lanes[1 << r] * Float4::splat(4.0f);
        // Transposing back gives the plain inverse, so m times rt must be the identity. The sums
        // use double to add almost no rounding of their own.
        Float4x4 rt = transpose(inverseTranspose(m));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += double(m.row[i][k]) * rt.row[k][j];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 4 * kEstimate) << n;
            }
    }
}

TEST(VecMathTest, InverseTransposeOfSingularMatrixIsNotFinite) {
    // Row 1 is twice row 0, so the determinant is -6 * 1 + 2 * 3 = 0. Its reciprocal is infinite,
    // and multiplying the cofactors by it gives infinities or, for zero cofactors, NaN.
    Float4x4 m{{Float4(1, 2, 3, 4), Float4(2, 4, 6, 8), Float4(0, 1, 0, 0), Float4(0, 0, 0, 1)}};
    Float4x4 r = inverseTranspose(m);
    bool nonFinite = false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) nonFinite |= !std::isfinite(r.row[i][j]);
    EXPECT_TRUE(nonFinite);
}

} // namespace
