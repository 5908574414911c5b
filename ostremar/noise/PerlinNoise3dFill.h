// Perlin 3D fills over a FloatVolume3d, and the in-library float entry that
// the volume-editing octave sum calls once per octave.
//
// FloatVolume3d: element (kx, ky, kz) of a volume lies at
// base[(kx * countY + ky) * strideY + kz]: z contiguous, y rows strideY
// elements apart, x planes countY * strideY apart. Only the first countZ
// elements of a row are touched. Contract (not checked): strideY >= countZ,
// countX * countY * strideY <= 2^31, the memory exists, perm is a 512-byte
// PermutationTable.
//
// Sample (kx, ky, kz) is the noise at (x0 + kx stepX, y0 + ky stepY,
// z0 + kz stepZ); v = amplitude * n + offset is shaped with the offset inside
// (mode 1 billow 2|v| - amplitude, 2 ridged amplitude - 2|v|, 3 terrace, any
// other plain), rounded to float and stored or added.
#pragma once

#include "FieldRecords.h"
#include "noise/NoiseFill.h"

#include <cstdint>

namespace Ostrem {

// The float variant: float arithmetic with the origin kept in double.
void perlinNoise3dFillFloat(bool accumulate, std::int32_t mode, float modeA, float modeB, const std::uint8_t* perm,
                            float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                            std::int32_t strideY, double x0, double y0, double z0, float stepX, float stepY,
                            float stepZ, float offset, float amplitude);

inline void perlinNoise3dFillFloat(bool accumulate, std::int32_t mode, float modeA, float modeB,
                                   const std::uint8_t* perm, const FloatVolume3d& volume, double x0, double y0,
                                   double z0, float stepX, float stepY, float stepZ, float offset, float amplitude) {
    perlinNoise3dFillFloat(accumulate, mode, modeA, modeB, perm, volume.base, volume.countX, volume.countY,
                           volume.countZ, volume.strideY, x0, y0, z0, stepX, stepY, stepZ, offset, amplitude);
}

// The double variant.
void perlinNoise3dFillDouble(bool accumulate, std::int32_t mode, double modeA, double modeB, const std::uint8_t* perm,
                             float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                             std::int32_t strideY, double x0, double y0, double z0, double stepX, double stepY,
                             double stepZ, double offset, double amplitude);

// natives.PerlinNoiseNative.noise3dFill: the double variant, or the float one
// with modeA, modeB, the steps, offset and amplitude rounded to float.
void perlinNoise3dFill(const FloatVolume3d& out, const SampleAxes3d& axes, const NoiseFillForm& form,
                       const std::uint8_t* perm);

// Plain noise with its three derivatives per sample step into four volumes of
// one layout: value amplitude * n + offset, d/dx amplitude * stepX * dn/dx,
// and so on. For each row of a block the z runs are written in the order
// values, dx, dy, dz, so volumes given at one address keep the later one.
void perlinNoise3dGradFill(const VolumeGrads3d& out, const SampleAxes3d& axes, const NoiseFillForm& form,
                           const std::uint8_t* perm);

} // namespace Ostrem
