// Shape writers of natives.VoxelOperations and what they share: the float to
// row conversions, the combination rule, the span fill, the smooth minimum and
// its gradient, the normal packing, and the generic convex-shape writer.
//
// Every writer works in cell units: cell (x, y, z) stands at the point
// (x, y, z). It computes an inside distance d (positive inside), turns s * d
// into a density with densityFromDistance (s = +1 adding, -1 removing, the
// other way round in the inverted variant) and merges it by the combination
// rule: an adding write (block id != 0) changes a cell only where the
// candidate is not below the stored density, a removing write (block id 0)
// only where it is not above, both compared as unsigned 16-bit values. A
// cell that passes takes the density, a normal, the block id only on the
// written side of the surface (d >= 0 plain, d < 0 inverted) and the colour
// when the block id is not 0 and the grid has colours. Loops run x, then z,
// then y upward. Cells outside the grid are never touched.
#pragma once

#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "vecmath/VecMath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Ostrem {

// ---- Float to row index ----
// min(floor(t), limit) and min(ceil(t), limit). t is clamped into
// [-2^31, 2^30] before the conversion (NaN goes to -2^31), so bounds far
// outside any grid, infinities and NaN never reach an undefined conversion,
// and the result leaves room for a small addition without overflow.
inline int floorAtMost(float t, int limit) {
    __m128 c = _mm_max_ss(_mm_set_ss(t), _mm_set_ss(-2147483648.0f));
    c = _mm_min_ss(c, _mm_set_ss(1073741824.0f));
    const int truncated = _mm_cvttss_si32(c);
    const int floored = float(truncated) > _mm_cvtss_f32(c) ? truncated - 1 : truncated;
    return std::min(floored, limit);
}

inline int ceilAtMost(float t, int limit) {
    __m128 c = _mm_max_ss(_mm_set_ss(t), _mm_set_ss(-2147483648.0f));
    c = _mm_min_ss(c, _mm_set_ss(1073741824.0f));
    const int truncated = _mm_cvttss_si32(c);
    const int ceiled = float(truncated) < _mm_cvtss_f32(c) ? truncated + 1 : truncated;
    return std::min(ceiled, limit);
}

// The cell range [begin, end) that a shape reaching from lower to upper can
// touch along an axis of the given extent: max(floor(lower), 0) up to
// min(floor(upper) + 2, extent), both ends clamped into 0 ... extent.
struct CellRange {
    int begin;
    int end;
};

inline CellRange cellRange(float lower, float upper, int extent) {
    const int begin = std::clamp(floorAtMost(lower, extent), 0, std::max(extent, 0));
    const int end = std::clamp(floorAtMost(upper, extent) + 2, 0, std::max(extent, 0));
    return {begin, end};
}

// ---- Vector helpers ----
// s * (x, y, z) with the fourth lane 0.
Float3 operator*(float s, Float3 v);

// Polynomial smooth minimum of blend width k: min(a, b) where a and b differ
// by k or more, below both in between (a - k / 4 at a = b).
// h = (b - a) * 0.5 * (1 / k) + 0.5 clamped into 0 ... 1, NaN taken as 0.
inline float smoothMin(float a, float b, float k) {
    float h = (b - a) * 0.5f * (1.0f / k) + 0.5f;
    // maxss returns its second operand for NaN: NaN becomes 0.
    h = _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(h), _mm_setzero_ps()), _mm_set_ss(1.0f)));
    return (a - b - (1.0f - h) * k) * h + b;
}

// The gradient that belongs to smoothMin(a, b, k), ga and gb the gradients of
// a and b: gb for h <= 0 (or NaN), ga for h >= 1, else lanes x, y, z
//   gb + h (ga - gb) + ((2h - 1) k + (a - b)) (0.5 + 0.25 (gb - ga))
// and lane w of gb. The last factor's multiplier vanishes up to rounding.
inline Float4 smoothMinGradient(float a, float b, Float4 ga, Float4 gb, float k) {
    const float h = (b - a) * 0.5f / k + 0.5f;
    if (!(h > 0.0f)) return gb;
    if (h >= 1.0f) return ga;
    const Float4 blend =
        gb + Float4::splat(h) * (ga - gb) +
        Float4::splat((2.0f * h - 1.0f) * k + (a - b)) * (Float4::splat(0.5f) + Float4::splat(0.25f) * (gb - ga));
    return _mm_blend_ps(blend.v, gb.v, 0x8);
}

