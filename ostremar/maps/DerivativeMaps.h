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
void lerpFloatsConstWeightD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float t, ValsGrads2d out,
                            bool accumulate);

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

} // namespace Ostrem
