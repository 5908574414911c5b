// Building blocks of the isosurface kernels' cell sweeps: solid bits of
// whole columns (to skip cells whose corners all lie on one side), the eight
// corners of a cell (read, or taken over from the cell below), the case index
// with the twelve edge parameters, exact edge interpolation and the packing
// of one normal in a vector register.
#pragma once

#include "Meshing/IsoExCore.h"

#include <cstddef>
#include <cstdint>

namespace Ostrem {

namespace detail {

// Writes the tags, the 16 bytes x, y, z, normalWord and the material word of
// one vertex record.
inline void storeVertex(MeshVertex* v, std::uint32_t tags, Float4 record, std::uint32_t materialWord) {
    char* p = reinterpret_cast<char*>(v);
    std::memcpy(p, &tags, 4);
    _mm_storeu_ps(reinterpret_cast<float*>(p + 4), record.v);
    std::memcpy(p + 20, &materialWord, 4);
}

// Writes the normal word of record `index`. Records need no alignment, so
// the field is reached through bytes, never through a MeshVertex access.
inline void storeNormalWord(MeshVertex* vertices, std::int32_t index, std::uint32_t normalWord) {
    char* p = reinterpret_cast<char*>(vertices) + std::size_t(index) * sizeof(MeshVertex);
    std::memcpy(p + offsetof(MeshVertex, normalWord), &normalWord, 4);
}

// Solid bits of `count` (at most 64) consecutive points of one column.
inline std::uint64_t columnSolidBits(const std::int16_t* p, int count, __m128i level) {
    std::uint64_t empty = 0;
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i a = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), level);
        __m128i b = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), level);
        empty |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)))) << i; // sign set: empty
    }
    std::uint64_t solid = ~empty;
    for (; i < count; ++i)
        if (!isSolid(p[i], std::int16_t(_mm_extract_epi16(level, 0)))) solid &= ~(std::uint64_t(1) << i);
    return count == 64 ? solid : solid & ((std::uint64_t(1) << count) - 1);
}

// The eight corners of a cell in CubeCorners order: corners 0-3 (the face
// at y) lie in the four corner columns, corners 4-7 above them.
struct CellCorners {
    Float4 normal[8];        // (nx, ny, nz, 0) as read, not rescaled
    __m128i densities;       // eight int16
    std::uint64_t blockIds;  // corner k in byte k
    std::uint32_t colors[8]; // coloured kernels only
};

