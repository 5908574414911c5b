// The sphere writer: a ball, plain or displaced, and its complement.
//
// Ranges, half-heights and the four y limits are computed once per column;
// only the band cells below and above the fully covered run are evaluated
// one by one. Each of the three modes (exact ball, column shift by Dy, full
// displacement) is its own instance of the writer, so the cell loop never
// tests which maps it has.
#include "Population/VoxelShapeOperations.h"

#include "Contracts.h"

#include <algorithm>
#include <cmath>

namespace Ostrem {

namespace {

enum class SphereMode { Ball, Height, Displaced };

struct Ball {
    float cx, cy, cz, r;
};

// What the cells of one column's bands need. The band loop copies every
// value into its own locals, so its stores into the grid's arrays cannot make
// the compiler reload them.
struct SphereColumn {
    std::int16_t* density;
    std::int16_t* normalX;
    std::int16_t* normalY;
    std::int16_t* normalZ;
    std::uint8_t* blockIds;
    std::uint32_t* colours; // null: no colours written
    const SphereDisplacement* maps;
    // Displaced mode: the elements of this column's (z, y) row of Dx and of
    // its (x, y) row of Dz.
    std::ptrdiff_t xRow;
    std::ptrdiff_t zRow;
    float fx, fz; // the column's cell coordinates
    float ox, oz; // x - cx and z - cz (the ball and height modes)
    float cx, cy, cz, r;
    float reach2;     // (r + 1)^2
    float t;          // the column's Dy
    float dyDx, dyDz; // its derivatives
    std::uint8_t blockId;
    std::uint32_t colour;
};

// normalToInt16 with its three constants held in registers by the caller:
// the same packing, without the first-use guards inside the cell loop (a
// guarded call there makes the compiler spill every value around it).
struct NormalPacking {
    Float4 scale = Float4::splat(32767.0f);
    Float4 bias = Float4::splat(65536.5f);
    Int4 unbias = Int4::splat(65536);

    // The packed components in int16 lanes 0, 1, 2.
    __m128i operator()(Float4 n) const {
        const __m128i rounded = (truncateToInt(n * scale + bias) - unbias).v;
        return _mm_packs_epi32(rounded, rounded);
    }
};

// sqrtss without the library call that std::sqrt keeps for negative inputs.
inline float squareRoot(float v) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(v))); }

// The exact ball's cells y0 ... y1 - 1 of one column, four at a time: the
// distances, candidates and normals of a group in vector lanes (each lane
// formed exactly as a single cell's would be), then each cell's combination
// and stores. The ball reads no maps, so lanes past y1 cost nothing but
// arithmetic; they are never stored.
template <bool Inverted, bool Adds> void writeBallGroups(const SphereColumn& column, int y0, int y1) {
    constexpr float s = Adds != Inverted ? 1.0f : -1.0f;
    std::int16_t* const density = column.density;
    std::int16_t* const normalX = column.normalX;
    std::int16_t* const normalY = column.normalY;
    std::int16_t* const normalZ = column.normalZ;
    std::uint8_t* const blockIds = column.blockIds;
    std::uint32_t* const colours = column.colours;
    const std::uint8_t blockId = column.blockId;
    const std::uint32_t colour = column.colour;
    const Float4 ox = Float4::splat(column.ox), oz = Float4::splat(column.oz);
    const Float4 ox2 = ox * ox, oz2 = oz * oz;
    const Float4 t = Float4::splat(column.t), cy = Float4::splat(column.cy), r = Float4::splat(column.r);
    const Float4 sign = Float4::splat(s), lanes(0.0f, 1.0f, 2.0f, 3.0f);
    const Float4 scale = Float4::splat(32767.0f), bias = Float4::splat(65536.5f);
    const Int4 unbias = Int4::splat(65536);
    const __m128 minusOne = _mm_set1_ps(-1.0f), plusOne = _mm_set1_ps(1.0f);
    const __m128i flatY = _mm_set1_epi32(kFlatNormal.y);

    for (int y = y0; y < y1; y += 4) {
        const Float4 oy = (Float4::splat(float(y)) + lanes + t) - cy;
        const Float4 dist = _mm_sqrt_ps(((oy * oy + ox2) + oz2).v);
        const Float4 d = r - dist;
        const Float4 sd = sign * d;
        alignas(16) std::int32_t candidates[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(candidates), densityFromDistance(sd).v);
        // Within the ramp and off the centre: the normal k (P - c), k = s / dist.
        const __m128i ramp =
            _mm_castps_si128(_mm_and_ps(_mm_and_ps(_mm_cmpge_ps(sd.v, minusOne), _mm_cmple_ps(sd.v, plusOne)),
                                        _mm_cmpgt_ps(dist.v, _mm_setzero_ps())));
        const Float4 k = sign / dist;
        auto rounded = [&](Float4 n) { return (truncateToInt(n * scale + bias) - unbias).v; };
        const __m128i nx = _mm_and_si128(rounded(k * ox), ramp);
        const __m128i ny = _mm_blendv_epi8(flatY, rounded(k * oy), ramp);
        const __m128i nz = _mm_and_si128(rounded(k * oz), ramp);
        alignas(16) std::int16_t normalsXY[8], normalsZ[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(normalsXY), _mm_packs_epi32(nx, ny));
        _mm_store_si128(reinterpret_cast<__m128i*>(normalsZ), _mm_packs_epi32(nz, nz));
        const __m128 side = Inverted ? _mm_cmplt_ps(d.v, _mm_setzero_ps()) : _mm_cmpge_ps(d.v, _mm_setzero_ps());
        const int sides = _mm_movemask_ps(side);

        const int n = std::min(4, y1 - y);
        for (int i = 0; i < n; ++i) {
            const int at = y + i;
            if (!combineDensity<Adds>(density + at, std::int16_t(candidates[i]))) continue;
            normalX[at] = normalsXY[i];
            normalY[at] = normalsXY[4 + i];
            normalZ[at] = normalsZ[i];
            if (sides >> i & 1) blockIds[at] = blockId;
            if (Adds && colours) colours[at] = colour;
        }
    }
}

