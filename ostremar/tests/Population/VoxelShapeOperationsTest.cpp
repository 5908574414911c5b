// The shared pieces of the shape writers and the generic convex-shape writer
// on a small test shape (the box and cylinder natives are exercised from Java).
#include "Population/VoxelShapeOperations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Ostrem;

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(VoxelShapeOperationsTest, FloorAndCeilNeverConvertOutOfRange) {
    const struct {
        float t;
        int floor, ceil;
    } cases[] = {
        {2.5f, 2, 3},
        {-2.5f, -3, -2},
        {3.0f, 3, 3},
        {-3.0f, -3, -3},
        {-0.25f, -1, 0},
        {0.0f, 0, 0},
        {1e30f, 1 << 30, 1 << 30},
        {-1e30f, INT_MIN, INT_MIN},
        {inf, 1 << 30, 1 << 30},
        {-inf, INT_MIN, INT_MIN},
        {nan, INT_MIN, INT_MIN},
        // Beyond the range of a grid's rows, where a plain cast is undefined.
        {1e17f, 1 << 30, 1 << 30},
        {-1e17f, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floorAtMost(c.t, INT_MAX), c.floor) << c.t;
        EXPECT_EQ(ceilAtMost(c.t, INT_MAX), c.ceil) << c.t;
    }
    EXPECT_EQ(floorAtMost(7.5f, 5), 5);
    EXPECT_EQ(ceilAtMost(4.5f, 5), 5);
    EXPECT_EQ(ceilAtMost(3.5f, 5), 4);
    // The clamped upper end leaves room for the + 2 of the cell ranges.
    EXPECT_EQ(cellRange(-inf, inf, 40).begin, 0);
    EXPECT_EQ(cellRange(-inf, inf, 40).end, 40);
    EXPECT_EQ(cellRange(1e30f, 1e30f, 40).begin, 40);
    EXPECT_EQ(cellRange(nan, nan, 40).end, 0);
    EXPECT_EQ(cellRange(2.5f, 5.0f, 40).begin, 2);
    EXPECT_EQ(cellRange(2.5f, 5.0f, 40).end, 7);
}

TEST(VoxelShapeOperationsTest, SmoothMin) {
    const struct {
        float a, b, k;
    } apart[] = {
        {0.0f, 2.0f, 1.0f}, {2.0f, 0.0f, 1.0f}, {-3.0f, -1.0f, 2.0f}, {5.0f, 1.0f, 0.5f}, {1.0f, 1.25f, 0.25f}};
    for (const auto& c : apart)
        EXPECT_EQ(smoothMin(c.a, c.b, c.k), std::min(c.a, c.b)) << c.a << " " << c.b << " " << c.k;
    // Equal arguments: the deepest point of the blend, a - k / 4.
    EXPECT_EQ(smoothMin(1.0f, 1.0f, 2.0f), 0.5f);
    EXPECT_EQ(smoothMin(-2.0f, -2.0f, 1.0f), -2.25f);
    // In between: below both.
    EXPECT_LT(smoothMin(1.0f, 1.5f, 2.0f), 1.0f);
    // k = 0 and a = b: h = 0 * inf is NaN and counts as 0, giving (a - b - k) * 0 + b = b, not NaN.
    EXPECT_EQ(smoothMin(2.0f, 2.0f, 0.0f), 2.0f);
    EXPECT_EQ(smoothMin(-3.0f, -3.0f, -0.0f), -3.0f);
    EXPECT_EQ(smoothMin(2.0f, 4.0f, 0.0f), 2.0f); // k = 0: 1/k = inf, h clamps, plain minimum
}

