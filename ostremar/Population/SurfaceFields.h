// Scalar fields with their analytic derivatives for natives.VoxelOperations:
// value noise and improved Perlin noise at the cells of a surface-index list
// (double precision, corner data cached while consecutive cells share a
// lattice cell), the linear plane field at listed cells or over a whole float
// volume, and the density-weighted centre of mass of a grid.
//
// Surface natives: four output arrays parallel to the list, `count` elements
// each; the noise point of cell (x, y, z) is (x0 + x * stepX, z0 + z * stepZ,
// y0 + y * stepY), so d/dy comes from the noise's third coordinate and d/dz
// from its second; derivatives are per cell step with the amplitude folded
// in. With `accumulate` every result is added to the float already stored (a
// single-precision addition). The plane volume holds cell (x, y, z) at
// (x * sizeZ + z) * columnStride + y. Counts and sizes <= 0 write nothing;
// nothing else is checked.
#pragma once

#include "DensityGrid.h"
#include "Population/SurfaceIndices.h"

#include <cstdint>

namespace Ostrem {

struct SurfaceFieldOutput {
    float* values;
    float* dx;
    float* dy;
    float* dz;
};

// Noise placement of the surface noise natives: origin, steps, offset and
// amplitude of `amplitude * n + offset`.
struct SurfaceNoiseFrame {
    double x0, y0, z0;
    double stepX, stepY, stepZ;
    double offset, amplitude;
};

void surfaceSimpleNoise(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                        const std::uint8_t* perm, const SurfaceNoiseFrame& frame);
void surfacePerlinNoise(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                        const std::uint8_t* perm, const SurfaceNoiseFrame& frame);

// value (float)((x * a + y * b) + (z * c + d)), derivatives (float)a, b, c.
void surfacePlaneDistance(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                          double a, double b, double c, double d);

// (float)((y * b + (z * c + x * a)) + d) into every cell of the volume.
void fillPlaneDistance(float* out, int sizeX, int sizeY, int sizeZ, int columnStride, bool accumulate, double a,
                       double b, double c, double d);

// Centroid x, y, z and the total mass into out[0..3] (NaN centroid for a
// total of 0); densities read as unsigned 16-bit at the densities stride. The
// sums are 64 bits wide; returns the total's low 32 bits.
std::int32_t computeCenterOfMass(const DensityGrid& grid, float out[4]);

} // namespace Ostrem