// The cells of one column's lower band y = V ... X - 1, then of its upper band
// y = Y ... U - 1, each upward (the exact ball's in groups of four, the
// displaced modes' one by one).
template <bool Inverted, bool Adds, SphereMode Mode>
void writeSphereBands(const SphereColumn& column, int V, int X, int Y, int U) {
    constexpr float s = Adds != Inverted ? 1.0f : -1.0f;
    std::int16_t* const density = column.density;
    std::int16_t* const normalX = column.normalX;
    std::int16_t* const normalY = column.normalY;
    std::int16_t* const normalZ = column.normalZ;
    std::uint8_t* const blockIds = column.blockIds;
    std::uint32_t* const colours = column.colours;
    const SphereDisplacement& maps = *column.maps;
    const float* dx = nullptr;
    const float* dxDy = nullptr;
    const float* dxDz = nullptr;
    const float* dz = nullptr;
    const float* dzDx = nullptr;
    const float* dzDy = nullptr;
    const float fx = column.fx, fz = column.fz, cx = column.cx, cy = column.cy, cz = column.cz, r = column.r;
    const float reach2 = column.reach2, t = column.t;
    const float columnOx = column.ox, columnOz = column.oz;
    const Float4 yRow(column.dyDx, 1.0f, column.dyDz, 0.0f);
    const std::uint8_t blockId = column.blockId;
    const std::uint32_t colour = column.colour;
    const NormalPacking pack;
    const __m128i flat = _mm_setr_epi16(kFlatNormal.x, kFlatNormal.y, kFlatNormal.z, 0, 0, 0, 0, 0);
    const __m128 minusOne = _mm_set1_ps(-1.0f), plusOne = _mm_set1_ps(1.0f);

    for (int upper = 0; upper < 2; ++upper) {
        const int y0 = upper ? Y : V, y1 = upper ? U : X;
        if (y0 >= y1) continue;
        if constexpr (Mode == SphereMode::Displaced) {
            OSTREM_ASSERT_AT(maps.pDistortX != nullptr, "pDistortX != nullptr", "Population/VoxelShapeOperations", 138);
            OSTREM_ASSERT_AT(maps.pDistortZ != nullptr, "pDistortZ != nullptr", "Population/VoxelShapeOperations", 139);
            dx = maps.pDistortX + column.xRow;
            dxDy = maps.pDistortXDy + column.xRow;
            dxDz = maps.pDistortXDz + column.xRow;
            dz = maps.pDistortZ + column.zRow;
            dzDx = maps.pDistortZDx + column.zRow;
            dzDy = maps.pDistortZDy + column.zRow;
        }
        if constexpr (Mode == SphereMode::Ball) {
            writeBallGroups<Inverted, Adds>(column, y0, y1);
        } else {
            float fy = float(y0);
            for (int y = y0; y < y1; ++y, fy += 1.0f) {
                float ox = columnOx, oz = columnOz;
                if constexpr (Mode == SphereMode::Displaced) {
                    ox = (fx + dx[y]) - cx;
                    oz = (fz + dz[y]) - cz;
                }
                const float oy = (fy + t) - cy;
                const float q = (oy * oy + ox * ox) + oz * oz;
                if constexpr (Mode == SphereMode::Displaced && !Inverted) {
                    if (q > reach2) continue;
                }
                const float dist = squareRoot(q);
                const float d = r - dist;
                const float sd = s * d;
                if (!combineDensity<Adds>(density + y, densityFromDistance(sd))) continue;
                // The normal is formed for every written cell and kept only within
                // the ramp, by a blend: no branch to mispredict at the ramp's ends.
                // At the centre itself (radii up to 1) there is no direction: the
                // flat normal.
                const Float4 k = Float4::splat(s / dist);
                __m128i n;
                if constexpr (Mode == SphereMode::Height) {
                    n = pack(normalizeApprox(k * Float4(ox + oy * column.dyDx, oy, oz + oy * column.dyDz, 0.0f)));
                } else {
                    // Transposed Jacobian of the displacement applied to P - c.
                    const Float4 xJ(1.0f, dxDy[y], dxDz[y], 0.0f);
                    const Float4 zJ(dzDx[y], dzDy[y], 1.0f, 0.0f);
                    const Float4 g = Float4::splat(ox) * xJ + Float4::splat(oy) * yRow + Float4::splat(oz) * zJ;
                    n = pack(normalizeApprox(k * g));
                }
                const __m128 sdv = _mm_set1_ps(sd);
                const __m128 ramp = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(sdv, minusOne), _mm_cmple_ps(sdv, plusOne)),
                                               _mm_cmpgt_ps(_mm_set1_ps(dist), _mm_setzero_ps()));
                n = _mm_blendv_epi8(flat, n, _mm_castps_si128(ramp));
                normalX[y] = std::int16_t(_mm_extract_epi16(n, 0));
                normalY[y] = std::int16_t(_mm_extract_epi16(n, 1));
                normalZ[y] = std::int16_t(_mm_extract_epi16(n, 2));
                if (Inverted ? d < 0.0f : d >= 0.0f) blockIds[y] = blockId;
                if (Adds && colours) colours[y] = colour;
            }
        }
    }
}