TEST(VoxelShapeOperationsTest, SmoothMinGradient) {
    const Float4 ga(1.0f, 2.0f, 3.0f, 4.0f), gb(-1.0f, 0.5f, 0.0f, 9.0f);
    auto same = [](Float4 p, Float4 q) {
        for (int i = 0; i < 4; ++i)
            if (!(p[i] == q[i])) return false;
        return true;
    };
    // h <= 0 (b at or below a - k) and NaN give gb; h >= 1 gives ga.
    EXPECT_TRUE(same(smoothMinGradient(3.0f, 1.0f, ga, gb, 1.0f), gb));
    EXPECT_TRUE(same(smoothMinGradient(3.0f, 1.0f, ga, gb, 2.0f), gb)); // h = 0 exactly
    EXPECT_TRUE(same(smoothMinGradient(nan, 1.0f, ga, gb, 1.0f), gb));
    EXPECT_TRUE(same(smoothMinGradient(1.0f, 3.0f, ga, gb, 1.0f), ga));
    EXPECT_TRUE(same(smoothMinGradient(1.0f, 3.0f, ga, gb, 2.0f), ga)); // h = 1 exactly
    // In between: the blend of gb toward ga by h within rounding, lane w of gb.
    const struct {
        float a, b, k;
    } blends[] = {{1.0f, 1.0f, 1.0f}, {0.3f, 0.7f, 2.0f}, {5.0f, 4.1f, 3.0f}, {-1.0f, -1.2f, 0.5f}};
    for (const auto& c : blends) {
        const float h = (c.b - c.a) * 0.5f / c.k + 0.5f;
        const Float4 g = smoothMinGradient(c.a, c.b, ga, gb, c.k);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(g[i], gb[i] + h * (ga[i] - gb[i]), 1e-5f) << c.a << " " << c.b << " lane " << i;
        EXPECT_EQ(g[3], 9.0f);
    }
}

TEST(VoxelShapeOperationsTest, NormalPackingAndApproximateNormalisation) {
    const struct {
        float n;
        std::int16_t packed;
    } cases[] = {{1.0f, 32767},      {-1.0f, -32767}, {0.0f, 0},       {-0.0f, 0},          {1.0005f, 32767},
                 {-1.0005f, -32768}, {0.5f, 16384},   {-0.5f, -16383}, {0.70710677f, 23170}};
    for (const auto& c : cases) {
        const PackedNormal p = normalToInt16(Float4(c.n, -c.n, 0.5f * c.n, 7.0f));
        EXPECT_EQ(p.x, c.packed) << c.n;
        // The same rounding as the table packing, where it is in range.
        if (std::fabs(c.n) <= 1.0f) {
            EXPECT_EQ(p.x, encodeNormalComponent(c.n)) << c.n;
            EXPECT_EQ(p.y, encodeNormalComponent(-c.n)) << c.n;
            EXPECT_EQ(p.z, encodeNormalComponent(0.5f * c.n)) << c.n;
        }
    }
    const Float4 n = normalizeApprox(Float4(3.0f, 0.0f, 4.0f, 0.0f));
    EXPECT_NEAR(n[0], 0.6f, 0.6f / 2048);
    EXPECT_NEAR(n[2], 0.8f, 0.8f / 2048);
    EXPECT_EQ(n[1], 0.0f);
    // All four lanes count in the length.
    EXPECT_NEAR(normalizeApprox(Float4(0.0f, 1.0f, 0.0f, 1.0f))[1], 0.70710677f, 1e-3f);
    const Float3 scaled = -2.0f * Float3(1.0f, -0.5f, 3.0f);
    EXPECT_EQ(scaled[0], -2.0f);
    EXPECT_EQ(scaled[1], 1.0f);
    EXPECT_EQ(scaled[2], -6.0f);
    EXPECT_EQ(scaled[3], 0.0f);
    EXPECT_EQ((2.0f * Float3(Float4(1.0f, 1.0f, 1.0f, 5.0f)))[3], 0.0f);
}

// A grid with every array strided differently and prefilled with a marker.
struct TestGrid {
    static constexpr std::int16_t kMarker = 0x1234;
    static constexpr std::uint8_t kIdMarker = 0xEE;
    static constexpr std::uint32_t kColourMarker = 0xDEADBEEF;
    int w, h, d;
    std::vector<std::int16_t> dens, nx, ny, nz;
    std::vector<std::uint8_t> ids;
    std::vector<std::uint32_t> cols;
    DensityGrid g;

    TestGrid(int w_, int h_, int d_, std::int16_t density = kMarker, bool colours = true)
        : w(w_), h(h_), d(d_), dens(size(h + 1), density), nx(size(h + 2), kMarker), ny(nx), nz(nx),
          ids(size(h + 3), kIdMarker),
          cols(size(h + 4), kColourMarker), g{dens.data(), nx.data(),  ny.data(),
                                              nz.data(),   ids.data(), colours ? cols.data() : nullptr,
                                              w,           h,          d,
                                              h + 1,       h + 2,      h + 3,
                                              h + 4} {}
    std::size_t size(int stride) const { return std::size_t(w * d - 1) * stride + h; }
    std::ptrdiff_t at(int x, int y, int z, int stride) const { return (std::ptrdiff_t(x) * d + z) * stride + y; }
    std::int16_t density(int x, int y, int z) const { return dens[at(x, y, z, h + 1)]; }
    std::int16_t normalX(int x, int y, int z) const { return nx[at(x, y, z, h + 2)]; }
    std::int16_t normalY(int x, int y, int z) const { return ny[at(x, y, z, h + 2)]; }
    std::uint8_t id(int x, int y, int z) const { return ids[at(x, y, z, h + 3)]; }
    std::uint32_t colour(int x, int y, int z) const { return cols[at(x, y, z, h + 4)]; }
    bool untouched(int x, int y, int z, std::int16_t density = kMarker) const {
        return this->density(x, y, z) == density && normalX(x, y, z) == kMarker && id(x, y, z) == kIdMarker &&
               colour(x, y, z) == kColourMarker;
    }
};

