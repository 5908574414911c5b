// Value noise: every lattice point carries P[h] * (2/255) - 1 for its final
// hash h (the same 8-bit hashes as the Perlin evaluators), blended with the
// quintic fade along x, then y, then z. Reads bytes 0..255 of the table only.
// The scalars compute in single precision; the fills follow the cell walk in
// double or in float with a double origin, and write amplitude * noise +
// offset (derivatives per sample index: step and amplitude folded in).
//
// Contract (not checked): perm points at 256 readable bytes; outputs hold the
// samples of their layout (1D: count floats; 2D: (countX - 1) * strideX +
// countY; 3D: FloatVolume3d), and the gradient outputs do not overlap.
#pragma once

#include "noise/NoiseFill.h"

#include <cstdint>

namespace Ostrem {

float valueNoise1d(const std::uint8_t* perm, float x);
float valueNoise2d(const std::uint8_t* perm, float x, float y);
float valueNoise3d(const std::uint8_t* perm, float x, float y, float z);

// Fills; with doublePrecision false the steps, offset and amplitude are
// rounded to float and the origins stay double.
void valueNoise1dFill(float* out, std::int32_t count, SampleAxis x, const NoiseFillForm& form,
                      const std::uint8_t* perm);
void valueNoise1dGradFill(float* outValues, float* outDerivatives, std::int32_t count, SampleAxis x,
                          const NoiseFillForm& form, const std::uint8_t* perm);
void valueNoise2dFill(MapShape shape, FloatMap2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                      const std::uint8_t* perm);
void valueNoise2dGradFill(MapShape shape, ValsGrads2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                          const std::uint8_t* perm);
void valueNoise3dFill(const FloatVolume3d& out, const SampleAxes3d& axes, const NoiseFillForm& form,
                      const std::uint8_t* perm);

} // namespace Ostrem
