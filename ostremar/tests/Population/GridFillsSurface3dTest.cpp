// fillSurface3d's second pass, cell by cell, against its scalar formula: the
// band normals, the slope measure and the layered materials must be bit-equal
// in the four-cell blocks and in the tail of every column.
#include "Population/GridFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

// Holds the outputs expected for one grid cell, which the test compares with what fillSurface3d
// wrote. The test runs the fill first, then passes the resulting volume to expectedCell, which
// recomputes density, normal and material for each cell on its own. Comparisons are exact, so the
// order and precision of the operations in expectedCell are part of the expectation. Counters
// gathered on the way check the returned solid count and that the fixture reaches the different
// branches.
struct Cell {
    std::int16_t density, nx, ny, nz;
    std::uint8_t id;
    std::uint32_t color;
};

// One cell from the formulas, evaluated one operation at a time in float
// (double where the cell height and the gradient point are formed).
Cell expectedCell(const SurfaceNoise& n, const std::vector<float>& volume, int depth, int height, int x, int y, int z,
                  float band, const LayeredMaterials& m) {
    // Positive v is solid and grows downwards, since the cell's height is subtracted. The volume
    // is packed with stride height, unlike the grid arrays.
    const float v = volume[(std::size_t(x) * depth + z) * height + y] - float(n.originY + double(y));
    Cell cell{};
    // v = 0 gives 16383, v = -1 gives 0 and v = 1 gives 32766; values further out are clamped.
    cell.density = std::int16_t(std::clamp(int(std::floor(v * 16383.0f + 16383.5f)), 0, 32767));
    cell.nx = 0;
    cell.ny = 32767;
    cell.nz = 0;
    // These defaults serve cells outside the band: there v > 0 implies v - band > 0, so they come
    // out deep, never surface.
    float slopeMeasure = band, gy = -1.0f;
    if (!(std::fabs(v) - band > 0.0f)) {
        // The noise takes its axes in the order x, z, y, so g2 below is the z derivative and g3
        // the y derivative.
        float p = float(double(x) + n.originX) * n.scaleX;
        float q = float(double(z) + n.originZ) * n.scaleZ;
        float r = float(double(y) + n.originY) * n.scaleY;
        float g1 = 0.0f, g2 = 0.0f, g3 = 0.0f, weight = n.amplitude, shift = n.shiftStep;
        // Differentiating an octave brings out its frequency, so the weight changes by lacunarity
        // times gain per octave, not by gain alone.
        const float step = n.lacunarity * n.gain;
        for (int i = 0; i < n.octaves; ++i) {
            const Float3 d = perlinNoise3dGradient(n.perm, p, q + shift, r + shift);
            g1 = g1 + weight * d.x();
            g2 = g2 + weight * d.y();
            g3 = g3 + weight * d.z();
            p = p * n.lacunarity;
            q = q * n.lacunarity;
            r = r * n.lacunarity;
            weight = weight * step;
            shift = shift * n.lacunarity + n.shiftStep;
        }
        const float gx = g1 * n.scaleX, gz = g2 * n.scaleZ;
        // The -1 is the derivative of the height subtracted from the noise in v.
        gy = g3 * n.scaleY - 1.0f;
        const float length = std::sqrt(gx * gx + gy * gy + gz * gz);
        // The normal is the negated unit gradient. The 65536 keeps the value positive, so the cast
        // rounds to nearest, and it drops out in the 16-bit conversion: gy / length = -1 gives
        // 98303, stored as 32767.
        cell.nx = std::int16_t(int(65536.5f - (gx / length) * 32767.0f));
        cell.ny = std::int16_t(int(65536.5f - (gy / length) * 32767.0f));
        cell.nz = std::int16_t(int(65536.5f - (gz / length) * 32767.0f));
        slopeMeasure = std::fabs(gx) + std::fabs(gy) + std::fabs(gz);
    }
    if (!(v > 0.0f)) {
        cell.id = m.blockIdAir;
        cell.color = m.colorAir;
    } else if (v - slopeMeasure > 0.0f || gy > -0.5773672f) {
        cell.id = m.blockIdDeep;
        cell.color = m.colorDeep;
    } else {
        cell.id = m.blockIdSurface;
        cell.color = m.colorSurface;
    }
    return cell;
}

