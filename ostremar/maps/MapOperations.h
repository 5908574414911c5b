// Element-wise single-precision arithmetic on 2D float maps (natives.MapOperations,
// values only).
//
// Contract, for every kernel: each map must be readable (and, when written,
// writable) at every element (i, j) of the shape, addressed with its own
// stride; nothing is checked. rows <= 0 or width <= 0 reads and writes
// nothing. Every operation rounds to float once, in the order stated, with no
// fused multiply-add. `accumulate` adds the result to the output's previous
// element instead of storing it. Outputs may be the same memory as inputs or
// overlap them: overlapping calls give ascending element-wise results (see
// MapTraversal.h).
#pragma once

#include "maps/MapTraversal.h"

#include <cstdint>

namespace Ostrem {

// In place on one map; blocks of 16 on the flat path.
void mapFloatsAdd(MapShape shape, FloatMap2d map, float c);                    // x = c + x
void mapFloatsMul(MapShape shape, FloatMap2d map, float c);                    // x = c * x
void mapFloatsMadd(MapShape shape, FloatMap2d map, float scale, float offset); // x = (scale * x) + offset
void mapFloatsNegate(MapShape shape, FloatMap2d map);                          // sign bit inverted, no arithmetic
// Stores value's bit pattern: one fill when dense, one fill per row when only
// elemStride is 1, element by element otherwise (any elemStride, 0 included).
void fillFloats(MapShape shape, StridedFloatMap2d map, float value);

// dst = src + dst and dst = dst - src over element-strided maps.
void addFloats(MapShape shape, StridedFloatMap2d dst, StridedFloatMap2d src);
void subFloats(MapShape shape, StridedFloatMap2d dst, StridedFloatMap2d src);
// out = a * b.
void mulFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate);
// out = a / b: exact division element by element; the vector blocks multiply by
// the refined reciprocal estimate of b (last-bit differences; a zero, denormal
// or infinite b gives NaN there).
void divFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate);
// out = ((b - a) * t) + a with a weight map, or with a constant weight.
void lerpFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d t, FloatMap2d out, bool accumulate);
void lerpFloatsConstWeight(MapShape shape, FloatMap2d a, FloatMap2d b, float t, FloatMap2d out, bool accumulate);

// Minimum and maximum; the vector blocks and the element loops use different
// comparison forms, which decide NaN and signed-zero results.
void minFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate);
void maxFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate);
void mapFloatsMinConst(MapShape shape, FloatMap2d map, float c);
void mapFloatsMaxConst(MapShape shape, FloatMap2d map, float c);
// Below lo gives lo, otherwise min(x, hi); lo and hi are not reordered.
void mapFloatsClampConst(MapShape shape, FloatMap2d map, float lo, float hi);
// Quadratic polynomial smooth minimum and maximum with blend width k.
void sminFloats(MapShape shape, FloatMap2d a, FloatMap2d b, float k, FloatMap2d out, bool accumulate);
void smaxFloats(MapShape shape, FloatMap2d a, FloatMap2d b, float k, FloatMap2d out, bool accumulate);

// In place: x = f(inScale * x + inOffset) * outScale + outOffset (+ the ramp
// i * rowSlope + j * colSlope for cosine and sine, element by element).
// Vector blocks of 4 use SLEEF's 1-ulp routines, elements the C library's.
void mapFloatsCosine(MapShape shape, FloatMap2d map, float rowSlope, float colSlope, AffineParams affine);
void mapFloatsSine(MapShape shape, FloatMap2d map, float rowSlope, float colSlope, AffineParams affine);
void mapFloatsExp(MapShape shape, FloatMap2d map, AffineParams affine);

// out = assignType 0: y, 1: x + y, 2: x * y, with y = P(inScale * x + inOffset)
// * outScale + outOffset and P the power. Fixed exponents use square roots
// and product chains (PowerMaps.h), every other exponent powf. Another
// assignType is reported (not fatal) and nothing is written.
void powFloats(MapShape shape, FloatMap2d in, FloatMap2d out, std::int8_t assignType, float power, AffineParams affine);

} // namespace Ostrem
