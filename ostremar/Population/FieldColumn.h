// Cell writes shared by the field fills (tri-map plane, Perlin surface): one
// column's density, normal and layered material per cell, for a single cell
// (the tail) and for four consecutive cells of the column (the vector loop).
// Both give identical bits.
#pragma once

#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "Population/LayeredMaterial.h"
#include "vecmath/VecMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Ostrem {

// The normal -g/|g|, each component encoded once: trunc(65536.5 - (g_i/|g|) * 32767).
inline void encodeNegatedGradient(float gx, float gy, float gz, std::int16_t& nx, std::int16_t& ny, std::int16_t& nz) {
    const float length = std::sqrt(gx * gx + gy * gy + gz * gz);
    nx = encodeNegatedNormalComponent(gx / length);
    ny = encodeNegatedNormalComponent(gy / length);
    nz = encodeNegatedNormalComponent(gz / length);
}

inline Int4 encodeNegatedNormalComponent(Float4 q) {
    return truncateToInt(Float4::splat(65536.5f) - q * Float4::splat(32767.0f));
}

inline void encodeNegatedGradient(Float4 gx, Float4 gy, Float4 gz, Int4& nx, Int4& ny, Int4& nz) {
    const Float4 length = sqrt(gx * gx + gy * gy + gz * gz);
    nx = encodeNegatedNormalComponent(gx / length);
    ny = encodeNegatedNormalComponent(gy / length);
    nz = encodeNegatedNormalComponent(gz / length);
}

struct FieldColumn {
    std::int16_t* densities;
    std::int16_t* normalsX;
    std::int16_t* normalsY;
    std::int16_t* normalsZ;
    std::uint8_t* ids;
    std::uint32_t* colors; // null: the grid has no colours

    static FieldColumn at(const DensityGrid& grid, std::int64_t column) {
        const std::int64_t normals = column * grid.normalsStride;
        return {grid.pDensities + column * grid.densitiesStride,
                grid.pNormalsX + normals,
                grid.pNormalsY + normals,
                grid.pNormalsZ + normals,
                grid.pBlockIds + column * grid.blockIdsStride,
                grid.pColors ? grid.pColors + column * grid.colorsStride : nullptr};
    }

    // Cell y: returns 1 when the cell is solid (value > 0).
    int writeCell(std::int32_t y, float value, float slopeMeasure, float gradientY, std::int16_t nx, std::int16_t ny,
                  std::int16_t nz, const LayeredMaterials& m) const {
        densities[y] = densityFromDistance(value);
        normalsX[y] = nx;
        normalsY[y] = ny;
        normalsZ[y] = nz;
        const LayerChoice layer = chooseLayer(value, slopeMeasure, gradientY);
        ids[y] = layerBlockId(layer, m);
        if (colors) colors[y] = layerColor(layer, m);
        return layer != LayerChoice::Air;
    }

    // Cells y .. y + 3: returns the number of solid cells among them.
    int writeBlock(std::int32_t y, Float4 value, Float4 slopeMeasure, Float4 gradientY, Int4 nx, Int4 ny, Int4 nz,
                   const LayeredMaterials& m) const {
        // Low 16 bits (normals wrap as their scalar encoding does; densities are 0..32767) and low bytes.
        const __m128i low16 = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i low8 = _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        auto store16 = [&](std::int16_t* p, Int4 v) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + y), _mm_shuffle_epi8(v.v, low16));
        };
        store16(densities, densityFromDistance(value));
        store16(normalsX, nx);
        store16(normalsY, ny);
        store16(normalsZ, nz);
        // if (!(v > 0)) air; else if (v - J > 0 || gy > kSteepGradientY) deep; else surface
        const Mask4 solid = value > Float4::zero();
        const Mask4 deep = (value - slopeMeasure > Float4::zero()) | (gradientY > Float4::splat(kSteepGradientY));
        const Int4 id = select(solid, select(deep, Int4::splat(m.blockIdDeep), Int4::splat(m.blockIdSurface)),
                               Int4::splat(m.blockIdAir));
        const std::int32_t idBytes = _mm_cvtsi128_si32(_mm_shuffle_epi8(id.v, low8));
        std::memcpy(ids + y, &idBytes, 4);
        if (colors) {
            const Int4 color = select(
                solid, select(deep, Int4::splat(std::int32_t(m.colorDeep)), Int4::splat(std::int32_t(m.colorSurface))),
                Int4::splat(std::int32_t(m.colorAir)));
            color.storeu(colors + y);
        }
        return __builtin_popcount(unsigned(_mm_movemask_ps(solid.v)));
    }

    // Cells y .. y + 3 of a fill whose normals are taken only near the
    // surface: a cell is in the band when !(|value| - band > 0). Cells
    // outside it get the default normal, slope measure `band` and gradient y
    // -1; gradient(inBand, gx, gy, gz) gives the field's gradient and is
    // called only when some cell is in the band. Returns the solid count.
    template <class Gradient>
    int writeBandBlock(std::int32_t y, Float4 value, Float4 band, Gradient&& gradient,
                       const LayeredMaterials& m) const {
        const Mask4 inBand = andNot(abs(value) - band > Float4::zero(), Mask4Lanes[15]);
        Int4 nx = Int4::zero(), ny = Int4::splat(kDefaultNormalY), nz = Int4::zero();
        Float4 slopeMeasure = band, gy = Float4::splat(-1.0f);
        if (inBand.any()) {
            Float4 gx, gyBand, gz;
            gradient(inBand, gx, gyBand, gz);
            Int4 bx, by, bz;
            encodeNegatedGradient(gx, gyBand, gz, bx, by, bz);
            nx = select(inBand, bx, nx);
            ny = select(inBand, by, ny);
            nz = select(inBand, bz, nz);
            slopeMeasure = select(inBand, abs(gx) + abs(gyBand) + abs(gz), slopeMeasure);
            gy = select(inBand, gyBand, gy);
        }
        return writeBlock(y, value, slopeMeasure, gy, nx, ny, nz, m);
    }

    // The same for the single cell y; gradient(gx, gy, gz).
    template <class Gradient>
    int writeBandCell(std::int32_t y, float value, float band, Gradient&& gradient, const LayeredMaterials& m) const {
        std::int16_t nx = 0, ny = kDefaultNormalY, nz = 0;
        float slopeMeasure = band, gy = -1.0f;
        if (!(std::fabs(value) - band > 0.0f)) {
            float gx, gz;
            gradient(gx, gy, gz);
            encodeNegatedGradient(gx, gy, gz, nx, ny, nz);
            slopeMeasure = std::fabs(gx) + std::fabs(gy) + std::fabs(gz);
        }
        return writeCell(y, value, slopeMeasure, gy, nx, ny, nz, m);
    }
};

} // namespace Ostrem