namespace loading {
inline std::int32_t pairAt(const std::int16_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint32_t pairAt(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
} // namespace loading

// All eight corners: per corner column one 32-bit load gives the values at y
// and y + 1.
template <bool UseColors>
inline void loadCorners(CellCorners& c, const DensityGrid& grid, const std::ptrdiff_t column[4], int y) {
    using loading::pairAt;
    // 16-bit lanes (l0, u0, l1, u1, l2, u2, l3, u3) -> (l0, l1, l2, l3, u0, u1, u2, u3)
    const __m128i split = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    const std::int16_t* d = grid.pDensities + y;
    c.densities = _mm_shuffle_epi8(
        _mm_setr_epi32(pairAt(d + column[0]), pairAt(d + column[1]), pairAt(d + column[2]), pairAt(d + column[3])),
        split);
    // (xl, xu, yl, yu, zl, zu, 0, 0) -> (xl, yl, zl, 0, xu, yu, zu, 0)
    const __m128i corner = _mm_setr_epi8(0, 1, 4, 5, 8, 9, -1, -1, 2, 3, 6, 7, 10, 11, -1, -1);
    for (int j = 0; j < 4; ++j) {
        const std::ptrdiff_t i = column[j] + y;
        __m128i n = _mm_shuffle_epi8(
            _mm_setr_epi32(pairAt(grid.pNormalsX + i), pairAt(grid.pNormalsY + i), pairAt(grid.pNormalsZ + i), 0),
            corner);
        c.normal[j] = toFloat(Int4(_mm_cvtepi16_epi32(n)));
        c.normal[j + 4] = toFloat(Int4(_mm_cvtepi16_epi32(_mm_srli_si128(n, 8))));
    }
    const std::uint8_t* b = grid.pBlockIds + y;
    // 16-bit pairs (l, u) per column -> bytes l0 l1 l2 l3 u0 u1 u2 u3
    __m128i ids = _mm_setr_epi16(short(pairAt(b + column[0])), short(pairAt(b + column[1])),
                                 short(pairAt(b + column[2])), short(pairAt(b + column[3])), 0, 0, 0, 0);
    ids = _mm_shuffle_epi8(ids, _mm_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, -1, -1, -1, -1, -1, -1, -1, -1));
    c.blockIds = std::uint64_t(_mm_cvtsi128_si64(ids));
    if constexpr (UseColors) {
        const std::uint32_t* col = grid.pColors + y;
        for (int j = 0; j < 4; ++j) {
            c.colors[j] = col[column[j]];
            c.colors[j + 4] = col[column[j] + 1];
        }
    }
}

// The corners of the cell at y when the cell below was the last one visited:
// its upper face becomes this cell's lower face, and only the upper face is
// read.
template <bool UseColors>
inline void advanceCorners(CellCorners& c, const DensityGrid& grid, const std::ptrdiff_t column[4], int y) {
    const std::ptrdiff_t top = y + 1;
    const std::int16_t* d = grid.pDensities + top;
    c.densities =
        _mm_unpacklo_epi64(_mm_srli_si128(c.densities, 8),
                           _mm_setr_epi16(d[column[0]], d[column[1]], d[column[2]], d[column[3]], 0, 0, 0, 0));
    for (int j = 0; j < 4; ++j) {
        const std::ptrdiff_t i = column[j] + top;
        c.normal[j] = c.normal[j + 4];
        c.normal[j + 4] = toFloat(Int4(grid.pNormalsX[i], grid.pNormalsY[i], grid.pNormalsZ[i], 0));
    }
    const std::uint8_t* b = grid.pBlockIds + top;
    c.blockIds =
        c.blockIds >> 32 |
        std::uint64_t(b[column[0]] | b[column[1]] << 8 | b[column[2]] << 16 | std::uint32_t(b[column[3]]) << 24) << 32;
    if constexpr (UseColors) {
        const std::uint32_t* col = grid.pColors + top;
        for (int j = 0; j < 4; ++j) {
            c.colors[j] = c.colors[j + 4];
            c.colors[j + 4] = col[column[j]];
        }
    }
}

// The corners of the cell at y: taken over in part from the cell below when
// that cell was the last visited of the column, else all read.
template <bool UseColors>
inline void loadCellCorners(CellCorners& c, int& previousY, const DensityGrid& grid, const std::ptrdiff_t column[4],
                            int y) {
    if (previousY == y - 1)
        advanceCorners<UseColors>(c, grid, column, y);
    else
        loadCorners<UseColors>(c, grid, column, y);
    previousY = y;
}

// Solid bits of the grid's columns for two neighbouring x planes, in chunks
// of 64 points (63 cells; chunk c starts at y = 63c). Kept in a fixed table
// when the planes fit, so the cell sweep and the quad scans compute each
// column once; larger grids compute them on demand.
class PlaneSolidBits {
public:
    static constexpr int kCapacity = 1024; // words per plane

    PlaneSolidBits(const DensityGrid& grid, __m128i level)
        : grid_(grid), level_(level), chunks_((grid.height - 1 + 62) / 63),
          cached_(std::int64_t(chunks_) * grid.depth <= kCapacity) {}

    int chunks() const { return chunks_; }
    int points(int chunk) const { return grid_.height - 63 * chunk < 64 ? grid_.height - 63 * chunk : 64; }

    // Makes planes x and x + 1 available; call with x = 0, 1, 2, ... in order.
    void prepare(int x) {
        if (!cached_) return;
        if (x == 0) fill(0);
        fill(x + 1);
    }

    std::uint64_t get(int x, int z, int chunk) const {
        return cached_ ? words_[x & 1][z * chunks_ + chunk] : compute(x, z, chunk);
    }

private:
    std::uint64_t compute(int x, int z, int chunk) const {
        return columnSolidBits(grid_.pDensities + denseIndex(grid_, x, 63 * chunk, z), points(chunk), level_);
    }
    void fill(int x) {
        for (int z = 0; z < grid_.depth; ++z)
            for (int c = 0; c < chunks_; ++c) words_[x & 1][z * chunks_ + c] = compute(x, z, c);
    }

