// The span fill, and the box and cylinder writers.
//
// Both writers evaluate the cells of their ranges one by one, specialised at
// compile time for adding and removing, so the combination rule costs one
// compare per cell. Positions advance by adding one cell per step.
#include "Population/VoxelShapeOperations.h"

#include "Contracts.h"

#include <algorithm>
#include <cmath>

namespace Ostrem {

// The blend, not the product, makes the fourth lane zero, so a stray or NaN value there cannot
// leak into later sums over four lanes.
Float3 operator*(float s, Float3 v) { return _mm_blend_ps(_mm_mul_ps(_mm_set1_ps(s), v.v), _mm_setzero_ps(), 0x8); }

void fillSpan(const DensityGrid& grid, int y0, int y1, std::uint8_t blockId, std::uint32_t colour,
              std::ptrdiff_t densityBase, std::ptrdiff_t normalBase, std::ptrdiff_t blockIdBase,
              std::ptrdiff_t colourBase) {
    // Besides skipping empty spans this guards std::fill, which must not be given an end that lies
    // before its start.
    if (y0 >= y1) return;
    std::fill(grid.pDensities + densityBase + y0, grid.pDensities + densityBase + y1,
              blockId != 0 ? kSolidDensity : std::int16_t(0));
    std::fill(grid.pNormalsX + normalBase + y0, grid.pNormalsX + normalBase + y1, std::int16_t(0));
    std::fill(grid.pNormalsY + normalBase + y0, grid.pNormalsY + normalBase + y1, kDefaultNormalY);
    std::fill(grid.pNormalsZ + normalBase + y0, grid.pNormalsZ + normalBase + y1, std::int16_t(0));
    std::fill(grid.pBlockIds + blockIdBase + y0, grid.pBlockIds + blockIdBase + y1, blockId);
    // Removing leaves the stored colours as they were.
    if (blockId != 0 && grid.pColors) std::fill(grid.pColors + colourBase + y0, grid.pColors + colourBase + y1, colour);
}

namespace {

// ---- Box ----

struct BoxBounds {
    float minX, maxX, minY, maxY, minZ, maxZ;
};

template <bool Adds> void writeBoxFor(const DensityGrid& grid, const BoxBounds& box, const ShapeMaterial& m) {
    constexpr float s = Adds ? 1.0f : -1.0f;
    // Faces -x, +x, -y, +y, -z, +z, pointing out of what is written.
    const std::int16_t one = encodeNormalComponent(s), minusOne = encodeNormalComponent(-s),
                       zero = encodeNormalComponent(0.0f);
    // The even entry of each pair is the lower face and the odd one the upper face; the indices
    // chosen in the loops below depend on this order.
    const PackedNormal faces[6] = {{minusOne, zero, zero}, {one, zero, zero},      {zero, minusOne, zero},
                                   {zero, one, zero},      {zero, zero, minusOne}, {zero, zero, one}};

    // The range takes in cells up to one unit outside the box, so that the surface gets its
    // negative distances too. Bounds 2.5 and 5.5 give begin 2 and end 5 + 2 = 7, that is cells 2
    // to 6, with cell 6 at distance -0.5.
    const CellRange xr = cellRange(box.minX, box.maxX, grid.width);
    const CellRange yr = cellRange(box.minY, box.maxY, grid.height);
    const CellRange zr = cellRange(box.minZ, box.maxZ, grid.depth);
    if (xr.begin >= xr.end || yr.begin >= yr.end || zr.begin >= zr.end) return;

    float fx = float(xr.begin);
    for (int x = xr.begin; x < xr.end; ++x, fx += 1.0f) {
        const float toMinX = fx - box.minX, toMaxX = box.maxX - fx;
        const float dx = std::min(toMinX, toMaxX);
        const int faceX = toMaxX > toMinX ? 0 : 1;
        float fz = float(zr.begin);
        for (int z = zr.begin; z < zr.end; ++z, fz += 1.0f) {
            const float toMinZ = fz - box.minZ, toMaxZ = box.maxZ - fz;
            const float dz = std::min(toMinZ, toMaxZ);
            // A tie between x and z goes to z, and further down a tie with y goes to y. Within one
            // axis a cell exactly in the middle takes the upper face.
            const int faceXZ = dx >= dz ? (toMinZ < toMaxZ ? 4 : 5) : faceX;
            const float dxz = std::min(dx, dz);
            const ColumnBases b = ColumnBases::of(grid, x, z);
            float fy = float(yr.begin);
            for (int y = yr.begin; y < yr.end; ++y, fy += 1.0f) {
                const float toMinY = fy - box.minY, toMaxY = box.maxY - fy;
                const float dy = std::min(toMinY, toMaxY);
                const int face = dxz >= dy ? (toMinY < toMaxY ? 2 : 3) : faceXZ;
                // Outside an edge or corner this is the largest overshoot along a single axis, not
                // the straight-line distance: 0.5 beyond in both x and z gives -0.5.
                const float d = std::min(dxz, dy);
                // The density is stored by the test itself. A cell just outside the box may pass
                // and take a density and a normal, but it keeps its block id because d is
                // negative.
                if (combineDensity<Adds>(grid.pDensities + b.density + y, densityFromDistance(s * d)))
                    writeCellRest<Adds>(grid, b, y, faces[face], d >= 0.0f, m);
            }
        }
    }
}

// ---- Cylinder ----

struct Cylinder {
    float centreX, centreY, centreZ, radius, halfHeight, smoothK;
};

template <bool Adds> void writeCylinderFor(const DensityGrid& grid, const Cylinder& c, const ShapeMaterial& m) {
    constexpr float s = Adds ? 1.0f : -1.0f;
    const int W = grid.width, H = grid.height, D = grid.depth;
    if (W <= 0 || H <= 0 || D <= 0) return;
    // Wider than the radius + 1 limit used for writing, so the scanned ranges contain every column
    // that the r2 test below can keep.
    const float reach = c.radius + 1.4142135f;
    const float written = (c.radius + 1.0f) * (c.radius + 1.0f);
    const int xBegin = std::clamp(ceilAtMost(c.centreX - reach, W), 0, W);
    const int xEnd = std::clamp(floorAtMost(c.centreX + reach, W) + 2, 0, W);
    const CellRange yr = cellRange(c.centreY - c.halfHeight, c.centreY + c.halfHeight, H);
    if (yr.begin >= yr.end) return;
    const Float4 capUp(0.0f, s, 0.0f, 0.0f), capDown(0.0f, -s, 0.0f, 0.0f);

    float fx = float(xBegin);
    for (int x = xBegin; x < xEnd; ++x, fx += 1.0f) {
        const float ox = fx - c.centreX;
        const float hz = std::sqrt(reach * reach - ox * ox); // NaN beyond the reach: no z range
        // With a NaN hz both ends convert to -2^31 and clamp to 0, which leaves the z loop empty.
        const CellRange zr = cellRange(c.centreZ - hz, c.centreZ + hz, D);
        float fz = float(zr.begin);
        for (int z = zr.begin; z < zr.end; ++z, fz += 1.0f) {
            const float oz = fz - c.centreZ;
            const float r2 = ox * ox + oz * oz;
            // Comparing squares spares the rejected columns a square root. The loop header still
            // advances fz, so skipping keeps the position right.
            if (r2 > written) continue;
            const float rh = std::sqrt(r2);
            const float inv = 1.0f / rh;
            const Float4 radial(s * ox * inv, 0.0f, s * oz * inv, 0.0f);
            // On the axis the radial direction is undefined (0 * inf): the
            // cap normal is the only direction there.
            const bool onAxis = rh == 0.0f;
            const float dr = c.radius - rh;
            const ColumnBases b = ColumnBases::of(grid, x, z);
            float fy = float(yr.begin);
            for (int y = yr.begin; y < yr.end; ++y, fy += 1.0f) {
                // This equals halfHeight - |fy - centreY|: with centreY 10, halfHeight 3 and fy 12
                // it is min(2, -2) + 3 = 1, one cell inside the upper cap.
                const float toCap = std::min(fy - c.centreY, c.centreY - fy) + c.halfHeight;
                // Near the rim, where cap and side are about equally far, the blend lowers the
                // distance and so rounds the edge. With both distances 1 and smoothK 2 the result
                // is 0.5.
                const float dist = smoothMin(toCap, dr, c.smoothK);
                const float sd = s * dist;
                if (!combineDensity<Adds>(grid.pDensities + b.density + y, densityFromDistance(sd))) continue;
                PackedNormal n = kFlatNormal;
                if (sd >= -1.0f && sd <= 1.0f) {
                    const Float4 cap = fy >= c.centreY ? capUp : capDown;
                    // The arguments must keep the order used for smoothMin, cap first and side
                    // second, or the blend would lean towards the wrong surface. Both directions
                    // already carry the sign s, so nothing is flipped afterwards.
                    const Float4 g = onAxis ? cap : smoothMinGradient(toCap, dr, cap, radial, c.smoothK);
                    // A blend of two perpendicular unit directions is shorter than 1, about 0.707
                    // halfway, so it has to be normalised before packing.
                    n = normalToInt16(normalizeApprox(g));
                }
                // The side test uses dist, not sd, because the block id belongs inside the
                // cylinder whether material is added or removed.
                writeCellRest<Adds>(grid, b, y, n, dist >= 0.0f, m);
            }
        }
    }
}

} // namespace

void writeBox(const DensityGrid& grid, float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
              std::uint8_t blockId, std::uint32_t colour) {
    // A NaN bound has no meaning; the range rules alone would start such an
    // axis at 0 and stamp normals and colours over cells the box never reaches.
    for (float v : {minX, maxX, minY, maxY, minZ, maxZ})
        if (v != v) return;
    const BoxBounds box{minX, maxX, minY, maxY, minZ, maxZ};
    const ShapeMaterial m{blockId, colour};
    if (blockId != 0)
        writeBoxFor<true>(grid, box, m);
    else
        writeBoxFor<false>(grid, box, m);
}

void writeCylinder(const DensityGrid& grid, float centreX, float centreY, float centreZ, float radius, float halfHeight,
                   float smoothK, std::uint8_t blockId, std::uint32_t colour) {
    // Both blend functions divide by smoothK. A NaN fails this comparison as well.
    OSTREM_ASSERT(smoothK > 0.0F, "Population/VoxelShapeOperations", 750);
    const Cylinder c{centreX, centreY, centreZ, radius, halfHeight, smoothK};
    const ShapeMaterial m{blockId, colour};
    if (blockId != 0)
        writeCylinderFor<true>(grid, c, m);
    else
        writeCylinderFor<false>(grid, c, m);
}

} // namespace Ostrem
