// The four 33^3 benchmark grids of the isosurface extractors (32^3 cells):
// empty, a sphere, a height-field terrain and a checkerboard in which every
// cell is active. Densities use the volume-editing scale (32767 solid, iso
// level 16384); normals point out of the solid; block ids are 1 inside, or,
// with `bands`, 1, 2 and 3 in three bands along y (lower, middle and upper
// third), so that triangles at the band edges carry two materials.
#pragma once

#include "DensityGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Ostrem::BenchGrids {

enum class Kind { Empty, Sphere, Terrain, AllActive };

// The switch has no default, so the empty string after it is reached only by a value outside the
// four enumerators.
inline const char* name(Kind k) {
    switch (k) {
    case Kind::Empty:
        return "empty";
    case Kind::Sphere:
        return "sphere";
    case Kind::Terrain:
        return "terrain";
    case Kind::AllActive:
        return "all_active";
    }
    return "";
}

// The grid member holds raw pointers into this object's own vectors. Moving a Grid keeps those
// buffers and so the pointers, but a copy would still point into the source's vectors. Resizing a
// vector also leaves its pointer stale.
struct Grid {
    int size;
    std::vector<std::int16_t> densities, normalsX, normalsY, normalsZ;
    std::vector<std::uint8_t> blockIds;
    std::vector<std::uint32_t> colors;
    DensityGrid grid{};

    // The first factor is widened so that the product is formed in 64 bits. Size 33 gives 32 * 32
    // * 32 = 32768.
    std::int64_t cells() const { return std::int64_t(size - 1) * (size - 1) * (size - 1); }
};

// Positive distances are inside. Distance 1 gives 24384, -1 gives 8384 and 0 exactly the iso
// level. Clamping comes before the narrowing cast, so distances beyond about 2.05 either way
// saturate instead of wrapping.
inline std::int16_t densityFromDistance(double insideDistance) {
    return std::int16_t(std::clamp(std::lround(16384.0 + insideDistance * 8000.0), 0L, 32767L));
}

inline Grid make(Kind kind, int size = 33, bool withColors = false, bool bands = false) {
    Grid g;
    g.size = size;
    size_t n = size_t(size) * size * size;
    g.densities.assign(n, 0);
    g.normalsX.assign(n, 0);
    g.normalsY.assign(n, 32767);
    g.normalsZ.assign(n, 0);
    g.blockIds.assign(n, 0);
    g.colors.assign(n, 0x80402000u);
    // For size 33 the centre is 16.3 and the radius 12, so the sphere spans 4.3 to 28.3 on each
    // axis and stays clear of the border.
    const double c = (size - 1) * 0.5 + 0.3, radius = (size - 1) * 0.375;
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z)
            for (int y = 0; y < size; ++y) {
                // y runs fastest, then z, then x. With size 33 the sample (1, 2, 3) has index (33
                // + 2) * 33 + 3 = 1158.
                size_t i = (size_t(x) * size + z) * size + y;
                // Kind::Empty keeps these defaults: density 8384 throughout, below the iso level,
                // and a normal along +y.
                double nx = 0, ny = 1, nz = 0, inside = -1;
                switch (kind) {
                case Kind::Empty:
                    break;
                case Kind::Sphere: {
                    // The small addend keeps d above zero for the divisions below.
                    double dx = x - c, dy = y - c, dz = z - c, d = std::sqrt(dx * dx + dy * dy + dz * dz) + 1e-9;
                    inside = radius - d;
                    nx = dx / d, ny = dy / d, nz = dz / d;
                    break;
                }
                case Kind::Terrain: {
                    double h =
                        size * 0.5 + 4.0 * std::sin(x * 0.31) * std::cos(z * 0.23) + 2.0 * std::sin((x + z) * 0.71);
                    // This is the distance along y, not the shortest one to the surface.
                    inside = h - y;
                    double gx =
                        -(4.0 * 0.31 * std::cos(x * 0.31) * std::cos(z * 0.23) + 2.0 * 0.71 * std::cos((x + z) * 0.71));
                    double gz = -(-4.0 * 0.23 * std::sin(x * 0.31) * std::sin(z * 0.23) +
                                  2.0 * 0.71 * std::cos((x + z) * 0.71));
                    double len = std::sqrt(gx * gx + 1 + gz * gz);
                    nx = -gx / len, ny = 1 / len, nz = -gz / len;
                    break;
                }
                case Kind::AllActive:
                    // Neighbours along an axis differ in parity, so each cell edge runs between
                    // 24384 and 8384 and crosses the iso level.
                    inside = ((x + y + z) & 1) ? 1 : -1;
                    break;
                }
                g.densities[i] = densityFromDistance(inside);
                g.normalsX[i] = std::int16_t(std::lround(nx * 32767));
                g.normalsY[i] = std::int16_t(std::lround(ny * 32767));
                g.normalsZ[i] = std::int16_t(std::lround(nz * 32767));
                // For size 33, y 0 to 10 gives 1, 11 to 21 gives 2 and 22 to 32 gives 3.
                const std::uint8_t band = bands ? std::uint8_t(1 + std::min(2, 3 * y / size)) : 1;
                // A distance of exactly 0 counts as solid.
                g.blockIds[i] = inside >= 0 ? band : 0;
            }
    // The pointers are taken once the vectors have their final size. The colour vector is filled
    // either way; withColors only decides whether the grid refers to it.
    g.grid = DensityGrid{g.densities.data(),
                         g.normalsX.data(),
                         g.normalsY.data(),
                         g.normalsZ.data(),
                         g.blockIds.data(),
                         withColors ? g.colors.data() : nullptr,
                         size,
                         size,
                         size,
                         size,
                         size,
                         size,
                         size};
    return g;
}

} // namespace Ostrem::BenchGrids
