// Perlin 2D fills: a FloatMap2d (rows = x samples, contiguous y samples, row
// stride strideX) of amplitude * noise shaped by a mode, offset added after
// shaping, stored or accumulated; the gradient form also writes the
// derivatives per sample index into two more maps (ValsGrads2d).
//
// Contract (not checked): each map holds (rows - 1) * stride + width
// floats; perm is a 512-byte PermutationTable; the maps do not overlap.
#pragma once

#include "noise/NoiseFill.h"

#include <cstdint>

namespace Ostrem {

// rows = the x samples (axes.x), width = the contiguous y samples (axes.y).
void perlinNoise2dFill(MapShape shape, FloatMap2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                       const std::uint8_t* perm);

void perlinNoise2dGradFill(MapShape shape, ValsGrads2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                           const std::uint8_t* perm);

} // namespace Ostrem
