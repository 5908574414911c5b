// The convex polygon prism writer: the intersection of half-spaces
// a x + b y + c z + w >= 0 inside a bounding box, optionally lowered per
// column by a height map, scan-converted by the generic convex-shape writer.
//
// Each row is evaluated against four planes only, chosen once per row: the
// two lower planes (b > 0) and the two upper planes (b < 0) that cut the row
// innermost, and the nearest plane parallel to y. So a cell costs one vector
// add, one horizontal minimum and one mask; the result is exact for prisms and
// approximate for polyhedra with more sloped faces meeting over a row.
#include "Population/VoxelShapeOperations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace Ostrem {

ShapeOpConvexPoly::ShapeOpConvexPoly(float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                                     const float* source, int count)
    : bounds{minX, maxX, minY, maxY, minZ, maxZ}, planeCount(count),
      planes(count >= 1 ? new (std::nothrow) PlaneRecord[std::size_t(count)] : nullptr) {
    for (Float4& n : activeNormals) n = Float4::zero();
    values = valuesAtT = slopes = minBroadcast = Float4::zero();
    minValue = 0.0f;
    if (!planes) return;
    for (int i = 0; i < count; ++i) {
        const Float4 plane = Float4::loadu(source + 4 * std::ptrdiff_t(i));
        const float b = plane.y(), c = plane.z(), w = plane.w();
        const float invC = 1.0f / c;
        planes[i] = {w / b, invC * w, SortedPair::of(minY * (invC * b), maxY * (invC * b)), plane, {0.0f, 0.0f}};
    }
}

ShapeOpConvexPoly::~ShapeOpConvexPoly() { delete[] planes; }

ShapeRange ShapeOpConvexPoly::rangeZ(int x, float a1, float a2) {
    const float xm = float(x) - 1.0f, xp = float(x) + 1.0f;
    float zLo = bounds[4], zHi = bounds[5];
    for (int i = 0; i < planeCount; ++i) {
        PlaneRecord& p = planes[i];
        const float a = p.plane.x(), b = p.plane.y(), c = p.plane.z();
        if (c > 0.0f || c < 0.0f) {
            const float q = a / c;
            const SortedPair m = SortedPair::of(xp * q, xm * q);
            if (c > 0.0f) // bounds z from below
                zLo = std::max(zLo, -p.wOverC - m.high - p.yTermZ.high);
            else
                zHi = std::min(zHi, -p.wOverC - m.low - p.yTermZ.low);
        }
        const float q = a / b;
        p.xTermY = SortedPair::of(xp * q, xm * q);
    }
    return {zLo - a2, zHi - a1};
}

