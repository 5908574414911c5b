// The fixed-exponent power kernels powFloatsFixed<E>: square roots for 0.25,
// 0.5 and 0.75, fixed product chains for 1 to 10, 16, 32, 64, 128 and 256; no
// power function is called. Each instance writes out from in exactly as
// powFloats does for its exponent (the affine form, assignType, the block
// sizes of its branch) and touches no other memory. The derivative power maps
// use the 0.25, 0.5 and 0.75 instances for their value channel.
#pragma once

#include "maps/MapTraversal.h"

#include <cstdint>

namespace Ostrem {

enum class FixedPower {
    Quarter,
    Half,
    ThreeQuarters,
    One,
    Two,
    Three,
    Four,
    Five,
    Six,
    Seven,
    Eight,
    Nine,
    Ten,
    Sixteen,
    ThirtyTwo,
    SixtyFour,
    OneHundredTwentyEight,
    TwoHundredFiftySix,
};

// Text of the report for an assignType other than 0, 1 or 2.
inline constexpr const char* kAssignTypeUnrecognized = "\"'assignType' unrecognized\"";

// An assignType other than 0, 1 or 2 is reported with the kernel's line and
// nothing is written, also for an empty shape.
template <FixedPower E>
void powFloatsFixed(MapShape shape, FloatMap2d in, FloatMap2d out, std::int8_t assignType, AffineParams affine);

// Every other exponent: powf per element, a 4-lane powf in the blocks.
void powFloatsGeneral(MapShape shape, FloatMap2d in, FloatMap2d out, std::int8_t assignType, float power,
                      AffineParams affine);

// Which kernel powFloats takes for an exponent: a FixedPower, or none for
// the general path (NaN, |power| >= 2^31 and every exponent not in the table).
struct PowerDispatch {
    bool fixed;
    FixedPower kernel;
};
PowerDispatch dispatchPower(float power);

} // namespace Ostrem
