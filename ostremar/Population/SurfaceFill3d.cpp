// Multi-octave Perlin surfaces: the octave sum by the cell-coherent 3D Perlin
// fill (one call per octave), then densities, band-limited analytic normals
// and layered materials from the sum minus the cell height.
#include "Population/GridFills.h"

#include "Population/FieldColumn.h"
#include "noise/CellWalk.h"
#include "noise/PerlinNoise3dFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ostrem {

namespace {

// Whether every octave's fill has samples on all three axes: the octave sum
// is decided as a whole, before any octave is filled, so that a sum is never
// formed from some octaves and the volume's old contents.
bool octavesWalkable(const SurfaceNoise& noise, std::int32_t countX, std::int32_t countY, std::int32_t countZ) {
    const double productX = double(noise.scaleX) * noise.originX;
    const double productY = double(noise.scaleY) * noise.originY;
    const double productZ = double(noise.scaleZ) * noise.originZ;
    float frequency = 1.0f, shift = noise.shiftStep;
    for (std::int32_t i = 0; i < noise.octaves; ++i) {
        if (!walkableAxis(double(frequency) * productX, frequency * noise.scaleX, countX) ||
            !walkableAxis(double(frequency) * productZ + double(shift), frequency * noise.scaleZ, countY) ||
            !walkableAxis(double(frequency) * productY + double(shift), frequency * noise.scaleY, countZ))
            return false;
        shift = shift * noise.lacunarity + noise.shiftStep;
        frequency = frequency * noise.lacunarity;
    }
    return true;
}

} // namespace

void fillSurface3dNoise(const SurfaceNoise& noise, float* volume, std::int32_t countX, std::int32_t countY,
                        std::int32_t countZ, std::int32_t strideY) {
    if (!octavesWalkable(noise, countX, countY, countZ)) return;
    // Origin times scale in double; octave frequencies, weights and shifts in float.
    const double productX = double(noise.scaleX) * noise.originX;
    const double productY = double(noise.scaleY) * noise.originY;
    const double productZ = double(noise.scaleZ) * noise.originZ;
    float frequency = 1.0f, shift = noise.shiftStep, weight = noise.amplitude;
    for (std::int32_t i = 0; i < noise.octaves; ++i) {
        // Second fill axis along grid z, third along grid y; x is never shifted.
        perlinNoise3dFillFloat(i > 0, 0, 0.0f, 0.0f, noise.perm, volume, countX, countY, countZ, strideY,
                               double(frequency) * productX, double(frequency) * productZ + double(shift),
                               double(frequency) * productY + double(shift), frequency * noise.scaleX,
                               frequency * noise.scaleZ, frequency * noise.scaleY, i == 0 ? noise.offset : 0.0f,
                               weight);
        weight = weight * noise.gain;
        shift = shift * noise.lacunarity + noise.shiftStep;
        frequency = frequency * noise.lacunarity;
    }
}

namespace {

// Gradient of the field (octave sum minus height) at cell (x, y, z), in cells:
// every octave's noise gradient at the point that octave was sampled.
Float3 surfaceFieldGradient(const SurfaceNoise& noise, std::int32_t x, std::int32_t y, std::int32_t z) {
    float p = float(double(x) + noise.originX) * noise.scaleX;
    float q = float(double(z) + noise.originZ) * noise.scaleZ;
    float r = float(double(y) + noise.originY) * noise.scaleY;
    // Sum over octaves of the noise gradient along the noise's three axes.
    float g1 = 0.0f, g2 = 0.0f, g3 = 0.0f;
    float weight = noise.amplitude, shift = noise.shiftStep;
    const float weightStep = noise.lacunarity * noise.gain;
    for (std::int32_t i = 0; i < noise.octaves; ++i) {
        const Float3 d = perlinNoise3dGradient(noise.perm, p, q + shift, r + shift);
        g1 = g1 + weight * d.x();
        g2 = g2 + weight * d.y();
        g3 = g3 + weight * d.z();
        p = p * noise.lacunarity;
        q = q * noise.lacunarity;
        r = r * noise.lacunarity;
        weight = weight * weightStep;
        shift = shift * noise.lacunarity + noise.shiftStep;
    }
    // Noise axes (x, z, y) back to grid axes; the height term adds -1 along y.
    return Float3(g1 * noise.scaleX, g3 * noise.scaleY - 1.0f, g2 * noise.scaleZ);
}

} // namespace

int fillSurface3dFromVolume(const DensityGrid& grid, const float* volume, const SurfaceNoise& noise, float band,
                            const LayeredMaterials& materials) {
    const std::int32_t rows = grid.height;
    const Float4 band4 = Float4::splat(band);
    std::int64_t solid = 0;
    for (std::int32_t x = 0; x < grid.width; ++x) {
        for (std::int32_t z = 0; z < grid.depth; ++z) {
            const std::int64_t c = std::int64_t(x) * grid.depth + z;
            const FieldColumn column = FieldColumn::at(grid, c);
            const float* values = volume + c * rows;
            std::int32_t y = 0;
            for (; y + 4 <= rows; y += 4) {
                // Cell heights originY + y summed in double, rounded to float.
                const __m128d base = _mm_set1_pd(noise.originY);
                const __m128 low = _mm_cvtpd_ps(_mm_add_pd(base, _mm_setr_pd(double(y), double(y + 1))));
                const __m128 high = _mm_cvtpd_ps(_mm_add_pd(base, _mm_setr_pd(double(y + 2), double(y + 3))));
                const Float4 v = Float4::loadu(values + y) - Float4(_mm_movelh_ps(low, high));
                // Only the cells in the band evaluate the octave gradients.
                solid += column.writeBandBlock(
                    y, v, band4,
                    [&](Mask4 inBand, Float4& gx, Float4& gy, Float4& gz) {
                        const int lanes = inBand.bits();
                        alignas(16) float gxs[4] = {0, 0, 0, 0}, gys[4] = {-1, -1, -1, -1}, gzs[4] = {0, 0, 0, 0};
                        for (int k = 0; k < 4; ++k) {
                            if (lanes & (1 << k)) {
                                const Float3 g = surfaceFieldGradient(noise, x, y + k, z);
                                gxs[k] = g.x();
                                gys[k] = g.y();
                                gzs[k] = g.z();
                            }
                        }
                        gx = Float4::load(gxs);
                        gy = Float4::load(gys);
                        gz = Float4::load(gzs);
                    },
                    materials);
            }
            for (; y < rows; ++y) {
                const float v = values[y] - float(noise.originY + double(y));
                solid += column.writeBandCell(
                    y, v, band,
                    [&](float& gx, float& gy, float& gz) {
                        const Float3 g = surfaceFieldGradient(noise, x, y, z);
                        gx = g.x();
                        gy = g.y();
                        gz = g.z();
                    },
                    materials);
            }
        }
    }
    return int(std::min<std::int64_t>(solid, std::numeric_limits<std::int32_t>::max()));
}

int fillSurface3d(float* volume, const SurfaceNoise& noise, const DensityGrid& grid, float band,
                  const LayeredMaterials& materials) {
    if (grid.width <= 0 || grid.height <= 0 || grid.depth <= 0) return 0;
    // Nothing is written when an octave's fill would write nothing.
    if (!octavesWalkable(noise, grid.width, grid.depth, grid.height)) return 0;
    fillSurface3dNoise(noise, volume, grid.width, grid.depth, grid.height, grid.height);
    return fillSurface3dFromVolume(grid, volume, noise, band, materials);
}

} // namespace Ostrem