ShapeRangeY ShapeOpConvexPoly::rangeY(int x, int z, float a1, float a2) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float zm = float(z) - 1.0f, zp = float(z) + 1.0f;
    float outerLo = bounds[2], innerLo = bounds[2], outerHi = bounds[3], innerHi = bounds[3];
    float nearestVertical = inf;
    vertical = -1;
    // Ranks: lower planes by lo + pad (higher is better), upper planes by
    // hi - pad (lower is better); only a strictly better value displaces.
    int bestLower = -1, secondLower = -1, bestUpper = -1, secondUpper = -1;
    float bestLowerRank = -inf, secondLowerRank = -inf, bestUpperRank = inf, secondUpperRank = inf;
    for (int i = 0; i < planeCount; ++i) {
        const PlaneRecord& p = planes[i];
        const float a = p.plane.x(), b = p.plane.y(), c = p.plane.z(), w = p.plane.w();
        if (std::fabs(b) >= 0.0001f) {
            const float q = c / b;
            const SortedPair m = SortedPair::of(zp * q, zm * q);
            const float pad = bandPad / std::fabs(b);
            if (b > 0.0f) {
                const float lo = -p.wOverB - p.xTermY.high - m.high;
                outerLo = std::max(outerLo, lo);
                innerLo = std::max(innerLo, lo + pad);
                const float rank = lo + pad;
                if (rank > bestLowerRank) {
                    secondLower = bestLower, secondLowerRank = bestLowerRank;
                    bestLower = i, bestLowerRank = rank;
                } else if (rank > secondLowerRank) {
                    secondLower = i, secondLowerRank = rank;
                }
            } else {
                const float hi = -p.wOverB - p.xTermY.low - m.low;
                outerHi = std::min(outerHi, hi);
                innerHi = std::min(innerHi, hi - pad);
                const float rank = hi - pad;
                if (rank < bestUpperRank) {
                    secondUpper = bestUpper, secondUpperRank = bestUpperRank;
                    bestUpper = i, bestUpperRank = rank;
                } else if (rank < secondUpperRank) {
                    secondUpper = i, secondUpperRank = rank;
                }
            }
        } else {
            // Parallel to y (nearly): its value is the same along the column.
            const float v = float(x) * a + c * float(z) + w;
            if (v < nearestVertical) {
                nearestVertical = v;
                vertical = i;
            }
        }
    }
    lower1 = bestLower >= 0 ? bestLower : 0;
    lower2 = secondLower >= 0 ? secondLower : lower1;
    upper1 = bestUpper >= 0 ? bestUpper : 0;
    upper2 = secondUpper >= 0 ? secondUpper : upper1;

    const float lower = outerLo - a2, upper = outerHi - a1;
    rowEmpty = nearestVertical < -bandPad || !(lower <= upper);
    if (rowEmpty) // more than bandPad outside a vertical face, or no y at all
        return {lower, lower - 10.0f, lower - 10.0f, lower - 10.0f};
    if (nearestVertical >= bandPad) return {lower, innerLo - a2, innerHi - a1, upper};
    // Near a vertical face: no inner run, every cell of the row is evaluated.
    const float mid = (upper + lower) * 0.5f;
    return {lower, mid, mid, upper};
}

float ShapeOpConvexPolyDisplaced::adjustRow(int x, int z, ShapeRangeY& r) {
    const std::ptrdiff_t c = std::ptrdiff_t(x) * depth + z;
    const float height = heights[c];
    slopeX = slopesX[c];
    slopeZ = slopesZ[c];
    const float e = std::fabs(slopeX) + std::fabs(slopeZ);
    if (rowEmpty) {
        // Widening by e would open a band in a row that has no cell (e > 4).
        const float lower = r.outerLower - height - e;
        r = {lower, lower - 10.0f, lower - 10.0f, lower - 10.0f};
    } else {
        r = {r.outerLower - height - e, r.innerLower - height + e, r.innerUpper - height - e,
             r.outerUpper - height + e};
    }
    return height;
}

namespace {

template <class Shape>
void writePrism(const DensityGrid& grid, Shape& shape, std::uint8_t blockId, std::uint32_t colour, bool inverted) {
    if (!shape.planes) return;
    if (inverted)
        writeConvexShape<Shape, true>(grid, shape, blockId, colour);
    else
        writeConvexShape<Shape>(grid, shape, blockId, colour);
}

} // namespace

void writeConvexPoly(const DensityGrid& grid, float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                     const float* planes, int planeCount, std::uint8_t blockId, std::uint32_t colour, bool inverted,
                     const float* heights, const float* slopesX, const float* slopesZ) {
    if (planeCount < 1 || (heights && (!slopesX || !slopesZ))) return;
    if (heights) {
        ShapeOpConvexPolyDisplaced shape(minX, minY, minZ, maxX, maxY, maxZ, planes, planeCount, heights, slopesX,
                                         slopesZ, grid.depth);
        writePrism(grid, shape, blockId, colour, inverted);
    } else {
        ShapeOpConvexPoly shape(minX, minY, minZ, maxX, maxY, maxZ, planes, planeCount);
        writePrism(grid, shape, blockId, colour, inverted);
    }
}

} // namespace Ostrem
