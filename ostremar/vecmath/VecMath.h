// Four-lane single-precision SIMD value types (SSE4.1) and the shared lane
// constant tables. One value per SSE register; lane 0 is the lowest address.
//
//   Float4    4 x float
//   Float3    4 x float, lane 3 kept 0 by its users
//   Int4      4 x int32
//   Mask4     4 x 32-bit lane masks (all ones or zero)
//   Float4x4  four Float4 rows
//
// Lane arithmetic is inline; operator*(float, Float4), lengthSquared and
// inverseTranspose are out of line (VecMath.cpp).
#pragma once

#include <cstdint>
#include <smmintrin.h>

namespace Ostrem {

using V4f = float __attribute__((vector_size(16)));
using V4i = std::int32_t __attribute__((vector_size(16)));

struct Mask4;
struct Int4;

struct alignas(16) Float4 {
    __m128 v;

    Float4() = default;
    constexpr Float4(__m128 m) : v(m) {}
    constexpr Float4(float x, float y, float z, float w) : v(V4f{x, y, z, w}) {}

    static Float4 splat(float s) { return _mm_set1_ps(s); }
    static Float4 zero() { return _mm_setzero_ps(); }
    static Float4 load(const float* p) { return _mm_load_ps(p); }
    static Float4 loadu(const float* p) { return _mm_loadu_ps(p); }
    void store(float* p) const { _mm_store_ps(p, v); }
    void storeu(float* p) const { _mm_storeu_ps(p, v); }

    float x() const { return _mm_cvtss_f32(v); }
    float y() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
    float z() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))); }
    float w() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
    float operator[](int i) const { return V4f(v)[i]; }

    template <int i> Float4 broadcast() const { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i)); }
};

struct alignas(16) Float3 {
    __m128 v;

    Float3() = default;
    constexpr Float3(__m128 m) : v(m) {}
    constexpr Float3(float x, float y, float z) : v(V4f{x, y, z, 0.0f}) {}
    explicit Float3(Float4 f) : v(f.v) {}
    Float4 asFloat4() const { return v; }

    static Float3 zero() { return _mm_setzero_ps(); }
    static Float3 load(const float* p) { return _mm_load_ps(p); }

    float x() const { return _mm_cvtss_f32(v); }
    float y() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
    float z() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))); }
    float operator[](int i) const { return V4f(v)[i]; }
};

struct alignas(16) Int4 {
    __m128i v;

    Int4() = default;
    constexpr Int4(__m128i m) : v(m) {}
    constexpr Int4(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w) : v(__m128i(V4i{x, y, z, w})) {}

