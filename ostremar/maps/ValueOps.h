// The per-element operations of the binary and selection value kernels, shared
// with their derivative twins so that a twin's value channel is the value
// kernel's own arithmetic (same operation order, same comparison forms).
//
// Each operation has the two forms the walks of MapTraversal.h call: scalar()
// for single elements and vector() for the 4-lane blocks. compute<T>(op, x...)
// picks the form that matches T.
#pragma once

#include "maps/MapTraversal.h"

#include <type_traits>

namespace Ostrem::ValueOps {

template <class T, class Op, class... X> inline T compute(const Op& op, X... x) {
    if constexpr (std::is_same_v<T, Float4>)
        return op.vector(x...);
    else
        return op.scalar(x...);
}

// One Newton step on the processor's reciprocal estimate:
// r1 = (r0 + r0) - (r0 * r0) * b.
inline Float4 refinedReciprocal(Float4 b) {
    const Float4 r0 = rcpEstimate(b);
    return (r0 + r0) - (r0 * r0) * b;
}

struct Mul {
    float scalar(float a, float b) const { return a * b; }
    Float4 vector(Float4 a, Float4 b) const { return a * b; }
};

// Exact division per element; the blocks multiply by the refined reciprocal.
struct Div {
    float scalar(float a, float b) const { return a / b; }
    Float4 vector(Float4 a, Float4 b) const { return refinedReciprocal(b) * a; }
};

struct Lerp { // ((b - a) * t) + a
    float scalar(float a, float b, float t) const { return (b - a) * t + a; }
    Float4 vector(Float4 a, Float4 b, Float4 t) const { return (b - a) * t + a; }
};

struct LerpConstWeight {
    float t;
    float scalar(float a, float b) const { return (b - a) * t + a; }
    Float4 vector(Float4 a, Float4 b) const { return (b - a) * Float4::splat(t) + a; }
};

// Each selection is one conditional with a fixed operand order. The vector
// blocks and the element loops use different orders on purpose (callers rely
// on both), which decides NaN operands and -0 against +0; a comparison with a
// NaN is false. MINPS(a, b) is a < b ? a : b and MAXPS(a, b) is a > b ? a : b.
template <bool Accumulate> struct Min {
    float scalar(float a, float b) const {
        if constexpr (Accumulate)
            return a < b ? a : b;
        else
            return b < a ? b : a;
    }
    Float4 vector(Float4 a, Float4 b) const { return min(a, b); } // a < b ? a : b
};

template <bool Accumulate> struct Max {
    float scalar(float a, float b) const {
        if constexpr (Accumulate)
            return a > b ? a : b;
        else
            return b > a ? b : a;
    }
    Float4 vector(Float4 a, Float4 b) const { return max(a, b); } // a > b ? a : b
};

struct MinConstant {
    float c;
    float scalar(float x) const { return c <= x ? c : x; }
    Float4 vector(Float4 x) const { return min(x, Float4::splat(c)); } // x < c ? x : c
};

struct MaxConstant {
    float c;
    float scalar(float x) const { return x > c ? x : c; }
    Float4 vector(Float4 x) const { return max(x, Float4::splat(c)); } // x > c ? x : c
};

struct Clamp {
    float lo, hi;
    float scalar(float x) const { return x >= lo ? (x < hi ? x : hi) : lo; }
    Float4 vector(Float4 x) const {
        const Float4 low = Float4::splat(lo);
        // x < lo ? lo : (hi < x ? hi : x)
        return select(x < low, low, min(Float4::splat(hi), x));
    }
};

// Smooth minimum (Quilez, "smooth minimum", polynomial form):
//   h = clamp(0.5 + 0.5 * (b - a) / k, 0, 1),  r = lerp(b, a, h) - k * h * (1 - h)
// evaluated as b + h * ((a - b) - k * (1 - h)); the maximum flips the signs.
template <bool Maximum> struct Smooth {
    float k, invK;

    template <class T> static T blend(T a, T b, T h, T k) {
        const T d = a - b;
        const T correction = k * (lanes<T>(1.0f) - h);
        if constexpr (Maximum)
            return b + h * (d + correction);
        else
            return b + h * (d - correction);
    }
    template <class T> T weight(T a, T b) const {
        const T spread = Maximum ? a - b : b - a;
        return lanes<T>(0.5f) + lanes<T>(0.5f) * spread * lanes<T>(invK);
    }
    static float clampWeight(float h) { return h >= 0.0f ? (h < 1.0f ? h : 1.0f) : 0.0f; }
    static Float4 clampWeight(Float4 h) {
        // h < 0 ? 0 : (1 < h ? 1 : h)
        return select(h < Float4::zero(), Float4::zero(), min(Float4::splat(1.0f), h));
    }

    float scalar(float a, float b) const { return blend(a, b, clampWeight(weight(a, b)), k); }
    Float4 vector(Float4 a, Float4 b) const { return blend(a, b, clampWeight(weight(a, b)), Float4::splat(k)); }
};

} // namespace Ostrem::ValueOps