// n times the hardware reciprocal square root estimate of n . n (all four
// lanes summed), about 12 bits, no refinement.
inline Float4 normalizeApprox(Float4 n) { return n * rsqrtEstimate(horizontalSum(n * n)); }

// A normal as the three int16 components stored in the grid.
struct PackedNormal {
    std::int16_t x;
    std::int16_t y;
    std::int16_t z;
};

inline constexpr PackedNormal kFlatNormal{0, kDefaultNormalY, 0};

// Lanes x, y, z of n as floor(n * 32767 + 0.5) (formed as the truncation of
// n * 32767 + 65536.5, less 65536), narrowed with signed saturation: a
// slightly overlong approximate normal still packs to at most 32767.
inline PackedNormal normalToInt16(Float4 n) {
    static const Float4 scale = Float4::splat(32767.0f);
    static const Float4 bias = Float4::splat(65536.5f);
    static const Int4 unbias = Int4::splat(65536);
    const Int4 rounded = truncateToInt(n * scale + bias) - unbias;
    alignas(16) std::int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_packs_epi32(rounded.v, rounded.v));
    return {lanes[0], lanes[1], lanes[2]};
}

// ---- Cells ----
// Element offsets of one column (c * stride) in each array.
struct ColumnBases {
    std::ptrdiff_t density;
    std::ptrdiff_t normal;
    std::ptrdiff_t blockId;
    std::ptrdiff_t colour;

    static ColumnBases of(const DensityGrid& g, int x, int z) {
        const std::ptrdiff_t c = std::ptrdiff_t(x) * g.depth + z;
        return {c * g.densitiesStride, c * g.normalsStride, c * g.blockIdsStride, c * g.colorsStride};
    }
};

// The material of one write. Adds is blockId != 0.
struct ShapeMaterial {
    std::uint8_t blockId;
    std::uint32_t colour;
};

// Cells y0 ... y1 - 1 of one column, without comparison: density 32767 for a
// non-zero block id else 0, normal (0, 32767, 0), the block id, and the
// colour when the block id is not 0 and the grid has colours. Nothing when
// y0 >= y1.
void fillSpan(const DensityGrid& grid, int y0, int y1, std::uint8_t blockId, std::uint32_t colour,
              std::ptrdiff_t densityBase, std::ptrdiff_t normalBase, std::ptrdiff_t blockIdBase,
              std::ptrdiff_t colourBase);

inline void fillSpan(const DensityGrid& grid, int y0, int y1, const ShapeMaterial& m, const ColumnBases& b) {
    fillSpan(grid, y0, y1, m.blockId, m.colour, b.density, b.normal, b.blockId, b.colour);
}

// The combination rule for one cell: stores the candidate and returns true
// when it passes (Adds: candidate >= stored, else candidate <= stored, as
// unsigned 16-bit values). The caller then writes the rest with writeCellRest.
template <bool Adds> inline bool combineDensity(std::int16_t* density, std::int16_t candidate) {
    const std::uint16_t stored = std::uint16_t(*density);
    const bool passes = Adds ? std::uint16_t(candidate) >= stored : std::uint16_t(candidate) <= stored;
    if (passes) *density = candidate;
    return passes;
}

inline void storeNormal(const DensityGrid& g, std::ptrdiff_t index, PackedNormal n) {
    g.pNormalsX[index] = n.x;
    g.pNormalsY[index] = n.y;
    g.pNormalsZ[index] = n.z;
}

