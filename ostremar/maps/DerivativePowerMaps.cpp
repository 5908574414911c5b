// Derivative power maps: powFloats's exponent dispatch, with one power per
// sample feeding the value P = u^p and the slope F = p * u^(p - 1):
//   kernels (N = 1 .. 10, 16, 32, 64, 128, 256)  w = u^(N-1) by a product
//                  chain, P = w * u, F = N * w (N = 2: u + u; N = 1: P = u, F = 1)
//   square roots (0.25, 0.5, 0.75)  P by powFloats's own chain (PowerMaps.h),
//                  so the value channel is powFloats's bit for bit; F = p * powf(u, p - 1)
//   general path   w = powf(u, p - 1), P = w * u, F = p * w
// then y = P * outScale + outOffset, g = F * S * d with S = inScale * outScale
// (y = P and g = F * d in the identity form), and by assignType
//   0: (y, gx, gy)   1: (x + y, gx + dx, gy + dy)   2: (x * y, x * gx + dx * y, ...)
// with x, dx, dy read from the input triple.
//
// The general path's P = w * u is inf * 0 at u = +-0 and u = +-inf whenever
// p < 1, and overflows for tiny u with p < 0, where u^p itself is defined and
// is what powFloats writes. Wherever w * u is not finite, P = powf(u, p)
// instead (one mask test per block); for p = 0, F = 0, the derivative of a
// constant. The slopes at u = 0 stay the true infinite ones (NaN where d = 0).
#include "maps/DerivativeMaps.h"

#include "Contracts.h"
#include "maps/PowerMaps.h"

#include <sleef.h>

#include <cmath>

