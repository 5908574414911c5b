// The sweep shared by surface nets and dual contouring (see SurfaceNets.h):
// slices x, columns z, active cells y; per active cell its crossing edges and
// materials; per slice the extent of its active cells and, once its cells are
// done, the quads of its crossing interior edges. Where a cell's vertices go
// and what normals they carry is the placement's: a policy type with
//   template <bool UseColors> Float4 place(const SweptCell&, IndexedVertices&)
// which writes the cell's vertex records, sets the cell's edge owners and
// returns the position the bounds take, and finish(IndexedVertices&), called
// once after the last slice.
#pragma once

#include "Contracts.h"
#include "Meshing/CellSweep.h"

#include <array>
#include <climits>
#include <cstring>

namespace Ostrem {
namespace detail {

inline constexpr int kMaxMaterials = 4;

// 1 / n for the crossing counts 1..12, the same single-precision quotient the
// division gives.
inline constexpr float kReciprocals[13] = {0.0f,     1.0f / 1, 1.0f / 2, 1.0f / 3,  1.0f / 4,  1.0f / 5, 1.0f / 6,
                                           1.0f / 7, 1.0f / 8, 1.0f / 9, 1.0f / 10, 1.0f / 11, 1.0f / 12};

// Byte k all ones where bit k of the case index is set: the solid corners'
// bytes of a cell's block ids.
inline constexpr std::array<std::uint64_t, 256> solidCornerBytes = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        for (unsigned k = 0; k < 8; ++k)
            if ((c >> k) & 1) table[c] |= std::uint64_t(0xFF) << (8 * k);
    return table;
}();

// Per edge: the direction and first corner of edgePoint side by side, and
// the byte offsets of its two corners in CellCorners::normal.
struct EdgeTerms {
    Float4 direction;
    Float4 firstCorner;
};
inline constexpr std::array<EdgeTerms, 12> edgeTerms = [] {
    std::array<EdgeTerms, 12> table{};
    for (int e = 0; e < 12; ++e) table[e] = {edgeDirections[e], CubeCorners[cubeEdges[e].first]};
    return table;
}();
inline constexpr std::array<std::array<std::uint8_t, 2>, 12> edgeCornerOffsets = [] {
    std::array<std::array<std::uint8_t, 2>, 12> table{};
    for (int e = 0; e < 12; ++e)
        table[e] = {std::uint8_t(cubeEdges[e].first * sizeof(Float4)),
                    std::uint8_t(cubeEdges[e].second * sizeof(Float4))};
    return table;
}();

// Active cells of one slice: their number and the rectangle they span.
struct SliceExtent {
    int activeCount;
    int minY, maxY, minZ, maxZ;

    void reset() { *this = {0, INT_MAX, -1, INT_MAX, -1}; }
    // The active cells of one column z, lowest and highest y.
    void addColumn(int count, int lowY, int highY, int z) {
        activeCount += count;
        minY = lowY < minY ? lowY : minY;
        maxY = highY > maxY ? highY : maxY;
        minZ = z < minZ ? z : minZ;
        maxZ = z > maxZ ? z : maxZ;
    }
};

// The solid-end materials of a cell's crossing edges, in order of first
// appearance, each with its 12-bit edge mask.
struct CellMaterials {
    int count = 0;
    std::uint8_t id[kMaxMaterials];
    std::uint32_t edges[kMaxMaterials] = {0, 0, 0, 0};

    void add(std::uint8_t material, unsigned edge) {
        int i = 0;
        while (i < count && id[i] != material) ++i;
        if (i == count) {
            if (count == kMaxMaterials)
                i = kMaxMaterials - 1; // a fifth and later material joins the fourth
            else
                id[count++] = material;
        }
        edges[i] |= 1u << edge;
    }
    bool contains(std::uint8_t material) const {
        for (int i = 0; i < count; ++i)
            if (id[i] == material) return true;
        return false;
    }
};

// The materials of a cell: the solid ends' block ids. One material is the
// common case, and certain when all solid corners share an id (every solid
// end is a solid corner).
inline void findCellMaterials(CellMaterials& materials, std::uint64_t ids, unsigned cubeCase, unsigned crossing) {
    const std::uint8_t lowestSolidId = std::uint8_t(ids >> (8 * __builtin_ctz(cubeCase)));
    if (((ids ^ (lowestSolidId * 0x0101010101010101ull)) & solidCornerBytes[cubeCase]) == 0) {
        materials.count = 1;
        materials.id[0] = lowestSolidId;
        materials.edges[0] = crossing;
        return;
    }
    alignas(16) std::uint8_t endIds[16];
    const __m128i ends = solidEndIds(_mm_cvtsi64_si128(std::int64_t(ids)), cubeCase);
    _mm_store_si128(reinterpret_cast<__m128i*>(endIds), ends);
    const std::uint8_t firstId = endIds[__builtin_ctz(crossing)];
    if ((unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(ends, _mm_set1_epi8(char(firstId))))) & crossing) == crossing) {
        materials.count = 1;
        materials.id[0] = firstId;
        materials.edges[0] = crossing;
    } else {
        for (unsigned m = crossing; m; m &= m - 1) {
            const unsigned e = unsigned(__builtin_ctz(m));
            materials.add(endIds[e], e);
        }
    }
}