TEST(VoxelShapeOperationsTest, FillSpanWritesOneRunOfEachArray) {
    TestGrid t(2, 6, 2);
    // Column (1, 0) with each array's own base; cells 1 ... 3.
    const ColumnBases b = ColumnBases::of(t.g, 1, 0);
    fillSpan(t.g, 1, 4, 9, 0xABCDu, b.density, b.normal, b.blockId, b.colour);
    for (int y = 0; y < 6; ++y) {
        if (y >= 1 && y < 4) {
            EXPECT_EQ(t.density(1, y, 0), 32767);
            EXPECT_EQ(t.normalX(1, y, 0), 0);
            EXPECT_EQ(t.normalY(1, y, 0), 32767);
            EXPECT_EQ(t.nz[t.at(1, y, 0, 8)], 0);
            EXPECT_EQ(t.id(1, y, 0), 9);
            EXPECT_EQ(t.colour(1, y, 0), 0xABCDu);
        } else {
            EXPECT_TRUE(t.untouched(1, y, 0)) << y;
        }
        EXPECT_TRUE(t.untouched(0, y, 0) && t.untouched(0, y, 1) && t.untouched(1, y, 1)) << y;
    }
    // Removing: density 0, block id 0, no colour; an empty or reversed span writes nothing.
    fillSpan(t.g, 0, 2, ShapeMaterial{0, 0x1u}, b);
    EXPECT_EQ(t.density(1, 0, 0), 0);
    EXPECT_EQ(t.id(1, 1, 0), 0);
    EXPECT_EQ(t.colour(1, 0, 0), TestGrid::kColourMarker);
    EXPECT_EQ(t.colour(1, 1, 0), 0xABCDu);
    fillSpan(t.g, 5, 5, ShapeMaterial{3, 0x1u}, b);
    fillSpan(t.g, 6, 4, ShapeMaterial{3, 0x1u}, b);
    EXPECT_TRUE(t.untouched(1, 4, 0) && t.untouched(1, 5, 0));
    // No colour array: colours are skipped.
    TestGrid n(1, 3, 1, TestGrid::kMarker, false);
    fillSpan(n.g, 0, 3, ShapeMaterial{4, 0x1u}, ColumnBases::of(n.g, 0, 0));
    EXPECT_EQ(n.colour(0, 2, 0), TestGrid::kColourMarker);
    EXPECT_EQ(n.id(0, 2, 0), 4);
}

// A slab |x - cx| <= halfWidth, written as a convex shape: its distance is
// halfWidth - |x - cx| (so bands lie along x only), with ranges that put the
// whole column in the inner run where a column lies deep inside, and bands
// elsewhere. It records how the writer drives it.
struct SlabShape final : IConvexShapeOp {
    float cx, halfWidth, yLow, yHigh;
    float px = 0, py = 0, pz = 0;
    int evaluated = 0, beginXs = 0, stepXs = 0;
    float inBandHalf = 1e9f; // isInside: |x - cx| < inBandHalf

    SlabShape(float c, float hw, float lo, float hi) : cx(c), halfWidth(hw), yLow(lo), yHigh(hi) {}

    ShapeRange rangeX(float a1, float a2) override { return {cx - halfWidth - a2, cx + halfWidth - a1}; }
    void beginX(int x) override { px = float(x), ++beginXs; }
    void stepX() override { px += 1.0f, ++stepXs; }
    ShapeRange rangeZ(int, float a1, float a2) override;
    void beginZ(int, int z) override { pz = float(z); }
    void stepZ() override { pz += 1.0f; }
    ShapeRangeY rangeY(int x, int z, float a1, float a2) override;
    void beginY(bool, int, int, int y) override { py = float(y); }
    void stepY() override { py += 1.0f; }
    bool isInside(float) override {
        ++evaluated;
        return std::fabs(px - cx) < inBandHalf;
    }
    float signedDistance() override { return halfWidth - std::fabs(px - cx); }
    Float4 normal(float f) override { return Float4(px >= cx ? f : -f, 0.0f, 0.0f, 0.0f); }
    Float4 gradient(float f) override { return normal(f); }
};

