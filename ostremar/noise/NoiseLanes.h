// Lane helpers shared by the noise fills: one spelling of each operation for
// a scalar sample (float or double), for four float samples (Float4) and for
// two double samples (Double2, the compiler's own 2 x double vector that the SSE2
// intrinsics take, with its built-in + - *), so a kernel body is written once
// and used by the vector loop and its tail.
#pragma once

#include "noise/PerlinNoise.h"
#include "vecmath/VecMath.h"

#include <cmath>
#include <type_traits>
#include <cstdint>

namespace Ostrem {

template <class V> struct LaneOf { using Scalar = V; };
template <> struct LaneOf<Float4> { using Scalar = float; };
template <> struct LaneOf<Double2> { using Scalar = double; };

template <class V> inline V splatLane(typename LaneOf<V>::Scalar s) {
    if constexpr (std::is_same_v<V, Float4>)
        return Float4::splat(s);
    else if constexpr (std::is_same_v<V, Double2>)
        return _mm_set1_pd(s);
    else
        return s;
}

inline float absLane(float a) { return std::fabs(a); }
inline double absLane(double a) { return std::fabs(a); }
inline Float4 absLane(Float4 a) { return abs(a); }
inline Double2 absLane(Double2 a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }

// (a >= b ? yes : no); a NaN compares false.
inline float selectGreaterEqual(float a, float b, float yes, float no) { return a >= b ? yes : no; }
inline double selectGreaterEqual(double a, double b, double yes, double no) { return a >= b ? yes : no; }
inline Float4 selectGreaterEqual(Float4 a, Float4 b, Float4 yes, Float4 no) { return select(a >= b, yes, no); }
inline Double2 selectGreaterEqual(Double2 a, Double2 b, Double2 yes, Double2 no) {
    return _mm_blendv_pd(no, yes, _mm_cmpge_pd(a, b));
}

// Truncation toward zero through int32 and back (INT32_MIN for NaN and
// out-of-range values, as the hardware conversion gives).
inline float truncateThroughInt(float a) { return float(truncateToInt32(a)); }
inline double truncateThroughInt(double a) { return double(truncateToInt32(a)); }
inline Float4 truncateThroughInt(Float4 a) { return toFloat(truncateToInt(a)); }
inline Double2 truncateThroughInt(Double2 a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }

inline Double2 fade(Double2 t) {
    return ((_mm_set1_pd(6.0) * t - _mm_set1_pd(15.0)) * t + _mm_set1_pd(10.0)) * t * (t * t);
}
inline Double2 fadeDerivative(Double2 t) {
    Double2 a = t * (t - _mm_set1_pd(1.0));
    return _mm_set1_pd(30.0) * (a * a);
}

// Sample indices first .. first + lanes - 1 as the lane type.
template <class V> inline V sampleIndexLane(std::int32_t first) {
    if constexpr (std::is_same_v<V, Float4>)
        return toFloat(Int4::splat(first) + Int4(0, 1, 2, 3));
    else if constexpr (std::is_same_v<V, Double2>)
        return _mm_set_pd(double(first + 1), double(first));
    else
        return V(first);
}

// Store or accumulate one result: double results are rounded to float first,
// and accumulation adds in float.
template <bool Accumulate> inline void putLane(float* p, float v) {
    if constexpr (Accumulate)
        *p = *p + v;
    else
        *p = v;
}
template <bool Accumulate> inline void putLane(float* p, double v) { putLane<Accumulate>(p, float(v)); }
template <bool Accumulate> inline void putLane(float* p, Float4 v) {
    if constexpr (Accumulate)
        (Float4::loadu(p) + v).storeu(p);
    else
        v.storeu(p);
}
template <bool Accumulate> inline void putLane(float* p, Double2 v) {
    __m128 f = _mm_cvtpd_ps(v); // two floats in the low half
    // 8-byte moves that need no alignment (the floats are only 4-aligned)
    if constexpr (Accumulate) f = _mm_add_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), f);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(f));
}

} // namespace Ostrem
