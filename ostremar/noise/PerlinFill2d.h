// Perlin 2D fills: a FloatMap2d (rows = x samples, contiguous y samples, row
// stride strideX) of amplitude * noise shaped by a mode, offset added after
// shaping, stored or accumulated; the gradient form also writes the
// derivatives per sample index into two more maps (ValsGrads2d).
//
// Contract (not checked): each map holds (countX - 1) * strideX + countY
// floats; perm is a 512-byte PermutationTable; the maps do not overlap. With
// doublePrecision false, modeA, modeB, the steps, offset and amplitude are
// rounded to float and the origin stays double.
#pragma once

#include <cstdint>

namespace Ostrem {

void perlinNoise2dFill(float* out, std::int32_t countX, std::int32_t countY, std::int32_t strideX, bool accumulate,
                       bool doublePrecision, std::int32_t mode, double modeA, double modeB, const std::uint8_t* perm,
                       double x0, double y0, double stepX, double stepY, double offset, double amplitude);

void perlinNoise2dGradFill(float* values, float* valsDx, float* valsDy, std::int32_t countX, std::int32_t countY,
                           std::int32_t strideX, bool accumulate, bool doublePrecision, std::int32_t mode,
                           double modeA, double modeB, const std::uint8_t* perm, double x0, double y0, double stepX,
                           double stepY, double offset, double amplitude);

} // namespace Ostrem
