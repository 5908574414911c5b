// Value encodings and height columns of the grid fills (the natives
// themselves are exercised from Java).
#include "Population/GridFills.h"
#include "Population/LayeredMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

// The expected numbers follow floor(v * 16383 + 16383.5), clamped to 0 ... 32767. For v = 0.5 that
// is floor(24575.0) = 24575; for v = 1 it is floor(32766.5) = 32766, so 32767 needs a value
// slightly above 1. NaN has to come out as 0, like empty space.
TEST(GridFillsTest, DensityFromDistanceRoundsAndSaturates) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        int density;
    } cases[] = {
        {0.0f, 16383},
        {0.5f, 24575},
        {1.0f, 32766},
        {1.0001f, 32767},
        {-1.0f, 0},
        {-0.5f, 8192},
        {-0.99f, 164},
        {-1.5f, 0},
        {2.0f, 32767},
        // Far beyond any 32-bit conversion: solid stays solid, empty stays empty.
        {1e7f, 32767},
        {1e30f, 32767},
        {-1e30f, 0},
        {inf, 32767},
        {-inf, 0},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(densityFromDistance(c.v), c.density) << "v = " << c.v;
        alignas(16) std::int32_t lanes[4];
        // The four-lane overload must agree with the scalar one on the same edge values. All lanes
        // hold the same v, so lane 0 stands for the rest.
        densityFromDistance(Float4::splat(c.v)).storeu(lanes);
        EXPECT_EQ(lanes[0], c.density) << "vector, v = " << c.v;
    }
}

TEST(GridFillsTest, DensityFromDistanceVectorMatchesScalar) {
    std::mt19937 rng(7);
    // The range goes half a unit past -1 and 1, so both clamps are exercised as well as the
    // rounding between them.
    std::uniform_real_distribution<float> dist(-1.5f, 1.5f);
    for (int i = 0; i < 4000; ++i) {
        alignas(16) float v[4] = {dist(rng), dist(rng), dist(rng), dist(rng)};
        alignas(16) std::int32_t lanes[4];
        densityFromDistance(Float4::load(v)).storeu(lanes);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(lanes[k], densityFromDistance(v[k])) << v[k];
            // The Part's own formula, with floor(t) = trunc(t) - 1 when trunc(t) > t.
            const float t = v[k] * 16383.0f + 16383.5f;
            // Clamping comes after flooring: v = -1.2 gives t of about -3276.1, floored to -3277
            // and clamped to 0.
            const int floored = int(std::floor(t));
            ASSERT_EQ(lanes[k], std::clamp(floored, 0, 32767)) << v[k];
        }
    }
}

// The encoding is floor(n * 32767 + 0.5), so ties go up and not away from zero: 0.5 gives 16384,
// but -0.5 gives -16383.
TEST(GridFillsTest, NormalComponentsRoundHalvesUpward) {
    const struct {
        float n;
        int encoded;
    } cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.0f, 0},           {-0.0f, 0},
                 {0.5f, 16384}, {-0.5f, -16383}, {0.70710677f, 23170}};
    for (const auto& c : cases) {
        EXPECT_EQ(encodeNormalComponent(c.n), c.encoded) << c.n;
        // Negation has to come before rounding. Encoding -0.5 first and flipping the sign
        // afterwards would give 16383, one short of the 16384 expected for n = 0.5.
        EXPECT_EQ(encodeNegatedNormalComponent(-c.n), c.encoded) << c.n;
    }
}

// A v that is not above 0, NaN included, selects air whatever j and gy are. Otherwise the surface
// layer needs both a v that is not deeper than j and a gy below a threshold between -0.5773672 and
// -0.5773671.
TEST(GridFillsTest, LayeredMaterialRuleFollowsItsFormula) {
    const LayeredMaterials m{1, 2, 3, 10, 20, 30};
    const struct {
        float v, j, gy;
        LayerChoice layer;
    } cases[] = {
        {0.0f, 0.0f, -1.0f, LayerChoice::Air}, // v = 0 is air
        {-0.1f, -5.0f, 0.0f, LayerChoice::Air},
        {2.0f, 1.0f, -1.0f, LayerChoice::Deep},       // deeper than the slope measure
        {0.5f, 1.0f, -1.0f, LayerChoice::Surface},    // gentle slope near the surface
        {0.5f, 1.0f, -0.5773671f, LayerChoice::Deep}, // just steeper than the threshold
        {0.5f, 1.0f, -0.5773672f, LayerChoice::Surface},
        {std::nanf(""), 0.0f, 0.0f, LayerChoice::Air},
    };
    for (const auto& c : cases) {
        const LayerChoice layer = chooseLayer(c.v, c.j, c.gy);
        EXPECT_EQ(layer, c.layer) << c.v << " " << c.j << " " << c.gy;
        // Ties each enumerator's number to the order of the material fields: index k picks id 1 +
        // k and colour 10 * (1 + k).
        const int index = int(c.layer);
        EXPECT_EQ(layerBlockId(layer, m), std::uint8_t(1 + index));
        EXPECT_EQ(layerColor(layer, m), std::uint32_t(10 * (1 + index)));
    }
}