namespace Ostrem {

namespace {

using enum FixedPower;

constexpr int kBlock = 4;

inline float power(float u, float p) { return powf(u, p); }
inline Float4 power(Float4 u, float p) { return Sleef_powf4_u10sse4(u.v, _mm_set1_ps(p)); }

template <FixedPower E>
constexpr int kExponent = E == One                     ? 1
                          : E == Two                   ? 2
                          : E == Three                 ? 3
                          : E == Four                  ? 4
                          : E == Five                  ? 5
                          : E == Six                   ? 6
                          : E == Seven                 ? 7
                          : E == Eight                 ? 8
                          : E == Nine                  ? 9
                          : E == Ten                   ? 10
                          : E == Sixteen               ? 16
                          : E == ThirtyTwo             ? 32
                          : E == SixtyFour             ? 64
                          : E == OneHundredTwentyEight ? 128
                                                       : 256;

// u^(N-1) for N >= 3: u^2, u^3 = u*u*u, u^4 = (u*u)*(u*u), u^5 = u^4*u,
// u^6 = u^3*u^3, u^7 = u^3*u^3*u, u^8 = u^4*u^4, u^9 = u^3*u^3*u^3; from
// N = 16 on, u^3 times every power of two from u^4 to u^(N/2).
template <FixedPower E, class T> T powerBelow(T u) {
    const T q = u * u;
    if constexpr (E == Three) {
        return q;
    } else if constexpr (E == Four) {
        return q * u;
    } else if constexpr (E == Five) {
        return q * q;
    } else if constexpr (E == Six) {
        return (q * q) * u;
    } else if constexpr (E == Seven) {
        const T c = q * u;
        return c * c;
    } else if constexpr (E == Eight) {
        const T c = q * u;
        return (c * c) * u;
    } else if constexpr (E == Nine) {
        const T f = q * q;
        return f * f;
    } else if constexpr (E == Ten) {
        const T c = q * u;
        return (c * c) * c;
    } else {
        T square = q * q; // u^4
        T product = (q * u) * square;
        for (int m = 8; m < kExponent<E>; m *= 2) {
            square = square * square;
            product = product * square;
        }
        return product;
    }
}

// P and F of a kernel exponent from one u^(N-1).
template <FixedPower E> struct KernelPower {
    template <class T> void operator()(T u, T& p, T& f) const {
        if constexpr (E == One) {
            p = u;
            f = lanes<T>(1.0f);
        } else if constexpr (E == Two) {
            p = u * u;
            f = u + u;
        } else {
            const T w = powerBelow<E>(u);
            p = w * u;
            f = lanes<T>(float(kExponent<E>)) * w;
        }
    }
};

// The square-root exponents: P by powFloats's chain, F through the power function.
template <FixedPower E> struct RootPower {
    float p, belowP; // p and p - 1
    template <class T> void operator()(T u, T& pu, T& f) const {
        pu = FixedChain<E>{}(u);
        f = lanes<T>(p) * power(u, belowP);
    }
};

template <bool ConstantPower> struct GeneralPower {
    float p, belowP; // p and p - 1, once per call
    void operator()(float u, float& pu, float& f) const {
        const float w = power(u, belowP);
        pu = w * u;
        if (!std::isfinite(pu)) pu = power(u, p);
        f = ConstantPower ? 0.0f : p * w;
    }
    void operator()(Float4 u, Float4& pu, Float4& f) const {
        const Float4 w = power(u, belowP);
        pu = w * u;
        const Mask4 finite = abs(pu) < Float4::splat(INFINITY); // false for NaN too
        if (!finite.all()) pu = select(finite, pu, power(u, p));
        f = ConstantPower ? Float4::zero() : Float4::splat(p) * w;
    }
};

template <class Power, bool Affine, int Assign> struct PowerD {
    PowerOp<Power, Affine, Assign> value; // the base, output and assignment steps of powFloats
    float s;                              // inScale * outScale

    template <class T> T slope(T f, T d) const {
        if constexpr (Affine)
            return (f * lanes<T>(s)) * d;
        else
            return f * d;
    }
    template <class T> Triple<T> apply(Triple<T> x) const {
        T pu, f;
        value.power(value.base(x.v), pu, f);
        const T y = value.output(pu);
        const T gx = slope(f, x.dx), gy = slope(f, x.dy);
        const T v = value.assigned(x.v, y);
        if constexpr (Assign == 1)
            return {v, gx + x.dx, gy + x.dy};
        else if constexpr (Assign == 2)
            return {v, x.v * gx + x.dx * y, x.v * gy + x.dy * y};
        else
            return {v, gx, gy};
    }
    Triple<float> scalar(Triple<float> x) const { return apply(x); }
    Triple<Float4> vector(Triple<Float4> x) const { return apply(x); }
};

struct CopyD {
    Triple<float> scalar(Triple<float> x) const { return x; }
};

// Report lines of the assignType check.
template <FixedPower E>
constexpr unsigned kAssignTypeLineD = E <= ThreeQuarters ? 778 + unsigned(E) : 812 + unsigned(E);
static_assert(kAssignTypeLineD<One> == 815 && kAssignTypeLineD<TwoHundredFiftySix> == 829);
static_assert(kAssignTypeLineD<Quarter> == 778 && kAssignTypeLineD<ThreeQuarters> == 780);
constexpr unsigned kGeneralAssignTypeLineD = 940;

bool assignTypeValid(std::int8_t assignType) { return assignType >= 0 && assignType <= 2; }

// The power functor for a branch; one instance per branch and assignType.
template <class Power, bool Affine, int Assign>
void run(MapShape shape, ValsGrads2d in, ValsGrads2d out, Power power, AffineParams affine) {
    const PowerD<Power, Affine, Assign> op{{power, affine}, affine.inScale * affine.outScale};
    mapTriplesInto<kBlock, false>(shape, out, op, in);
}

template <class Power>
void runEither(MapShape shape, ValsGrads2d in, ValsGrads2d out, std::int8_t assignType, bool identity, Power power,
               AffineParams affine) {
    switch (assignType + (identity ? 0 : 3)) {
    case 0:
        return run<Power, false, 0>(shape, in, out, power, affine);
    case 1:
        return run<Power, false, 1>(shape, in, out, power, affine);
    case 2:
        return run<Power, false, 2>(shape, in, out, power, affine);
    case 3:
        return run<Power, true, 0>(shape, in, out, power, affine);
    case 4:
        return run<Power, true, 1>(shape, in, out, power, affine);
    default:
        return run<Power, true, 2>(shape, in, out, power, affine);
    }
}

template <FixedPower E>
void powFloatsFixedD(MapShape shape, ValsGrads2d in, ValsGrads2d out, std::int8_t assignType, float p,
                     AffineParams affine) {
    const bool identity = affine.isIdentity();
    if (!OSTREM_CHECK_AT(assignTypeValid(assignType), kAssignTypeUnrecognized, kMapOperationsFile, kAssignTypeLineD<E>))
        return;
    if constexpr (E <= ThreeQuarters) {
        runEither(shape, in, out, assignType, identity, RootPower<E>{p, p - 1.0f}, affine);
    } else {
        // The exponent-1 identity copy: sample by sample, no blocks, no overlap test.
        if (E == One && identity && assignType == 0) return mapTriplesInto<0, false>(shape, out, CopyD{}, in);
        runEither(shape, in, out, assignType, identity, KernelPower<E>{}, affine);
    }
}

void powFloatsGeneralD(MapShape shape, ValsGrads2d in, ValsGrads2d out, std::int8_t assignType, float p,
                       AffineParams affine) {
    const bool identity = affine.isIdentity();
    if (!OSTREM_CHECK_AT(assignTypeValid(assignType), kAssignTypeUnrecognized, kMapOperationsFile,
                         kGeneralAssignTypeLineD))
        return;
    const float belowP = p - 1.0f;
    if (p == 0.0f)
        runEither(shape, in, out, assignType, identity, GeneralPower<true>{p, belowP}, affine);
    else
        runEither(shape, in, out, assignType, identity, GeneralPower<false>{p, belowP}, affine);
}

} // namespace

void powFloatsD(MapShape shape, ValsGrads2d in, ValsGrads2d out, std::int8_t assignType, float power,
                AffineParams affine) {
    const PowerDispatch dispatch = dispatchPower(power);
    if (!dispatch.fixed) return powFloatsGeneralD(shape, in, out, assignType, power, affine);
    switch (dispatch.kernel) {
    case Quarter:
        return powFloatsFixedD<Quarter>(shape, in, out, assignType, power, affine);
    case Half:
        return powFloatsFixedD<Half>(shape, in, out, assignType, power, affine);
    case ThreeQuarters:
        return powFloatsFixedD<ThreeQuarters>(shape, in, out, assignType, power, affine);
    case One:
        // x^1 written over itself changes nothing (the strides are not compared).
        if (in.pValues == out.pValues && in.pValsDx == out.pValsDx && in.pValsDy == out.pValsDy && assignType == 0 &&
            affine.isIdentity())
            return;
        return powFloatsFixedD<One>(shape, in, out, assignType, power, affine);
    case Two:
        return powFloatsFixedD<Two>(shape, in, out, assignType, power, affine);
    case Three:
        return powFloatsFixedD<Three>(shape, in, out, assignType, power, affine);
    case Four:
        return powFloatsFixedD<Four>(shape, in, out, assignType, power, affine);
    case Five:
        return powFloatsFixedD<Five>(shape, in, out, assignType, power, affine);
    case Six:
        return powFloatsFixedD<Six>(shape, in, out, assignType, power, affine);
    case Seven:
        return powFloatsFixedD<Seven>(shape, in, out, assignType, power, affine);
    case Eight:
        return powFloatsFixedD<Eight>(shape, in, out, assignType, power, affine);
    case Nine:
        return powFloatsFixedD<Nine>(shape, in, out, assignType, power, affine);
    case Ten:
        return powFloatsFixedD<Ten>(shape, in, out, assignType, power, affine);
    case Sixteen:
        return powFloatsFixedD<Sixteen>(shape, in, out, assignType, power, affine);
    case ThirtyTwo:
        return powFloatsFixedD<ThirtyTwo>(shape, in, out, assignType, power, affine);
    case SixtyFour:
        return powFloatsFixedD<SixtyFour>(shape, in, out, assignType, power, affine);
    case OneHundredTwentyEight:
        return powFloatsFixedD<OneHundredTwentyEight>(shape, in, out, assignType, power, affine);
    case TwoHundredFiftySix:
        return powFloatsFixedD<TwoHundredFiftySix>(shape, in, out, assignType, power, affine);
    }
}

} // namespace Ostrem
