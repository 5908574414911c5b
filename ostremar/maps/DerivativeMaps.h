// Derivative twins of the float-map kernels (natives.MapOperations, ...D):
// each works on ValsGrads2d triples (a value channel with its derivatives
// along i and along j, one stride per triple) and writes its value twin's
// value together with the derivatives of that value.
//
// Contract, for every kernel: as MapOperations.h, channel by channel; nothing
// is checked. Per element all input channels are read before the output
// channels are written, in the order v, dx, dy. A constant argument counts as
// a value with zero derivatives. `accumulate` adds each channel's result to
// that channel's previous element. Flat when every stride equals the width;
// the 4-lane blocks run only when each written channel is disjoint from the
// other written channels and from every input channel.
#pragma once

#include "maps/MapTraversal.h"

#include <cstdint>

namespace Ostrem {

// r = a * b, r' = (a' * b) + (a * b').
void mulFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate);
// r = a / b, r' = ((b * a') - (a * b')) * (1 / (b * b)) by exact divisions in the
// element loops; the blocks multiply by refined reciprocal estimates of b and
// of b * b (last-bit differences; a zero, denormal or infinite divisor gives NaN).
void divFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate);
// r = ((b - a) * t) + a, r' = ((a' * (1 - t)) + (b' * t)) + (t' * (b - a)); with
// accumulate the element loops group r' + out' as ((b' * t) + (t' * d)) + ((a' * s) + out').
void lerpFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d t, ValsGrads2d out, bool accumulate);
// r = ((b - a) * t) + a, r' = (a' * (1 - t)) + (b' * t).
void lerpFloatsConstWeightD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float t, ValsGrads2d out, bool accumulate);

// The value of the selected operand with its derivatives. Blocks (flat,
// without accumulate only): min a.v < b.v ? a : b, max a.v > b.v ? a : b.
// Element loops: min value b.v < a.v ? b.v : a.v, derivatives of b where
// b.v <= a.v, else of a; max value b.v > a.v ? b.v : a.v, derivatives of a
// where a.v > b.v, else of b.
void minFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate);
void maxFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate);
// In place: the value as mapFloatsMinConst / mapFloatsMaxConst; the
// derivatives become 0 where the constant supplied the value.
void mapFloatsMinConstD(MapShape shape, ValsGrads2d map, float c);
void mapFloatsMaxConstD(MapShape shape, ValsGrads2d map, float c);
// In place, element by element: the value as mapFloatsClampConst's element
// form; the derivatives are kept where lo <= v <= hi and become 0 elsewhere.
void mapFloatsClampConstD(MapShape shape, ValsGrads2d map, float lo, float hi);
// The smooth minimum and maximum with the chain rule through the blend weight
// (blocks on the flat path without accumulate only).
void sminFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float k, ValsGrads2d out, bool accumulate);
void smaxFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float k, ValsGrads2d out, bool accumulate);

// In place, through the affine unary form, by the chain rule (S = inScale *
// outScale). Cosine and sine: without a ramp (both slopes 0 or NaN) d becomes
// f'(u) * S * d; with one, always element by element, the argument is
// w = (i * rowSlope + v) + j * colSlope and dx becomes (dx + rowSlope) *
// f'(u) * S, dy likewise with colSlope. Blocks use SLEEF's 1-ulp routines,
// single elements one sincosf (cosine, sine) or expf.
void mapFloatsCosineD(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, AffineParams affine);
void mapFloatsSineD(MapShape shape, ValsGrads2d map, float rowSlope, float colSlope, AffineParams affine);
// d becomes exp(u) * d * S.
void mapValsGrads2dExp(MapShape shape, ValsGrads2d map, AffineParams affine);
// |u| (sign bit cleared) and d becomes s * S * d, s = +1 for u >= 0 (also -0)
// and -1 for u < 0 or NaN; element by element.
void mapValsGrads2dAbs(MapShape shape, ValsGrads2d map, AffineParams affine);

// out = assignType 0: (y, gx, gy), 1: (x + y, gx + dx, gy + dy), 2: (x * y,
// x * gx + dx * y, x * gy + dy * y), with y = P(u) * outScale + outOffset and
// g = F(u) * S * d, P = u^power, F = power * u^(power - 1). powFloats's exponent
// dispatch; square-root exponents write powFloats's value bit for bit. Where
// the general path's u^(power - 1) * u is not finite the value is
// powf(u, power), and power 0 has zero derivatives. Another assignType is
// reported (not fatal) and nothing is written, also for an empty shape.
void powFloatsD(MapShape shape, ValsGrads2d in, ValsGrads2d out, std::int8_t assignType, float power,
                AffineParams affine);

} // namespace Ostrem
