// The one float-to-int conversion of the library's kernels: the hardware
// truncation toward zero. C++'s conversion is undefined for NaN and values
// outside the int32 range; the hardware gives INT32_MIN for them, in the
// scalar and in the 4-lane form alike.
#pragma once

#include "vecmath/VecMath.h"

#include <cstdint>

namespace Ostrem {

// The empty asm keeps the compiler from folding a constant argument by C's
// rules, which leave those cases undefined.
inline std::int32_t truncateToInt32(double v) {
    __m128d x = _mm_set_sd(v);
    __asm__("" : "+x"(x));
    return _mm_cvttsd_si32(x);
}
inline std::int32_t truncateToInt32(float v) {
    __m128 x = _mm_set_ss(v);
    __asm__("" : "+x"(x));
    return _mm_cvttss_si32(x);
}
inline Int4 truncateToInt32(Float4 v) { return truncateToInt(v); }
// The same to int64 (INT64_MIN for NaN and out-of-range values).
inline std::int64_t truncateToInt64(float v) {
    __m128 x = _mm_set_ss(v);
    __asm__("" : "+x"(x));
    return _mm_cvttss_si64(x);
}

} // namespace Ostrem