    static Int4 splat(std::int32_t s) { return _mm_set1_epi32(s); }
    static Int4 zero() { return _mm_setzero_si128(); }
    static Int4 load(const std::int32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
    static Int4 loadu(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    void store(std::int32_t* p) const { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
    void storeu(void* p) const { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    std::int32_t operator[](int i) const { return V4i(v)[i]; }
};

struct alignas(16) Mask4 {
    __m128 v;

    Mask4() = default;
    constexpr Mask4(__m128 m) : v(m) {}
    constexpr Mask4(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t w)
        : v(__m128(V4i{std::int32_t(x), std::int32_t(y), std::int32_t(z), std::int32_t(w)})) {}

    // Bit i set when lane i is true.
    int bits() const { return _mm_movemask_ps(v); }
    bool any() const { return bits() != 0; }
    bool all() const { return bits() == 0xF; }
    bool none() const { return bits() == 0; }
    __m128i asInt() const { return _mm_castps_si128(v); }
};

struct alignas(16) Float4x4 {
    Float4 row[4];
};

// ---- Float4 lane arithmetic ----
inline Float4 operator+(Float4 a, Float4 b) { return _mm_add_ps(a.v, b.v); }
inline Float4 operator-(Float4 a, Float4 b) { return _mm_sub_ps(a.v, b.v); }
inline Float4 operator*(Float4 a, Float4 b) { return _mm_mul_ps(a.v, b.v); }
inline Float4 operator/(Float4 a, Float4 b) { return _mm_div_ps(a.v, b.v); }
inline Float4 operator-(Float4 a) { return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f)); }
inline Float4& operator+=(Float4& a, Float4 b) { return a = a + b; }
inline Float4& operator-=(Float4& a, Float4 b) { return a = a - b; }
inline Float4& operator*=(Float4& a, Float4 b) { return a = a * b; }
inline Float4& operator/=(Float4& a, Float4 b) { return a = a / b; }
inline Float4 operator*(Float4 a, float s) { return _mm_mul_ps(a.v, _mm_set1_ps(s)); }
Float4 operator*(float s, Float4 v);

// SSE min/max: the second operand is returned when either is NaN or both are zero.
inline Float4 min(Float4 a, Float4 b) { return _mm_min_ps(a.v, b.v); }
inline Float4 max(Float4 a, Float4 b) { return _mm_max_ps(a.v, b.v); }
inline Float4 abs(Float4 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v); }
inline Float4 sqrt(Float4 a) { return _mm_sqrt_ps(a.v); }
inline Float4 rcpEstimate(Float4 a) { return _mm_rcp_ps(a.v); }
inline Float4 rsqrtEstimate(Float4 a) { return _mm_rsqrt_ps(a.v); }
inline Float4 floor(Float4 a) { return _mm_floor_ps(a.v); }
inline Float4 ceil(Float4 a) { return _mm_ceil_ps(a.v); }
inline Float4 roundNearest(Float4 a) { return _mm_round_ps(a.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline Float4 truncate(Float4 a) { return _mm_round_ps(a.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }

inline Mask4 operator<(Float4 a, Float4 b) { return _mm_cmplt_ps(a.v, b.v); }
inline Mask4 operator<=(Float4 a, Float4 b) { return _mm_cmple_ps(a.v, b.v); }
inline Mask4 operator>(Float4 a, Float4 b) { return _mm_cmpgt_ps(a.v, b.v); }
inline Mask4 operator>=(Float4 a, Float4 b) { return _mm_cmpge_ps(a.v, b.v); }
inline Mask4 operator==(Float4 a, Float4 b) { return _mm_cmpeq_ps(a.v, b.v); }
inline Mask4 operator!=(Float4 a, Float4 b) { return _mm_cmpneq_ps(a.v, b.v); }
inline Mask4 isNaN(Float4 a) { return _mm_cmpunord_ps(a.v, a.v); }

// (m ? a : b) per lane, bit-wise.
inline Float4 select(Mask4 m, Float4 a, Float4 b) { return _mm_blendv_ps(b.v, a.v, m.v); }
inline Float4 operator&(Float4 a, Mask4 m) { return _mm_and_ps(a.v, m.v); }
inline Float4 andNot(Mask4 m, Float4 a) { return _mm_andnot_ps(m.v, a.v); }
inline Float4 bitAnd(Float4 a, Float4 b) { return _mm_and_ps(a.v, b.v); }
inline Float4 bitOr(Float4 a, Float4 b) { return _mm_or_ps(a.v, b.v); }
inline Float4 bitXor(Float4 a, Float4 b) { return _mm_xor_ps(a.v, b.v); }

// Horizontal sum of all four lanes, in every lane (two pairwise adds).
inline Float4 horizontalSum(Float4 a) {
    __m128 s = _mm_hadd_ps(a.v, a.v);
    return _mm_hadd_ps(s, s);
}
Float4 lengthSquared(Float4 v);
Float4x4 inverseTranspose(const Float4x4& m);

// ---- Float3 ----
inline Float3 operator+(Float3 a, Float3 b) { return _mm_add_ps(a.v, b.v); }
inline Float3 operator-(Float3 a, Float3 b) { return _mm_sub_ps(a.v, b.v); }
inline Float3 operator*(Float3 a, Float3 b) { return _mm_mul_ps(a.v, b.v); }
inline Float3 operator/(Float3 a, Float3 b) { return _mm_div_ps(a.v, b.v); }
inline Float3 operator-(Float3 a) { return _mm_xor_ps(a.v, V4f{-0.0f, -0.0f, -0.0f, 0.0f}); }
inline Float3& operator+=(Float3& a, Float3 b) { return a = a + b; }
inline Float3& operator-=(Float3& a, Float3 b) { return a = a - b; }
inline Float3 min(Float3 a, Float3 b) { return _mm_min_ps(a.v, b.v); }
inline Float3 max(Float3 a, Float3 b) { return _mm_max_ps(a.v, b.v); }
inline Float3 dot(Float3 a, Float3 b) { return _mm_dp_ps(a.v, b.v, 0x7F); }
inline Float3 cross(Float3 a, Float3 b) {
    __m128 a1 = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 b1 = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 c = _mm_sub_ps(_mm_mul_ps(a.v, b1), _mm_mul_ps(a1, b.v));
    return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
}
inline Float3 select(Mask4 m, Float3 a, Float3 b) { return _mm_blendv_ps(b.v, a.v, m.v); }

// ---- Int4 ----
inline Int4 operator+(Int4 a, Int4 b) { return _mm_add_epi32(a.v, b.v); }
inline Int4 operator-(Int4 a, Int4 b) { return _mm_sub_epi32(a.v, b.v); }
inline Int4 operator*(Int4 a, Int4 b) { return _mm_mullo_epi32(a.v, b.v); }
inline Int4 operator&(Int4 a, Int4 b) { return _mm_and_si128(a.v, b.v); }
inline Int4 operator|(Int4 a, Int4 b) { return _mm_or_si128(a.v, b.v); }
inline Int4 operator^(Int4 a, Int4 b) { return _mm_xor_si128(a.v, b.v); }
template <int n> Int4 shiftLeft(Int4 a) { return _mm_slli_epi32(a.v, n); }
template <int n> Int4 shiftRightLogical(Int4 a) { return _mm_srli_epi32(a.v, n); }
template <int n> Int4 shiftRightArithmetic(Int4 a) { return _mm_srai_epi32(a.v, n); }
inline Int4 min(Int4 a, Int4 b) { return _mm_min_epi32(a.v, b.v); }
inline Int4 max(Int4 a, Int4 b) { return _mm_max_epi32(a.v, b.v); }
inline Mask4 operator==(Int4 a, Int4 b) { return _mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v)); }
inline Mask4 operator>(Int4 a, Int4 b) { return _mm_castsi128_ps(_mm_cmpgt_epi32(a.v, b.v)); }
inline Mask4 operator<(Int4 a, Int4 b) { return _mm_castsi128_ps(_mm_cmplt_epi32(a.v, b.v)); }
inline Int4 select(Mask4 m, Int4 a, Int4 b) {
    return _mm_castps_si128(_mm_blendv_ps(_mm_castsi128_ps(b.v), _mm_castsi128_ps(a.v), m.v));
}

// Conversions: truncating (cvtt) as C does, and the bit-wise reinterpretations.
inline Int4 truncateToInt(Float4 a) { return _mm_cvttps_epi32(a.v); }
inline Int4 roundToInt(Float4 a) { return _mm_cvtps_epi32(a.v); }
inline Float4 toFloat(Int4 a) { return _mm_cvtepi32_ps(a.v); }
inline Int4 bitsOf(Float4 a) { return _mm_castps_si128(a.v); }
inline Float4 floatFromBits(Int4 a) { return _mm_castsi128_ps(a.v); }

// ---- Mask4 ----
inline Mask4 operator&(Mask4 a, Mask4 b) { return _mm_and_ps(a.v, b.v); }
inline Mask4 operator|(Mask4 a, Mask4 b) { return _mm_or_ps(a.v, b.v); }
inline Mask4 operator^(Mask4 a, Mask4 b) { return _mm_xor_ps(a.v, b.v); }
inline Mask4 andNot(Mask4 a, Mask4 b) { return _mm_andnot_ps(a.v, b.v); } // ~a & b
inline Mask4 maskFromInt(Int4 a) { return _mm_castsi128_ps(a.v); }

// ---- Named shuffles and inserts ----
// (a[i0], a[i1], b[i2], b[i3]): one shufps.
template <int i0, int i1, int i2, int i3> inline Float4 shuffle(Float4 a, Float4 b) {
    static_assert(i0 >= 0 && i0 < 4 && i1 >= 0 && i1 < 4 && i2 >= 0 && i2 < 4 && i3 >= 0 && i3 < 4);
    return _mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(i3, i2, i1, i0));
}
// (v[i0], v[i1], v[i2], v[i3]).
template <int i0, int i1, int i2, int i3> inline Float4 shuffle(Float4 v) { return shuffle<i0, i1, i2, i3>(v, v); }
// v with lane 3 replaced: by s, by lane 0 of w, or by the bits of a word.
inline Float4 withLane3(Float4 v, float s) { return _mm_insert_ps(v.v, _mm_set_ss(s), 0x30); }
inline Float4 withLane3(Float4 v, Float4 w) { return _mm_insert_ps(v.v, w.v, 0x30); }
inline Float4 withLane3Bits(Float4 v, std::uint32_t word) {
    return _mm_insert_ps(v.v, _mm_castsi128_ps(_mm_cvtsi32_si128(int(word))), 0x30);
}

// Two double lanes: the compiler's own vector type, which the SSE2 double
// intrinsics take, with its built-in + - * (__m128d without its may_alias
// attribute, so that it can be a template argument).
using Double2 = double __attribute__((vector_size(16)));

// ---- Lane constant families: bit i of the index stands for lane i ----
inline constexpr std::uint32_t laneAllOnes = 0xFFFFFFFFu;

namespace detail {
constexpr float laneBit(int k, int i) { return (k >> i) & 1 ? 1.0f : 0.0f; }
constexpr std::uint32_t maskBit(int k, int i) { return (k >> i) & 1 ? laneAllOnes : 0u; }
} // namespace detail

alignas(16) inline constexpr Float4 Float4Lanes[16] = {
#define OSTREM_F4(k) Float4(detail::laneBit(k, 0), detail::laneBit(k, 1), detail::laneBit(k, 2), detail::laneBit(k, 3))
    OSTREM_F4(0),  OSTREM_F4(1),  OSTREM_F4(2),  OSTREM_F4(3),  OSTREM_F4(4),  OSTREM_F4(5),
    OSTREM_F4(6),  OSTREM_F4(7),  OSTREM_F4(8),  OSTREM_F4(9),  OSTREM_F4(10), OSTREM_F4(11),
    OSTREM_F4(12), OSTREM_F4(13), OSTREM_F4(14), OSTREM_F4(15),
#undef OSTREM_F4
};
alignas(16) inline constexpr Mask4 Mask4Lanes[16] = {
#define OSTREM_M4(k) Mask4(detail::maskBit(k, 0), detail::maskBit(k, 1), detail::maskBit(k, 2), detail::maskBit(k, 3))
    OSTREM_M4(0),  OSTREM_M4(1),  OSTREM_M4(2),  OSTREM_M4(3),  OSTREM_M4(4),  OSTREM_M4(5),
    OSTREM_M4(6),  OSTREM_M4(7),  OSTREM_M4(8),  OSTREM_M4(9),  OSTREM_M4(10), OSTREM_M4(11),
    OSTREM_M4(12), OSTREM_M4(13), OSTREM_M4(14), OSTREM_M4(15),
#undef OSTREM_M4
};
alignas(16) inline constexpr Float3 Float3Lanes[8] = {
#define OSTREM_F3(k) Float3(detail::laneBit(k, 0), detail::laneBit(k, 1), detail::laneBit(k, 2))
    OSTREM_F3(0), OSTREM_F3(1), OSTREM_F3(2), OSTREM_F3(3), OSTREM_F3(4), OSTREM_F3(5), OSTREM_F3(6), OSTREM_F3(7),
#undef OSTREM_F3
};
alignas(16) inline constexpr Int4 Int4Lanes[16] = {
#define OSTREM_I4(k) Int4((k)&1, ((k) >> 1) & 1, ((k) >> 2) & 1, ((k) >> 3) & 1)
    OSTREM_I4(0),  OSTREM_I4(1),  OSTREM_I4(2),  OSTREM_I4(3),  OSTREM_I4(4),  OSTREM_I4(5),
    OSTREM_I4(6),  OSTREM_I4(7),  OSTREM_I4(8),  OSTREM_I4(9),  OSTREM_I4(10), OSTREM_I4(11),
    OSTREM_I4(12), OSTREM_I4(13), OSTREM_I4(14), OSTREM_I4(15),
#undef OSTREM_I4
};

static_assert(alignof(Float4) == 16 && alignof(Float3) == 16 && alignof(Int4) == 16 && alignof(Mask4) == 16,
              "the lane tables are 16-byte aligned through their element types");

// The lane families hold what their names say: entry k has lane i set
// exactly when bit i of k is (Float3Lanes: lanes 0-2 only, lane 3 zero).
// Checked where the compiler reads vector lanes in constant expressions
// (GCC; clang does not).
#if defined(__GNUC__) && !defined(__clang__)
namespace detail {
constexpr float floatLane(__m128 v, int i) { return V4f(v)[i]; }
constexpr std::int32_t intLane(__m128i v, int i) { return V4i(v)[i]; }
constexpr bool laneFamiliesHold() {
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < 4; ++i) {
            const bool set = (k >> i) & 1;
            if (floatLane(Float4Lanes[k].v, i) != (set ? 1.0f : 0.0f)) return false;
            if (std::uint32_t(V4i(Mask4Lanes[k].v)[i]) != (set ? laneAllOnes : 0u)) return false;
            if (intLane(Int4Lanes[k].v, i) != (set ? 1 : 0)) return false;
            if (k < 8 && floatLane(Float3Lanes[k].v, i) != (i < 3 && set ? 1.0f : 0.0f)) return false;
        }
    return true;
}
} // namespace detail
static_assert(detail::laneFamiliesHold());
#endif

// Unit-cell corners in the isosurface kernels' numbering: 0-3 around y = 0
// (through +x, then +z), 4-7 the same points at y = 1.
alignas(16) inline constexpr Float4 CubeCorners[8] = {
    Float4(0, 0, 0, 0), Float4(1, 0, 0, 0), Float4(1, 0, 1, 0), Float4(0, 0, 1, 0),
    Float4(0, 1, 0, 0), Float4(1, 1, 0, 0), Float4(1, 1, 1, 0), Float4(0, 1, 1, 0),
};
#if defined(__GNUC__) && !defined(__clang__)
static_assert([] {
    // Around the bottom face through +x then +z, then the same points at y = 1.
    constexpr float expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                      {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 4; ++i)
            if (detail::floatLane(CubeCorners[c].v, i) != (i < 3 ? expected[c][i] : 0.0f)) return false;
    return true;
}());
#endif

} // namespace Ostrem
