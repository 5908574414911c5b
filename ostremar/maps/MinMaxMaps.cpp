// Minimum, maximum, clamp, and the quadratic smooth minimum and maximum.
//
// Each selection is one conditional with a fixed operand order. The vector
// blocks and the element loops use different orders on purpose (callers rely
// on both), which decides NaN operands and -0 against +0; a comparison with a
// NaN is false. MINPS(a, b) is a < b ? a : b and MAXPS(a, b) is a > b ? a : b.
//
// Smooth minimum (Quilez, "smooth minimum", polynomial form):
//   h = clamp(0.5 + 0.5 * (b - a) / k, 0, 1),  r = lerp(b, a, h) - k * h * (1 - h)
// evaluated as b + h * ((a - b) - k * (1 - h)); the maximum flips the signs.
#include "maps/MapOperations.h"

namespace Ostrem {

namespace {

template <bool Accumulate> struct Min {
    float scalar(float a, float b) const {
        if constexpr (Accumulate)
            return a < b ? a : b;
        else
            return b < a ? b : a;
    }
    Float4 vector(Float4 a, Float4 b) const { return min(a, b); }  // a < b ? a : b
};

template <bool Accumulate> struct Max {
    float scalar(float a, float b) const {
        if constexpr (Accumulate)
            return a > b ? a : b;
        else
            return b > a ? b : a;
    }
    Float4 vector(Float4 a, Float4 b) const { return max(a, b); }  // a > b ? a : b
};

struct MinConstant {
    float c;
    float scalar(float x) const { return c <= x ? c : x; }
    Float4 vector(Float4 x) const { return min(x, Float4::splat(c)); }  // x < c ? x : c
};

struct MaxConstant {
    float c;
    float scalar(float x) const { return x > c ? x : c; }
    Float4 vector(Float4 x) const { return max(x, Float4::splat(c)); }  // x > c ? x : c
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

    float scalar(float a, float b) const {
        float h = weight(a, b);
        h = h >= 0.0f ? (h < 1.0f ? h : 1.0f) : 0.0f;
        return blend(a, b, h, k);
    }
    Float4 vector(Float4 a, Float4 b) const {
        Float4 h = weight(a, b);
        // h < 0 ? 0 : (1 < h ? 1 : h)
        h = select(h < Float4::zero(), Float4::zero(), min(Float4::splat(1.0f), h));
        return blend(a, b, h, Float4::splat(k));
    }
};

template <int Block, template <bool> class Op, class... Args>
void selectInto(bool accumulate, MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, Args... args) {
    if (accumulate)
        mapInto<Block, true>(shape, out, Op<true>{args...}, a, b);
    else
        mapInto<Block, false>(shape, out, Op<false>{args...}, a, b);
}

template <bool Maximum>
void smoothInto(MapShape shape, FloatMap2d a, FloatMap2d b, float k, FloatMap2d out, bool accumulate) {
    const Smooth<Maximum> op{k, 1.0f / k};  // k is not tested: 0 gives an infinite invK
    if (accumulate)
        mapInto<8, true>(shape, out, op, a, b);
    else
        mapInto<8, false>(shape, out, op, a, b);
}

} // namespace

void minFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate) {
    selectInto<16, Min>(accumulate, shape, a, b, out);
}

void maxFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate) {
    selectInto<16, Max>(accumulate, shape, a, b, out);
}

void mapFloatsMinConst(MapShape shape, FloatMap2d map, float c) { mapInPlace<16>(shape, map, MinConstant{c}); }

void mapFloatsMaxConst(MapShape shape, FloatMap2d map, float c) { mapInPlace<16>(shape, map, MaxConstant{c}); }

void mapFloatsClampConst(MapShape shape, FloatMap2d map, float lo, float hi) {
    mapInPlace<8>(shape, map, Clamp{lo, hi});
}

void sminFloats(MapShape shape, FloatMap2d a, FloatMap2d b, float k, FloatMap2d out, bool accumulate) {
    smoothInto<false>(shape, a, b, k, out, accumulate);
}

void smaxFloats(MapShape shape, FloatMap2d a, FloatMap2d b, float k, FloatMap2d out, bool accumulate) {
    smoothInto<true>(shape, a, b, k, out, accumulate);
}

} // namespace Ostrem