// Normal, block id (when onWrittenSide) and colour (adding writes with
// colours) of a cell that passed the combination rule.
template <bool Adds>
inline void writeCellRest(const DensityGrid& g, const ColumnBases& b, int y, PackedNormal n, bool onWrittenSide,
                          const ShapeMaterial& m) {
    storeNormal(g, b.normal + y, n);
    if (onWrittenSide) g.pBlockIds[b.blockId + y] = m.blockId;
    if (Adds && g.pColors) g.pColors[b.colour + y] = m.colour;
}

// ---- Generic convex-shape writer ----
// Lower and upper ends of a shape along x or z.
struct ShapeRange {
    float lower;
    float upper;
};

// The four y values of one row: the band below the shape starts at
// outerLower, the fully covered run lies between innerLower and innerUpper,
// the band above ends at outerUpper.
struct ShapeRangeY {
    float outerLower;
    float innerLower;
    float innerUpper;
    float outerUpper;
};

// A convex shape that writeConvexShape scan-converts. Positions are cell
// coordinates, points and normals Float4 with lane w 0. The offsets a1, a2 of
// the range operations are subtracted, a2 from the lower end and a1 from the
// upper end; every writer passes 0.
//
// A shape class derives from this, is final, defines rangeZ and rangeY out of
// line and the other slots inline. writeConvexShape calls every slot by its
// qualified name (Shape::slot), never through the table: rangeZ and rangeY
// stay ordinary calls, the others are inlined into the writer's loops.
// A shape may also define
//     float adjustRow(int x, int z, ShapeRangeY& r)
// which the writer calls after rangeY to shift the row's values (per-column
// displacement) and which returns the t passed to isInside for that row
// (t = 0 when the shape has no adjustRow).
struct IConvexShapeOp {
    virtual ShapeRange rangeX(float a1, float a2) = 0;                // 0
    virtual void beginX(int x) = 0;                                   // 1: current point (x, 0, 0)
    virtual void stepX() = 0;                                         // 2: one cell in x
    virtual ShapeRange rangeZ(int x, float a1, float a2) = 0;         // 3: may cache per-x values
    virtual void beginZ(int x, int z) = 0;                            // 4: current point (x, 0, z)
    virtual void stepZ() = 0;                                         // 5: one cell in z
    virtual ShapeRangeY rangeY(int x, int z, float a1, float a2) = 0; // 6
    virtual void beginY(bool upper, int x, int z, int y) = 0;         // 7: current point (x, y, z)
    virtual void stepY() = 0;                                         // 8: one cell in y
    virtual bool isInside(float t) = 0;                               // 9: near enough to need a density
    virtual float signedDistance() = 0;                               // 10: d, positive inside
    virtual Float4 normal(float factor) = 0;                          // 11: unit outward normal * factor
    virtual Float4 gradient(float factor) = 0;                        // 12: unnormalised gradient * factor

protected:
    // Shapes live on the writer's stack and are never deleted through this type.
    ~IConvexShapeOp() = default;
};

