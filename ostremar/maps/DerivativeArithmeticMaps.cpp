// Derivative products, quotients and interpolations: the product rule, the
// quotient rule and the interpolation rule on ValsGrads2d triples; the value
// channel is the value kernel's operation (ValueOps.h).
#include "maps/DerivativeMaps.h"
#include "maps/ValueOps.h"

namespace Ostrem {

namespace {

using namespace ValueOps;

constexpr int kBlock = 4;

struct MulD {
    template <class T> static T rule(T a, T da, T b, T db) { return da * b + a * db; }
    template <class T> static Triple<T> apply(Triple<T> a, Triple<T> b) {
        return {compute<T>(Mul{}, a.v, b.v), rule(a.v, a.dx, b.v, b.dx), rule(a.v, a.dy, b.v, b.dy)};
    }
    Triple<float> scalar(Triple<float> a, Triple<float> b) const { return apply(a, b); }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b) const { return apply(a, b); }
};

// Element loops: two IEEE divisions, q = 1 / (b * b). Blocks: the refined
// reciprocal of b for the value and, estimated anew, of b * b.
struct DivD {
    Triple<float> scalar(Triple<float> a, Triple<float> b) const {
        const float q = 1.0f / (b.v * b.v);
        return {Div{}.scalar(a.v, b.v), (b.v * a.dx - a.v * b.dx) * q, (b.v * a.dy - a.v * b.dy) * q};
    }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b) const {
        const Float4 q = refinedReciprocal(b.v * b.v);
        return {Div{}.vector(a.v, b.v), (a.dx * b.v - b.dx * a.v) * q, (a.dy * b.v - b.dy * a.v) * q};
    }
};

// r' = ((a' * s) + (b' * t)) + (t' * d) with d = b - a and s = 1 - t.
struct LerpD {
    template <class T> static T rule(T da, T s, T db, T t, T dt, T d) { return (da * s + db * t) + dt * d; }
    template <class T> static Triple<T> apply(Triple<T> a, Triple<T> b, Triple<T> t) {
        const T d = b.v - a.v;
        const T s = lanes<T>(1.0f) - t.v;
        return {compute<T>(Lerp{}, a.v, b.v, t.v), rule(a.dx, s, b.dx, t.v, t.dx, d),
                rule(a.dy, s, b.dy, t.v, t.dy, d)};
    }
    Triple<float> scalar(Triple<float> a, Triple<float> b, Triple<float> t) const { return apply(a, b, t); }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b, Triple<Float4> t) const { return apply(a, b, t); }

    // The element loops add the prior derivative to a' * s first:
    // ((b' * t) + (t' * d)) + ((a' * s) + out'); the blocks add it last.
    void accumulateScalar(const ValsGrads2d& out, std::int64_t k, Triple<float> a, Triple<float> b,
                          Triple<float> t) const {
        const float d = b.v - a.v;
        const float s = 1.0f - t.v;
        storeResult<true>(out.pValues + k, Lerp{}.scalar(a.v, b.v, t.v));
        out.pValsDx[k] = (b.dx * t.v + t.dx * d) + (a.dx * s + out.pValsDx[k]);
        out.pValsDy[k] = (b.dy * t.v + t.dy * d) + (a.dy * s + out.pValsDy[k]);
    }
};

struct LerpConstWeightD {
    float t, s; // s = 1 - t, once per call

    template <class T> Triple<T> apply(Triple<T> a, Triple<T> b) const {
        const T tt = lanes<T>(t), ss = lanes<T>(s);
        return {compute<T>(LerpConstWeight{t}, a.v, b.v), a.dx * ss + b.dx * tt, a.dy * ss + b.dy * tt};
    }
    Triple<float> scalar(Triple<float> a, Triple<float> b) const { return apply(a, b); }
    Triple<Float4> vector(Triple<Float4> a, Triple<Float4> b) const { return apply(a, b); }
};

// One instance per accumulate flag, chosen once per call.
template <class Op, class... In>
void intoEither(bool accumulate, MapShape shape, ValsGrads2d out, const Op& op, In... in) {
    if (accumulate)
        mapTriplesInto<kBlock, true>(shape, out, op, in...);
    else
        mapTriplesInto<kBlock, false>(shape, out, op, in...);
}

} // namespace

void mulFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate) {
    intoEither(accumulate, shape, out, MulD{}, a, b);
}

void divFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d out, bool accumulate) {
    intoEither(accumulate, shape, out, DivD{}, a, b);
}

void lerpFloatsD(MapShape shape, ValsGrads2d a, ValsGrads2d b, ValsGrads2d t, ValsGrads2d out, bool accumulate) {
    intoEither(accumulate, shape, out, LerpD{}, a, b, t);
}

void lerpFloatsConstWeightD(MapShape shape, ValsGrads2d a, ValsGrads2d b, float t, ValsGrads2d out, bool accumulate) {
    intoEither(accumulate, shape, out, LerpConstWeightD{t, 1.0f - t}, a, b);
}

} // namespace Ostrem
