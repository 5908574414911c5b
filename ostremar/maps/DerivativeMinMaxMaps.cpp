// Derivative minimum, maximum, clamp and smooth maps on ValsGrads2d triples.
//
// A selection takes the derivatives of whichever operand (or constant, whose
// derivatives are 0) supplied the value; the value is the value kernel's
// selection for the same path (ValueOps.h), and the derivative selection
// uses the same comparison form wherever that form decides NaN. The element
// loops of the two-map selections are used with accumulate too, added to
// the output. The smooth maps apply the chain rule through the blend weight:
//   h' = 0.5 * invK * (b' - a') (smin) or 0.5 * invK * (a' - b') (smax) where
//        0 < h < 1, else 0;
//   smin r' = b' + h * (a' - b') + h' * (d + k * (2h - 1)),
//   smax r' = b' + h * (a' - b') - h' * (k * (2h - 1) - d), with d = a - b,
// left to right, the same in blocks and loops.
#include "maps/DerivativeMaps.h"
#include "maps/ValueOps.h"

namespace Ostrem {

namespace {

using namespace ValueOps;

constexpr int kBlock = 4;

// The value comes from the selection without accumulate, also when the
// result is accumulated.
struct MinD {
    Triple<float> scalar(Triple<float> a, Triple<float> b) const {
        const bool fromB = b.v <= a.v; // NaN: a
        return {Min<false>{}.scalar(a.v, b.v), fromB ? b.dx : a.dx, fromB ? b.dy : a.dy};
    }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b) const {
        const Mask4 fromA = a.v < b.v; // NaN: b
        return {Min<false>{}.vector(a.v, b.v), select(fromA, a.dx, b.dx), select(fromA, a.dy, b.dy)};
    }
};

struct MaxD {
    Triple<float> scalar(Triple<float> a, Triple<float> b) const {
        const bool fromA = a.v > b.v; // NaN: b's derivatives with a's value
        return {Max<false>{}.scalar(a.v, b.v), fromA ? a.dx : b.dx, fromA ? a.dy : b.dy};
    }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b) const {
        const Mask4 fromA = a.v > b.v;
        return {Max<false>{}.vector(a.v, b.v), select(fromA, a.dx, b.dx), select(fromA, a.dy, b.dy)};
    }
};

// Blocks: v < c keeps (a NaN becomes c, derivatives 0); loops: c <= v zeroes
// (a NaN stays, derivatives kept).
struct MinConstantD {
    float c;
    Triple<float> scalar(Triple<float> x) const {
        const bool constant = c <= x.v;
        return {MinConstant{c}.scalar(x.v), constant ? 0.0f : x.dx, constant ? 0.0f : x.dy};
    }
    Triple<Float4> vector(Triple<Float4> x) const {
        const Mask4 keep = x.v < Float4::splat(c);
        return {MinConstant{c}.vector(x.v), x.dx & keep, x.dy & keep};
    }
};

// v > c keeps on both paths (a NaN becomes c, derivatives 0).
struct MaxConstantD {
    float c;
    Triple<float> scalar(Triple<float> x) const {
        const bool keep = x.v > c;
        return {MaxConstant{c}.scalar(x.v), keep ? x.dx : 0.0f, keep ? x.dy : 0.0f};
    }
    Triple<Float4> vector(Triple<Float4> x) const {
        const Mask4 keep = x.v > Float4::splat(c);
        return {MaxConstant{c}.vector(x.v), x.dx & keep, x.dy & keep};
    }
};

// Both bounds inclusive for the derivatives; with lo > hi none are kept.
struct ClampD {
    float lo, hi;
    Triple<float> scalar(Triple<float> x) const {
        const bool keep = lo <= x.v && x.v <= hi;
        return {Clamp{lo, hi}.scalar(x.v), keep ? x.dx : 0.0f, keep ? x.dy : 0.0f};
    }
};

template <bool Maximum> struct SmoothD {
    Smooth<Maximum> value;
    float halfInvK; // 0.5 * invK, the first product of h', once per call

    template <class T> Triple<T> apply(Triple<T> a, Triple<T> b) const {
        using S = Smooth<Maximum>;
        const T k = lanes<T>(value.k);
        const T h = S::clampWeight(value.weight(a.v, b.v));
        const T d = a.v - b.v;
        const T bend = k * (lanes<T>(2.0f) * h - lanes<T>(1.0f));
        const T factor = Maximum ? bend - d : d + bend;
        const auto channel = [&](T da, T db) {
            const T hp = inside(h, lanes<T>(halfInvK) * (Maximum ? da - db : db - da));
            const T along = db + h * (da - db);
            if constexpr (Maximum)
                return along - hp * factor;
            else
                return along + hp * factor;
        };
        return {S::blend(a.v, b.v, h, k), channel(a.dx, b.dx), channel(a.dy, b.dy)};
    }
    // h' where 0 < h < 1, else 0 (also for a NaN h).
    static float inside(float h, float hp) { return 0.0f < h && h < 1.0f ? hp : 0.0f; }
    static Float4 inside(Float4 h, Float4 hp) { return hp & ((Float4::zero() < h) & (h < Float4::splat(1.0f))); }

    Triple<float> scalar(Triple<float> a, Triple<float> b) const { return apply(a, b); }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b) const { return apply(a, b); }
};

// Blocks only without accumulate.
template <class Op>
void selectInto(bool accumulate, MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, const Op& op) {
    if (accumulate)
        mapTriplesInto<0, true>(shape, out, op, a, b);
    else
        mapTriplesInto<kBlock, false>(shape, out, op, a, b);
}

template <bool Maximum>
void smoothInto(MapShape shape, ValsGrads2d a, ValsGrads2d b, float k, ValsGrads2d out, bool accumulate) {
    const float invK = 1.0f / k; // k is not tested: 0 gives an infinite invK
    selectInto(accumulate, shape, a, b, out, SmoothD<Maximum>{{k, invK}, 0.5f * invK});
}

} // namespace

void minFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate) {
    selectInto(accumulate, shape, a, b, out, MinD{});
}

void maxFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate) {
    selectInto(accumulate, shape, a, b, out, MaxD{});
}

void mapFloatsMinConstD(MapShape shape, ValsGrads2d map, float c) {
    mapTripleInPlace<kBlock>(shape, map, MinConstantD{c});
}

void mapFloatsMaxConstD(MapShape shape, ValsGrads2d map, float c) {
    mapTripleInPlace<kBlock>(shape, map, MaxConstantD{c});
}

void mapFloatsClampConstD(MapShape shape, ValsGrads2d map, float lo, float hi) {
    mapTripleInPlace<0>(shape, map, ClampD{lo, hi});
}

void sminFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float k, ValsGrads2d out, bool accumulate) {
    smoothInto<false>(shape, a, b, k, out, accumulate);
}

void smaxFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float k, ValsGrads2d out, bool accumulate) {
    smoothInto<true>(shape, a, b, k, out, accumulate);
}

} // namespace Ostrem