namespace detail {

template <class Shape, bool Inverted, bool Adds>
void writeConvexShapeFor(const DensityGrid& grid, Shape& shape, const ShapeMaterial& m) {
    // Adding plain or removing inverted: s = +1; else -1.
    constexpr float s = Adds != Inverted ? 1.0f : -1.0f;
    const int W = grid.width, H = grid.height, D = grid.depth;
    if (W <= 0 || H <= 0 || D <= 0) return;

    const ShapeRange rx = shape.Shape::rangeX(0.0f, 0.0f);
    const CellRange xr = cellRange(rx.lower, rx.upper, W);

    // One band cell: the shape's current point is the cell.
    auto evaluate = [&](const ColumnBases& b, int y, float t) {
        if constexpr (!Inverted) {
            if (!shape.Shape::isInside(t)) return;
        } else {
            shape.Shape::isInside(t);
        }
        const float d = shape.Shape::signedDistance();
        const float sd = s * d;
        if (!combineDensity<Adds>(grid.pDensities + b.density + y, densityFromDistance(sd))) return;
        const PackedNormal n = sd >= -1.0f && sd <= 1.0f ? normalToInt16(shape.Shape::normal(s)) : kFlatNormal;
        writeCellRest<Adds>(grid, b, y, n, Inverted ? d < 0.0f : d >= 0.0f, m);
    };

    bool xBegun = false;
    for (int x = Inverted ? 0 : xr.begin; x < (Inverted ? W : xr.end); ++x) {
        if (Inverted && (x < xr.begin || x >= xr.end)) {
            for (int z = 0; z < D; ++z) fillSpan(grid, 0, H, m, ColumnBases::of(grid, x, z));
            continue;
        }
        if (!xBegun) {
            shape.Shape::beginX(x);
            xBegun = true;
        } else {
            shape.Shape::stepX();
        }
        const ShapeRange rz = shape.Shape::rangeZ(x, 0.0f, 0.0f);
        const CellRange zr = cellRange(rz.lower, rz.upper, D);
        bool zBegun = false;
        for (int z = Inverted ? 0 : zr.begin; z < (Inverted ? D : zr.end); ++z) {
            const ColumnBases b = ColumnBases::of(grid, x, z);
            if (Inverted && (z < zr.begin || z >= zr.end)) {
                fillSpan(grid, 0, H, m, b);
                continue;
            }
            if (!zBegun) {
                shape.Shape::beginZ(x, z);
                zBegun = true;
            } else {
                shape.Shape::stepZ();
            }
            ShapeRangeY ry = shape.Shape::rangeY(x, z, 0.0f, 0.0f);
            float t = 0.0f;
            if constexpr (requires { shape.adjustRow(x, z, ry); }) t = shape.Shape::adjustRow(x, z, ry);
            const int V = std::clamp(floorAtMost(ry.outerLower, H), 0, H);
            const int X = std::clamp(floorAtMost(ry.innerLower, H) + 2, 0, H);
            const int Y = std::max(floorAtMost(ry.innerUpper, H), X);
            const int U = std::max(std::min(floorAtMost(ry.outerUpper, H) + 2, H), X);
            if constexpr (Inverted) fillSpan(grid, 0, V, m, b);
            if (V < X) {
                shape.Shape::beginY(false, x, z, V);
                for (int y = V; y < X; ++y) {
                    evaluate(b, y, t);
                    shape.Shape::stepY();
                }
            }
            if (Y < U) {
                shape.Shape::beginY(true, x, z, Y);
                for (int y = Y; y < U; ++y) {
                    evaluate(b, y, t);
                    shape.Shape::stepY();
                }
            }
            if constexpr (Inverted)
                fillSpan(grid, U, H, m, b);
            else
                fillSpan(grid, X, Y, m, b);
        }
    }
}

} // namespace detail

// Writes the shape into the grid. Plain: the lower band, then the upper
// band, cell by cell (cells for which isInside is false are skipped), and the
// inner run by fillSpan. Inverted (the complement of the shape): every band
// cell is evaluated, the inner run is left untouched, and every cell outside
// the scanned ranges is written by fillSpan.
template <class Shape, bool Inverted = false>
void writeConvexShape(const DensityGrid& grid, Shape& shape, std::uint8_t blockId, std::uint32_t colour) {
    const ShapeMaterial m{blockId, colour};
    if (blockId != 0)
        detail::writeConvexShapeFor<Shape, Inverted, true>(grid, shape, m);
    else
        detail::writeConvexShapeFor<Shape, Inverted, false>(grid, shape, m);
}

// ---- Box and cylinder ----
// Axis-aligned box [minX, maxX] x [minY, maxY] x [minZ, maxZ]; every written
// cell takes the table-packed normal of its nearest face. Any NaN bound
// writes nothing.
void writeBox(const DensityGrid& grid, float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
              std::uint8_t blockId, std::uint32_t colour);

// Vertical cylinder through (centreX, centreZ) from centreY - halfHeight to
// centreY + halfHeight, the rim rounded by smoothK (asserted > 0).
void writeCylinder(const DensityGrid& grid, float centreX, float centreY, float centreZ, float radius, float halfHeight,
                   float smoothK, std::uint8_t blockId, std::uint32_t colour);

