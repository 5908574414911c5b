// Voxel synthesis from padded data: smooth densities and gap-free block ids
// for a block of W x H x D cells from block ids that carry a one-cell border.
//
// Each density is the 3 x 3 x 3 box average (rounded toward zero) of the
// padded solidity, solidDensity where a padded id is not air and 0 where it
// is; an air cell that ends up with density takes the largest id of its box,
// so that the mesher finds a material on every surface cell.
//
// Arrays use the DensityGrid cell order (x outermost, z middle, y contiguous):
// the padded ones are (W+2) x (H+2) x (D+2), the outputs W x H x D, output
// (x, y, z) centred on padded (x+1, y+1, z+1). densitiesPadded is scratch and
// overwritten. The four addresses are asserted non-null; extents are not
// checked (0 or less writes no output cell). No allocation.
#pragma once

#include <cstdint>

namespace Ostrem {

void computeBlockIdsAndDensitiesFromPadded(std::int32_t width, std::int32_t height, std::int32_t depth,
                                           std::uint16_t solidDensity, const std::uint8_t* blocksPadded,
                                           std::uint16_t* densitiesPadded, std::uint8_t* blocks,
                                           std::int16_t* densities) noexcept;

} // namespace Ostrem
