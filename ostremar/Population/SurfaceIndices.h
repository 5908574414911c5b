// Surface-cell lists of natives.VoxelOperations: a float field written into a
// grid's densities, the list of cells at the corners of every 2 x 2 x 2 block
// across which the field changes sign, and per-cell writers of normals,
// block ids and colours through such a list.
//
// A SurfaceIndex packs a cell as y | z << 5 | x << 10, so lists address grids
// of width <= 64, height <= 32 and depth <= 32 only. The gather asserts that
// limit; the writers trust their lists (every index inside the grid) and index
// the grid densely, so their grids have normal, block-id and colour strides
// equal to height. Per-cell arrays hold `count` elements, the field
// (width * depth - 1) * valuesStride + height floats, the output list
// `capacity` entries. Nothing else is checked; counts <= 0 write nothing.
#pragma once

#include "DensityGrid.h"

#include <cstdint>

namespace Ostrem {

using SurfaceIndex = std::uint16_t;

inline constexpr SurfaceIndex surfaceIndex(int x, int y, int z) { return SurfaceIndex(y | z << 5 | x << 10); }

struct SurfaceCell {
    int x, y, z;
};
inline constexpr SurfaceCell decodeSurfaceIndex(SurfaceIndex v) { return {v >> 10, v & 31, (v >> 5) & 31}; }

// Density pass, then gather pass. Every cell gets the density of
// valueScale * value and the normal (0, 32767, 0) (densities and normals at
// their own strides; value of cell (x, y, z) at (x * depth + z) *
// valuesStride + y). Then every block of cells x - 1..x, z - 1..z, y..y + 1
// whose raw values lie on both sides (a value is inside when it is >= 0, so
// NaN is outside) adds its cells not yet listed, in the order (x - 1, z - 1),
// (x - 1, z), (x, z - 1), (x, z), y before y + 1. Returns the list length, or
// -1 as soon as one more index would pass capacity (a negative capacity
// counts as 0); the indices listed until then stay written.
int gatherSurfaceIndices(const DensityGrid& grid, const float* values, int valuesStride, float valueScale,
                         SurfaceIndex* surfaceIndices, int capacity);

// Normal of listed cell i from gradient i: -g / |g|, each component the low
// 16 bits of trunc(k * g * 32767 + 65536.5), k = -1 / sqrt(gy^2 + gx^2 + gz^2).
// A zero gradient writes (0, 0, 0).
void writeSurfaceIndicesGradients(const DensityGrid& grid, const SurfaceIndex* surfaceIndices, const float* gradientsX,
                                  const float* gradientsY, const float* gradientsZ, int count);

void writeSurfaceIndicesBlockIds(const DensityGrid& grid, const SurfaceIndex* surfaceIndices,
                                 const std::uint8_t* blockIds, int count);

// Asserts that the grid has colours, then that pColors is given.
void writeSurfaceIndicesColors(const DensityGrid& grid, const SurfaceIndex* surfaceIndices,
                               const std::uint32_t* pColors, int count);

} // namespace Ostrem