// ---- Oriented box ----
// A pair of floats, the smaller first.
struct SortedPair {
    float low;
    float high;

    static SortedPair of(float a, float b) { return a <= b ? SortedPair{a, b} : SortedPair{b, a}; }
};

// The box |ui . (P - E)| <= hi (i = 0, 1, 2) with edges and corners rounded
// by the blend radius r. The axes are used as given (expected orthonormal).
// The local point advances by the per-cell steps; the divisions by ui.y and
// ui.z are made once at construction, those of the column once per x.
struct ShapeOpOrientedBox final : IConvexShapeOp {
    struct Slab {
        SortedPair yOverUy; // ui . (E -+ S) / ui.y
        SortedPair zOverUz; // ui . (E -+ S) / ui.z
        SortedPair yTermZ;  // yLow ui.y / ui.z, yHigh ui.y / ui.z
        Float4 axis;
    };

    float radius;
    float bounds[6]; // xLow, xHigh, yLow, yHigh, zLow, zHigh
    Float4 halfExtents;
    Float4 faceNormals[6]; // -u0, +u0, -u1, +u1, -u2, +u2
    Float4 cellStepX, cellStepY, cellStepZ;
    Float4 originLocal;
    Slab slabs[3];
    float bandPad;
    Float4 pointX, pointZ, point;
    SortedPair xTermY[3]; // (x -+ 1) ui.x / ui.y of the current column
    Float4 plusDist, minusDist, axisDist;
    Float4 distCopy;
    float distXY;
    float inverseRadius; // 1 / r, so that a cell's two blends divide nothing

    // Half extents (h0, h1, h2, 0), axes and centre with lane w 0.
    ShapeOpOrientedBox(Float4 halfExtents, Float4 u0, Float4 u1, Float4 u2, Float4 centre, float radius);

    ShapeRange rangeX(float a1, float a2) override { return {bounds[0] - a2, bounds[1] - a1}; }
    void beginX(int x) override { pointX = cellStepX * float(x) - originLocal; }
    void stepX() override { pointX += cellStepX; }
    ShapeRange rangeZ(int x, float a1, float a2) override;
    void beginZ(int x, int z) override { pointZ = cellStepZ * float(z) + pointX; }
    void stepZ() override { pointZ += cellStepZ; }
    ShapeRangeY rangeY(int x, int z, float a1, float a2) override;
    void beginY(bool upper, int x, int z, int y) override { point = cellStepY * float(y) + pointZ; }
    void stepY() override { point += cellStepY; }
    bool isInside(float t) override {
        plusDist = halfExtents + point;
        minusDist = halfExtents - point;
        axisDist = min(plusDist, minusDist);
        // Less than one cell outside each pair of faces (lane w is 0 + 1).
        return ((axisDist + Float4::splat(1.0f)) > Float4::zero()).all();
    }
    float signedDistance() override {
        distCopy = axisDist;
        distXY = blend(distCopy[0], distCopy[1]);
        return blend(distXY, distCopy[2]);
    }
    Float4 normal(float factor) override { return normalizeApprox(ShapeOpOrientedBox::gradient(factor)); }
    Float4 gradient(float factor) override {
        // Bit i: the point lies on the upper side of axis i.
        const int upper = (minusDist < plusDist).bits();
        const Float4 g01 = smoothMinGradient(distCopy[0], distCopy[1], faceNormals[upper & 1],
                                             faceNormals[2 + ((upper >> 1) & 1)], radius);
        const Float4 g = smoothMinGradient(distXY, distCopy[2], g01, faceNormals[4 + ((upper >> 2) & 1)], radius);
        return g * factor;
    }

private:
    // smoothMin(a, b, radius), the same operations with 1 / radius taken once.
    float blend(float a, float b) const {
        float h = (b - a) * 0.5f * inverseRadius + 0.5f;
        h = _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(h), _mm_setzero_ps()), _mm_set_ss(1.0f)));
        return (a - b - (1.0f - h) * radius) * h + b;
    }
};

