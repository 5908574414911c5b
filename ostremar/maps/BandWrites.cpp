// Banded mapping of a float map to materials and colours: each sample falls
// into one of two, three or four bands between thresholds, and takes its
// band's material and colour.
//
// Per row, the material pass and then, with colours, the colour pass, which
// reads the values again. Both go in 4-lane blocks (the materials four blocks
// at a time, narrowed to 16 bytes) with a plain remainder; the lanes and the
// remainder make the same decisions in the same order.
#include "maps/MaterialMaps.h"

#include <cstdint>

namespace Ostrem {
namespace {

// Lane and scalar spellings of "condition ? a : b".
inline Int4 pick(Mask4 m, Int4 a, Int4 b) { return select(m, a, b); }
template <class T> inline T pick(bool m, T a, T b) { return m ? a : b; }

// The band decision of one value (or four), choosing among the band payloads.
template <int BandCount> struct BandDecision {
    float t0, t1, t2;

    template <class V, class T> T operator()(V v, const T (&band)[4]) const {
        if constexpr (BandCount == 2) {
            return pick(v < lanes<V>(t0), band[0], band[1]);
        } else if constexpr (BandCount == 3) {
            return pick(v >= lanes<V>(t0), pick(v < lanes<V>(t1), band[1], band[2]), band[0]);
        } else {
            // The middle threshold first.
            return pick(v >= lanes<V>(t1), pick(v < lanes<V>(t2), band[2], band[3]),
                        pick(v < lanes<V>(t0), band[0], band[1]));
        }
    }
};

template <int BandCount>
void mapFloatsToBands(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                      const Bands& bands) {
    if (shape.empty()) return;
    const BandDecision<BandCount> decide{bands.thresholds[0], bands.thresholds[1], bands.thresholds[2]};
    Int4 materialLanes[4], colorLanes[4];
    std::uint8_t materialOf[4];
    ColorWord colorOf[4];
    for (int k = 0; k < 4; ++k) {
        materialOf[k] = bands.materials[k];
        colorOf[k] = bands.colors[k];
        materialLanes[k] = Int4::splat(bands.materials[k]);
        colorLanes[k] = Int4::splat(std::int32_t(bands.colors[k]));
    }
    const bool withColors = colors.given();
    for (std::int64_t i = 0; i < shape.rows; ++i) {
        const float* v = values.row(i);
        std::uint8_t* m = materials.row(i);
        std::int32_t j = 0;
        for (; j + 16 <= shape.width; j += 16) {
            auto band = [&](std::int32_t k) { return decide(Float4::loadu(v + k), materialLanes).v; };
            // Material ids 0..255 in 32-bit lanes, narrowed without saturating.
            const __m128i low = _mm_packus_epi32(band(j), band(j + 4));
            const __m128i high = _mm_packus_epi32(band(j + 8), band(j + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m + j), _mm_packus_epi16(low, high));
        }
        for (; j < shape.width; ++j) m[j] = decide(v[j], materialOf);
        if (!withColors) continue;
        ColorWord* c = colors.row(i);
        j = 0;
        for (; j + 4 <= shape.width; j += 4) decide(Float4::loadu(v + j), colorLanes).storeu(c + j);
        for (; j < shape.width; ++j) c[j] = decide(v[j], colorOf);
    }
}

} // namespace

void mapFloatsToMaterials2(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                           const Bands& bands) {
    mapFloatsToBands<2>(shape, values, materials, colors, bands);
}
void mapFloatsToMaterials3(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                           const Bands& bands) {
    mapFloatsToBands<3>(shape, values, materials, colors, bands);
}
void mapFloatsToMaterials4(MapShape shape, FloatMap2d values, MaterialMap2d materials, ColorMap2d colors,
                           const Bands& bands) {
    mapFloatsToBands<4>(shape, values, materials, colors, bands);
}

} // namespace Ostrem
