// Binary arithmetic and interpolation of maps: add, subtract, multiply,
// divide, interpolate with a weight map or a constant weight.
#include "maps/MapOperations.h"
#include "maps/ValueOps.h"

namespace Ostrem {

namespace {

using namespace ValueOps;

struct Add { // dst = src + dst
    float scalar(float dst, float src) const { return src + dst; }
    Float4 vector(Float4 dst, Float4 src) const { return src + dst; }
};

struct Sub { // dst = dst - src
    float scalar(float dst, float src) const { return dst - src; }
    Float4 vector(Float4 dst, Float4 src) const { return dst - src; }
};

// One instance per accumulate flag, chosen once per call.
template <int AssignBlock, int AccumulateBlock, class Op, class... In>
void mapIntoEither(bool accumulate, MapShape shape, FloatMap2d out, const Op& op, In... in) {
    if (accumulate)
        mapInto<AccumulateBlock, true>(shape, out, op, in...);
    else
        mapInto<AssignBlock, false>(shape, out, op, in...);
}

} // namespace

void addFloats(MapShape shape, StridedFloatMap2d dst, StridedFloatMap2d src) {
    updateStrided<16>(shape, dst, src, Add{});
}

void subFloats(MapShape shape, StridedFloatMap2d dst, StridedFloatMap2d src) {
    updateStrided<16>(shape, dst, src, Sub{});
}

void mulFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate) {
    mapIntoEither<16, 16>(accumulate, shape, out, Mul{}, a, b);
}

void divFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d out, bool accumulate) {
    mapIntoEither<16, 8>(accumulate, shape, out, Div{}, a, b);
}

void lerpFloats(MapShape shape, FloatMap2d a, FloatMap2d b, FloatMap2d t, FloatMap2d out, bool accumulate) {
    mapIntoEither<16, 4>(accumulate, shape, out, Lerp{}, a, b, t);
}

void lerpFloatsConstWeight(MapShape shape, FloatMap2d a, FloatMap2d b, float t, FloatMap2d out, bool accumulate) {
    mapIntoEither<16, 16>(accumulate, shape, out, LerpConstWeight{t}, a, b);
}

} // namespace Ostrem
