#include "DensityGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(DensityGridTest, CellAddressFollowsColumnMajorRule) {
    // 2 x 3 x 4 grid (width 2, height 3, depth 4).
    EXPECT_EQ(Ostrem::cellIndex(1, 2, 3, 4, 3), 23);
    EXPECT_EQ(Ostrem::cellIndex(1, 2, 3, 4, 8), 58);
    EXPECT_EQ(Ostrem::cellIndex(0, 0, 0, 4, 3), 0);
    // Large grids must not wrap in 32 bits.
    EXPECT_EQ(Ostrem::cellIndex(40000, 0, 0, 40000, 40000), 64000000000000LL);
}

} // namespace