// One active cell as the sweep hands it to the placement.
struct SweptCell {
    const CellCorners& corners;
    const float* t;    // the twelve edge parameters
    unsigned crossing; // 12-bit mask of the crossing edges
    CellMaterials materials;
    Float4 base; // (x, y, z, 0) + offset
    CellEdgeVertices& owners;

    std::uint8_t blockId(unsigned corner) const { return std::uint8_t(corners.blockIds >> (8 * corner)); }
    // lerp of the corner normals of edge e at te.
    Float4 normalLerp(unsigned e, Float4 te) const {
        const char* const cornerNormals = reinterpret_cast<const char*>(corners.normal);
        return lerp(_mm_load_ps(reinterpret_cast<const float*>(cornerNormals + edgeCornerOffsets[e][0])),
                    _mm_load_ps(reinterpret_cast<const float*>(cornerNormals + edgeCornerOffsets[e][1])), te);
    }
    // lerp of the corner colours of edge e at te.
    Float4 colorLerp(unsigned e, Float4 te) const {
        return lerp(unpackColor(corners.colors[cubeEdges[e].first]), unpackColor(corners.colors[cubeEdges[e].second]),
                    te);
    }
};

// The vertex records being written. Held in the sweep's locals while the
// kernel runs: stores into the caller's buffers could otherwise alias it.
struct IndexedVertices {
    MeshVertex* records;
    std::int32_t count;
    std::uint32_t tags;

    // Appends one record and returns its number.
    std::int32_t append(Float4 record, std::uint32_t materialWord) {
        const std::int32_t n = count++;
        storeVertex(records + n, tags, record, materialWord);
        return n;
    }
};

// The colour word of a cell from the sum of its crossings' colours.
template <bool UseColors> inline std::uint32_t cellColor(Float4 colorSum, Float4 inverseCount) {
    if constexpr (UseColors)
        return packColor(colorSum * inverseCount);
    else
        return kNoColor;
}