ShapeRange SlabShape::rangeZ(int, float a1, float a2) { return {1.0f - a2, 2.0f - a1}; } // z 1 ... 3

ShapeRangeY SlabShape::rangeY(int, int, float a1, float a2) {
    // Bands yLow ... yLow + 2 and yHigh - 1 ... yHigh + 1, inner run between.
    return {yLow - a2, yLow, yHigh - 1.0f, yHigh - a1};
}

TEST(VoxelShapeOperationsTest, ConvexShapePlainWritesBandsAndInnerRun) {
    // Grid 8 x 10 x 5; slab around x = 3.25 of half width 1.5 (x 1.75 ... 4.75),
    // so x runs 1 ... 5, z 1 ... 3, y bands 2, 3 and 6, 7, 8, inner run 4, 5.
    TestGrid t(8, 10, 5, 0);
    SlabShape slab(3.25f, 1.5f, 2.0f, 7.0f);
    writeConvexShape(t.g, slab, 5, 0x77u);
    EXPECT_EQ(slab.beginXs, 1);
    EXPECT_EQ(slab.stepXs, 4);
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 5; ++z)
            for (int y = 0; y < 10; ++y) {
                const bool scanned = x >= 1 && x < 6 && z >= 1 && z < 4;
                const bool lower = y >= 2 && y < 4, inner = y >= 4 && y < 6, upper = y >= 6 && y < 9;
                if (!scanned || !(lower || inner || upper)) {
                    EXPECT_TRUE(t.untouched(x, y, z, 0)) << x << " " << y << " " << z;
                    continue;
                }
                if (inner) {
                    EXPECT_EQ(t.density(x, y, z), 32767);
                    EXPECT_EQ(t.normalY(x, y, z), 32767);
                    EXPECT_EQ(t.id(x, y, z), 5);
                    EXPECT_EQ(t.colour(x, y, z), 0x77u);
                    continue;
                }
                const float dist = 1.5f - std::fabs(float(x) - 3.25f);
                EXPECT_EQ(t.density(x, y, z), densityFromDistance(dist)) << x << " " << y << " " << z;
                EXPECT_EQ(t.colour(x, y, z), 0x77u); // the outer ramp gets the colour too
                EXPECT_EQ(t.id(x, y, z), dist >= 0 ? 5 : TestGrid::kIdMarker);
                // Within one cell of the surface the shape's normal, else the flat one.
                const std::int16_t nx = dist >= -1.0f && dist <= 1.0f ? (x >= 3.25f ? 32767 : -32767) : 0;
                EXPECT_EQ(t.normalX(x, y, z), nx) << x << " " << y << " " << z;
            }
    // Cells for which isInside is false are skipped: nothing but the inner runs.
    TestGrid u(8, 10, 5, 0);
    SlabShape narrow(3.25f, 1.5f, 2.0f, 7.0f);
    narrow.inBandHalf = 0.0f;
    writeConvexShape(u.g, narrow, 5, 0x77u);
    EXPECT_EQ(narrow.evaluated, 5 * 3 * 5);
    for (int x = 1; x < 6; ++x) {
        EXPECT_TRUE(u.untouched(x, 3, 2, 0));
        EXPECT_TRUE(u.untouched(x, 6, 2, 0));
        EXPECT_EQ(u.density(x, 4, 2), 32767);
    }
}

