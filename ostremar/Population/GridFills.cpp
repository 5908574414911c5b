// Constant, height-map and tri-map grid fills.
//
// Height columns are written as runs of one value (solid, layer and colour
// runs as block stores); only the density ramp around the surface is computed
// per cell, and the column normal once per column.
#include "Population/GridFills.h"

#include "Population/FieldColumn.h"
#include "Population/VoxelShapeOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ostrem {

namespace {

// Elements of an array that a whole-grid write covers: every column's stride,
// except that the last column ends at height.
std::int64_t wholeGridElementCount(const DensityGrid& grid, std::int32_t stride) {
    if (grid.width <= 0 || grid.depth <= 0 || grid.height <= 0 || stride <= 0) return 0;
    // With 4 columns of height 32 and stride 40 the count is min(160, 3 * 40 + 32) = 152, so
    // padding between columns is overwritten but nothing past the last cell is. When the stride is
    // below the height, columns * stride is the smaller term and bounds the write.
    const std::int64_t columns = std::int64_t(grid.width) * grid.depth;
    return std::min(columns * stride, (columns - 1) * stride + grid.height);
}

template <class T> void fillRun(T* p, std::int64_t begin, std::int64_t end, T value) {
    // Run ends may coincide or come in reverse order; such a run writes nothing, so callers need
    // not test for it.
    if (end > begin) std::fill(p + begin, p + end, value);
}

// Totals are summed in 64 bits and clamped here, so a huge grid reports the int32 limit instead of
// a wrapped number.
int saturateToInt32(std::int64_t total) {
    return int(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
}

struct ColumnSample {
    float height;
    float slopeX;
    float slopeZ;
};

struct AosHeightMap {
    // Three floats per column, in the order height, slopeX, slopeZ: at depth 16, x = 2 and z = 3
    // give column 35, which reads records[105] to records[107].
    const float* records;
    ColumnSample operator()(std::int64_t c) const { return {records[3 * c], records[3 * c + 1], records[3 * c + 2]}; }
};

struct SoaHeightMap {
    const float* heights;
    const float* slopesX;
    const float* slopesZ;
    ColumnSample operator()(std::int64_t c) const { return {heights[c], slopesX[c], slopesZ[c]}; }
};

template <class HeightMap>
int fillFromHeightMap(const DensityGrid& grid, HeightMap heightMap, const std::uint8_t* blockIdMap,
                      const std::uint32_t* colorMap, float heightOffset, float heightScale, float layerDepth,
                      const LayeredMaterials& materials) {
    std::int64_t total = 0;
    // Working copy whose surface id and colour are replaced for each column; its deep and air
    // entries keep the caller's values.
    LayeredMaterials column = materials;
    for (std::int32_t x = 0; x < grid.width; ++x) {
        for (std::int32_t z = 0; z < grid.depth; ++z) {
            const std::int64_t c = std::int64_t(x) * grid.depth + z;
            const ColumnSample raw = heightMap(c);
            // Scaling the heights scales their slopes by the same factor, while the offset moves
            // the surface without tilting it. For a = 0.75 and b = 0, s is 0.75, inv is 1 / 1.25 =
            // 0.8 and the normal is (-0.6, 0.8, 0).
            const float a = heightScale * raw.slopeX;
            const float b = heightScale * raw.slopeZ;
            const float h = heightScale * raw.height + heightOffset;
            const float s = std::fabs(a) + std::fabs(b);
            const float inv = 1.0f / std::sqrt(a * a + 1.0f + b * b);
            // Normal (-a, 1, -b) / |(-a, 1, -b)|, each component encoded once.
            const auto nx = encodeNegatedNormalComponent(inv * a);
            const auto ny = encodeNormalComponent(inv);
            const auto nz = encodeNegatedNormalComponent(inv * b);
            // The fallback depends on the map pointer alone: an id or colour of 0 found in a map
            // is used as it is.
            column.blockIdSurface = blockIdMap ? blockIdMap[c] : materials.blockIdSurface;
            column.colorSurface = colorMap ? colorMap[c] : materials.colorSurface;
            total += fillHeightColumn(grid, c, h - layerDepth, h, s, nx, ny, nz, column);
        }
    }
    return saturateToInt32(total);
}

} // namespace

void fillAll(const DensityGrid& grid, std::int16_t density, float normalX, float normalY, float normalZ,
             std::uint8_t blockId, std::uint32_t color) {
    std::int16_t nx = 0, ny = kDefaultNormalY, nz = 0;
    // An all-zero normal selects the default one. Other vectors are encoded component by component
    // without normalising, so the caller supplies unit length.
    if (!(normalX == 0.0f && normalY == 0.0f && normalZ == 0.0f)) {
        nx = encodeNormalComponent(normalX);
        ny = encodeNormalComponent(normalY);
        nz = encodeNormalComponent(normalZ);
    }
    fillRun(grid.pDensities, 0, wholeGridElementCount(grid, grid.densitiesStride), density);
    const std::int64_t normals = wholeGridElementCount(grid, grid.normalsStride);
    fillRun(grid.pNormalsX, 0, normals, nx);
    fillRun(grid.pNormalsY, 0, normals, ny);
    fillRun(grid.pNormalsZ, 0, normals, nz);
    fillRun(grid.pBlockIds, 0, wholeGridElementCount(grid, grid.blockIdsStride), blockId);
    if (grid.pColors) fillRun(grid.pColors, 0, wholeGridElementCount(grid, grid.colorsStride), color);
}

// Turns the surface height h and slope sum s into run ends, then fills each array from them. The
// result is ySurf, the end of the surface ids before clipping at 0, which fillFromHeightMap adds
// up.
int fillHeightColumn(const DensityGrid& grid, std::int64_t column, float layerBottom, float h, float s,
                     std::int16_t normalX, std::int16_t normalY, std::int16_t normalZ,
                     const LayeredMaterials& materials) {
    const int rows = grid.height;
    int yBand = 0, yTop = 0, ySurf = 0, yLayer = 0;
    if (h == h && s == s) { // a NaN height or slope leaves the column empty
        // The ramp covers the cells where (h - y) / (s + 1) lies between -1 and 1, so steeper
        // columns get a longer one. For h = 10.5 and s = 1, yBand is 9, yTop 13 and ySurf 11: cell
        // 8 would give 1.25 and is plainly solid, cells 9 to 12 give 0.75 down to -0.75, and cell
        // 13 would give -1.25 and is empty. The outer min is needed because adding 1 or 2 can pass
        // the column's end.
        yBand = floorAtMost(h - s, rows);
        yTop = std::min(floorAtMost(h + s, rows) + 2, rows);
        ySurf = std::min(floorAtMost(h, rows) + 1, rows);
        // Capping at yBand keeps deep material out of the ramp even when the layer is very thin.
        // With layerBottom = 6.5 and s = 1, cells 0 to 4 are deep.
        yLayer = std::min(floorAtMost(layerBottom - s, rows), yBand);
    }
    if (rows <= 0) return ySurf;
    // Run ends clipped to the column; a run ending at 0 or below is empty.
    const int solidEnd = std::max(yBand, 0);
    // Each end is raised to at least the previous one, so the runs of an array join without gap or
    // overlap and cover every cell of the column once.
    const int rampEnd = std::max(yTop, solidEnd);
    const int layerEnd = std::max(yLayer, 0);
    const int surfaceIdEnd = std::max(ySurf, layerEnd);
    const int surfaceColorEnd = std::max(yTop, layerEnd);

    std::int16_t* densities = grid.pDensities + column * grid.densitiesStride;
    fillRun<std::int16_t>(densities, 0, solidEnd, kSolidDensity);
    // s is a sum of absolute values, so the divisor is at least 1 and a flat column (s = 0) ramps
    // over one cell to each side of h.
    const float k = 1.0f / (s + 1.0f);
    for (int y = solidEnd; y < rampEnd; ++y) densities[y] = densityFromDistance((h - float(y)) * k);
    fillRun<std::int16_t>(densities, rampEnd, rows, 0);

    const std::int64_t normalBase = column * grid.normalsStride;
    fillRun(grid.pNormalsX + normalBase, 0, rows, normalX);
    fillRun(grid.pNormalsY + normalBase, 0, rows, normalY);
    fillRun(grid.pNormalsZ + normalBase, 0, rows, normalZ);

    std::uint8_t* ids = grid.pBlockIds + column * grid.blockIdsStride;
    fillRun(ids, 0, layerEnd, materials.blockIdDeep);
    fillRun(ids, layerEnd, surfaceIdEnd, materials.blockIdSurface);
    fillRun(ids, surfaceIdEnd, rows, materials.blockIdAir);

    if (grid.pColors) {
        std::uint32_t* colors = grid.pColors + column * grid.colorsStride;
        // Surface colour runs on to yTop while surface ids stop at ySurf, so ramp cells above the
        // surface, air by id, still carry the surface colour. In the example above these are cells
        // 11 and 12.
        fillRun(colors, 0, layerEnd, materials.colorDeep);
        fillRun(colors, layerEnd, surfaceColorEnd, materials.colorSurface);
        fillRun(colors, surfaceColorEnd, rows, materials.colorAir);
    }
    return ySurf;
}

// heightMap is read for every column and must hold 3 * width * depth floats; blockIdMap and
// colorMap may be null.
int fillFromHeightMapAos(const DensityGrid& grid, const float* heightMap, const std::uint8_t* blockIdMap,
                         const std::uint32_t* colorMap, float heightOffset, float heightScale, float layerDepth,
                         const LayeredMaterials& materials) {
    return fillFromHeightMap(grid, AosHeightMap{heightMap}, blockIdMap, colorMap, heightOffset, heightScale, layerDepth,
                             materials);
}

int fillFromHeightMapSoa(const DensityGrid& grid, const float* heights, const float* slopesX, const float* slopesZ,
                         const std::uint8_t* blockIdMap, const std::uint32_t* colorMap, float heightOffset,
                         float heightScale, float layerDepth, const LayeredMaterials& materials) {
    return fillFromHeightMap(grid, SoaHeightMap{heights, slopesX, slopesZ}, blockIdMap, colorMap, heightOffset,
                             heightScale, layerDepth, materials);
}

// Fills from the field w = AB + BC + CA + planeY - y, solid where w > 0. A depends on (z, y), B on
// (x, z) and C on (x, y), so three 2D maps and their derivatives describe the whole volume.
// Returns the number of solid cells.
int fillTriMapDistortedPlane(const DensityGrid& grid, const TriMap& maps, float planeY, float band,
                             const LayeredMaterials& materials) {
    const std::int32_t rows = grid.height;
    const Float4 planeY4 = Float4::splat(planeY), band4 = Float4::splat(band);
    std::int64_t solid = 0;
    for (std::int32_t x = 0; x < grid.width; ++x) {
        for (std::int32_t z = 0; z < grid.depth; ++z) {
            const std::int64_t c = std::int64_t(x) * grid.depth + z;
            const FieldColumn column = FieldColumn::at(grid, c);
            // A and C run along the column (y contiguous); B is one value per column.
            const std::int64_t aRow = std::int64_t(z) * rows, cRow = std::int64_t(x) * rows;
            const float* a = maps.a + aRow;
            const float* aDz = maps.aDz + aRow;
            const float* aDy = maps.aDy + aRow;
            const float* cv = maps.c + cRow;
            const float* cDx = maps.cDx + cRow;
            const float* cDy = maps.cDy + cRow;
            const float B = maps.b[c], Bx = maps.bDx[c], Bz = maps.bDz[c];
            const Float4 B4 = Float4::splat(B), Bx4 = Float4::splat(Bx), Bz4 = Float4::splat(Bz);
            std::int32_t y = 0;
            // Whole blocks of four only, so no load or store passes the column's end; at height 34
            // this covers cells 0 to 31 and leaves 32 and 33 to the scalar loop.
            for (; y + 4 <= rows; y += 4) {
                const Float4 A = Float4::loadu(a + y), C = Float4::loadu(cv + y);
                // The terms are added in the same order as in the scalar loop below; float sums
                // depend on order, so regrouping one side alone could make the two differ in their
                // last bits. For A = 1, B = 2, C = 3, planeY = 10 and y = 20, w = 5 + 6 + 10 - 20
                // = 1, a solid cell.
                const Float4 w = (C + B4) * A + C * B4 + planeY4 - toFloat(Int4(y, y + 1, y + 2, y + 3));
                solid += column.writeBandBlock(
                    y, w, band4,
                    [&](Mask4, Float4& gx, Float4& gy, Float4& gz) {
                        const Float4 Az = Float4::loadu(aDz + y), Ay = Float4::loadu(aDy + y);
                        const Float4 Cx = Float4::loadu(cDx + y), Cy = Float4::loadu(cDy + y);
                        // Product rule on AB + BC + CA, leaving out the map that does not vary
                        // along the axis: A has no x term, B no y term and C no z term. The -1 in
                        // gy comes from the -y in w. The derivative maps of A and C are loaded
                        // here, so blocks wholly outside the band skip them.
                        gx = (Cx + Bx4) * A + Cx * B4 + Bx4 * C;
                        gy = (Cy + Ay) * B4 + Cy * A + Ay * C - Float4::splat(1.0f);
                        gz = (Bz4 + Az) * C + Bz4 * A + Az * B4;
                    },
                    materials);
            }
            for (; y < rows; ++y) {
                const float A = a[y], C = cv[y];
                const float w = (C + B) * A + C * B + planeY - float(y);
                solid += column.writeBandCell(
                    y, w, band,
                    [&](float& gx, float& gy, float& gz) {
                        // Same grouping as the vector gradient, so a cell's normal and layer do
                        // not depend on which loop handles it.
                        gx = (cDx[y] + Bx) * A + cDx[y] * B + Bx * C;
                        gy = (cDy[y] + aDy[y]) * B + cDy[y] * A + aDy[y] * C - 1.0f;
                        gz = (Bz + aDz[y]) * C + Bz * A + aDz[y] * B;
                    },
                    materials);
            }
        }
    }
    return saturateToInt32(solid);
}

} // namespace Ostrem
