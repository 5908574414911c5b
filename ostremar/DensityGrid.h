// The native record describing one block of voxel cells: addresses of the
// Java side's per-cell arrays, three extents and four column strides.
// Cell (x, y, z) of an array with column stride s lies at (x*depth + z)*s + y:
// y is contiguous, z the middle axis, x the outermost.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ostrem {

struct DensityGrid {
    std::int16_t* pDensities;
    std::int16_t* pNormalsX;
    std::int16_t* pNormalsY;
    std::int16_t* pNormalsZ;
    std::uint8_t* pBlockIds;
    std::uint32_t* pColors; // may be null: the grid has no colours
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;
    std::int32_t densitiesStride;
    std::int32_t normalsStride; // shared by the three normal arrays
    std::int32_t blockIdsStride;
    std::int32_t colorsStride;
};

// Element index of cell (x, y, z) in an array of the given column stride.
// 64-bit, so that large grids are never addressed wrongly.
inline std::ptrdiff_t cellIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t depth,
                                std::int32_t stride) {
    return (std::ptrdiff_t(x) * depth + z) * std::ptrdiff_t(stride) + y;
}

} // namespace Ostrem
