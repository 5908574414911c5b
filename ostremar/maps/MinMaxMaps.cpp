// Minimum, maximum, clamp, and the quadratic smooth minimum and maximum; the
// operations and their comparison forms are in ValueOps.h.
#include "maps/MapOperations.h"
#include "maps/ValueOps.h"

namespace Ostrem {

namespace {

using namespace ValueOps;

// The accumulate flag goes into Op as well as the walk because it sets the operand order of Op's
// scalar form, which decides NaN and ties. For Min with a = NaN and b = 1, Op<true> tests a < b
// and yields 1, while Op<false> tests b < a and yields NaN.
template <int Block, template <bool> class Op, class... Args>
void selectInto(bool accumulate, MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, Args... args) {
    if (accumulate)
        mapInto<Block, true>(shape, out, Op<true>{args...}, a, b);
    else
        mapInto<Block, false>(shape, out, Op<false>{args...}, a, b);
}

// Smooth takes no accumulate parameter, so both branches share one op. With k = 0.5, invK is 2,
// and a = b = 1 gives weight 0.5 and a smooth minimum of 0.875.
template <bool Maximum>
void smoothInto(MapShape shape, FloatMap2d a, FloatMap2d b, float k, FloatMap2d out, bool accumulate) {
    const Smooth<Maximum> op{k, 1.0f / k}; // k is not tested: 0 gives an infinite invK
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

// With lo > hi, samples below lo become lo and the others hi.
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
