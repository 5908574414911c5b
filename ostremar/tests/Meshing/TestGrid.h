// A dense test grid that owns its arrays (every stride equal to the height, as
// the extractions read them).
#pragma once

#include "DensityGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ostrem::test {

// Keeps one int16 density, one int16 normal and one block id and color per cell, and hands them
// out as a DensityGrid of raw pointers. Fresh cells hold density 0 and an upward normal (0, 32767,
// 0). view() rebuilds the member grid and returns a reference to it, so a later call changes what
// an earlier reference shows, and a copied TestGrid points at the source's arrays until its own
// view() runs.
struct TestGrid {
    int width, height, depth;
    std::vector<std::int16_t> densities, nx, ny, nz;
    std::vector<std::uint8_t> ids;
    std::vector<std::uint32_t> colors;
    DensityGrid grid{};

    TestGrid(int w, int h, int d) : width(w), height(h), depth(d) {
        std::size_t n = std::size_t(w) * h * d;
        densities.assign(n, 0);
        nx.assign(n, 0);
        ny.assign(n, 32767);
        nz.assign(n, 0);
        ids.assign(n, 0);
        colors.assign(n, 0);
    }
    // y runs fastest, then z, then x: with height 3 and depth 2, cell (1, 2, 1) is (1 * 2 + 1) * 3
    // + 2 = 11.
    std::size_t at(int x, int y, int z) const { return (std::size_t(x) * depth + z) * height + y; }
    const DensityGrid& view(bool withColors = false) {
        grid = DensityGrid{densities.data(),
                           nx.data(),
                           ny.data(),
                           nz.data(),
                           ids.data(),
                           withColors ? colors.data() : nullptr,
                           width,
                           height,
                           depth,
                           height,
                           height,
                           height,
                           height};
        return grid;
    }
};

} // namespace Ostrem::test
