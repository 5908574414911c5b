// Surface-cell gather and the per-cell writers (see SurfaceIndices.h).
#include "Population/SurfaceIndices.h"

#include "Contracts.h"
#include "Population/GridFills.h"
#include "noise/PerlinNoise.h"
#include "vecmath/VecMath.h"

#include <cmath>

namespace Ostrem {

namespace {

constexpr const char* kFile = "Jni/natives_VoxelOperations";

// Densities of valueScale * value and the upward normal, four cells per step.
void writeFieldDensities(const DensityGrid& grid, const float* values, int valuesStride, float valueScale) {
    const int height = grid.height;
    const Float4 scale = Float4::splat(valueScale);
    const __m128i zero = _mm_setzero_si128(), up = _mm_set1_epi16(kDefaultNormalY);
    for (int x = 0; x < grid.width; ++x)
        for (int z = 0; z < grid.depth; ++z) {
            const float* v = values + cellIndex(x, 0, z, grid.depth, valuesStride);
            std::int16_t* d = grid.pDensities + cellIndex(x, 0, z, grid.depth, grid.densitiesStride);
            const std::ptrdiff_t n = cellIndex(x, 0, z, grid.depth, grid.normalsStride);
            std::int16_t *nx = grid.pNormalsX + n, *ny = grid.pNormalsY + n, *nz = grid.pNormalsZ + n;
            int y = 0;
            for (; y + 4 <= height; y += 4) {
                const Int4 density = densityFromDistance(scale * Float4::loadu(v + y));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + y), _mm_packs_epi32(density.v, density.v));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(nx + y), zero);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(ny + y), up);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(nz + y), zero);
            }
            for (; y < height; ++y) {
                d[y] = densityFromDistance(valueScale * v[y]);
                nx[y] = 0;
                ny[y] = kDefaultNormalY;
                nz[y] = 0;
            }
        }
}

// Two neighbouring floats of a column as the low half of a vector.
inline __m128i pairAt(const float* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

} // namespace

int gatherSurfaceIndices(const DensityGrid& grid, const float* values, int valuesStride, float valueScale,
                         SurfaceIndex* surfaceIndices, int capacity) {
    // The index packing and the 32-bit row sets below hold these limits only.
    OSTREM_ASSERT(grid.width <= 64 && grid.height <= 32 && grid.depth <= 32, kFile, 470);
    writeFieldDensities(grid, values, valuesStride, valueScale);

    const int width = grid.width, height = grid.height, depth = grid.depth;
    const int limit = capacity > 0 ? capacity : 0;
    int count = 0;
    // previous[z]: the y positions listed in row (x - 1, z); the rows of slice
    // x being scanned are the two running sets.
    std::uint32_t previous[32] = {};
    const __m128 zero = _mm_setzero_ps();
    for (int x = 1; x < width; ++x) {
        std::uint32_t lower = 0; // row (x, z - 1)
        for (int z = 1; z < depth; ++z) {
            std::uint32_t upper = 0; // row (x, z)
            std::uint32_t* rows[4] = {&previous[z - 1], &previous[z], &lower, &upper};
            const SurfaceIndex rowIndex[4] = {surfaceIndex(x - 1, 0, z - 1), surfaceIndex(x - 1, 0, z),
                                              surfaceIndex(x, 0, z - 1), surfaceIndex(x, 0, z)};
            const float* a = values + cellIndex(x - 1, 0, z - 1, depth, valuesStride);
            const float* b = values + cellIndex(x - 1, 0, z, depth, valuesStride);
            const float* c = values + cellIndex(x, 0, z - 1, depth, valuesStride);
            const float* d = values + cellIndex(x, 0, z, depth, valuesStride);
            for (int y = 0; y + 1 < height; ++y) {
                // Lanes in visiting order: rows a, b | c, d, each at y and y + 1.
                const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(pairAt(a + y), pairAt(b + y)));
                const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(pairAt(c + y), pairAt(d + y)));
                // inside: v >= 0, false for NaN
                const unsigned inside = unsigned(_mm_movemask_ps(_mm_cmpge_ps(first, zero))) |
                                        unsigned(_mm_movemask_ps(_mm_cmpge_ps(second, zero))) << 4;
                if (inside == 0 || inside == 0xFF) continue;
                for (int r = 0; r < 4; ++r)
                    for (int dy = 0; dy < 2; ++dy) {
                        const std::uint32_t bit = 1u << (y + dy);
                        if (*rows[r] & bit) continue;
                        if (count == limit) return -1;
                        surfaceIndices[count++] = SurfaceIndex(rowIndex[r] | (y + dy));
                        *rows[r] |= bit;
                    }
            }
            // Row (x, z - 1) is final: slice x - 1 no longer needs its row z - 1.
            previous[z - 1] = lower;
            lower = upper;
        }
        if (depth >= 1) previous[depth - 1] = lower;
    }
    return count;
}

void writeSurfaceIndicesGradients(const DensityGrid& grid, const SurfaceIndex* surfaceIndices, const float* gradientsX,
                                  const float* gradientsY, const float* gradientsZ, int count) {
    // 0 * (-1 / 0) is NaN, whose truncation 0x80000000 keeps zero low bits:
    // a zero gradient writes (0, 0, 0).
    auto encode = [](float k, float g) { return std::int16_t(truncateToInt32(k * g * 32767.0f + 65536.5f)); };
    for (int i = 0; i < count; ++i) {
        const SurfaceCell cell = decodeSurfaceIndex(surfaceIndices[i]);
        const std::ptrdiff_t e = cellIndex(cell.x, cell.y, cell.z, grid.depth, grid.height);
        const float gx = gradientsX[i], gy = gradientsY[i], gz = gradientsZ[i];
        const float k = -1.0f / std::sqrt(gy * gy + gx * gx + gz * gz);
        grid.pNormalsX[e] = encode(k, gx);
        grid.pNormalsY[e] = encode(k, gy);
        grid.pNormalsZ[e] = encode(k, gz);
    }
}

void writeSurfaceIndicesBlockIds(const DensityGrid& grid, const SurfaceIndex* surfaceIndices,
                                 const std::uint8_t* blockIds, int count) {
    for (int i = 0; i < count; ++i) {
        const SurfaceCell cell = decodeSurfaceIndex(surfaceIndices[i]);
        grid.pBlockIds[cellIndex(cell.x, cell.y, cell.z, grid.depth, grid.height)] = blockIds[i];
    }
}

void writeSurfaceIndicesColors(const DensityGrid& grid, const SurfaceIndex* surfaceIndices,
                               const std::uint32_t* pColors, int count) {
    OSTREM_ASSERT(grid.pColors != nullptr, kFile, 506);
    OSTREM_ASSERT(pColors != nullptr, kFile, 507);
    for (int i = 0; i < count; ++i) {
        const SurfaceCell cell = decodeSurfaceIndex(surfaceIndices[i]);
        grid.pColors[cellIndex(cell.x, cell.y, cell.z, grid.depth, grid.height)] = pColors[i];
    }
}

} // namespace Ostrem