// One column of height 8 (strides 8) for fillHeightColumn.
struct Column {
    // The value -1 is none of the densities expected below, so an unwritten row can be told from a
    // written one. densities must be declared first, because the normal arrays copy it during
    // initialisation.
    std::vector<std::int16_t> densities = std::vector<std::int16_t>(8, -1), nx = densities, ny = densities,
                              nz = densities;
    std::vector<std::uint8_t> ids = std::vector<std::uint8_t>(8, 0xEE);
    std::vector<std::uint32_t> colors = std::vector<std::uint32_t>(8, 0xEEEEEEEE);
    // The grid holds raw pointers into the vectors above, so it must follow them, and they must
    // not be resized. A copied Column would still point at the arrays of its source.
    DensityGrid grid{densities.data(), nx.data(), ny.data(), nz.data(), ids.data(), colors.data(), 1, 8, 1, 8, 8, 8, 8};
};

TEST(GridFillsTest, HeightColumnWithNaNHeightOrSlopeIsEmpty) {
    const LayeredMaterials m{1, 2, 3, 10, 20, 30};
    const float nan = std::nanf("");
    for (auto [h, s] : {std::pair{nan, 0.0f}, std::pair{3.0f, nan}, std::pair{nan, nan}}) {
        Column col;
        // NaN in either argument gives the result 0, yet all eight rows are still written, with
        // the third material and an upward normal.
        EXPECT_EQ(fillHeightColumn(col.grid, 0, h - 2.0f, h, s, 0, 32767, 0, m), 0);
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(col.densities[y], 0);
            EXPECT_EQ(col.ids[y], 3);
            EXPECT_EQ(col.colors[y], 30u);
            EXPECT_EQ(col.ny[y], 32767);
        }
    }
}

TEST(GridFillsTest, HeightColumnHugeHeightsStayInRange) {
    const LayeredMaterials m{1, 2, 3, 10, 20, 30};
    Column high;
    // The result is floor(h) + 1, limited to the row count, so 1e20 gives 8.
    EXPECT_EQ(fillHeightColumn(high.grid, 0, 1e20f, 1e20f, 0.0f, 0, 32767, 0, m), 8);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(high.densities[y], 32767);
    Column low;
    // The floor of -1e20 does not fit an int and is held at the lowest one, which leaves room for
    // the + 1.
    EXPECT_EQ(fillHeightColumn(low.grid, 0, -1e20f, -1e20f, 0.0f, 0, 32767, 0, m), std::numeric_limits<int>::min() + 1);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(low.densities[y], 0);
}

TEST(GridFillsTest, HeightColumnOfEmptyGridWritesNothingButCounts) {
    const LayeredMaterials m{1, 2, 3, 10, 20, 30};
    for (int rows : {0, -3}) {
        Column col;
        col.grid.height = rows;
        EXPECT_EQ(fillHeightColumn(col.grid, 0, 1.0f, 3.0f, 0.0f, 0, 32767, 0, m), rows); // min(4, rows)
        // floor(-5.5) + 1 = -5 is below both row counts, so it is returned as it is: the result
        // has an upper limit but is not raised to 0.
        EXPECT_EQ(fillHeightColumn(col.grid, 0, -7.5f, -5.5f, 0.0f, 0, 32767, 0, m), std::min(-5, rows));
        // The arrays keep eight real rows while the grid claims 0 or -3, so a stray write would
        // show here.
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(col.densities[y], -1);
            EXPECT_EQ(col.ids[y], 0xEE);
        }
    }
}

} // namespace
