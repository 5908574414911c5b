// Material and colour painting of 2D maps (natives.MaterialOperations): the
// painted map kinds, the colour word and its channel arithmetic, and the
// kernels.
//
// A MaterialMap2d holds one byte (a material id) per sample, a ColorMap2d one
// colour word per sample; both are an address of sample (0, 0) and a row
// stride in elements, sample (i, j) at pData[i * stride + j]. Float maps are
// FloatMap2d (MapTraversal.h). All maps of a call share rows x width; rows <= 0
// or width <= 0 writes nothing.
//
// Colour word: red in bits 24..31, green 16..23, blue 8..15. A computed colour
// has bits 0..7 clear; a word the caller passes and a kernel writes unchanged
// keeps all 32 bits. A computed channel is trunc(value + 0.5) after the sum is
// saturated to 0..255 (NaN to 0), so it never spills into a neighbour.
//
// Contract, for every kernel: each required map is writable (or readable) at
// every sample of the shape with its own stride, and the maps of a call do not
// overlap; nothing of this is checked.
#pragma once

#include "maps/MapTraversal.h"
#include "vecmath/Truncation.h"
#include "vecmath/VecMath.h"

#include <cstdint>
#include <cwchar>

namespace Ostrem {

using ColorWord = std::uint32_t;

struct MaterialMap2d {
    std::uint8_t* pData;
    std::int32_t stride;

    std::uint8_t* row(std::int64_t i) const { return pData + i * stride; }
};

// pData may be null where a kernel says the colour map is optional.
struct ColorMap2d {
    ColorWord* pData;
    std::int32_t stride;

    ColorWord* row(std::int64_t i) const { return pData + i * stride; }
    bool given() const { return pData != nullptr; }
};

// The red, green and blue channels of a word as floats; bits 0..7 never enter.
struct ColorChannels {
    float red;
    float green;
    float blue;
};

inline ColorChannels channelsOf(ColorWord word) {
    return {float((word >> 24) & 255u), float((word >> 16) & 255u), float((word >> 8) & 255u)};
}

// trunc(sum), sum being a channel value plus 0.5, saturated to 0..255 first
// (NaN gives 0). Channels in range are unchanged.
inline std::uint32_t channelFromSum(float sum) {
    if (!(sum >= 0.0f)) sum = 0.0f;
    if (sum > 255.0f) sum = 255.0f;
    return std::uint32_t(truncateToInt32(sum));
}
inline Int4 channelFromSum(Float4 sum) {
    // max returns its second operand for a NaN lane: 0.
    return truncateToInt32(min(Float4(_mm_max_ps(sum.v, _mm_setzero_ps())), Float4::splat(255.0f)));
}

// ((R * 256 + G) * 256 + B) * 256, by shifts.
inline ColorWord packChannels(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return ((((red << 8) | green) << 8) | blue) << 8;
}
inline Int4 packChannels(Int4 red, Int4 green, Int4 blue) {
    return shiftLeft<8>(shiftLeft<8>(shiftLeft<8>(red) | green) | blue);
}

// blend(X, Y, t): per channel trunc((Y - X) * t + X + 0.5), in that order.
inline float blendChannel(float x, float y, float t) { return (y - x) * t + x + 0.5f; }

inline ColorWord blendColors(ColorWord x, ColorWord y, float t) {
    const ColorChannels a = channelsOf(x), b = channelsOf(y);
    return packChannels(channelFromSum(blendChannel(a.red, b.red, t)),
                        channelFromSum(blendChannel(a.green, b.green, t)),
                        channelFromSum(blendChannel(a.blue, b.blue, t)));
}

// Sets n words to word. Long runs go to the C library's wmemset (wchar_t is
// a 32-bit word here), which picks the widest stores the processor has; short
// ones take 16-byte stores, four a step, then the last few words.
inline void fillWords(ColorWord* p, std::int64_t n, ColorWord word) {
    static_assert(sizeof(wchar_t) == sizeof(ColorWord));
    if (n >= 64) {
        std::wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(word), std::size_t(n));
        return;
    }
    const __m128i v = _mm_set1_epi32(std::int32_t(word));
    std::int64_t k = 0;
    for (; k + 16 <= n; k += 16)
        forEachQuad<16>([&](int q) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k + q), v); });
    for (; k + 4 <= n; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), v);
    for (; k < n; ++k) p[k] = word;
}

// Four lane masks narrowed to 16 selection bytes (0xFF or 0), lanes in order.
inline __m128i narrowMasks(Mask4 a, Mask4 b, Mask4 c, Mask4 d) {
    return _mm_packs_epi16(_mm_packs_epi32(a.asInt(), b.asInt()), _mm_packs_epi32(c.asInt(), d.asInt()));
}

