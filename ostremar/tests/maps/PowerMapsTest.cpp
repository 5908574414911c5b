// Exponent dispatch of the power maps.
#include "maps/PowerMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Ostrem;

// The table pairs the quarter, half and three-quarter powers, the integers 1 to 10 and the powers
// of two from 16 to 256 with their kernels. Each exponent is exact in float, so the dispatch can
// be held to exact matches with no tolerance.
TEST(PowerDispatch, TableExponentsTakeTheirKernels) {
    const struct {
        float power;
        FixedPower kernel;
    } cases[] = {
        {0.25f, FixedPower::Quarter},
        {0.5f, FixedPower::Half},
        {0.75f, FixedPower::ThreeQuarters},
        {1, FixedPower::One},
        {2, FixedPower::Two},
        {3, FixedPower::Three},
        {4, FixedPower::Four},
        {5, FixedPower::Five},
        {6, FixedPower::Six},
        {7, FixedPower::Seven},
        {8, FixedPower::Eight},
        {9, FixedPower::Nine},
        {10, FixedPower::Ten},
        {16, FixedPower::Sixteen},
        {32, FixedPower::ThirtyTwo},
        {64, FixedPower::SixtyFour},
        {128, FixedPower::OneHundredTwentyEight},
        {256, FixedPower::TwoHundredFiftySix},
    };
    for (const auto& c : cases) {
        const PowerDispatch d = dispatchPower(c.power);
        // The flag and the kernel are checked apart, so a right kernel with the flag unset still
        // fails. A failed row doesn't stop the later ones.
        EXPECT_TRUE(d.fixed) << c.power;
        EXPECT_EQ(int(d.kernel), int(c.kernel)) << c.power;
    }
}

// NaN and |p| >= 2^31 are tested before any integer conversion (which would
// be undefined for them); under UBSan a wrong order shows here.
TEST(PowerDispatch, EveryOtherExponentTakesTheGeneralPath) {
    const float inf = std::numeric_limits<float>::infinity();
    // Most finite values sit next to a table entry or share its integer part. nextafter(2.0f,
    // 0.0f) is about 1.9999999 and truncates to 1, so a dispatch that didn't compare the integer
    // back with p would pick One. The neighbours of 2^31 towards zero, ±2147483520, do fit in 32
    // bits and must still be rejected.
    const float general[] = {0.0f,
                             -0.0f,
                             -1,
                             -2,
                             -0.5f,
                             11,
                             12,
                             15,
                             17,
                             31,
                             33,
                             63,
                             65,
                             127,
                             129,
                             255,
                             257,
                             512,
                             2.5f,
                             std::nextafter(0.5f, 1.0f),
                             std::nextafter(0.25f, 0.0f),
                             std::nextafter(1.0f, 2.0f),
                             std::nextafter(2.0f, 0.0f),
                             std::nanf(""),
                             -std::nanf(""),
                             inf,
                             -inf,
                             0x1p31f,
                             -0x1p31f,
                             0x1p40f,
                             std::nextafter(0x1p31f, 0.0f),
                             std::nextafter(-0x1p31f, 0.0f),
                             1e-30f};
    // Only the flag is tested, as these exponents have no expected kernel.
    for (float p : general) EXPECT_FALSE(dispatchPower(p).fixed) << p;
}

} // namespace