// Oriented box: plain, or inverted (the complement written). The blend
// radius is not checked: 0 gives the unrounded minimum.
void writeOrientedBox(const DensityGrid& grid, Float4 halfExtents, Float4 u0, Float4 u1, Float4 u2, Float4 centre,
                      float radius, std::uint8_t blockId, std::uint32_t colour, bool inverted);

// ---- Convex polygon prism ----
// The solid where every plane function f = a x + b y + c z + w is >= 0,
// clipped to a bounding box, evaluated per row against four of its planes
// (exact for prisms, approximate for other polyhedra). Planes are used as
// given (unit (a, b, c) makes f the distance).
struct ShapeOpConvexPoly : IConvexShapeOp {
    struct PlaneRecord {
        float wOverB;
        float wOverC;
        SortedPair yTermZ; // minY b / c, maxY b / c
        Float4 plane;
        SortedPair xTermY; // (x -+ 1) a / b of the current column
    };

    float bounds[6]; // minX, maxX, minY, maxY, minZ, maxZ
    float bandPad = 2.0f;
    int planeCount;
    PlaneRecord* planes; // owned; null when it could not be allocated
    int lower1 = 0, lower2 = 0, upper1 = 0, upper2 = 0, vertical = -1;
    Float4 activeNormals[4];
    Float4 values, valuesAtT, slopes;
    Float4 minBroadcast;
    float minValue;
    bool rowEmpty = false; // the last rangeY found no cell of the row

    // planeCount >= 1 planes of four floats (a, b, c, w), read only here.
    ShapeOpConvexPoly(float minX, float minY, float minZ, float maxX, float maxY, float maxZ, const float* planes,
                      int planeCount);
    ~ShapeOpConvexPoly();
    ShapeOpConvexPoly(const ShapeOpConvexPoly&) = delete;
    ShapeOpConvexPoly& operator=(const ShapeOpConvexPoly&) = delete;

    ShapeRange rangeX(float a1, float a2) override { return {bounds[0] - a2, bounds[1] - a1}; }
    void beginX(int) override {}
    void stepX() override {}
    ShapeRange rangeZ(int x, float a1, float a2) override;
    void beginZ(int, int) override {}
    void stepZ() override {}
    ShapeRangeY rangeY(int x, int z, float a1, float a2) override;
    void beginY(bool upper, int x, int z, int y) override {
        // Lanes below the inner run: lower1, lower2, upper1, vertical (else
        // upper2); above it: upper1, upper2, lower1, vertical (else lower2).
        const int fourth = vertical >= 0 ? vertical : (upper ? lower2 : upper2);
        __m128 a = planes[upper ? upper1 : lower1].plane.v, b = planes[upper ? upper2 : lower2].plane.v,
               c = planes[upper ? lower1 : upper1].plane.v, w = planes[fourth].plane.v;
        activeNormals[0] = _mm_blend_ps((-Float4(a)).v, _mm_setzero_ps(), 0x8);
        activeNormals[1] = _mm_blend_ps((-Float4(b)).v, _mm_setzero_ps(), 0x8);
        activeNormals[2] = _mm_blend_ps((-Float4(c)).v, _mm_setzero_ps(), 0x8);
        activeNormals[3] = _mm_blend_ps((-Float4(w)).v, _mm_setzero_ps(), 0x8);
        _MM_TRANSPOSE4_PS(a, b, c, w); // now the a, b, c and w of the four planes
        values = Float4(a) * float(x) + Float4(b) * float(y) + Float4(c) * float(z) + Float4(w);
        slopes = b;
    }
    void stepY() override { values += slopes; }
    bool isInside(float t) override {
        valuesAtT = slopes * t + values;
        const Float4 m = min(valuesAtT, shuffle<1, 0, 3, 2>(valuesAtT));
        minBroadcast = min(m, shuffle<2, 3, 0, 1>(m));
        minValue = minBroadcast.x();
        return true;
    }
    float signedDistance() override { return minValue; }
    Float4 normal(float factor) override { return ShapeOpConvexPoly::gradient(factor); }
    Float4 gradient(float factor) override {
        // The first lane attaining the minimum (there is one whenever d is a number).
        const int bits = (valuesAtT <= minBroadcast).bits();
        return activeNormals[bits ? __builtin_ctz(unsigned(bits)) : 0] * factor;
    }
};

