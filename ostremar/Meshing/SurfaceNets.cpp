// Surface nets and dual contouring (see SurfaceNets.h): one sweep template
// with the vertex placement (mass point, or relaxed toward the edge planes)
// and the colour use as compile-time choices.
#include "Meshing/SurfaceNets.h"

#include "Brenlo/BrenloGlobals.h"
#include "Meshing/IsoExSweep.h"

#include <array>
#include <climits>
#include <cstring>

namespace Ostrem {
namespace {

using namespace detail;

constexpr int kMaxMaterials = 4;

// 1 / n for the crossing counts 1..12, the same single-precision quotient the
// division gives.
constexpr float kReciprocals[13] = {0.0f,        1.0f / 1,  1.0f / 2,  1.0f / 3,  1.0f / 4,
                                    1.0f / 5,    1.0f / 6,  1.0f / 7,  1.0f / 8,  1.0f / 9,
                                    1.0f / 10,   1.0f / 11, 1.0f / 12};

// Byte k all ones where bit k of the case index is set: the solid corners'
// bytes of a cell's block ids.
constexpr std::array<std::uint64_t, 256> solidCornerBytes = [] {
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
constexpr std::array<EdgeTerms, 12> edgeTerms = [] {
    std::array<EdgeTerms, 12> table{};
    for (int e = 0; e < 12; ++e) table[e] = {edgeDirections[e], CubeCorners[cubeEdges[e].first]};
    return table;
}();
constexpr std::array<std::array<std::uint8_t, 2>, 12> edgeCornerOffsets = [] {
    std::array<std::array<std::uint8_t, 2>, 12> table{};
    for (int e = 0; e < 12; ++e)
        table[e] = {std::uint8_t(cubeEdges[e].first * sizeof(Float4)), std::uint8_t(cubeEdges[e].second * sizeof(Float4))};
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
                i = kMaxMaterials - 1;  // a fifth and later material joins the fourth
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

bool anyNotFinite(Float4 v) {
    Float4 d = v - v;  // NaN exactly where v is NaN or infinite
    return (_mm_movemask_ps(_mm_cmpunord_ps(d.v, d.v)) & 7) != 0;
}

// The normal words (blend weight included) of four normal sums:
// packNormalLane0(sum * rsqrtEstimate(pairwiseSum(sum * sum))) of each, the
// same operations lane by lane on the transposed sums.
Int4 packNormalSums(const Float4 sums[4]) {
    const __m128 xy01 = _mm_unpacklo_ps(sums[0].v, sums[1].v), xy23 = _mm_unpacklo_ps(sums[2].v, sums[3].v);
    const __m128 zw01 = _mm_unpackhi_ps(sums[0].v, sums[1].v), zw23 = _mm_unpackhi_ps(sums[2].v, sums[3].v);
    const Float4 x = _mm_movelh_ps(xy01, xy23), y = _mm_movehl_ps(xy23, xy01);
    const Float4 z = _mm_movelh_ps(zw01, zw23), w = _mm_movehl_ps(zw23, zw01);
    const Float4 r = rsqrtEstimate((x * x + y * y) + (z * z + w * w));
    const Float4 scale = Float4::splat(511.0f), half = Float4::splat(0.5f);
    auto quantize = [&](Float4 c) { return truncateToInt(floor(c * r * scale + half)) & Int4::splat(0x3FF); };
    return quantize(x) | shiftLeft<10>(quantize(y)) | shiftLeft<20>(quantize(z)) | Int4::splat(int(kFullBlendWeight));
}

struct DualContouringParameters {
    std::int32_t maxIterations;
    float stepSize;
    float errorThreshold;
    float normalGroupCosine;
};

// Moves the mass point toward the planes: gradient steps on the sum of
// squared residuals, all residuals taken at the point the step starts from.
// The point is held as (x, y, z, -1) so a residual is one four-lane dot
// product with a plane (n.x, n.y, n.z, d).
Float4 relax(Float4 massPoint, const Float4* planes, int planeCount, bool hasInterface, Float4 interfacePlane,
             const DualContouringParameters& dc) {
    Float4 p = _mm_insert_ps(massPoint.v, _mm_set_ss(-1.0f), 0x30);
    const Float4 step(dc.stepSize, dc.stepSize, dc.stepSize, 0.0f);
    Float4 residuals[12];
    for (std::int32_t iteration = 0; iteration < dc.maxIterations; ++iteration) {
        float error = 0.0f;
        Float4 interfaceResidual = Float4::zero();
        if (hasInterface) {
            interfaceResidual = pairwiseSum(interfacePlane * p);
            error = interfaceResidual.x() * interfaceResidual.x();
        }
        for (int k = 0; k < planeCount; ++k) {
            residuals[k] = pairwiseSum(planes[k] * p);
            error += residuals[k].x() * residuals[k].x();
        }
        if (hasInterface) p = p - (step * interfaceResidual) * interfacePlane;
        for (int k = 0; k < planeCount; ++k) p = p - (step * residuals[k]) * planes[k];
        if (error < dc.errorThreshold || error != error) break;
    }
    // Zero normals (grids from block views carry none) or a runaway step
    // leave the finite range: keep the mass point instead.
    return anyNotFinite(p) ? massPoint : p & Mask4Lanes[7];
}

template <bool Dual, bool UseColors>
void extractIndexed(const DensityGrid& grid, std::uint32_t densityScale, const Float4* pOffset,
                    const DualContouringParameters& dc, CellEdgeVertices* pSliceBufferA,
                    CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& out, ExtractionStats& stats) {
    OSTREM_ASSERT_AT(grid.width >= 2 && grid.height >= 2 && grid.depth >= 2,
                     "grid.width >= 2 && grid.height >= 2 && grid.depth >= 2", "Meshing/IsoExCore", 320);
    OSTREM_ASSERT_AT(grid.width >= 3 || grid.height >= 3 || grid.depth >= 3,
                     "grid.width >= 3 || grid.height >= 3 || grid.depth >= 3", "Meshing/IsoExCore", 321);
    stats.reset();
    const std::int16_t level = isoLevel(densityScale);
    const __m128i levelVector = _mm_set1_epi16(level);
    const int width = grid.width, height = grid.height, depth = grid.depth;
    const std::ptrdiff_t cellsY = height - 1;
    const Float4 offset = *pOffset;
    const std::uint32_t tags = std::uint16_t(out.tagA) | std::uint32_t(std::uint16_t(out.tagB)) << 16;
    const float cosineSquared = dc.normalGroupCosine * dc.normalGroupCosine;

    Float4 boundsMin = stats.boundsMin, boundsMax = stats.boundsMax;
    SliceExtent previous, current;
    previous.reset();
    CellCorners corners;

    // The output state lives in locals while the kernel runs: stores into the
    // caller's buffers could otherwise alias it.
    MeshVertex* const vertices = out.pVertices;
    std::int16_t* indices = out.pIndices + out.indexCount;
    std::int32_t vertexCount = out.vertexCount;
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

    // Surface nets packs the normals of a batch of cells after their
    // positions: normalising and packing a cell's normal sum is a long
    // dependency chain, and batched the chains of different cells overlap.
    constexpr int kPendingCells = 64;
    Float4 pendingNormalSum[kPendingCells];
    std::int32_t pendingFirstVertex[kPendingCells];
    int pendingVertexCount[kPendingCells];
    int pending = 0;
    auto writeNormal = [&](int k, std::uint32_t normalWord) {
        for (int i = 0; i < pendingVertexCount[k]; ++i)
            detail::storeNormalWord(vertices, pendingFirstVertex[k] + i, normalWord);
    };
    auto flushNormals = [&] {
        int k = 0;
        for (; k + 4 <= pending; k += 4) {
            alignas(16) std::uint32_t words[4];
            packNormalSums(&pendingNormalSum[k]).store(reinterpret_cast<std::int32_t*>(words));
            for (int j = 0; j < 4; ++j) writeNormal(k + j, words[j]);
        }
        for (; k < pending; ++k) {
            const Float4 sum = pendingNormalSum[k];
            writeNormal(k, std::uint32_t(packNormalLane0(sum * rsqrtEstimate(pairwiseSum(sum * sum)))[0]) |
                               kFullBlendWeight);
        }
        pending = 0;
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
            const unsigned columnMask = (x0 && z0 ? 0x11 : 0) | (x0 && z1 ? 0x88 : 0) | (x1 && z0 ? 0x22 : 0) |
                                        (x1 && z1 ? 0x44 : 0);
            const unsigned bottomMask = (x0 ? 0x09 : 0) | (x1 ? 0x06 : 0) | (z0 ? 0x03 : 0) | (z1 ? 0x0C : 0);
            const unsigned topMask = (x0 ? 0x90 : 0) | (x1 ? 0x60 : 0) | (z0 ? 0x30 : 0) | (z1 ? 0xC0 : 0);

            const Float4 columnBase = Float4(float(x), 0.0f, float(z), 0.0f) + offset;
            int previousY = -2;
            const std::int32_t activeBefore = activeCells;
            int lowY = -1, highY = -1;  // first and last active cell of the column
            for (int chunk = 0; chunk < solidBits.chunks(); ++chunk) {
                for (std::uint64_t mixed = chunk == 0 ? firstMixed : mixedCells(solidBits, x, z, chunk); mixed;
                     mixed &= mixed - 1) {
                    const int y = 63 * chunk + __builtin_ctzll(mixed);
                    loadCellCorners<UseColors>(corners, previousY, grid, column, y);

                    alignas(16) float t[12];
                    const unsigned cubeCase = cellCaseAndParameters(corners, levelVector, t);
                    const unsigned boundary =
                        columnMask | (y == 0 ? bottomMask : 0) | (y == height - 2 ? topMask : 0);
                    if ((cubeCase & ~boundary) == 0 || (cubeCase | boundary) == 0xFF) continue;

                    const unsigned crossing = unsigned(edgeTable[cubeCase]);
                    const std::uint64_t ids = corners.blockIds;
                    auto blockId = [&](unsigned corner) { return std::uint8_t(ids >> (8 * corner)); };
                    // Materials: the solid ends' block ids; one material is the common case,
                    // and certain when all solid corners share an id (every solid end is a
                    // solid corner).
                    CellMaterials materials;
                    const std::uint8_t lowestSolidId = std::uint8_t(ids >> (8 * __builtin_ctz(cubeCase)));
                    if (((ids ^ (lowestSolidId * 0x0101010101010101ull)) & solidCornerBytes[cubeCase]) == 0) {
                        materials.count = 1;
                        materials.id[0] = lowestSolidId;
                        materials.edges[0] = crossing;
                    } else {
                        alignas(16) std::uint8_t endIds[16];
                        const __m128i ends = solidEndIds(_mm_cvtsi64_si128(std::int64_t(ids)), cubeCase);
                        _mm_store_si128(reinterpret_cast<__m128i*>(endIds), ends);
                        const std::uint8_t firstId = endIds[__builtin_ctz(crossing)];
                        if ((unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(ends, _mm_set1_epi8(char(firstId))))) & crossing) ==
                            crossing) {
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

                    Float4 pointSum = Float4::zero(), normalSum = Float4::zero(), colorSum = Float4::zero();
                    Float4 planes[12];
                    unsigned planeEdge[12];
                    int crossingCount = 0;
                    const char* const cornerNormals = reinterpret_cast<const char*>(corners.normal);
                    // lerp of the corner normals of edge e at te.
                    auto edgeLerp = [&](unsigned e, Float4 te) {
                        return lerp(_mm_load_ps(reinterpret_cast<const float*>(cornerNormals + edgeCornerOffsets[e][0])),
                                    _mm_load_ps(reinterpret_cast<const float*>(cornerNormals + edgeCornerOffsets[e][1])),
                                    te);
                    };
                    // Surface nets: the crossing edges two at a time, the two squared
                    // lengths summed side by side in one register ((x + y) + (z + w)
                    // each, as pairwiseSum does) for one reciprocal square root.
                    for (unsigned m = Dual ? 0u : crossing; m;) {
                        const unsigned e0 = unsigned(__builtin_ctz(m));
                        m &= m - 1;
                        const Float4 t0 = Float4::splat(t[e0]);
                        const Float4 n0 = edgeLerp(e0, t0);
                        if (m == 0) {
                            pointSum += edgeTerms[e0].direction * t0 + edgeTerms[e0].firstCorner;
                            normalSum += n0 * rsqrtEstimate(pairwiseSum(n0 * n0));
                            if constexpr (UseColors)
                                colorSum += lerp(unpackColor(corners.colors[cubeEdges[e0].first]),
                                                 unpackColor(corners.colors[cubeEdges[e0].second]), t0);
                            ++crossingCount;
                            break;
                        }
                        const unsigned e1 = unsigned(__builtin_ctz(m));
                        m &= m - 1;
                        const Float4 t1 = Float4::splat(t[e1]);
                        const Float4 n1 = edgeLerp(e1, t1);
                        const Float4 s0 = n0 * n0, s1 = n1 * n1;
                        // (s0.x + s0.y, s0.z + s0.w, s1.x + s1.y, s1.z + s1.w)
                        const Float4 halves = Float4(_mm_shuffle_ps(s0.v, s1.v, _MM_SHUFFLE(2, 0, 2, 0))) +
                                              Float4(_mm_shuffle_ps(s0.v, s1.v, _MM_SHUFFLE(3, 1, 3, 1)));
                        const Float4 swapped = _mm_castsi128_ps(
                            _mm_shuffle_epi32(_mm_castps_si128(halves.v), _MM_SHUFFLE(2, 3, 0, 1)));
                        const __m128i r = _mm_castps_si128(rsqrtEstimate(halves + swapped).v);
                        pointSum += edgeTerms[e0].direction * t0 + edgeTerms[e0].firstCorner;
                        pointSum += edgeTerms[e1].direction * t1 + edgeTerms[e1].firstCorner;
                        normalSum += n0 * Float4(_mm_castsi128_ps(_mm_shuffle_epi32(r, _MM_SHUFFLE(0, 0, 0, 0))));
                        normalSum += n1 * Float4(_mm_castsi128_ps(_mm_shuffle_epi32(r, _MM_SHUFFLE(2, 2, 2, 2))));
                        if constexpr (UseColors) {
                            colorSum += lerp(unpackColor(corners.colors[cubeEdges[e0].first]),
                                             unpackColor(corners.colors[cubeEdges[e0].second]), t0);
                            colorSum += lerp(unpackColor(corners.colors[cubeEdges[e1].first]),
                                             unpackColor(corners.colors[cubeEdges[e1].second]), t1);
                        }
                        crossingCount += 2;
                    }
                    for (unsigned m = Dual ? crossing : 0u; m; m &= m - 1) {
                        const unsigned e = unsigned(__builtin_ctz(m));
                        const unsigned a = cubeEdges[e].first, b = cubeEdges[e].second;
                        const Float4 te = Float4::splat(t[e]);
                        // edgePoint(e, te) and edgeNormal of the corner normals, from tables.
                        const Float4 point = edgeTerms[e].direction * te + edgeTerms[e].firstCorner;
                        const Float4 lerped = edgeLerp(e, te);
                        const Float4 normal = lerped * rsqrtEstimate(pairwiseSum(lerped * lerped));  // edgeNormal
                        pointSum += point;
                        if constexpr (Dual) {
                            const Float4 n = normal & Mask4Lanes[7];
                            planes[crossingCount] = _mm_insert_ps(n.v, pairwiseSum(n * point).v, 0x30);
                            planeEdge[crossingCount] = e;
                        } else {
                            normalSum += normal;
                        }
                        ++crossingCount;
                        if constexpr (UseColors) {
                            colorSum += lerp(unpackColor(corners.colors[a]), unpackColor(corners.colors[b]), te);
                        }
                    }

                    const Float4 inverseCount = Float4::splat(kReciprocals[crossingCount]);
                    // (x, y, z, 0) + offset: x and z come from the column.
                    const Float4 base = columnBase + Float4(_mm_setr_ps(0.0f, float(y), 0.0f, 0.0f));
                    const std::uint32_t color = UseColors ? packColor(colorSum * inverseCount) : kNoColor;
                    CellEdgeVertices& owners = slice[z * cellsY + y];
                    Float4 position;

                    if constexpr (!Dual) {
                        position = pointSum * inverseCount + base;
                        // Lane 3, the normal word, is written by flushNormals.
                        const Float4 record = position;
                        if (pending == kPendingCells) flushNormals();
                        pendingNormalSum[pending] = normalSum;
                        pendingFirstVertex[pending] = vertexCount;
                        pendingVertexCount[pending++] = materials.count;
                        if (materials.count == 1) {
                            const std::int32_t n = vertexCount++;
                            detail::storeVertex(vertices + n, tags, record, color | std::uint32_t(materials.id[0]) << 24);
                            const __m128i all = _mm_set1_epi16(std::int16_t(n));
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(owners.vertex), all);
                            _mm_storel_epi64(reinterpret_cast<__m128i*>(owners.vertex + 8), all);
                        } else {
                            for (int i = 0; i < materials.count; ++i) {
                                const std::int32_t n = vertexCount++;
                                detail::storeVertex(vertices + n, tags, record,
                                                    color | std::uint32_t(materials.id[i]) << 24);
                                for (unsigned m = materials.edges[i]; m; m &= m - 1)
                                    owners.vertex[__builtin_ctz(m)] = std::int16_t(n);
                            }
                        }
                    } else {
                        const Float4 massPoint = (pointSum * inverseCount) & Mask4Lanes[7];

                        // Interface plane between two materials of the cell
                        // meeting across a non-crossing edge.
                        int interfaceEdges = 0;
                        Float4 directionSum = Float4::zero(), midpointSum = Float4::zero();
                        if (materials.count > 1) {
                            for (unsigned m = ~crossing & 0xFFFu; m; m &= m - 1) {
                                const unsigned e = unsigned(__builtin_ctz(m));
                                const unsigned a = cubeEdges[e].first, b = cubeEdges[e].second;
                                const std::uint8_t ia = blockId(a), ib = blockId(b);
                                if (ia == ib || !materials.contains(ia) || !materials.contains(ib)) continue;
                                ++interfaceEdges;
                                directionSum += ia < ib ? edgeDirections[e] : -edgeDirections[e];
                                midpointSum += CubeCorners[a] + CubeCorners[b];
                            }
                        }
                        Float4 interfacePlane = Float4::zero();
                        if (interfaceEdges > 0) {
                            const Float4 lengthSquaredSum = pairwiseSum(directionSum * directionSum);
                            const Float4 m = lengthSquaredSum.x() >= 1e-5f
                                                 ? directionSum * rsqrtEstimate(lengthSquaredSum)
                                                 : directionSum;
                            const float offsetAlong = pairwiseSum(midpointSum * m).x() / float(2 * interfaceEdges);
                            interfacePlane = _mm_insert_ps(m.v, _mm_set_ss(offsetAlong), 0x30);
                        }

                        const Float4 relaxed = dc.maxIterations > 0
                                                   ? relax(massPoint, planes, crossingCount, interfaceEdges > 0,
                                                           interfacePlane, dc)
                                                   : massPoint;
                        position = clampToUnitCell(relaxed) + base;

                        // Normal groups: an edge joins the first group whose
                        // running normal is within the cosine limit.
                        Float4 groupNormal[12];
                        unsigned groupEdges[12];
                        int groups = 0;
                        for (int k = 0; k < crossingCount; ++k) {
                            const Float4 n = planes[k] & Mask4Lanes[7];
                            int g = 0;
                            for (; g < groups; ++g) {
                                const float q = pairwiseSum(groupNormal[g] * n).x();
                                if (q >= 0.0f &&
                                    q * q > pairwiseSum(groupNormal[g] * groupNormal[g]).x() * cosineSquared)
                                    break;
                            }
                            if (g == groups) {
                                groupNormal[groups] = n;
                                groupEdges[groups++] = 1u << planeEdge[k];
                            } else {
                                groupNormal[g] += n;
                                groupEdges[g] |= 1u << planeEdge[k];
                            }
                        }
                        for (int g = 0; g < groups; ++g) {
                            const Float4 G = groupNormal[g];
                            const std::uint32_t normalWord =
                                std::uint32_t(packNormalLane0(G * rsqrtEstimate(pairwiseSum(G * G)))[0]) |
                                kFullBlendWeight;
                            const Float4 record =
                                _mm_insert_ps(position.v, _mm_castsi128_ps(_mm_cvtsi32_si128(int(normalWord))), 0x30);
                            for (int i = 0; i < materials.count; ++i) {
                                const unsigned shared = groupEdges[g] & materials.edges[i];
                                if (!shared) continue;
                                const std::int32_t n = vertexCount++;
                                detail::storeVertex(vertices + n, tags, record,
                                                    color | std::uint32_t(materials.id[i]) << 24);
                                for (unsigned m = shared; m; m &= m - 1) owners.vertex[__builtin_ctz(m)] = std::int16_t(n);
                            }
                        }
                    }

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
                        const bool farEndSolid = (s1 >> (i + 1)) & 1;  // (x, y + 1, z + 1) for both edges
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

    flushNormals();
    stats.activeCellCount += activeCells;
    stats.boundsMin = boundsMin;
    stats.boundsMax = boundsMax;
    out.vertexCount = vertexCount;
    out.indexCount = std::int32_t(indices - out.pIndices);
}

void writeIndexedResult(void* pResult, const IndexedMeshOutput& out, const ExtractionStats& stats) {
    writeExtractionResult(pResult, stats, out.indexCount, out.vertexCount, 0, 0);
}

} // namespace

void extractSurfaceNets(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset, std::int32_t,
                        float, float, float, CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
                        IndexedMeshOutput& output, ExtractionStats& stats) {
    extractIndexed<false, false>(grid, densityScale, offset, {}, pSliceBufferA, pSliceBufferB, output, stats);
}

void extractSurfaceNetsColored(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                               std::int32_t, float, float, float, CellEdgeVertices* pSliceBufferA,
                               CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output, ExtractionStats& stats) {
    extractIndexed<false, true>(grid, densityScale, offset, {}, pSliceBufferA, pSliceBufferB, output, stats);
}

void extractDualContouring(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                           std::int32_t maxIterations, float stepSize, float errorThreshold, float normalGroupCosine,
                           CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
                           IndexedMeshOutput& output, ExtractionStats& stats) {
    extractIndexed<true, false>(grid, densityScale, offset,
                                {maxIterations, stepSize, errorThreshold, normalGroupCosine}, pSliceBufferA,
                                pSliceBufferB, output, stats);
}

void extractDualContouringColored(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                                  std::int32_t maxIterations, float stepSize, float errorThreshold,
                                  float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                                  CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output,
                                  ExtractionStats& stats) {
    extractIndexed<true, true>(grid, densityScale, offset,
                               {maxIterations, stepSize, errorThreshold, normalGroupCosine}, pSliceBufferA,
                               pSliceBufferB, output, stats);
}

std::int32_t createSurfaceNetsMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                   std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                   CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
                                   MeshVertex* pVertices, std::int16_t* pIndices, void* pResult) {
    IndexedMeshOutput out{pVertices, pIndices, 0, 0, tagA, tagB};
    ExtractionStats stats;
    stats.reset();
    const Float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    auto kernel = grid.pColors ? extractSurfaceNetsColored : extractSurfaceNets;
    kernel(grid, densityScale, &offset, 0, 0.0f, 0.0f, -1.0f, pSliceBufferA, pSliceBufferB, out, stats);
    writeIndexedResult(pResult, out, stats);
    return out.vertexCount;
}

std::int32_t createDualContouringMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                      std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                      std::int32_t maxIterations, float stepSize, float errorThreshold,
                                      float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                                      CellEdgeVertices* pSliceBufferB, MeshVertex* pVertices,
                                      std::int16_t* pIndices, void* pResult) {
    IndexedMeshOutput out{pVertices, pIndices, 0, 0, tagA, tagB};
    ExtractionStats stats;
    stats.reset();
    const Float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    auto kernel = grid.pColors ? extractDualContouringColored : extractDualContouring;
    kernel(grid, densityScale, &offset, maxIterations, stepSize, errorThreshold, normalGroupCosine, pSliceBufferA,
           pSliceBufferB, out, stats);
    writeIndexedResult(pResult, out, stats);
    return out.vertexCount;
}

} // namespace Ostrem
