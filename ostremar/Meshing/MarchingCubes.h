// Marching cubes over a dense DensityGrid (Lorensen and Cline, SIGGRAPH
// 1987), with the tables and records of IsoExCore.h.
//
// marchingCubesKernel walks the cells with x outermost, z in the middle and y
// innermost (the contiguous axis) and hands every triangle, in cell order and
// then in the order of its table row, to an append operation chosen at
// compile time together with the colour use, so the cell loop tests neither.
//
// The solid bits of the grid's columns are found 16 points at a time, once per
// column; only cells with both solid and empty corners are visited (by
// counting trailing zeros). A visited cell takes its lower face
// (densities, normals, block ids, colours) over from the cell below when that
// cell was visited, computes the twelve edge parameters with three 4-lane
// divisions and walks its crossed edges by counting trailing zeros.
//
// Contract: the grid is dense (every stride equal to height) and has every
// extent at least 2 (asserted); output buffers are the caller's, unchecked.
#pragma once

#include "Contracts.h"
#include "Meshing/IsoExCore.h"
#include "Meshing/CellSweep.h"

#include <cstdint>

namespace Ostrem {

// Everything a writer needs about the crossed edges of one cell, indexed by
// edge number (entries of edges that do not cross hold stale values).
struct MarchingCubesCell {
    Float4 record[12];         // x, y, z and the packed normal's bits: bytes 4-19 of a MeshVertex
    std::uint8_t material[16]; // edgeMaterial of each edge
    std::uint32_t color[12];   // packColor of the interpolated colour (coloured kernels only)
};

// Output state of createMarchingCubesMesh.
struct TriangleWriter {
    MeshVertex* pVertices;
    std::int32_t vertexCount;
    std::int16_t tagA;
    std::int16_t tagB;
};

// Three records per triangle; every vertex carries the materials of all three
// vertices of its triangle and its own place (0, 1, 2) in bits 24-31.
inline void appendTriangle(TriangleWriter& writer, const MarchingCubesCell& cell, unsigned ea, unsigned eb,
                           unsigned ec) {
    MeshVertex* v = writer.pVertices + writer.vertexCount;
    std::uint32_t tags = std::uint16_t(writer.tagA) | std::uint32_t(std::uint16_t(writer.tagB)) << 16;
    std::uint32_t materials = cell.material[ea] | cell.material[eb] << 8 | cell.material[ec] << 16;
    detail::storeVertex(v + 0, tags, cell.record[ea], materials);
    detail::storeVertex(v + 1, tags, cell.record[eb], materials | 1u << 24);
    detail::storeVertex(v + 2, tags, cell.record[ec], materials | 2u << 24);
    writer.vertexCount += 3;
}

// Output state of createMarchingCubesMeshSeparate: in one-buffer mode only
// pVerticesOut0 is used, in three-buffer mode copy j of a triangle goes to
// pVerticesOut<j>.
struct LayeredTriangleWriter {
    MeshVertex* pVerticesOut0;
    MeshVertex* pVerticesOut1;
    MeshVertex* pVerticesOut2;
    std::int32_t vertexCount0;
    std::int32_t vertexCount1;
    std::int32_t vertexCount2;
    std::int16_t tagA;
    std::int16_t tagB;
};

namespace detail {

// The distinct materials of a triangle's vertices in order of first
// appearance; returns how many (1 to 3).
inline int distinctMaterials(const std::uint8_t m[3], std::uint8_t out[3]) {
    int count = 1;
    out[0] = m[0];
    if (m[1] != m[0]) out[count++] = m[1];
    if (m[2] != m[0] && m[2] != m[1]) out[count++] = m[2];
    return count;
}

// The three records of one copy of a triangle in `material`: vertex k weighs
// 2 thirds where its own material is the copy's, plus 1 third on copy 0, so
// the copies' weights at a vertex add up to 3.
template <bool UseColors>
inline void storeLayeredCopy(MeshVertex* v, std::uint32_t tags, const MarchingCubesCell& cell, const unsigned e[3],
                             const std::uint8_t m[3], std::uint8_t material, bool firstCopy) {
    const std::uint32_t base = firstCopy ? 1u : 0u;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t weight = (m[k] == material ? 2u : 0u) + base;
        const __m128i weightBits = _mm_insert_epi32(_mm_setzero_si128(), int(weight << 30), 3);
        const Float4 record = _mm_or_ps(cell.record[e[k]].v, _mm_castsi128_ps(weightBits));
        const std::uint32_t color = UseColors ? cell.color[e[k]] : kNoColor;
        storeVertex(v + k, tags, record, color | std::uint32_t(material) << 24);
    }
}

inline std::uint32_t packedTags(std::int16_t tagA, std::int16_t tagB) {
    return std::uint16_t(tagA) | std::uint32_t(std::uint16_t(tagB)) << 16;
}

} // namespace detail

