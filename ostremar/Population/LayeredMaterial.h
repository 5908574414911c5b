// The layered material rule of the field fills: a solid cell (field value
// v > 0) takes the deep material when it lies deeper than the slope measure J
// below the surface (v - J > 0) or sits on a slope steeper than
// kSteepGradientY (un-normalised vertical gradient gy, -1 on level ground),
// else the surface material; every other cell is air.
#pragma once

#include "Population/GridFills.h"

#include <cstdint>

namespace Ostrem {

enum class LayerChoice : std::uint8_t { Deep, Surface, Air };

inline LayerChoice chooseLayer(float value, float slopeMeasure, float gradientY) {
    if (!(value > 0.0f))
        return LayerChoice::Air;
    return (value - slopeMeasure > 0.0f || gradientY > kSteepGradientY) ? LayerChoice::Deep : LayerChoice::Surface;
}

inline std::uint8_t layerBlockId(LayerChoice layer, const LayeredMaterials& m) {
    return layer == LayerChoice::Deep ? m.blockIdDeep : layer == LayerChoice::Surface ? m.blockIdSurface : m.blockIdAir;
}

inline std::uint32_t layerColor(LayerChoice layer, const LayeredMaterials& m) {
    return layer == LayerChoice::Deep ? m.colorDeep : layer == LayerChoice::Surface ? m.colorSurface : m.colorAir;
}

} // namespace Ostrem