TEST(VoxelShapeOperationsTest, ConvexShapeCombinationRuleAndRemoval) {
    // Removing over a half-full grid: only cells whose candidate is not higher change;
    // block id 0 only inside, never a colour; the normals point into the removed slab.
    TestGrid t(8, 10, 5, 20000);
    SlabShape slab(3.25f, 1.5f, 2.0f, 7.0f);
    writeConvexShape(t.g, slab, 0, 0x77u);
    for (int x = 1; x < 6; ++x)
        for (int y : {2, 3, 6, 7, 8}) {
            const float dist = 1.5f - std::fabs(float(x) - 3.25f);
            const std::int16_t cand = densityFromDistance(-dist);
            if (std::uint16_t(cand) <= 20000) {
                EXPECT_EQ(t.density(x, y, 2), cand);
                EXPECT_EQ(t.id(x, y, 2), dist >= 0 ? 0 : TestGrid::kIdMarker);
                if (dist >= -1.0f && dist <= 1.0f) {
                    EXPECT_EQ(t.normalX(x, y, 2), x >= 3.25f ? -32767 : 32767);
                }
            } else {
                EXPECT_TRUE(t.untouched(x, y, 2, 20000)) << x << " " << y;
            }
            EXPECT_EQ(t.colour(x, y, 2), TestGrid::kColourMarker);
        }
    EXPECT_EQ(t.density(3, 4, 2), 0); // the inner run, without comparison
    EXPECT_EQ(t.id(3, 5, 2), 0);
    // Stored densities compare as unsigned: a negative stored value is above any candidate.
    TestGrid neg(8, 10, 5, -5);
    SlabShape again(3.25f, 1.5f, 2.0f, 7.0f);
    writeConvexShape(neg.g, again, 5, 0x77u);
    EXPECT_TRUE(neg.untouched(3, 2, 2, -5));
    EXPECT_EQ(neg.density(3, 4, 2), 32767);
}

TEST(VoxelShapeOperationsTest, ConvexShapeInvertedFillsTheComplement) {
    TestGrid t(8, 10, 5, 0);
    SlabShape slab(3.25f, 1.5f, 2.0f, 7.0f);
    slab.inBandHalf = 0.0f; // the inverted writer evaluates every band cell anyway
    writeConvexShape<SlabShape, true>(t.g, slab, 5, 0x77u);
    EXPECT_EQ(slab.evaluated, 5 * 3 * 5);
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 5; ++z)
            for (int y = 0; y < 10; ++y) {
                const bool scanned = x >= 1 && x < 6 && z >= 1 && z < 4;
                const bool band = (y >= 2 && y < 4) || (y >= 6 && y < 9), inner = y >= 4 && y < 6;
                const std::string at = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
                if (scanned && inner) {
                    EXPECT_TRUE(t.untouched(x, y, z, 0)) << at;
                } else if (scanned && band) {
                    // The complement: s = -1 for an adding write, block id where d < 0.
                    const float dist = 1.5f - std::fabs(float(x) - 3.25f);
                    EXPECT_EQ(t.density(x, y, z), densityFromDistance(-dist)) << at;
                    EXPECT_EQ(t.id(x, y, z), dist < 0 ? 5 : TestGrid::kIdMarker) << at;
                    EXPECT_EQ(t.colour(x, y, z), 0x77u) << at;
                    if (dist >= -1.0f && dist <= 1.0f) {
                        EXPECT_EQ(t.normalX(x, y, z), x >= 3.25f ? -32767 : 32767) << at;
                    }
                } else {
                    EXPECT_EQ(t.density(x, y, z), 32767) << at;
                    EXPECT_EQ(t.normalY(x, y, z), 32767) << at;
                    EXPECT_EQ(t.id(x, y, z), 5) << at;
                    EXPECT_EQ(t.colour(x, y, z), 0x77u) << at;
                }
            }
}

TEST(VoxelShapeOperationsTest, ConvexShapeWhollyOutsideTheGrid) {
    for (float cx : {-20.0f, 30.0f, -inf, inf}) {
        TestGrid plain(6, 4, 3, 100);
        SlabShape a(cx, 1.5f, 1.0f, 2.0f);
        writeConvexShape(plain.g, a, 5, 0x77u);
        EXPECT_EQ(a.evaluated, 0) << cx;
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 3; ++z)
                for (int y = 0; y < 4; ++y) EXPECT_TRUE(plain.untouched(x, y, z, 100)) << cx;
        // Inverted with block id 0 empties the whole grid.
        TestGrid inverted(6, 4, 3, 100);
        SlabShape b(cx, 1.5f, 1.0f, 2.0f);
        writeConvexShape<SlabShape, true>(inverted.g, b, 0, 0x77u);
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 3; ++z)
                for (int y = 0; y < 4; ++y) {
                    EXPECT_EQ(inverted.density(x, y, z), 0) << cx;
                    EXPECT_EQ(inverted.id(x, y, z), 0) << cx;
                    EXPECT_EQ(inverted.colour(x, y, z), TestGrid::kColourMarker) << cx;
                }
    }
}

} // namespace