// One copy of the triangle per distinct material among its vertices, all in
// buffer 0, one after another.
template <bool UseColors>
inline void appendLayeredTriangle(LayeredTriangleWriter& writer, const MarchingCubesCell& cell, unsigned ea,
                                  unsigned eb, unsigned ec) {
    const unsigned e[3] = {ea, eb, ec};
    const std::uint8_t m[3] = {cell.material[ea], cell.material[eb], cell.material[ec]};
    std::uint8_t copies[3];
    const int count = detail::distinctMaterials(m, copies);
    const std::uint32_t tags = detail::packedTags(writer.tagA, writer.tagB);
    MeshVertex* v = writer.pVerticesOut0 + writer.vertexCount0;
    detail::storeLayeredCopy<UseColors>(v, tags, cell, e, m, copies[0], true);
    if (count > 1) detail::storeLayeredCopy<UseColors>(v + 3, tags, cell, e, m, copies[1], false);
    if (count > 2) detail::storeLayeredCopy<UseColors>(v + 6, tags, cell, e, m, copies[2], false);
    writer.vertexCount0 += 3 * count;
}

// The same copies, copy j into buffer j.
template <bool UseColors>
inline void appendLayeredTriangleSplit(LayeredTriangleWriter& writer, const MarchingCubesCell& cell, unsigned ea,
                                       unsigned eb, unsigned ec) {
    const unsigned e[3] = {ea, eb, ec};
    const std::uint8_t m[3] = {cell.material[ea], cell.material[eb], cell.material[ec]};
    std::uint8_t copies[3];
    const int count = detail::distinctMaterials(m, copies);
    const std::uint32_t tags = detail::packedTags(writer.tagA, writer.tagB);
    detail::storeLayeredCopy<UseColors>(writer.pVerticesOut0 + writer.vertexCount0, tags, cell, e, m, copies[0], true);
    writer.vertexCount0 += 3;
    if (count > 1) {
        detail::storeLayeredCopy<UseColors>(writer.pVerticesOut1 + writer.vertexCount1, tags, cell, e, m, copies[1],
                                            false);
        writer.vertexCount1 += 3;
    }
    if (count > 2) {
        detail::storeLayeredCopy<UseColors>(writer.pVerticesOut2 + writer.vertexCount2, tags, cell, e, m, copies[2],
                                            false);
        writer.vertexCount2 += 3;
    }
}