// The prism lowered per column by a height map: cells of column c are
// evaluated at (x, y + heights[c], z), and the normal leans by the slopes.
struct ShapeOpConvexPolyDisplaced final : ShapeOpConvexPoly {
    const float* heights;
    const float* slopesX;
    const float* slopesZ;
    int depth;
    float slopeX = 0.0f, slopeZ = 0.0f; // of the current row

    ShapeOpConvexPolyDisplaced(float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                               const float* planes, int planeCount, const float* heights, const float* slopesX,
                               const float* slopesZ, int depth)
        : ShapeOpConvexPoly(minX, minY, minZ, maxX, maxY, maxZ, planes, planeCount), heights(heights), slopesX(slopesX),
          slopesZ(slopesZ), depth(depth) {}

    // Moves the row's four values by the height and widens the bands by
    // |slopeX| + |slopeZ|; returns the height, the t of isInside.
    float adjustRow(int x, int z, ShapeRangeY& r);

    Float4 normal(float factor) override {
        // The plane normal mapped by the columns (1, 0, 0), (sX, 1, sZ), (0, 0, 1).
        const Float4 n = ShapeOpConvexPoly::gradient(factor);
        const float ny = n.y();
        return normalizeApprox(Float4(n.x() + ny * slopeX, ny, n.z() + ny * slopeZ, 0.0f));
    }
    Float4 gradient(float factor) override { return ShapeOpConvexPolyDisplaced::normal(factor); }
};

// Convex prism: plain, or inverted. Writes nothing when planeCount < 1, when
// the plane records cannot be allocated, or when heights is given without
// both slope maps. The maps hold one float per column (index x * depth + z).
void writeConvexPoly(const DensityGrid& grid, float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                     const float* planes, int planeCount, std::uint8_t blockId, std::uint32_t colour, bool inverted,
                     const float* heights, const float* slopesX, const float* slopesZ);
// ---- Spheres ----
// Displacement of every sample point of a ball: cell (x, y, z) is evaluated
// at P = (x + Dx(z, y), y + Dy(x, z), z + Dz(x, y)), a missing map
// contributing 0. Each map is dense with its two derivative maps beside it
// (derivative along the outer index, then along the inner one): Dx at
// z * height + y, Dy at the column x * depth + z, Dz at x * height + y. The
// bounds promise Dx in [distortXMin, distortXMax] and Dz in [distortZMin,
// distortZMax]; they only widen the scanned ranges.
struct SphereDisplacement {
    const float* pDistortX;
    const float* pDistortXDz;
    const float* pDistortXDy;
    const float* pDistortY;
    const float* pDistortYDx;
    const float* pDistortYDz;
    const float* pDistortZ;
    const float* pDistortZDx;
    const float* pDistortZDy;
    float distortXMin;
    float distortXMax;
    float distortZMin;
    float distortZMax;
};

// The ball of the given centre and radius, plain or inverted (its
// complement). No maps: the exact ball with exact normals. Dy alone: each
// column shifted by Dy (height mode). Dx or Dz given: both must be
// (asserted at the first column with band cells), Dy optional (displaced
// mode). Displaced normals are the transposed Jacobian of the displacement
// applied to P - c, approximately normalised.
template <bool Inverted>
void writeSphereShape(const DensityGrid& grid, std::uint8_t blockId, std::uint32_t colour, float centreX, float centreY,
                      float centreZ, float radius, const SphereDisplacement& displacement);

extern template void writeSphereShape<false>(const DensityGrid&, std::uint8_t, std::uint32_t, float, float, float,
                                             float, const SphereDisplacement&);
extern template void writeSphereShape<true>(const DensityGrid&, std::uint8_t, std::uint32_t, float, float, float, float,
                                            const SphereDisplacement&);

} // namespace Ostrem