template <class Placement, bool UseColors>
void sweepIndexed(const DensityGrid& grid, std::uint32_t densityScale, const Float4* pOffset, Placement& placement,
                  CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& out,
                  ExtractionStats& stats) {
    OSTREM_ASSERT(grid.width >= 2 && grid.height >= 2 && grid.depth >= 2, "Meshing/IsoExCore", 320);
    OSTREM_ASSERT(grid.width >= 3 || grid.height >= 3 || grid.depth >= 3, "Meshing/IsoExCore", 321);
    stats.reset();
    const std::int16_t level = isoLevel(densityScale);
    const __m128i levelVector = _mm_set1_epi16(level);
    const int width = grid.width, height = grid.height, depth = grid.depth;
    const std::ptrdiff_t cellsY = height - 1;
    const Float4 offset = *pOffset;

    Float4 boundsMin = stats.boundsMin, boundsMax = stats.boundsMax;
    SliceExtent previous, current;
    previous.reset();
    CellCorners corners;

    IndexedVertices vertices{out.pVertices, out.vertexCount,
                             std::uint16_t(out.tagA) | std::uint32_t(std::uint16_t(out.tagB)) << 16};
    std::int16_t* indices = out.pIndices + out.indexCount;
    std::int32_t activeCells = 0;
    auto emitQuad = [&](std::int16_t a, std::int16_t eu, std::int16_t ev, std::int16_t d, bool farEndSolid) {
        const std::int16_t x = farEndSolid ? eu : ev, y = farEndSolid ? ev : eu;
        const std::uint64_t first = std::uint16_t(a) | std::uint64_t(std::uint16_t(x)) << 16 |
                                    std::uint64_t(std::uint16_t(d)) << 32 | std::uint64_t(std::uint16_t(d)) << 48;
        const std::uint32_t second = std::uint16_t(y) | std::uint32_t(std::uint16_t(a)) << 16;
        std::memcpy(indices, &first, 8);
        std::memcpy(indices + 4, &second, 4);
        indices += 6;
    };

    PlaneSolidBits solidBits(grid, levelVector);
    for (int x = 0; x + 1 < width; ++x) {
        solidBits.prepare(x);
        CellEdgeVertices* const slice = (x & 1) ? pSliceBufferB : pSliceBufferA;
        CellEdgeVertices* const previousSlice = (x & 1) ? pSliceBufferA : pSliceBufferB;
        current.reset();

        for (int z = 0; z + 1 < depth; ++z) {
            // Most columns of cells have no mixed cell at all.
            const std::uint64_t firstMixed = mixedCells(solidBits, x, z, 0);
            if (firstMixed == 0 && solidBits.chunks() == 1) continue;
            const std::ptrdiff_t column[4] = {denseIndex(grid, x, 0, z), denseIndex(grid, x + 1, 0, z),
                                              denseIndex(grid, x + 1, 0, z + 1), denseIndex(grid, x, 0, z + 1)};
            // Corners on the edges of the grid's bounding box.
            const bool x0 = x == 0, x1 = x == width - 2, z0 = z == 0, z1 = z == depth - 2;
            const unsigned columnMask =
                (x0 && z0 ? 0x11 : 0) | (x0 && z1 ? 0x88 : 0) | (x1 && z0 ? 0x22 : 0) | (x1 && z1 ? 0x44 : 0);
            const unsigned bottomMask = (x0 ? 0x09 : 0) | (x1 ? 0x06 : 0) | (z0 ? 0x03 : 0) | (z1 ? 0x0C : 0);
            const unsigned topMask = (x0 ? 0x90 : 0) | (x1 ? 0x60 : 0) | (z0 ? 0x30 : 0) | (z1 ? 0xC0 : 0);

            const Float4 columnBase = Float4(float(x), 0.0f, float(z), 0.0f) + offset;
            int previousY = -2;
            const std::int32_t activeBefore = activeCells;
            int lowY = -1, highY = -1; // first and last active cell of the column
            for (int chunk = 0; chunk < solidBits.chunks(); ++chunk) {
                for (std::uint64_t mixed = chunk == 0 ? firstMixed : mixedCells(solidBits, x, z, chunk); mixed;
                     mixed &= mixed - 1) {
                    const int y = 63 * chunk + __builtin_ctzll(mixed);
                    loadCellCorners<UseColors>(corners, previousY, grid, column, y);

                    alignas(16) float t[12];
                    const unsigned cubeCase = cellCaseAndParameters(corners, levelVector, t);
                    const unsigned boundary = columnMask | (y == 0 ? bottomMask : 0) | (y == height - 2 ? topMask : 0);
                    if ((cubeCase & ~boundary) == 0 || (cubeCase | boundary) == 0xFF) continue;

                    const unsigned crossing = unsigned(edgeTable[cubeCase]);
                    SweptCell cell{corners,
                                   t,
                                   crossing,
                                   {},
                                   // (x, y, z, 0) + offset: x and z come from the column.
                                   columnBase + Float4(_mm_setr_ps(0.0f, float(y), 0.0f, 0.0f)),
                                   slice[z * cellsY + y]};
                    findCellMaterials(cell.materials, corners.blockIds, cubeCase, crossing);
                    const Float4 position = placement.template place<UseColors>(cell, vertices);

                    ++activeCells;
                    boundsMin = min(boundsMin, position);
                    boundsMax = max(boundsMax, position);
                    lowY = lowY < 0 ? y : lowY;
                    highY = y;
                }
            }
            if (activeCells != activeBefore) current.addColumn(activeCells - activeBefore, lowY, highY, z);
        }

        // Bits of cells (or points) y in [low, high] within chunk c: bits
        // y - 63c of the chunk's words.
        auto rangeBits = [](int chunk, int low, int high) {
            const int first = low - 63 * chunk < 0 ? 0 : low - 63 * chunk;
            const int last = high - 63 * chunk > 62 ? 62 : high - 63 * chunk;
            if (last < first) return std::uint64_t(0);
            return ((std::uint64_t(2) << last) - 1) & ~((std::uint64_t(1) << first) - 1);
        };

        // (a) Edges along x inside the slice: cells D (x, y, z), Eu (y - 1),
        // Ev (z - 1), A (y - 1, z - 1), all in this slice, edges 0, 4, 2, 6.
        if (current.activeCount > 0) {
            const int yLow = current.minY + 1, yHigh = current.maxY;
            // The range masks of a single chunk, computed once for all rows.
            const bool oneChunk = yLow / 63 == yHigh / 63;
            const std::uint64_t rangeOfOne = rangeBits(yLow / 63, yLow, yHigh);
            for (int z = current.minZ + 1; z <= current.maxZ; ++z) {
                const CellEdgeVertices* row = slice + z * cellsY;
                const CellEdgeVertices* rowBelow = row - cellsY;
                for (int chunk = yLow / 63; chunk <= yHigh / 63; ++chunk) {
                    const std::uint64_t farSolid = solidBits.get(x + 1, z, chunk);
                    const std::uint64_t crossing = (solidBits.get(x, z, chunk) ^ farSolid) &
                                                   (oneChunk ? rangeOfOne : rangeBits(chunk, yLow, yHigh));
                    for (std::uint64_t m = crossing; m; m &= m - 1) {
                        const int i = __builtin_ctzll(m), y = 63 * chunk + i;
                        emitQuad(rowBelow[y - 1].vertex[6], row[y - 1].vertex[4], rowBelow[y].vertex[2],
                                 row[y].vertex[0], (farSolid >> i) & 1);
                    }
                }
            }
        }

        // (b) Edges in the plane between slices x - 1 and x: per (z, y) the
        // edge along y from (x, y, z + 1), then the edge along z from
        // (x, y + 1, z); two of the four cells lie in the previous slice.
        if (x >= 1 && current.activeCount > 0 && previous.activeCount > 0) {
            const int zLow = previous.minZ < current.minZ ? previous.minZ : current.minZ;
            const int zHigh = previous.maxZ > current.maxZ ? previous.maxZ : current.maxZ;
            const int yLow = previous.minY < current.minY ? previous.minY : current.minY;
            const int yHigh = previous.maxY > current.maxY ? previous.maxY : current.maxY;
            // Edges along z need the cell above: y <= height - 3.
            const bool oneChunk = yLow / 63 == yHigh / 63;
            const std::uint64_t cellsOfOne = rangeBits(yLow / 63, yLow, yHigh);
            const std::uint64_t zCellsOfOne = cellsOfOne & rangeBits(yLow / 63, 0, height - 3);
            for (int z = zLow; z <= zHigh; ++z) {
                const CellEdgeVertices* here = slice + z * cellsY;
                const CellEdgeVertices* before = previousSlice + z * cellsY;
                const bool alongY = z <= depth - 3;
                for (int chunk = yLow / 63; chunk <= yHigh / 63; ++chunk) {
                    const std::uint64_t cells = oneChunk ? cellsOfOne : rangeBits(chunk, yLow, yHigh);
                    const std::uint64_t zCells = oneChunk ? zCellsOfOne : cells & rangeBits(chunk, 0, height - 3);
                    const std::uint64_t s0 = solidBits.get(x, z, chunk), s1 = solidBits.get(x, z + 1, chunk);
                    const std::uint64_t yEdges = alongY ? (s1 ^ s1 >> 1) & cells : 0;
                    const std::uint64_t zEdges = ((s0 ^ s1) >> 1) & zCells;
                    for (std::uint64_t m = yEdges | zEdges; m; m &= m - 1) {
                        const int i = __builtin_ctzll(m), y = 63 * chunk + i;
                        const bool farEndSolid = (s1 >> (i + 1)) & 1; // (x, y + 1, z + 1) for both edges
                        if ((yEdges >> i) & 1)
                            emitQuad(before[y].vertex[10], here[y].vertex[11], before[cellsY + y].vertex[9],
                                     here[cellsY + y].vertex[8], farEndSolid);
                        if ((zEdges >> i) & 1)
                            emitQuad(before[y].vertex[5], before[y + 1].vertex[1], here[y].vertex[7],
                                     here[y + 1].vertex[3], farEndSolid);
                    }
                }
            }
        }
        previous = current;
    }

    placement.finish(vertices);
    stats.activeCellCount += activeCells;
    stats.boundsMin = boundsMin;
    stats.boundsMax = boundsMax;
    out.vertexCount = vertices.count;
    out.indexCount = std::int32_t(indices - out.pIndices);
}

// The 64-byte result of an indexed extraction.
inline void writeIndexedResult(void* pResult, const IndexedMeshOutput& out, const ExtractionStats& stats) {
    writeExtractionResult(pResult, stats, out.indexCount, out.vertexCount, 0, 0);
}

} // namespace detail
} // namespace Ostrem
