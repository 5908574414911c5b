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
    T flatFraction;         // modeB
    T levelsPerAmplitude;   // modeA / amplitude
    T amplitudePerLevel;    // amplitude / modeA
    T rampFactor;           // 1 / (1 - modeB)
    T offsetMinusAmplitude;
    T offsetPlusAmplitude;

    static ShapeParams make(T amplitude, T offset, T modeA, T modeB) {
        return ShapeParams{amplitude,          offset,          modeB,           modeA / amplitude,
                           amplitude / modeA,  T(1) / (T(1) - modeB), offset - amplitude, amplitude + offset};
    }
};

// Terrace of t = (x + amplitude) * modeA / amplitude: the level k = trunc(t)
// plus the ramp s of its fraction r (0 on the flat part, r < modeB). The
// select keeps a modeB >= 1 (infinite or negative ramp factor) from reaching
// the result. Returns k + s; rampWeight receives the slope factor of the
// level, 1 / (1 - modeB) on a ramp (r >= modeB) and 0 on a flat.
template <class V, class T> inline V terraceLevel(V x, const ShapeParams<T>& p, V& rampWeight) {
    V t = (x + splatLane<V>(p.amplitude)) * splatLane<V>(p.levelsPerAmplitude);
    V k = truncateThroughInt(t);
    V r = t - k;
    V flat = splatLane<V>(p.flatFraction);
    V zero = splatLane<V>(0);
    V s = selectGreaterEqual(r, flat, (r - flat) * splatLane<V>(p.rampFactor), zero);
    rampWeight = selectGreaterEqual(r, flat, splatLane<V>(p.rampFactor), zero);
    return k + s;
}

// 2D: a = amplitude * n; the offset is added after shaping.
template <NoiseMode M, class V, class T> inline V shapeOffsetAfter(V a, const ShapeParams<T>& p) {
    if constexpr (M == NoiseMode::Billow) {
        return splatLane<V>(2) * absLane(a) + splatLane<V>(p.offsetMinusAmplitude);
    } else if constexpr (M == NoiseMode::Ridged) {
        return splatLane<V>(p.offsetPlusAmplitude) - splatLane<V>(2) * absLane(a);
    } else if constexpr (M == NoiseMode::Terrace) {
        V weight;
        V level = terraceLevel(a, p, weight);
        return level * splatLane<V>(p.amplitudePerLevel) + splatLane<V>(p.offsetMinusAmplitude);
    } else {
        return a + splatLane<V>(p.offset);
    }
}

// Derivative factor of the 2D shapings for billow and ridged: +-2 by the sign
// of a, taken from a >= 0 so that -0.0 at lattice points counts as positive
// and NaN as negative.
template <NoiseMode M, class V> inline V shapeDerivative(V a, V derivative) {
    V zero = splatLane<V>(0);
    V two = splatLane<V>(2);
    if constexpr (M == NoiseMode::Billow) return two * selectGreaterEqual(a, zero, derivative, zero - derivative);
    else if constexpr (M == NoiseMode::Ridged) return two * selectGreaterEqual(a, zero, zero - derivative, derivative);
    else return derivative;
}

// 3D: v = amplitude * n + offset; the offset is inside the shaping.
template <NoiseMode M, class V, class T> inline V shapeOffsetInside(V v, const ShapeParams<T>& p) {
    if constexpr (M == NoiseMode::Billow) {
        return splatLane<V>(2) * absLane(v) - splatLane<V>(p.amplitude);
    } else if constexpr (M == NoiseMode::Ridged) {
        return splatLane<V>(p.amplitude) - splatLane<V>(2) * absLane(v);
    } else if constexpr (M == NoiseMode::Terrace) {
        V weight;
        V level = terraceLevel(v, p, weight);
        return level * splatLane<V>(p.amplitudePerLevel) - splatLane<V>(p.amplitude);
    } else {
        return v;
    }
}

} // namespace Ostrem