// ---- Whole-map writes ----

// Every sample of colors becomes color (one fill per row).
void writeAll2dColor(MapShape shape, ColorMap2d colors, ColorWord color);

struct CheckerboardPattern {
    float freqI;
    float freqJ;
    float offsetI;
    float offsetJ;
    std::uint8_t materialA;
    std::uint8_t materialB;
    ColorWord colorA;
    ColorWord colorB;
};

// Materials: materialA where the phases wrap2(i * freqI + offsetI) and
// wrap2(j * freqJ + offsetJ) lie in the same half of [0, 2), materialB
// elsewhere. Colours (when colors is given): the same squares, each sample the
// area-weighted mix of colorA and colorB over its unit square, when
// 0 < freqI, freqJ <= 1; the average word of the two colours everywhere when
// a square is shorter than one sample, when a frequency is 0, negative or
// NaN, or when a square is too long for a float.
void writeAll2dCheckerboardPattern(MapShape shape, MaterialMap2d materials, ColorMap2d colors,
                                   const CheckerboardPattern& pattern);

// blend(color0, color1, t) with t = weightScale * v + weightOffset clamped to
// [0, 1] (NaN gives 0), v from values.
void writeAll2dLerpedColor(MapShape shape, FloatMap2d values, ColorMap2d colors, float weightOffset, float weightScale,
                           ColorWord color0, ColorWord color1);

struct HsvHueRamp {
    float hueOffset;
    float hueFreqI;
    float hueFreqJ;
    float saturation;
    float brightness;
};

// HSV colour of the hue (in turns) i * hueFreqI + hueOffset + j * hueFreqJ
// (+ hueScale * v when values is given; values.pData may be null), through a
// quintic-smoothed hue ramp, optionally averaged over four sub-samples at
// (i +- 0.25, j +- 0.25); v is always read at the sample itself.
void writeAll2dHsvColorHueFreq(MapShape shape, FloatMap2d values, float hueScale, ColorMap2d colors,
                               const HsvHueRamp& ramp, bool supersample);

// ---- Selection writes ----
//
// A sample is selected when its plain test passes (invert false) or fails
// (invert true); a NaN value, slope measure or bound fails every plain test.
// Selected samples get material and, with a colour map, color; the others
// elseMaterial and elseColor with writeAll, otherwise they keep their
// contents (a block rewrites them with what they held, so no other writer
// may touch the maps during the call).

enum class SelectionTest {
    InRange,           // rangeMin <= v <= rangeMax
    AboveThreshold,    // v >= threshold
    AboveSlope,        // dx * dx + dy * dy >= slopeThreshold
    AboveSlopeInRange, // both of the range and the slope test
};

// One argument list for every selection kernel. tests holds the range minimum
// and maximum where the test has a range, then the threshold where it has
// one. The value tests read pValues with valsStride and take null derivative
// addresses; the slope tests read pValsDx and pValsDy (pValues must still be
// given). colors.pData may be null.
struct SelectionCall {
    MapShape shape;
    const float* pValues;
    const float* pValsDx;
    const float* pValsDy;
    std::int32_t valsStride;
    MaterialMap2d materials;
    ColorMap2d colors;
    float tests[3];
    std::uint8_t material;
    std::uint8_t elseMaterial;
    ColorWord color;
    ColorWord elseColor;
};

using SelectionKernel = void (*)(const SelectionCall&);

// The kernel of a test specialised on the two flags. Before any row it checks
// "pValues != nullptr" and, for the slope tests, "pValsDx != nullptr" and
// "pValsDy != nullptr"; a failed check is reported (Contracts.h) and the
// call returns without writing.
SelectionKernel selectionKernel(SelectionTest test, bool invert, bool writeAll);

// ---- Banded mapping ----

// Band k is painted with materials[k] and colours[k]. Two bands: v <
// thresholds[0] gives 0, otherwise 1. Three: 0 unless v >= thresholds[0],
// then 1 when v < thresholds[1], otherwise 2. Four: when v >= thresholds[1],
// 2 if v < thresholds[2], otherwise 3; when not, 0 if v < thresholds[0],
// otherwise 1. So a NaN lands in band 1, 0 and 1. Thresholds are neither
// sorted nor checked. Every sample of materials is written, and of colors
// when colors.pData is not null.
struct Bands {
    float thresholds[3];
    std::uint8_t materials[4];
    ColorWord colors[4];
};

void mapFloatsToMaterials2(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                           const Bands& bands);
void mapFloatsToMaterials3(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                           const Bands& bands);
void mapFloatsToMaterials4(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                           const Bands& bands);

} // namespace Ostrem
