// The fixed-exponent power kernels powFloatsFixed<E>: square roots for 0.25,
// 0.5 and 0.75, fixed product chains for 1 to 10, 16, 32, 64, 128 and 256; no
// power function is called. Each instance writes out from in exactly as
// powFloats does for its exponent (the affine form, assignType, the block
// sizes of its branch) and touches no other memory.
//
// The product chains (FixedChain) and the per-element value steps (PowerOp)
// are here so that the derivative power maps form their square-root value
// channel with the same arithmetic, element by element, in one pass that
// reads value and derivatives before writing (a separate values-only pass
// would overwrite inputs that share memory with the outputs).
#pragma once

#include "maps/MapTraversal.h"

#include <cmath>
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

namespace PowerSteps {

inline float root(float u) { return std::sqrt(u); }
inline Float4 root(Float4 u) { return sqrt(u); }

template <class T> T squaredTimes(T u, int times) {
    for (int k = 0; k < times; ++k) u = u * u;
    return u;
}

} // namespace PowerSteps

// The product chains; at most eight multiplications, no power function.
template <FixedPower E> struct FixedChain {
    template <class T> T operator()(T u) const {
        using PowerSteps::root;
        using PowerSteps::squaredTimes;
        if constexpr (E == FixedPower::Quarter) {
            return root(root(u));
        } else if constexpr (E == FixedPower::Half) {
            return root(u);
        } else if constexpr (E == FixedPower::ThreeQuarters) {
            const T s = root(u);
            return root(s) * s;
        } else if constexpr (E == FixedPower::One) {
            return u;
        } else if constexpr (E == FixedPower::Two) {
            return u * u;
        } else if constexpr (E == FixedPower::Three) {
            return (u * u) * u;
        } else if constexpr (E == FixedPower::Four) {
            const T q = u * u;
            return q * q;
        } else if constexpr (E == FixedPower::Five) {
            const T q = u * u;
            return (q * q) * u;
        } else if constexpr (E == FixedPower::Six) {
            const T c = (u * u) * u;
            return c * c;
        } else if constexpr (E == FixedPower::Seven) {
            const T c = (u * u) * u;
            return (c * c) * u;
        } else if constexpr (E == FixedPower::Eight) {
            const T q = u * u;
            const T r = q * q;
            return r * r;
        } else if constexpr (E == FixedPower::Nine) {
            const T c = (u * u) * u;
            return (c * c) * c;
        } else if constexpr (E == FixedPower::Ten) {
            const T q = u * u;
            const T r = q * q;
            return (r * r) * q;
        } else if constexpr (E == FixedPower::Sixteen) {
            return squaredTimes(u, 4);
        } else if constexpr (E == FixedPower::ThirtyTwo) {
            return squaredTimes(u, 5);
        } else if constexpr (E == FixedPower::SixtyFour) {
            return squaredTimes(u, 6);
        } else if constexpr (E == FixedPower::OneHundredTwentyEight) {
            return squaredTimes(u, 7);
        } else {
            static_assert(E == FixedPower::TwoHundredFiftySix);
            return squaredTimes(u, 8);
        }
    }
};

// y = P(u) with u = inScale * x + inOffset and y = P(u) * outScale + outOffset
// in the affine branch; then assignType 0: y, 1: x + y, 2: x * y.
template <class Power, bool Affine, int Assign> struct PowerOp {
    Power power;
    AffineParams p;

    template <class T> T base(T x) const {
        if constexpr (Affine)
            return lanes<T>(p.inScale) * x + lanes<T>(p.inOffset);
        else
            return x;
    }
    template <class T> T output(T power) const {
        if constexpr (Affine)
            return power * lanes<T>(p.outScale) + lanes<T>(p.outOffset);
        else
            return power;
    }
    template <class T> static T assigned(T x, T y) {
        if constexpr (Assign == 1)
            return x + y;
        else if constexpr (Assign == 2)
            return x * y;
        else
            return y;
    }
    template <class T> T apply(T x) const { return assigned(x, output(power(base(x)))); }
    float scalar(float x) const { return apply(x); }
    Float4 vector(Float4 x) const { return apply(x); }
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