TEST(GridFillsSurface3dTest, CellsMatchTheScalarFormulaInBlocksAndTails) {
    std::vector<std::uint8_t> perm(512);
    std::iota(perm.begin(), perm.begin() + 256, 0);
    std::mt19937 rng(23);
    std::shuffle(perm.begin(), perm.begin() + 256, rng);
    for (int i = 256; i < 512; ++i) perm[i] = std::uint8_t(rng() % 12);

    // Height 11: two four-cell blocks and a tail of three per column; strides above the height.
    const int width = 6, height = 11, depth = 5;
    const int densitiesStride = 13, normalsStride = 12, blockIdsStride = 11, colorsStride = 14;
    const std::size_t columns = std::size_t(width) * depth;
    // Densities are at least 0, so the -1 filler exposes any cell left unwritten; 0xEE does the
    // same for ids and colors.
    std::vector<std::int16_t> densities(columns * densitiesStride, -1), nx(columns * normalsStride, -1), ny = nx,
                                                                                                         nz = nx;
    std::vector<std::uint8_t> ids(columns * blockIdsStride, 0xEE);
    std::vector<std::uint32_t> colors(columns * colorsStride, 0xEEEEEEEEu);
    const DensityGrid grid{densities.data(), nx.data(),      ny.data(),   nz.data(), ids.data(),
                           colors.data(),    width,          height,      depth,     densitiesStride,
                           normalsStride,    blockIdsStride, colorsStride};
    std::vector<float> volume(columns * height);
    const LayeredMaterials m{7, 8, 0, 0x11111111u, 0x22222222u, 0x33333333u};

    // The band changes materials as well as normals: v = 1 is deep outright at 0.75, but at 2.5 it
    // depends on the gradient.
    for (const float band : {2.5f, 0.75f}) {
        const SurfaceNoise noise{3,    2.03f, 0.47f, 0.37f, perm.data(), 3.25, -1.5,
                                 1.75, 0.19f, 0.23f, 0.17f, 4.0f,        6.0f};
        const int solid = fillSurface3d(volume.data(), noise, grid, band, m);
        int count = 0, inBand = 0, outOfBand = 0, surface = 0;
        for (int x = 0; x < width; ++x)
            for (int z = 0; z < depth; ++z)
                for (int y = 0; y < height; ++y) {
                    const Cell e = expectedCell(noise, volume, depth, height, x, y, z, band, m);
                    const std::size_t c = std::size_t(x) * depth + z;
                    SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ", " << z << ") band " << band);
                    ASSERT_EQ(densities[c * densitiesStride + y], e.density);
                    ASSERT_EQ(nx[c * normalsStride + y], e.nx);
                    ASSERT_EQ(ny[c * normalsStride + y], e.ny);
                    ASSERT_EQ(nz[c * normalsStride + y], e.nz);
                    ASSERT_EQ(ids[c * blockIdsStride + y], e.id);
                    ASSERT_EQ(colors[c * colorsStride + y], e.color);
                    count += e.id != m.blockIdAir;
                    surface += e.id == m.blockIdSurface;
                    // Judged by the expected value, so a band normal that rounds to straight up
                    // counts as outside.
                    const bool normalWritten = !(e.nx == 0 && e.ny == 32767 && e.nz == 0);
                    (normalWritten ? inBand : outOfBand)++;
                }
        EXPECT_EQ(solid, count);
        // The fixture exercises every branch: band and default normals, all three materials.
        EXPECT_GT(inBand, 20) << band;
        EXPECT_GT(outOfBand, 40) << band;
        EXPECT_GT(surface, 5) << band;
        EXPECT_GT(count - surface, 5) << band;
        EXPECT_LT(count, width * height * depth) << band;
    }
}

} // namespace
