// The oriented box writer: a box of any orientation with rounded edges,
// scan-converted by the generic convex-shape writer.
//
// A row's y interval comes from each slab lo <= ui . P <= hi solved for y,
// widened over the neighbouring columns and rows (x +- 1, z +- 1); the inner
// run is that interval shrunk by bandPad / |ui.y|. An axis with ui.y = 0 gives no y limit: for it
// the row's own local coordinate decides whether the row may have an inner run.
#include "Population/VoxelShapeOperations.h"

#include <algorithm>
#include <cmath>

namespace Ostrem {

namespace {

float dot4(Float4 a, Float4 b) { return horizontalSum(a * b).x(); }

Float4 withZeroW(Float4 v) { return _mm_blend_ps(v.v, _mm_setzero_ps(), 0x8); }

} // namespace

ShapeOpOrientedBox::ShapeOpOrientedBox(Float4 h, Float4 u0, Float4 u1, Float4 u2, Float4 centre, float r) {
    radius = r;
    halfExtents = withZeroW(h);
    const Float4 e = withZeroW(centre);
    const Float4 a0 = withZeroW(u0) * h.x(), a1 = withZeroW(u1) * h.y(), a2 = withZeroW(u2) * h.z();
    const Float4 f = abs(a0) + abs(a1) + abs(a2);
    const Float4 low = e - f, high = e + f;
    bounds[0] = low.x(), bounds[1] = high.x();
    bounds[2] = low.y(), bounds[3] = high.y();
    bounds[4] = low.z(), bounds[5] = high.z();

    const Float4 s = a0 + a1 + a2;
    const Float4 cornerMin = e - s, cornerMax = e + s;
    const Float4 axes[3] = {withZeroW(u0), withZeroW(u1), withZeroW(u2)};
    for (int i = 0; i < 3; ++i) {
        const Float4 u = axes[i];
        const float cLow = dot4(u, cornerMin), cHigh = dot4(u, cornerMax);
        const float invY = 1.0f / u.y(), invZ = 1.0f / u.z();
        const float yPerZ = invZ * u.y();
        slabs[i] = {SortedPair::of(cLow * invY, cHigh * invY), SortedPair::of(cLow * invZ, cHigh * invZ),
                    SortedPair::of(bounds[2] * yPerZ, bounds[3] * yPerZ), u};
        faceNormals[2 * i] = withZeroW(-u);
        faceNormals[2 * i + 1] = u;
    }
    cellStepX = Float4(axes[0].x(), axes[1].x(), axes[2].x(), 0.0f);
    cellStepY = Float4(axes[0].y(), axes[1].y(), axes[2].y(), 0.0f);
    cellStepZ = Float4(axes[0].z(), axes[1].z(), axes[2].z(), 0.0f);
    originLocal = Float4(dot4(axes[0], e), dot4(axes[1], e), dot4(axes[2], e), 0.0f);
    bandPad = r * 0.35f + 2.0f;
    pointX = pointZ = point = Float4::zero();
    for (SortedPair& p : xTermY) p = {0.0f, 0.0f};
    plusDist = minusDist = axisDist = distCopy = Float4::zero();
    distXY = 0.0f;
    inverseRadius = 1.0f / r;
}

ShapeRange ShapeOpOrientedBox::rangeZ(int x, float a1, float a2) {
    const float xm = float(x) - 1.0f, xp = float(x) + 1.0f;
    float zLo = bounds[4], zHi = bounds[5];
    for (int i = 0; i < 3; ++i) {
        const Slab& s = slabs[i];
        const float ux = s.axis.x(), uy = s.axis.y(), uz = s.axis.z();
        if (uz != 0.0f) {
            const float q = ux / uz;
            const SortedPair m = SortedPair::of(xm * q, xp * q);
            zHi = std::min(zHi, s.zOverUz.high - m.low - s.yTermZ.low);
            zLo = std::max(zLo, s.zOverUz.low - m.high - s.yTermZ.high);
        }
        const float q = ux / uy;
        xTermY[i] = SortedPair::of(xp * q, xm * q);
    }
    return {zLo - a2, zHi - a1};
}

ShapeRangeY ShapeOpOrientedBox::rangeY(int x, int z, float a1, float a2) {
    const float zm = float(z) - 1.0f, zp = float(z) + 1.0f;
    float outerLo = bounds[2], outerHi = bounds[3], innerLo = bounds[2], innerHi = bounds[3];
    bool nearSideFace = false;
    for (int i = 0; i < 3; ++i) {
        const Slab& s = slabs[i];
        const float uy = s.axis.y();
        if (uy != 0.0f) {
            const float q = s.axis.z() / uy;
            const SortedPair m = SortedPair::of(zp * q, zm * q);
            const float hi = s.yOverUy.high - xTermY[i].low - m.low;
            const float lo = s.yOverUy.low - xTermY[i].high - m.high;
            const float pad = bandPad / std::fabs(uy);
            outerLo = std::max(outerLo, lo);
            outerHi = std::min(outerHi, hi);
            innerLo = std::max(innerLo, lo + pad);
            innerHi = std::min(innerHi, hi - pad);
        } else if (!(halfExtents[i] - std::fabs(pointZ[i]) >= bandPad)) {
            // The slab's faces stand parallel to y: its coordinate is the same
            // in every cell of the row, and a row near or outside those faces
            // must not get an inner run.
            nearSideFace = true;
        }
    }
    if (nearSideFace) {
        const float mid = ((outerHi - a1) + (outerLo - a2)) * 0.5f;
        return {outerLo - a2, mid, mid, outerHi - a1};
    }
    return {outerLo - a2, innerLo, innerHi, outerHi - a1};
}

void writeOrientedBox(const DensityGrid& grid, Float4 halfExtents, Float4 u0, Float4 u1, Float4 u2, Float4 centre,
                      float radius, std::uint8_t blockId, std::uint32_t colour, bool inverted) {
    ShapeOpOrientedBox box(halfExtents, u0, u1, u2, centre, radius);
    if (inverted)
        writeConvexShape<ShapeOpOrientedBox, true>(grid, box, blockId, colour);
    else
        writeConvexShape<ShapeOpOrientedBox>(grid, box, blockId, colour);
}

} // namespace Ostrem