template <bool Inverted, bool Adds, SphereMode Mode>
void writeSphereFor(const DensityGrid& grid, const ShapeMaterial& m, const Ball& ball, const SphereDisplacement& maps) {
    const int W = grid.width, H = grid.height, D = grid.depth;
    if (W <= 0 || H <= 0 || D <= 0) return;
    const float cx = ball.cx, cy = ball.cy, cz = ball.cz, r = ball.r;
    const float xMin = maps.distortXMin, xMax = maps.distortXMax;
    const float zMin = maps.distortZMin, zMax = maps.distortZMax;
    const float r2 = r * r;
    const float reach2 = (r + 1.0f) * (r + 1.0f);

    // A NaN centre or radius makes both ends of the x range NaN: no x is
    // scanned (the inverted variant then fills every column).
    const CellRange xr = cellRange((cx - r) - xMax, (cx + r) - xMin, W);

    for (int x = Inverted ? 0 : xr.begin; x < (Inverted ? W : xr.end); ++x) {
        if (Inverted && (x < xr.begin || x >= xr.end)) {
            for (int z = 0; z < D; ++z) fillSpan(grid, 0, H, m, ColumnBases::of(grid, x, z));
            continue;
        }
        const float fx = float(x);
        // Nearest and farthest displaced x offsets, one cell of band included.
        const float axLow = ((fx + xMin) - 1.0f) - cx, axHigh = ((fx + xMax) + 1.0f) - cx;
        const float outer2 = r2 - std::min(axLow * axLow, axHigh * axHigh);
        const float inner2 = r2 - std::max(axLow * axLow, axHigh * axHigh);
        const float halfWidth = outer2 > 0.0f ? squareRoot(outer2) : 0.0f;
        const CellRange zr = cellRange((cz - zMax) - halfWidth, (cz - zMin) + halfWidth, D);

        for (int z = Inverted ? 0 : zr.begin; z < (Inverted ? D : zr.end); ++z) {
            const ColumnBases b = ColumnBases::of(grid, x, z);
            if (Inverted && (z < zr.begin || z >= zr.end)) {
                fillSpan(grid, 0, H, m, b);
                continue;
            }
            const float fz = float(z);
            const float azLow = ((fz + zMin) - 1.0f) - cz, azHigh = ((fz + zMax) + 1.0f) - cz;
            const float outerRadicand = outer2 - std::min(azLow * azLow, azHigh * azHigh);
            const float innerRadicand = inner2 - std::max(azLow * azLow, azHigh * azHigh);
            const float hO = outerRadicand > 0.0f ? squareRoot(outerRadicand) : 0.0f;
            const float hI = innerRadicand > 0.0f ? squareRoot(innerRadicand) : 0.0f;

            // Column shift t, widening w and the column's Dy derivatives.
            float t = 0.0f, w = 0.0f, dyDx = 0.0f, dyDz = 0.0f;
            if constexpr (Mode != SphereMode::Ball) {
                if (Mode == SphereMode::Height || maps.pDistortY) {
                    const std::ptrdiff_t e = std::ptrdiff_t(x) * D + z;
                    t = maps.pDistortY[e];
                    dyDx = maps.pDistortYDx[e];
                    dyDz = maps.pDistortYDz[e];
                    // A steeper column needs more room; the full displacement widens far more.
                    w = (Mode == SphereMode::Height ? 1.0f : 200.0f) * (std::fabs(dyDx) + std::fabs(dyDz));
                }
            }
            const float ly0 = ((cy - hO) - t) - w, ly1 = ((cy - hI) - t) + w;
            const float uy0 = ((cy + hI) - t) - w, uy1 = ((cy + hO) - t) + w;
            const int V = std::clamp(floorAtMost(ly0, H), 0, H);
            const int X = std::clamp(floorAtMost(ly1, H) + 2, 0, H);
            const int Y = std::max(floorAtMost(uy0, H), X);
            const int U = std::max(std::min(floorAtMost(uy1, H) + 2, H), X);

            const SphereColumn column{grid.pDensities + b.density,
                                      grid.pNormalsX + b.normal,
                                      grid.pNormalsY + b.normal,
                                      grid.pNormalsZ + b.normal,
                                      grid.pBlockIds + b.blockId,
                                      Adds && grid.pColors ? grid.pColors + b.colour : nullptr,
                                      &maps,
                                      std::ptrdiff_t(z) * H,
                                      std::ptrdiff_t(x) * H,
                                      fx,
                                      fz,
                                      fx - cx,
                                      fz - cz,
                                      cx,
                                      cy,
                                      cz,
                                      r,
                                      reach2,
                                      t,
                                      dyDx,
                                      dyDz,
                                      m.blockId,
                                      m.colour};

            if constexpr (Inverted) fillSpan(grid, 0, V, m, b);
            writeSphereBands<Inverted, Adds, Mode>(column, V, X, Y, U);
            if constexpr (Inverted)
                fillSpan(grid, U, H, m, b);
            else
                fillSpan(grid, X, Y, m, b);
        }
    }
}

