// Cosine, sine and exponential maps in place, through the affine unary form,
// and for cosine and sine an optional linear ramp i * rowSlope + j * colSlope
// added after the affine output (not scaled by outScale).
//
// Vector blocks use SLEEF's 1-ulp 4-lane routines (the SSE4 builds, so that
// the bits do not depend on the host's dispatch); single elements use the C
// library's cosf, sinf, expf. The two may differ in the last bit.
#include "maps/MapOperations.h"

#include <sleef.h>

#include <cmath>

namespace Ostrem {

namespace {

struct Cosine {
    static float scalar(float x) { return cosf(x); }
    static Float4 vector(Float4 x) { return Sleef_cosf4_u10sse4(x.v); }
};

struct Sine {
    static float scalar(float x) { return sinf(x); }
    static Float4 vector(Float4 x) { return Sleef_sinf4_u10sse4(x.v); }
};

struct Exponential {
    static float scalar(float x) { return expf(x); }
    static Float4 vector(Float4 x) { return Sleef_expf4_u10sse4(x.v); }
};

template <class F> struct Plain {
    float scalar(float x) const { return F::scalar(x); }
    Float4 vector(Float4 x) const { return F::vector(x); }
};

template <class F> struct Affine {
    AffineParams p;
    float scalar(float x) const { return F::scalar(p.inScale * x + p.inOffset) * p.outScale + p.outOffset; }
    Float4 vector(Float4 x) const {
        const Float4 u = Float4::splat(p.inScale) * x + Float4::splat(p.inOffset);
        return F::vector(u) * Float4::splat(p.outScale) + Float4::splat(p.outOffset);
    }
};

// A slope counts as zero when it equals 0 or is NaN.
bool isZeroSlope(float slope) { return slope == 0.0f || std::isnan(slope); }

template <class F> void mapFunction(MapShape shape, FloatMap2d map, AffineParams affine) {
    if (affine.isIdentity())
        mapInPlace<4>(shape, map, Plain<F>{});
    else
        mapInPlace<4>(shape, map, Affine<F>{affine});
}

// Always element by element; the row term is formed once per row.
template <class F>
void mapFunctionWithRamp(MapShape shape, FloatMap2d map, float rowSlope, float colSlope, AffineParams affine) {
    if (shape.empty()) return;
    const bool identity = affine.isIdentity();
    for (std::int32_t i = 0; i < shape.rows; ++i) {
        const float rowTerm = float(i) * rowSlope;
        float* p = map.row(i);
        if (identity) {
            for (std::int32_t j = 0; j < shape.width; ++j) p[j] = (F::scalar(p[j]) + rowTerm) + float(j) * colSlope;
        } else {
            for (std::int32_t j = 0; j < shape.width; ++j) {
                const float y = F::scalar(affine.inScale * p[j] + affine.inOffset) * affine.outScale + affine.outOffset;
                p[j] = y + (float(j) * colSlope + rowTerm);
            }
        }
    }
}

template <class F>
void mapTrigonometric(MapShape shape, FloatMap2d map, float rowSlope, float colSlope, AffineParams affine) {
    if (isZeroSlope(rowSlope) && isZeroSlope(colSlope))
        mapFunction<F>(shape, map, affine);
    else
        mapFunctionWithRamp<F>(shape, map, rowSlope, colSlope, affine);
}

} // namespace

void mapFloatsCosine(MapShape shape, FloatMap2d map, float rowSlope, float colSlope, AffineParams affine) {
    mapTrigonometric<Cosine>(shape, map, rowSlope, colSlope, affine);
}

void mapFloatsSine(MapShape shape, FloatMap2d map, float rowSlope, float colSlope, AffineParams affine) {
    mapTrigonometric<Sine>(shape, map, rowSlope, colSlope, affine);
}

void mapFloatsExp(MapShape shape, FloatMap2d map, AffineParams affine) { mapFunction<Exponential>(shape, map, affine); }

} // namespace Ostrem
