// The row ranges and plane choices of the oriented box and the convex prism,
// which the natives only show through the cells they write.
#include "Population/VoxelShapeOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Ostrem;

struct Selection {
    int lower1, lower2, upper1, upper2, vertical;
};

ShapeRangeY rowOf(ShapeOpConvexPoly& p, int x, int z) {
    p.rangeZ(x, 0.0f, 0.0f);
    return p.rangeY(x, z, 0.0f, 0.0f);
}

TEST(ConvexShapeRangesTest, PrismChoosesItsFourPlanesPerRow) {
    // Column (5, 4). Lower planes rank by lo + 2 / |b| (higher first), upper planes by hi - 2 / |b|
    // (lower first); a tie keeps the earlier plane; vertical planes (|b| < 0.0001) by their value.
    const struct {
        std::string what;
        std::vector<float> planes;
        Selection expected;
    } cases[] = {
        {"two lower, two upper, in rank order",
         {0, 1, 0, -2, 0, -1, 0, 20, 0, 1, 0, -3, 0, -1, 0, 18},
         {2, 0, 3, 1, -1}},
        {"one lower plane: lower2 repeats it", {0, -1, 0, 20, 0, 1, 0, -3, 0, -1, 0, 18}, {1, 1, 2, 0, -1}},
        {"no lower plane: plane 0 whatever it is", {0, -1, 0, 20, 0, -1, 0, 18}, {0, 0, 1, 0, -1}},
        {"no upper plane: plane 0", {0, 1, 0, -3}, {0, 0, 0, 0, -1}},
        {"equal ranks keep the earlier plane", {0, 1, 0, -3, 0, 1, 0, -3, 0, 1, 0, -3}, {0, 1, 0, 0, -1}},
        // lo + pad: 2 + 2 / 1 = 4 against 1 + 2 / 0.5 = 5: the flatter plane ranks higher though it cuts lower.
        {"the pad takes part in the rank", {0, 1, 0, -2, 0, 0.5f, 0, -0.5f}, {1, 0, 0, 0, -1}},
        {"nearest vertical plane, first of equals",
         {1, 0, 0, 1, -1, 0, 0, 9, 0, 0, 1, -1, 0, 0.00009f, -1, 7},
         {0, 0, 0, 0, 2}},
        {"|b| = 0.0001 is not vertical", {0, 0.0001f, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        ShapeOpConvexPoly p(0, 0, 0, 10, 30, 10, c.planes.data(), int(c.planes.size() / 4));
        rowOf(p, 5, 4);
        EXPECT_EQ(p.lower1, c.expected.lower1) << c.what;
        EXPECT_EQ(p.lower2, c.expected.lower2) << c.what;
        EXPECT_EQ(p.upper1, c.expected.upper1) << c.what;
        EXPECT_EQ(p.upper2, c.expected.upper2) << c.what;
        EXPECT_EQ(p.vertical, c.expected.vertical) << c.what;
    }
}

TEST(ConvexShapeRangesTest, PrismRowResults) {
    // y >= 3, y <= 18 and the vertical plane x <= 8.
    const float planes[] = {0, 1, 0, -3, 0, -1, 0, 18, -1, 0, 0, 8};
    ShapeOpConvexPoly p(0, 0, 0, 20, 30, 10, planes, 3);
    // 3 inside the vertical face: the inner interval shrunk by 2 at both ends.
    ShapeRangeY r = rowOf(p, 5, 4);
    EXPECT_EQ(r.outerLower, 3.0f);
    EXPECT_EQ(r.innerLower, 5.0f);
    EXPECT_EQ(r.innerUpper, 16.0f);
    EXPECT_EQ(r.outerUpper, 18.0f);
    // Within 2 of it (inside or out): collapsed to the middle.
    for (int x : {7, 10}) {
        r = rowOf(p, x, 4);
        EXPECT_EQ(r.innerLower, 10.5f) << x;
        EXPECT_EQ(r.innerUpper, 10.5f) << x;
        EXPECT_EQ(r.outerUpper, 18.0f) << x;
    }
    // Beyond 2 outside: empty.
    r = rowOf(p, 11, 4);
    EXPECT_EQ(r.outerLower, 3.0f);
    EXPECT_EQ(r.innerLower, -7.0f);
    EXPECT_EQ(r.innerUpper, -7.0f);
    EXPECT_EQ(r.outerUpper, -7.0f);
    EXPECT_TRUE(p.rowEmpty);
}

TEST(ConvexShapeRangesTest, OrientedBoxOnGridAxesGivesTheBoxBounds) {
    // Half extents (3, 4, 5) about (10.25, 12.5, 9.75), grid axes, r = 2: bandPad 2.7.
    ShapeOpOrientedBox b(Float4(3, 4, 5, 0), Float4(1, 0, 0, 0), Float4(0, 1, 0, 0), Float4(0, 0, 1, 0),
                         Float4(10.25f, 12.5f, 9.75f, 0), 2.0f);
    const ShapeRange rx = b.rangeX(0, 0);
    EXPECT_EQ(rx.lower, 7.25f);
    EXPECT_EQ(rx.upper, 13.25f);
    b.beginX(int(rx.lower));
    for (int x = 7; x <= 13; ++x) {
        const ShapeRange rz = b.rangeZ(x, 0, 0);
        EXPECT_EQ(rz.lower, 4.75f);
        EXPECT_EQ(rz.upper, 14.75f);
        b.beginZ(x, 4);
        for (int z = 4; z <= 15; ++z) {
            const ShapeRangeY r = b.rangeY(x, z, 0, 0);
            EXPECT_EQ(r.outerLower, 8.5f);
            EXPECT_EQ(r.outerUpper, 16.5f);
            // Rows at least bandPad inside the x and z faces keep the inner interval; the others are
            // evaluated whole.
            const bool deep = 3.0f - std::fabs(float(x) - 10.25f) >= 2.7f && 5.0f - std::fabs(float(z) - 9.75f) >= 2.7f;
            EXPECT_EQ(r.innerLower, deep ? 8.5f + 2.7f : 12.5f) << x << " " << z;
            EXPECT_EQ(r.innerUpper, deep ? 16.5f - 2.7f : 12.5f) << x << " " << z;
            b.stepZ();
        }
        b.stepX();
    }
}

} // namespace
