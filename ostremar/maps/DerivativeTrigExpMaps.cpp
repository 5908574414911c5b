// Derivative cosine, sine, exponential and absolute value of a triple in
// place, through the affine unary form, by the chain rule:
//   without a ramp  d becomes f'(u) * S * d, with S = inScale * outScale
//   with a ramp     w = (ri + v) + float(j) * colSlope is the argument, and
//                   each derivative takes its own slope first:
//                   dx becomes (dx + rowSlope) * f'(u) * S, dy likewise
//   exponential     d becomes e * d * S
//   absolute value  d becomes s * S * d, s = +1 for u >= 0 (also -0), else -1
// (without S in the identity form), left to right. Single elements take sine
// and cosine from one sincosf; the blocks use SLEEF's 1-ulp 4-lane routines,
// as the value maps do (TrigExpMaps.cpp).
#include "maps/DerivativeMaps.h"

#include <sleef.h>

#include <cmath>

namespace Ostrem {

namespace {

constexpr int kBlock = 4;

// f and f' at u.
struct Cosine {
    static void at(float u, float& f, float& slope) {
        float s, c;
        sincosf(u, &s, &c);
        f = c;
        slope = -s;
    }
    static void at(Float4 u, Float4& f, Float4& slope) {
        f = Sleef_cosf4_u10sse4(u.v);
        slope = -Float4(Sleef_sinf4_u10sse4(u.v));
    }
};

struct Sine {
    static void at(float u, float& f, float& slope) { sincosf(u, &f, &slope); }
    static void at(Float4 u, Float4& f, Float4& slope) {
        f = Sleef_sinf4_u10sse4(u.v);
        slope = Sleef_cosf4_u10sse4(u.v);
    }
};

struct Exponential {
    static float at(float u) { return expf(u); }
    static Float4 at(Float4 u) { return Sleef_expf4_u10sse4(u.v); }
};

template <bool Affine> struct Form {
    AffineParams p;
    float s; // inScale * outScale

    template <class T> T base(T v) const {
        if constexpr (Affine)
            return lanes<T>(p.inScale) * v + lanes<T>(p.inOffset);
        else
            return v;
    }
    template <class T> T output(T f) const {
        if constexpr (Affine)
            return f * lanes<T>(p.outScale) + lanes<T>(p.outOffset);
        else
            return f;
    }
    // (factor * S) * d, or factor * d in the identity form.
    template <class T> T chain(T factor, T d) const {
        if constexpr (Affine)
            return (factor * lanes<T>(s)) * d;
        else
            return factor * d;
    }
    // With a ramp: (d + slope) * f' * S, or (d + slope) * f'.
    float rampChain(float sum, float slope) const {
        if constexpr (Affine)
            return (sum * slope) * s;
        else
            return sum * slope;
    }
};

template <class F, bool Affine> struct Trigonometric {
    Form<Affine> form;
    template <class T> Triple<T> apply(Triple<T> x) const {
        T f, slope;
        F::at(form.base(x.v), f, slope);
        return {form.output(f), form.chain(slope, x.dx), form.chain(slope, x.dy)};
    }
    Triple<float> scalar(Triple<float> x) const { return apply(x); }
    Triple<Float4> vector(Triple<Float4> x) const { return apply(x); }
};

template <bool Affine> struct ExponentialD {
    Form<Affine> form;
    template <class T> Triple<T> apply(Triple<T> x) const {
        const T e = Exponential::at(form.base(x.v));
        if constexpr (Affine) {
            const T s = lanes<T>(form.s);
            return {form.output(e), (e * x.dx) * s, (e * x.dy) * s};
        } else {
            return {e, e * x.dx, e * x.dy};
        }
    }
    Triple<float> scalar(Triple<float> x) const { return apply(x); }
    Triple<Float4> vector(Triple<Float4> x) const { return apply(x); }
};

// Element by element only. The sign factor times S is +-S exactly, and in the
// identity form the derivatives are kept or negated (sign flips).
template <bool Affine> struct AbsoluteD {
    Form<Affine> form;
    Triple<float> scalar(Triple<float> x) const {
        const float u = form.base(x.v);
        const bool nonNegative = u >= 0.0f; // -0 included; NaN counts as negative
        if constexpr (Affine) {
            const float signedS = nonNegative ? form.s : -form.s;
            return {form.output(std::fabs(u)), signedS * x.dx, signedS * x.dy};
        } else {
            return {std::fabs(u), nonNegative ? x.dx : -x.dx, nonNegative ? x.dy : -x.dy};
        }
    }
};

// A slope counts as zero when it equals 0 or is NaN.
bool isZeroSlope(float slope) { return slope == 0.0f || std::isnan(slope); }

// Always element by element; the row term is formed once per row.
template <class F, bool Affine>
void trigonometricWithRamp(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, Form<Affine> form) {
    if (shape.empty()) return;
    for (std::int32_t i = 0; i < shape.rows; ++i) {
        const float rowTerm = float(i) * rowSlope;
        const std::int64_t row = std::int64_t(i) * map.stride;
        for (std::int32_t j = 0; j < shape.width; ++j) {
            const Triple<float> x = loadTriple<float>(map, row + j);
            float f, slope;
            F::at(form.base((rowTerm + x.v) + float(j) * colSlope), f, slope);
            storeTriple<false>(map, row + j,
                               Triple<float>{form.output(f), form.rampChain(x.dx + rowSlope, slope),
                                             form.rampChain(x.dy + colSlope, slope)});
        }
    }
}

template <class F, bool Affine>
void trigonometricD(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, AffineParams affine) {
    const Form<Affine> form{affine, affine.inScale * affine.outScale};
    if (isZeroSlope(rowSlope) && isZeroSlope(colSlope))
        mapTripleInPlace<kBlock>(shape, map, Trigonometric<F, Affine>{form});
    else
        trigonometricWithRamp<F, Affine>(shape, map, rowSlope, colSlope, form);
}

template <class F>
void trigonometricD(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, AffineParams affine) {
    if (affine.isIdentity())
        trigonometricD<F, false>(shape, map, rowSlope, colSlope, affine);
    else
        trigonometricD<F, true>(shape, map, rowSlope, colSlope, affine);
}

template <template <bool> class Op, int Block> void unaryD(MapShape shape, ValsGrads2d map, AffineParams affine) {
    const float s = affine.inScale * affine.outScale;
    if (affine.isIdentity())
        mapTripleInPlace<Block>(shape, map, Op<false>{{affine, s}});
    else
        mapTripleInPlace<Block>(shape, map, Op<true>{{affine, s}});
}

} // namespace

void mapFloatsCosineD(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, AffineParams affine) {
    trigonometricD<Cosine>(shape, map, rowSlope, colSlope, affine);
}

void mapFloatsSineD(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, AffineParams affine) {
    trigonometricD<Sine>(shape, map, rowSlope, colSlope, affine);
}

void mapValsGrads2dExp(MapShape shape, ValsGrads2d map, AffineParams affine) {
    unaryD<ExponentialD, kBlock>(shape, map, affine);
}

void mapValsGrads2dAbs(MapShape shape, ValsGrads2d map, AffineParams affine) {
    unaryD<AbsoluteD, 0>(shape, map, affine);
}

} // namespace Ostrem
