// Whole-grid fills of natives.VoxelOperations: constants, height maps, the
// tri-map distorted plane and multi-octave Perlin surfaces, with the value
// encodings every volume-editing writer shares.
//
// Contract (stated once, not checked): every array of the grid holds at least
// (width * depth - 1) * stride + height elements for its own stride; height
// maps hold width * depth entries in column order c = x * depth + z; the tri-map
// planes are dense (A: depth * height, B: width * depth, C: width * height); the
// surface volume holds width * depth * height floats in the grid's cell order.
// A grid with an extent of 0 or less is left untouched. pColors may be null:
// then no colour is written.
#pragma once

#include "DensityGrid.h"
#include "Population/LayeredMaterial.h"
#include "vecmath/VecMath.h"

#include <cstdint>

namespace Ostrem {

// The density that means "solid" for volume editing, and the surface level:
// a signed distance of 0 encodes as kSurfaceDensity, one below the iso level
// 16384 used when meshing with density scale 32767.
inline constexpr std::int16_t kSolidDensity = 32767;
inline constexpr std::int16_t kSurfaceDensity = 16383;

// Upward unit normal, written where no better one is known.
inline constexpr std::int16_t kDefaultNormalY = 32767;

// Distance v in cells (positive inside) to density:
// clamp(floor(v * 16383 + 16383.5), 0, 32767) in single precision. The clamp
// runs before the integer conversion: identical for every distance a grid can
// hold, and very large distances stay solid instead of wrapping to empty.
// NaN gives 0.
inline std::int16_t densityFromDistance(float v) {
    __m128 t = _mm_set_ss(v * 16383.0f + 16383.5f);
    t = _mm_min_ss(_mm_max_ss(t, _mm_setzero_ps()), _mm_set_ss(32767.0f));
    return static_cast<std::int16_t>(_mm_cvttss_si32(t)); // t >= 0: trunc is floor
}

// Four lanes of densityFromDistance, as int32 lanes 0..32767.
inline Int4 densityFromDistance(Float4 v) {
    Float4 t = v * Float4::splat(16383.0f) + Float4::splat(16383.5f);
    t = _mm_min_ps(_mm_max_ps(t.v, _mm_setzero_ps()), _mm_set1_ps(32767.0f));
    return truncateToInt(t);
}

// Normal component n in [-1, 1] to int16: the low 16 bits of
// trunc(n * 32767 + 65536.5), i.e. floor(n * 32767 + 0.5), halves upward.
inline std::int16_t encodeNormalComponent(float n) {
    return static_cast<std::int16_t>(_mm_cvttss_si32(_mm_set_ss(n * 32767.0f + 65536.5f)));
}

// Encoding of -q for a component q of a normalised gradient:
// trunc(65536.5 - q * 32767), low 16 bits.
inline std::int16_t encodeNegatedNormalComponent(float q) {
    return static_cast<std::int16_t>(_mm_cvttss_si32(_mm_set_ss(65536.5f - q * 32767.0f)));
}

// Every element of every array (colours only when pColors is not null):
// the density's low 16 bits, the encoded normal ((0, 32767, 0) when all three
// components compare equal to 0), the block id and the colour. Writes
// min(N * stride, (N - 1) * stride + height) elements of each array, N the
// column count: the gaps after every column but the last included.
void fillAll(const DensityGrid& grid, std::int16_t density, float normalX, float normalY, float normalZ,
             std::uint8_t blockId, std::uint32_t color);

// Column c of every array from its height h (cells above y = 0), slope sum s
// and the bottom of its surface layer: solid below h - s, a density ramp of
// slope 1 / (s + 1) around h up to floor(h + s) + 2, empty above; the normal
// in every cell; deep / surface / air block ids split at the layer bottom and
// floor(h) + 1, colours at the layer bottom and the ramp's top. Returns
// min(floor(h) + 1, height), the column's surface count; a NaN height or slope
// leaves the column empty and returns 0.
int fillHeightColumn(const DensityGrid& grid, std::int64_t column, float layerBottom, float h, float s,
                     std::int16_t normalX, std::int16_t normalY, std::int16_t normalZ,
                     const LayeredMaterials& materials);

// Height-map fills: per column h = heightScale * h0 + heightOffset, slopes
// scaled by heightScale, layer depth layerDepth. blockIdMap / colorMap (one
// entry per column, may be null) replace the surface id / colour. Returns the
// sum of the columns' surface counts, saturated to the int32 range.
// Array-of-structures map: three floats per column (height, d/dx, d/dz).
int fillFromHeightMapAos(const DensityGrid& grid, const float* heightMap, const std::uint8_t* blockIdMap,
                         const std::uint32_t* colorMap, float heightOffset, float heightScale, float layerDepth,
                         const LayeredMaterials& materials);
int fillFromHeightMapSoa(const DensityGrid& grid, const float* heights, const float* slopesX, const float* slopesZ,
                         const std::uint8_t* blockIdMap, const std::uint32_t* colorMap, float heightOffset,
                         float heightScale, float layerDepth, const LayeredMaterials& materials);

// The three value-and-derivative planes of the distorted plane.
struct TriMap {
    const float* a; // over (z, y): element z * height + y
    const float* aDz;
    const float* aDy;
    const float* b; // over (x, z): element x * depth + z
    const float* bDx;
    const float* bDz;
    const float* c; // over (x, y): element x * height + y
    const float* cDx;
    const float* cDy;
};

// Field w = AB + AC + BC + planeY - y (positive below the distorted plane):
// densities from w, analytic normals where |w| <= band, layered materials.
// Returns the number of cells with w > 0.
int fillTriMapDistortedPlane(const DensityGrid& grid, const TriMap& maps, float planeY, float band,
                             const LayeredMaterials& materials);

// Multi-octave Perlin surface. First pass (fillSurface3dNoise): octave i
// (frequency f_i = lacunarity^i, weight a_i = amplitude * gain^i, shift s_i
// with s_0 = shiftStep, s_{i+1} = s_i * lacunarity + shiftStep) is added into
// the volume, so that
//   volume(x, y, z) = offset + sum_i a_i n(f_i sx (ox + x), f_i sz (oz + z) + s_i, f_i sy (oy + y) + s_i)
// (noise axes follow grid x, z, y; the volume has the grid's cell order).
// With octaves <= 0 the volume is left as the caller wrote it. Second pass
// (fillSurface3dFromVolume): field v = volume - (originY + y); densities from
// v, the octave sum's analytic normal where |v| <= band (the default normal
// elsewhere, without any noise evaluation), layered materials. Returns the
// number of cells with v > 0.
struct SurfaceNoise {
    std::int32_t octaves;
    float lacunarity;
    float gain;
    float shiftStep;
    const std::uint8_t* perm;
    double originX, originY, originZ;
    float scaleX, scaleY, scaleZ;
    float offset;
    float amplitude;
};

void fillSurface3dNoise(const SurfaceNoise& noise, float* volume, std::int32_t countX, std::int32_t countY,
                        std::int32_t countZ, std::int32_t strideY);
int fillSurface3dFromVolume(const DensityGrid& grid, const float* volume, const SurfaceNoise& noise, float band,
                            const LayeredMaterials& materials);
int fillSurface3d(float* volume, const SurfaceNoise& noise, const DensityGrid& grid, float band,
                  const LayeredMaterials& materials);

// Analytic gradient (d/dx, d/dy, d/dz) of the 3D improved Perlin noise at one
// point, in single precision, with the noise's own cells, hashes and corner
// gradients (indices of 12 or more remapped as the noise fills do).
Float3 perlinNoise3dGradient(const std::uint8_t* perm, float x, float y, float z);

} // namespace Ostrem