template <bool Inverted, bool Adds>
void writeSphereMode(const DensityGrid& grid, const ShapeMaterial& m, const Ball& ball,
                     const SphereDisplacement& maps) {
    if (maps.pDistortX || maps.pDistortZ)
        writeSphereFor<Inverted, Adds, SphereMode::Displaced>(grid, m, ball, maps);
    else if (maps.pDistortY)
        writeSphereFor<Inverted, Adds, SphereMode::Height>(grid, m, ball, maps);
    else
        writeSphereFor<Inverted, Adds, SphereMode::Ball>(grid, m, ball, maps);
}

} // namespace

template <bool Inverted>
void writeSphereShape(const DensityGrid& grid, std::uint8_t blockId, std::uint32_t colour, float centreX, float centreY,
                      float centreZ, float radius, const SphereDisplacement& displacement) {
    const ShapeMaterial m{blockId, colour};
    const Ball ball{centreX, centreY, centreZ, radius};
    if (blockId != 0)
        writeSphereMode<Inverted, true>(grid, m, ball, displacement);
    else
        writeSphereMode<Inverted, false>(grid, m, ball, displacement);
}

template void writeSphereShape<false>(const DensityGrid&, std::uint8_t, std::uint32_t, float, float, float, float,
                                      const SphereDisplacement&);
template void writeSphereShape<true>(const DensityGrid&, std::uint8_t, std::uint32_t, float, float, float, float,
                                     const SphereDisplacement&);

} // namespace Ostrem
