// The layered material rule of the field fills: a solid cell (field value
// v > 0) takes the deep material when it lies deeper than the slope measure J
// below the surface (v - J > 0) or sits on a slope steeper than
// kSteepGradientY (un-normalised vertical gradient gy, -1 on level ground),
// else the surface material; every other cell is air.
#pragma once

#include <cstdint>

namespace Ostrem {

// Deep, surface and air materials of the layered fills.
struct LayeredMaterials {
    std::uint8_t blockIdDeep;
    std::uint8_t blockIdSurface;
    std::uint8_t blockIdAir;
    std::uint32_t colorDeep;
    std::uint32_t colorSurface;
    std::uint32_t colorAir;
};

// Solid cells deeper than the slope measure, and solid cells on slopes
// steeper than this (un-normalised vertical gradient, -1 on level ground),
// take the deep material. Slightly below -1/sqrt(3).
inline constexpr float kSteepGradientY = -0.5773672f;

enum class LayerChoice : std::uint8_t { Deep, Surface, Air };

inline LayerChoice chooseLayer(float value, float slopeMeasure, float gradientY) {
    if (!(value > 0.0f)) return LayerChoice::Air;
    return (value - slopeMeasure > 0.0f || gradientY > kSteepGradientY) ? LayerChoice::Deep : LayerChoice::Surface;
}

inline std::uint8_t layerBlockId(LayerChoice layer, const LayeredMaterials& m) {
    return layer == LayerChoice::Deep ? m.blockIdDeep : layer == LayerChoice::Surface ? m.blockIdSurface : m.blockIdAir;
}

inline std::uint32_t layerColor(LayerChoice layer, const LayeredMaterials& m) {
    return layer == LayerChoice::Deep ? m.colorDeep : layer == LayerChoice::Surface ? m.colorSurface : m.colorAir;
}

} // namespace Ostrem
