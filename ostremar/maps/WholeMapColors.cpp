// Whole-map material and colour writes: one colour everywhere, a checkerboard
// of two materials and two colours whose square edges are box-filtered (each
// sample the area-weighted mix over its unit square, one axis at a time), a
// colour lerped by a clamped weight map, and an HSV hue ramp with optional
// four-fold supersampling.
//
// The vector loops and their element tails share one body per kernel, written
// over float and Float4, so both give the same bits.
#include "maps/MaterialMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Ostrem {
namespace {

// ---- Lane helpers: one spelling for a float and for four ----

inline float selectLane(bool m, float a, float b) { return m ? a : b; }
inline Float4 selectLane(Mask4 m, Float4 a, Float4 b) { return select(m, a, b); }
inline float absLane(float a) { return std::fabs(a); }
inline Float4 absLane(Float4 a) { return abs(a); }

inline std::uint32_t channelLane(float sum) { return channelFromSum(sum); }
inline Int4 channelLane(Float4 sum) { return channelFromSum(sum); }

// Column indices j .. j + 3 as floats.
inline Float4 columnLanes(std::int32_t j) { return toFloat(Int4::splat(j) + Int4(0, 1, 2, 3)); }

// wrap2(x) = fmodf(x, 2), plus 2 when that is not >= 0: a phase in [0, 2).
inline float wrap2(float x) {
    float r = std::fmod(x, 2.0f);
    if (!(r >= 0.0f)) r += 2.0f;
    return r;
}
// x - 2 trunc(x / 2) is fmodf's exact remainder for every finite x (the
// halving, the product and the difference are all exact); inf and NaN give
// NaN. A zero remainder may lose its sign, which the >= 0 test ignores.
inline Float4 wrap2(Float4 x) {
    const Float4 two = Float4::splat(2.0f);
    const Float4 r = x - two * truncate(x * Float4::splat(0.5f));
    return select(r >= Float4::zero(), r, r + two);
}

// fmodf(x, 6).
inline float fmod6(float x) { return std::fmod(x, 6.0f); }
// In double lanes x - 6 trunc(x / 6) is exact for |x| < 2^52: the quotient is
// far enough from the next integer to truncate correctly, and the difference
// needs at most 24 bits. Larger finite lanes take fmodf.
inline Float4 fmod6(Float4 x) {
    const __m128d six = _mm_set1_pd(6.0);
    auto half = [&](__m128d d) {
        const __m128d q = _mm_round_pd(_mm_div_pd(d, six), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        return _mm_cvtpd_ps(_mm_sub_pd(d, _mm_mul_pd(q, six)));
    };
    Float4 r = _mm_movelh_ps(half(_mm_cvtps_pd(x.v)), half(_mm_cvtps_pd(_mm_movehl_ps(x.v, x.v))));
    const Mask4 large = abs(x) >= Float4::splat(0x1p52f);
    if (large.any()) [[unlikely]] {
        alignas(16) float lanesX[4], lanesR[4];
        x.store(lanesX);
        r.store(lanesR);
        for (int q = 0; q < 4; ++q)
            if ((large.bits() >> q) & 1) lanesR[q] = std::fmod(lanesX[q], 6.0f);
        r = Float4::load(lanesR);
    }
    return r;
}

// ---- Checkerboard ----

// The box filter's floor: the truncation, minus 1 when it lies above x.
// Positions are held to +-2^40, beyond every row and column index, so that a
// square longer than the int32 range (a tiny frequency) stays one long run.
inline std::int64_t boxFloor(float x) {
    constexpr float kLimit = 0x1p40f;
    x = std::min(std::max(x, -kLimit), kLimit);
    const std::int64_t t = truncateToInt64(x);
    return float(t) > x ? t - 1 : t;
}

// A frequency the box filter can walk: positive, with a finite square length.
// The period may still overflow: the walk adds it only after passing the
// first even crossing, which for a square that long lies beyond 2^100.
inline bool filterable(float freq) { return freq > 0.0f && std::isfinite(1.0f / freq); }

// The first even-integer phase crossing after position 0 and the odd one
// before it, along one axis.
struct Crossings {
    float size;
    float period;
    float lowStart;
    float highStart;

    Crossings(float freq, float offset) {
        size = 1.0f / freq;
        period = size + size;
        lowStart = wrap2(2.0f - offset) * size;
        if (lowStart == 0.0f) lowStart = period;
        highStart = lowStart - size;
    }
};

// Rows of a map are disjoint when the stride is at least the width either
// way; then a row may be copied from an earlier one.
inline bool rowsDisjoint(std::int32_t stride, std::int32_t width) {
    return stride >= width || stride <= -std::int64_t(width);
}

// One material row, sample by sample: lowJ picks whenLowJ.
void checkerboardMaterialRow(std::uint8_t* row, std::int32_t width, const CheckerboardPattern& p, std::uint8_t whenLowJ,
                             std::uint8_t whenHighJ) {
    const Float4 freqJ = Float4::splat(p.freqJ), offsetJ = Float4::splat(p.offsetJ), one = Float4::splat(1.0f);
    const __m128i lowBytes = _mm_set1_epi8(char(whenLowJ)), highBytes = _mm_set1_epi8(char(whenHighJ));
    std::int32_t j = 0;
    for (; j + 16 <= width; j += 16) {
        auto low = [&](std::int32_t k) { return wrap2(columnLanes(k) * freqJ + offsetJ) < one; };
        const __m128i pick = narrowMasks(low(j), low(j + 4), low(j + 8), low(j + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), _mm_blendv_epi8(highBytes, lowBytes, pick));
    }
    for (; j < width; ++j) row[j] = wrap2(float(j) * p.freqJ + p.offsetJ) < 1.0f ? whenLowJ : whenHighJ;
}

// Sample (i, j) takes materialA when lowI equals lowJ. lowJ depends on j
// alone, so with disjoint rows there are two row contents, one per lowI: the
// first row of each is computed and the later ones copy it.
void checkerboardMaterials(MapShape shape, MaterialMap2d materials, const CheckerboardPattern& p) {
    const bool copyRows = rowsDisjoint(materials.stride, shape.width);
    const std::uint8_t* written[2] = {nullptr, nullptr};
    for (std::int32_t i = 0; i < shape.rows; ++i) {
        const bool lowI = wrap2(float(i) * p.freqI + p.offsetI) < 1.0f;
        std::uint8_t* row = materials.row(i);
        if (written[lowI]) {
            std::memcpy(row, written[lowI], std::size_t(shape.width));
            continue;
        }
        checkerboardMaterialRow(row, shape.width, p, lowI ? p.materialA : p.materialB,
                                lowI ? p.materialB : p.materialA);
        if (copyRows) written[lowI] = row;
    }
}

// The channels of a word as the lanes (red, green, blue, 0).
inline Float4 channelLanes(ColorWord word) {
    return toFloat(Int4(std::int32_t((word >> 24) & 255u), std::int32_t((word >> 16) & 255u),
                        std::int32_t((word >> 8) & 255u), 0));
}

// blend(X, Y, t) with X's channels x and d = Y - X in lanes: the same
// operations as blendColors, for all three channels at once.
inline ColorWord blendLanes(Float4 x, Float4 d, float t) {
    const Int4 c = channelFromSum(d * Float4::splat(t) + x + Float4::splat(0.5f));
    // red << 24, green << 16, blue << 8 do not overlap: two horizontal sums OR them.
    const Int4 shifted = c * Int4(1 << 24, 1 << 16, 1 << 8, 0);
    __m128i sum = _mm_hadd_epi32(shifted.v, shifted.v);
    sum = _mm_hadd_epi32(sum, sum);
    return ColorWord(_mm_cvtsi128_si32(sum));
}

// One row of the box-filtered colours: runs of lowColor and highColor with a
// blended column at each square edge along j.
void boxFilteredRow(ColorWord* row, std::int64_t width, const Crossings& along, ColorWord lowColor,
                    ColorWord highColor) {
    const Float4 low = channelLanes(lowColor), high = channelLanes(highColor);
    const Float4 towardHigh = high - low, towardLow = low - high;
    float highStart = along.highStart, lowStart = along.lowStart;
    std::int64_t k = 0;
    for (;;) {
        const std::int64_t highFloor = boxFloor(highStart);
        const std::int64_t e = std::min(highFloor, width);
        if (e > k) {
            fillWords(row + k, e - k, lowColor);
            k = e;
        }
        if (k >= width) return;
        if (highFloor >= 0) {
            row[k] = blendLanes(high, towardLow, highStart - float(k)); // blend(highColor, lowColor, t)
            ++k;
        }
        const std::int64_t f = std::min(boxFloor(lowStart), width);
        if (f > k) {
            fillWords(row + k, f - k, highColor);
            k = f;
        }
        if (k >= width) return;
        row[k] = blendLanes(low, towardHigh, lowStart - float(k)); // blend(lowColor, highColor, t)
        ++k;
        highStart += along.period;
        lowStart += along.period;
    }
}

void checkerboardColors(MapShape shape, ColorMap2d colors, const CheckerboardPattern& p) {
    const float m = p.freqI > p.freqJ ? p.freqI : p.freqJ;
    if (!(1.0f / m + 1.0f / m >= 2.0f) || !filterable(p.freqI) || !filterable(p.freqJ)) {
        // Squares shorter than a sample, or a pattern the filter cannot walk:
        // channels (A - B) * 0.5 + B, rounded.
        writeAll2dColor(shape, colors, blendColors(p.colorB, p.colorA, 0.5f));
        return;
    }
    Crossings alongI(p.freqI, p.offsetI);
    const Crossings alongJ(p.freqJ, p.offsetJ);
    // A row's contents depend only on its (lowColor, highColor) pair, since the
    // walk along j is the same for every row: with disjoint rows, a row whose
    // pair was walked recently copies that row. The rows inside the squares
    // are all (colorA, colorB) or (colorB, colorA).
    struct WalkedRow {
        ColorWord lowColor = 0, highColor = 0;
        const ColorWord* row = nullptr;
    };
    WalkedRow recent[4];
    unsigned nextRecent = 0;
    const bool copyRows = rowsDisjoint(colors.stride, shape.width);
    const std::size_t rowBytes = std::size_t(shape.width) * sizeof(ColorWord);
    std::int64_t highFloorI = boxFloor(alongI.highStart), lowFloorI = boxFloor(alongI.lowStart);
    for (std::int64_t i = 0; i < shape.rows; ++i) {
        ColorWord lowColor, highColor;
        if (i < highFloorI) {
            lowColor = p.colorA;
            highColor = p.colorB;
        } else if (i == highFloorI) {
            const float t = alongI.highStart - float(i);
            lowColor = blendColors(p.colorB, p.colorA, t);
            highColor = blendColors(p.colorA, p.colorB, t);
        } else if (i < lowFloorI) {
            lowColor = p.colorB;
            highColor = p.colorA;
        } else {
            const float t = alongI.lowStart - float(lowFloorI);
            lowColor = blendColors(p.colorA, p.colorB, t);
            highColor = blendColors(p.colorB, p.colorA, t);
            alongI.lowStart += alongI.period;
            alongI.highStart += alongI.period;
            highFloorI = boxFloor(alongI.highStart);
            lowFloorI = boxFloor(alongI.lowStart);
        }
        ColorWord* row = colors.row(i);
        const WalkedRow* same = nullptr;
        for (const WalkedRow& r : recent)
            if (r.row && r.lowColor == lowColor && r.highColor == highColor) same = &r;
        if (same) {
            std::memcpy(row, same->row, rowBytes);
            continue;
        }
        boxFilteredRow(row, shape.width, alongJ, lowColor, highColor);
        if (copyRows) recent[nextRecent++ % 4] = {lowColor, highColor, row};
    }
}

// ---- Lerped colour ----

struct LerpedColor {
    float weightOffset;
    float weightScale;
    ColorChannels from;
    ColorChannels difference; // color1 - color0 per channel

    template <class V> auto operator()(V v) const {
        V t = lanes<V>(weightScale) * v + lanes<V>(weightOffset);
        t = selectLane(t >= lanes<V>(0.0f), t, lanes<V>(0.0f)); // NaN gives 0
        t = selectLane(t > lanes<V>(1.0f), lanes<V>(1.0f), t);
        auto channel = [&](float x, float d) { return channelLane(lanes<V>(d) * t + lanes<V>(x) + lanes<V>(0.5f)); };
        return packChannels(channel(from.red, difference.red), channel(from.green, difference.green),
                            channel(from.blue, difference.blue));
    }
};

// ---- HSV hue ramp ----

struct HsvColor {
    HsvHueRamp ramp;
    float hueScale;

    // The clamped triangle of one channel at hue h (in turns).
    template <int Shift, class V> static V channelRamp(V h6) {
        V x;
        if constexpr (Shift == 0)
            x = fmod6(h6);
        else
            x = fmod6(h6 + lanes<V>(float(Shift)));
        x = selectLane(x >= lanes<V>(0.0f), x, x + lanes<V>(6.0f));
        V r = absLane(x - lanes<V>(3.0f)) - lanes<V>(1.0f);
        r = selectLane(r >= lanes<V>(0.0f), r, lanes<V>(0.0f)); // NaN gives 0
        return selectLane(r > lanes<V>(1.0f), lanes<V>(1.0f), r);
    }

    // 6r^5 - 15r^4 + 10r^3, and the same divided by four for a sub-sample.
    template <class V> static V quintic(V r) {
        return ((lanes<V>(6.0f) * r - lanes<V>(15.0f)) * r + lanes<V>(10.0f)) * r * (r * r);
    }
    template <class V> static V quarterQuintic(V r) {
        return ((lanes<V>(1.5f) * r - lanes<V>(3.75f)) * r + lanes<V>(2.5f)) * r * (r * r);
    }

    template <class V> auto channel(V q) const {
        const V s = (q - lanes<V>(1.0f)) * lanes<V>(ramp.saturation) + lanes<V>(1.0f);
        return channelLane(s * lanes<V>(ramp.brightness) * lanes<V>(255.0f) + lanes<V>(0.5f));
    }

    template <class V> auto single(V h) const {
        const V h6 = h * lanes<V>(6.0f);
        return packChannels(channel(quintic(channelRamp<0>(h6))), channel(quintic(channelRamp<4>(h6))),
                            channel(quintic(channelRamp<2>(h6))));
    }

    // The four sub-sample hues in their fixed order.
    template <class V> auto supersampled(const V (&h)[4]) const {
        // The first sub-sample starts the sums, so no sum starts from 0.
        const V h0 = h[0] * lanes<V>(6.0f);
        V sum[3] = {quarterQuintic(channelRamp<0>(h0)), quarterQuintic(channelRamp<4>(h0)),
                    quarterQuintic(channelRamp<2>(h0))};
        for (int p = 1; p < 4; ++p) {
            const V h6 = h[p] * lanes<V>(6.0f);
            sum[0] = sum[0] + quarterQuintic(channelRamp<0>(h6));
            sum[1] = sum[1] + quarterQuintic(channelRamp<4>(h6));
            sum[2] = sum[2] + quarterQuintic(channelRamp<2>(h6));
        }
        return packChannels(channel(sum[0]), channel(sum[1]), channel(sum[2]));
    }
};

template <bool WithValues, bool Supersample>
void hsvRows(MapShape shape, FloatMap2d values, ColorMap2d colors, const HsvColor& hsv) {
    const HsvHueRamp& ramp = hsv.ramp;
    for (std::int32_t i = 0; i < shape.rows; ++i) {
        ColorWord* out = colors.row(i);
        const float* v = WithValues ? values.row(i) : nullptr;
        const float u = float(i);
        // The row terms u * hueFreqI + hueOffset at the sample and at i -+ 0.25.
        const float rowTerm = u * ramp.hueFreqI + ramp.hueOffset;
        const float rowTerms[2] = {(u - 0.25f) * ramp.hueFreqI + ramp.hueOffset,
                                   (u + 0.25f) * ramp.hueFreqI + ramp.hueOffset};
        auto sample = [&]<class V>(V w, V value) {
            const V freqJ = lanes<V>(ramp.hueFreqJ);
            if constexpr (!Supersample) {
                V h = w * freqJ + lanes<V>(rowTerm);
                if constexpr (WithValues) h = h + lanes<V>(hsv.hueScale) * value;
                return hsv.single(h);
            } else {
                const V columnTerms[2] = {(w - lanes<V>(0.25f)) * freqJ, (w + lanes<V>(0.25f)) * freqJ};
                V h[4];
                for (int p = 0; p < 4; ++p) {
                    V columnTerm = columnTerms[p & 1];
                    if constexpr (WithValues) columnTerm = columnTerm + lanes<V>(hsv.hueScale) * value;
                    h[p] = columnTerm + lanes<V>(rowTerms[p >> 1]);
                }
                return hsv.supersampled(h);
            }
        };
        std::int32_t j = 0;
        for (; j + 4 <= shape.width; j += 4) {
            const Float4 value = WithValues ? Float4::loadu(v + j) : Float4::zero();
            sample(columnLanes(j), value).storeu(out + j);
        }
        for (; j < shape.width; ++j) out[j] = sample(float(j), WithValues ? v[j] : 0.0f);
    }
}

} // namespace

void writeAll2dColor(MapShape shape, ColorMap2d colors, ColorWord color) {
    if (shape.empty()) return;
    for (std::int64_t i = 0; i < shape.rows; ++i) fillWords(colors.row(i), shape.width, color);
}

void writeAll2dCheckerboardPattern(MapShape shape, MaterialMap2d materials, ColorMap2d colors,
                                   const CheckerboardPattern& pattern) {
    if (shape.empty()) return;
    checkerboardMaterials(shape, materials, pattern);
    if (colors.given()) checkerboardColors(shape, colors, pattern);
}

void writeAll2dLerpedColor(MapShape shape, FloatMap2d values, ColorMap2d colors, float weightOffset, float weightScale,
                           ColorWord color0, ColorWord color1) {
    if (shape.empty()) return;
    const ColorChannels a = channelsOf(color0), b = channelsOf(color1);
    const LerpedColor lerp{weightOffset, weightScale, a, {b.red - a.red, b.green - a.green, b.blue - a.blue}};
    for (std::int64_t i = 0; i < shape.rows; ++i) {
        const float* v = values.row(i);
        ColorWord* out = colors.row(i);
        std::int32_t j = 0;
        for (; j + 4 <= shape.width; j += 4) lerp(Float4::loadu(v + j)).storeu(out + j);
        for (; j < shape.width; ++j) out[j] = lerp(v[j]);
    }
}

void writeAll2dHsvColorHueFreq(MapShape shape, FloatMap2d values, float hueScale, ColorMap2d colors,
                               const HsvHueRamp& ramp, bool supersample) {
    if (shape.empty()) return;
    const HsvColor hsv{ramp, hueScale};
    const bool withValues = values.pData != nullptr;
    if (withValues && supersample)
        hsvRows<true, true>(shape, values, colors, hsv);
    else if (withValues)
        hsvRows<true, false>(shape, values, colors, hsv);
    else if (supersample)
        hsvRows<false, true>(shape, values, colors, hsv);
    else
        hsvRows<false, false>(shape, values, colors, hsv);
}

} // namespace Ostrem