    const DensityGrid& grid_;
    __m128i level_;
    int chunks_;
    bool cached_;
    std::uint64_t words_[2][kCapacity];
};

// Cells of chunk c of the cell column (x, z) whose eight corners are not all
// on one side.
inline std::uint64_t mixedCells(const PlaneSolidBits& bits, int x, int z, int chunk) {
    const std::uint64_t s[4] = {bits.get(x, z, chunk), bits.get(x + 1, z, chunk), bits.get(x + 1, z + 1, chunk),
                                bits.get(x, z + 1, chunk)};
    std::uint64_t any = 0, all = ~std::uint64_t(0);
    for (std::uint64_t c : s) {
        any |= c | c >> 1;
        all &= c & c >> 1;
    }
    return any & ~all & ((std::uint64_t(1) << (bits.points(chunk) - 1)) - 1);
}

inline Float4 rotateLanes(Float4 v) { return shuffle<1, 2, 3, 0>(v); } // (v1, v2, v3, v0)

// CubeCorners[second] - CubeCorners[first] of every edge: lerp(a, b, t) of
// the corners is then edgeDirections[e] * t + CubeCorners[first], exactly.
inline constexpr Float4 edgeDirections[12] = {
    Float4(1, 0, 0, 0), Float4(0, 0, 1, 0), Float4(-1, 0, 0, 0), Float4(0, 0, -1, 0),
    Float4(1, 0, 0, 0), Float4(0, 0, 1, 0), Float4(-1, 0, 0, 0), Float4(0, 0, -1, 0),
    Float4(0, 1, 0, 0), Float4(0, 1, 0, 0), Float4(0, 1, 0, 0),  Float4(0, 1, 0, 0),
};

// packNormal of one unit vector, lanes x, y, z. NaN lanes convert to the
// integer indefinite 0x80000000 (cvttps), whose low 10 bits are 0.
inline Int4 packNormalLane0(Float4 n) {
    Int4 q = truncateToInt(floor(n * Float4::splat(511.0f) + Float4::splat(0.5f))) & Int4(0x3FF, 0x3FF, 0x3FF, 0);
    // 16-bit lanes qx, qy, qz, 0; madd gives qx + qy * 1024 and qz * 16.
    __m128i sums = _mm_madd_epi16(_mm_packus_epi32(q.v, q.v), _mm_setr_epi16(1, 1 << 10, 1 << 4, 0, 0, 0, 0, 0));
    return _mm_or_si128(sums, _mm_slli_epi32(_mm_srli_si128(sums, 4), 16));
}

// Case index and the twelve edge parameters of a cell from its two faces.
// The eight differences u = d - isoLevel sit in int16 lanes (lower face in
// lanes 0-3); a corner is solid when u >= 0, that is when ~u = -u - 1 is
// negative. t = clamp01(ua / (ua - ub)) with three 4-lane divisions: edges
// 0-3 and 4-7 from each face against itself rotated by one lane, edges 8-11
// from the lower face against the upper one.
inline unsigned cellCaseAndParameters(const CellCorners& c, __m128i levelVector, float t[12]) {
    __m128i u = _mm_sub_epi16(c.densities, levelVector);
    unsigned cubeCase =
        unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_xor_si128(u, _mm_set1_epi32(-1)), _mm_setzero_si128()))) & 0xFF;
    Float4 ul = toFloat(Int4(_mm_cvtepi16_epi32(u)));
    Float4 uu = toFloat(Int4(_mm_cvtepi16_epi32(_mm_srli_si128(u, 8))));
    clamp01(ul / (ul - rotateLanes(ul))).storeu(t);
    clamp01(uu / (uu - rotateLanes(uu))).storeu(t + 4);
    clamp01(ul / (ul - uu)).storeu(t + 8);
    return cubeCase;
}

// Cell-local point of edge e at parameter t: lerp(CubeCorners[first],
// CubeCorners[second], t), exactly.
inline Float4 edgePoint(unsigned e, Float4 t) { return edgeDirections[e] * t + CubeCorners[cubeEdges[e].first]; }

// (v0 + v1) + (v2 + v3) in every lane, bit for bit what two horizontal adds
// give, with shorter latency.
inline Float4 pairwiseSum(Float4 v) {
    Float4 pairs = v + shuffle<1, 0, 3, 2>(v);
    return pairs + shuffle<2, 3, 0, 1>(pairs);
}

// Block ids of the solid end of each edge (the first corner when it is solid,
// else the second), in bytes 0-11; corner k's id in byte k of `ids`.
inline __m128i solidEndIds(__m128i ids, unsigned cubeCase) {
    const __m128i cornerBits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i firstCorners = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, -1, -1, -1, -1);
    const __m128i secondCorners = _mm_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 4, 5, 6, 7, -1, -1, -1, -1);
    __m128i solid = _mm_cmpeq_epi8(_mm_and_si128(_mm_set1_epi8(char(cubeCase)), cornerBits), cornerBits);
    __m128i firstSolid = _mm_shuffle_epi8(solid, firstCorners);
    return _mm_blendv_epi8(_mm_shuffle_epi8(ids, secondCorners), _mm_shuffle_epi8(ids, firstCorners), firstSolid);
}

// Edge normal: the corner normals interpolated at t, scaled by the
// approximate reciprocal square root of the squared length (lane 3 included,
// as lengthSquared does). A zero-length normal gives NaN lanes.
inline Float4 edgeNormal(Float4 first, Float4 second, Float4 t) {
    Float4 n = lerp(first, second, t);
    return n * rsqrtEstimate(pairwiseSum(n * n));
}

} // namespace detail

} // namespace Ostrem
