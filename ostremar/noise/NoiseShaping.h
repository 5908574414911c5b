// Shaping modes of the Perlin fills (plain, billow, ridged, terrace) and the
// per-call constants they need, formed once per call in the kernel's
// precision. The 2D fills add the offset after shaping, the 3D fills before.
#pragma once

#include "noise/NoiseLanes.h"

namespace Ostrem {

enum class NoiseMode : int { Plain = 0, Billow = 1, Ridged = 2, Terrace = 3 };

// 1, 2 and 3 select billow, ridged and terrace; every other value is plain.
inline NoiseMode noiseModeOf(int mode) { return mode >= 1 && mode <= 3 ? NoiseMode(mode) : NoiseMode::Plain; }

template <class T> struct ShapeParams {
    T amplitude;
    T offset;
    T flatFraction;       // modeB
    T levelsPerAmplitude; // modeA / amplitude
    T amplitudePerLevel;  // amplitude / modeA
    T rampFactor;         // 1 / (1 - modeB)
    T rampWidth;          // 1 - modeB, the divisor of the terrace derivatives
    T offsetMinusAmplitude;
    T offsetPlusAmplitude;

    static ShapeParams make(T amplitude, T offset, T modeA, T modeB) {
        return ShapeParams{amplitude,
                           offset,
                           modeB,
                           modeA / amplitude,
                           amplitude / modeA,
                           T(1) / (T(1) - modeB),
                           T(1) - modeB,
                           offset - amplitude,
                           amplitude + offset};
    }
};

// Terrace of t = (x + amplitude) * (modeA / amplitude): the level k = trunc(t)
// plus the ramp s = (r - modeB) * (1 / (1 - modeB)) of its fraction r = t - k
// (0 on the flat part, r < modeB). The select keeps a modeB >= 1 (infinite or
// negative ramp factor) from reaching the result. Returns k + s; fraction
// receives r, which decides ramp or flat for the derivatives.
template <class V, class T> inline V terraceLevel(V x, const ShapeParams<T>& p, V& fraction) {
    V t = (x + splatLane<V>(p.amplitude)) * splatLane<V>(p.levelsPerAmplitude);
    V k = truncateThroughInt(t);
    V r = t - k;
    V flat = splatLane<V>(p.flatFraction);
    V s = selectGreaterEqual(r, flat, (r - flat) * splatLane<V>(p.rampFactor), splatLane<V>(0));
    fraction = r;
    return k + s;
}

// 2D terrace value of level k + s: ((k + s) * (amplitude / modeA) - amplitude) + offset.
template <class V, class T> inline V terraceValue2d(V level, const ShapeParams<T>& p) {
    return (level * splatLane<V>(p.amplitudePerLevel) - splatLane<V>(p.amplitude)) + splatLane<V>(p.offset);
}

// 2D plain fill: a = amplitude * n, the offset added last, left to right:
// billow (2|a| - amplitude) + offset, ridged (amplitude - 2|a|) + offset,
// terrace ((k + s) * (amplitude / modeA) - amplitude) + offset.
template <NoiseMode M, class V, class T> inline V shapeFill2d(V a, const ShapeParams<T>& p) {
    if constexpr (M == NoiseMode::Billow) {
        return (splatLane<V>(2) * absLane(a) - splatLane<V>(p.amplitude)) + splatLane<V>(p.offset);
    } else if constexpr (M == NoiseMode::Ridged) {
        return (splatLane<V>(p.amplitude) - splatLane<V>(2) * absLane(a)) + splatLane<V>(p.offset);
    } else if constexpr (M == NoiseMode::Terrace) {
        V fraction;
        V level = terraceLevel(a, p, fraction);
        return terraceValue2d(level, p);
    } else {
        return a + splatLane<V>(p.offset);
    }
}

// 2D gradient fill values: the constant part of billow and ridged formed
// first, 2|a| + (offset - amplitude) and (amplitude + offset) - 2|a|; plain
// and terrace as in the plain fill.
template <NoiseMode M, class V, class T> inline V shapeGradFill2d(V a, const ShapeParams<T>& p) {
    if constexpr (M == NoiseMode::Billow) {
        return splatLane<V>(2) * absLane(a) + splatLane<V>(p.offsetMinusAmplitude);
    } else if constexpr (M == NoiseMode::Ridged) {
        return splatLane<V>(p.offsetPlusAmplitude) - splatLane<V>(2) * absLane(a);
    } else {
        return shapeFill2d<M>(a, p);
    }
}

// 2D derivatives of billow and ridged: the unshaped derivative D times 2 sigma
// (billow) or -2 sigma (ridged), sigma = +1 for a >= 0 and -1 otherwise, so
// that -0.0 at lattice points counts as positive and NaN as negative. A
// product rather than a negation, so that a zero D keeps the sign the
// product gives.
template <NoiseMode M, class V> inline V shapeDerivative(V a, V derivative) {
    V zero = splatLane<V>(0);
    V two = splatLane<V>(2), minusTwo = splatLane<V>(-2);
    if constexpr (M == NoiseMode::Billow)
        return selectGreaterEqual(a, zero, two, minusTwo) * derivative;
    else if constexpr (M == NoiseMode::Ridged)
        return selectGreaterEqual(a, zero, minusTwo, two) * derivative;
    else
        return derivative;
}

// 2D terrace derivative: D / (1 - modeB) on a ramp (fraction r >= modeB),
// exactly 0 on a flat.
template <class V, class T> inline V terraceDerivative(V fraction, V derivative, const ShapeParams<T>& p) {
    return selectGreaterEqual(fraction, splatLane<V>(p.flatFraction), derivative / splatLane<V>(p.rampWidth),
                              splatLane<V>(0));
}

// 3D: v = amplitude * n + offset; the offset is inside the shaping.
template <NoiseMode M, class V, class T> inline V shapeOffsetInside(V v, const ShapeParams<T>& p) {
    if constexpr (M == NoiseMode::Billow) {
        return splatLane<V>(2) * absLane(v) - splatLane<V>(p.amplitude);
    } else if constexpr (M == NoiseMode::Ridged) {
        return splatLane<V>(p.amplitude) - splatLane<V>(2) * absLane(v);
    } else if constexpr (M == NoiseMode::Terrace) {
        V fraction;
        V level = terraceLevel(v, p, fraction);
        return level * splatLane<V>(p.amplitudePerLevel) - splatLane<V>(p.amplitude);
    } else {
        return v;
    }
}

} // namespace Ostrem