// Walks every cell of the grid and calls Append(writer, cell, ea, eb, ec) once
// per triangle, in cell order and then in table order.
template <auto Append, bool UseColors, class Writer>
void marchingCubesKernel(const DensityGrid& grid, std::uint32_t densityScale, Float4 offset, Writer& writer,
                         ExtractionStats& stats) {
    using namespace detail;
    OSTREM_ASSERT(grid.width >= 2 && grid.height >= 2 && grid.depth >= 2, "Meshing/IsoExCore", 237);
    stats.reset();
    const std::int16_t level = isoLevel(densityScale);
    const __m128i levelVector = _mm_set1_epi16(level);
    const int width = grid.width, depth = grid.depth;

    Float4 boundsMin = Float4::splat(__builtin_inff()) & Mask4Lanes[7];
    Float4 boundsMax = -Float4::splat(__builtin_inff()) & Mask4Lanes[7];

    // Byte shuffles that spread the eight corner block ids (lower face in
    // bytes 0-3, upper in 4-7) to the first and second corners of edges 0-11.
    const __m128i firstCorners = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, -1, -1, -1, -1);
    const __m128i secondCorners = _mm_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 4, 5, 6, 7, -1, -1, -1, -1);

    alignas(16) MarchingCubesCell cell;
    CellCorners corners;

    // Writer and counters live in locals while the kernel runs: the vertex
    // stores could otherwise alias them.
    Writer local = writer;
    std::int32_t triangleCount = 0, activeCellCount = 0;

    PlaneSolidBits solidBits(grid, levelVector);
    for (int x = 0; x + 1 < width; ++x) {
        solidBits.prepare(x);
        for (int z = 0; z + 1 < depth; ++z) {
            // Most columns of cells have no mixed cell at all.
            const std::uint64_t firstMixed = mixedCells(solidBits, x, z, 0);
            if (firstMixed == 0 && solidBits.chunks() == 1) continue;
            const std::ptrdiff_t column[4] = {denseIndex(grid, x, 0, z), denseIndex(grid, x + 1, 0, z),
                                              denseIndex(grid, x + 1, 0, z + 1), denseIndex(grid, x, 0, z + 1)};
            int previousY = -2; // the last visited cell of this column
            for (int chunk = 0; chunk < solidBits.chunks(); ++chunk) {
                std::uint64_t active = chunk == 0 ? firstMixed : mixedCells(solidBits, x, z, chunk);
                while (active) {
                    const int y = 63 * chunk + __builtin_ctzll(active);
                    active &= active - 1;
                    loadCellCorners<UseColors>(corners, previousY, grid, column, y);

                    alignas(16) float t[12];
                    const unsigned cubeCase = cellCaseAndParameters(corners, levelVector, t);
                    const unsigned crossedEdges = unsigned(edgeTable[cubeCase]);

                    const Float4 base = Float4(float(x), float(y), float(z), 0.0f) + offset;
                    for (unsigned m = crossedEdges; m; m &= m - 1) {
                        const unsigned e = unsigned(__builtin_ctz(m));
                        const Float4 te = Float4::splat(t[e]);
                        const Float4 position = base + edgePoint(e, te);
                        const Float4 normal =
                            edgeNormal(corners.normal[cubeEdges[e].first], corners.normal[cubeEdges[e].second], te);
                        const Int4 packed = packNormalLane0(normal);
                        cell.record[e] = _mm_insert_ps(position.v, _mm_castsi128_ps(packed.v), 0x30);
                        boundsMin = min(boundsMin, position);
                        boundsMax = max(boundsMax, position);
                    }

                    const __m128i ids = _mm_cvtsi64_si128(std::int64_t(corners.blockIds));
                    _mm_store_si128(
                        reinterpret_cast<__m128i*>(cell.material),
                        _mm_max_epu8(_mm_shuffle_epi8(ids, firstCorners), _mm_shuffle_epi8(ids, secondCorners)));

                    if constexpr (UseColors) {
                        for (unsigned m = crossedEdges; m; m &= m - 1) {
                            const unsigned e = unsigned(__builtin_ctz(m));
                            cell.color[e] =
                                packColor(lerp(unpackColor(corners.colors[cubeEdges[e].first]),
                                               unpackColor(corners.colors[cubeEdges[e].second]), Float4::splat(t[e])));
                        }
                    }

                    int triangles = 0;
                    for (std::uint64_t row = triangleRow(cubeCase); (row >> 60) != 0xF; row <<= 12) {
                        Append(local, cell, unsigned(row >> 60), unsigned(row >> 56) & 0xF, unsigned(row >> 52) & 0xF);
                        ++triangles;
                    }
                    triangleCount += triangles;
                    activeCellCount += 1;
                }
            }
        }
    }

    writer = local;
    stats.triangleCount = triangleCount;
    stats.activeCellCount = activeCellCount;
    stats.boundsMin = min(stats.boundsMin, boundsMin);
    stats.boundsMax = max(stats.boundsMax, boundsMax);
}

// createMarchingCubesMesh: one extraction into pVertices (three records per
// triangle; 15 records per cell always suffice, nothing is checked), the
// 64-byte result at pResult. Returns the number of triangles.
std::int32_t createMarchingCubesMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                     std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                     MeshVertex* pVertices, void* pResult);

// createMarchingCubesMeshSeparate: the same extraction with one copy of each
// triangle per distinct material of its vertices, each vertex weighted in
// thirds and coloured (kNoColor without grid colours). pVerticesOut1 null
// selects one-buffer mode (all copies into pVerticesOut0, 45 records per cell
// suffice); otherwise copy j goes to pVerticesOut<j> (15 records per cell and
// buffer). The buffers are the caller's to size and to pass consistently.
// Returns the number of records in the third buffer (0 in one-buffer mode).
std::int32_t createMarchingCubesMeshSeparate(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                             std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                             MeshVertex* pVerticesOut0, MeshVertex* pVerticesOut1,
                                             MeshVertex* pVerticesOut2, void* pResult);

} // namespace Ostrem
