// Surface nets (see SurfaceNets.h): the indexed sweep with the averaged
// placement, one vertex per material at the mass point of the crossings, its
// normal the sum of the crossings' normals, packed in batches.
#include "Meshing/SurfaceNets.h"

#include "Meshing/IndexedSweep.h"

namespace Ostrem {
namespace {

using namespace detail;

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

// The averaged placement. The normals of a batch of cells are packed after
// their positions: normalising and packing a cell's normal sum is a long
// dependency chain, and batched the chains of different cells overlap.
class AveragedPlacement {
public:
    template <bool UseColors> Float4 place(const SweptCell& cell, IndexedVertices& vertices) {
        Float4 pointSum = Float4::zero(), normalSum = Float4::zero(), colorSum = Float4::zero();
        int crossingCount = 0;
        // The crossing edges two at a time, the two squared lengths summed
        // side by side in one register ((x + y) + (z + w) each, as
        // pairwiseSum does) for one reciprocal square root.
        for (unsigned m = cell.crossing; m;) {
            const unsigned e0 = unsigned(__builtin_ctz(m));
            m &= m - 1;
            const Float4 t0 = Float4::splat(cell.t[e0]);
            const Float4 n0 = cell.normalLerp(e0, t0);
            if (m == 0) {
                pointSum += edgeTerms[e0].direction * t0 + edgeTerms[e0].firstCorner;
                normalSum += n0 * rsqrtEstimate(pairwiseSum(n0 * n0));
                if constexpr (UseColors) colorSum += cell.colorLerp(e0, t0);
                ++crossingCount;
                break;
            }
            const unsigned e1 = unsigned(__builtin_ctz(m));
            m &= m - 1;
            const Float4 t1 = Float4::splat(cell.t[e1]);
            const Float4 n1 = cell.normalLerp(e1, t1);
            const Float4 s0 = n0 * n0, s1 = n1 * n1;
            // (s0.x + s0.y, s0.z + s0.w, s1.x + s1.y, s1.z + s1.w)
            const Float4 halves = shuffle<0, 2, 0, 2>(s0, s1) + shuffle<1, 3, 1, 3>(s0, s1);
            const Float4 swapped =
                _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(halves.v), _MM_SHUFFLE(2, 3, 0, 1)));
            const __m128i r = _mm_castps_si128(rsqrtEstimate(halves + swapped).v);
            pointSum += edgeTerms[e0].direction * t0 + edgeTerms[e0].firstCorner;
            pointSum += edgeTerms[e1].direction * t1 + edgeTerms[e1].firstCorner;
            normalSum += n0 * Float4(_mm_castsi128_ps(_mm_shuffle_epi32(r, _MM_SHUFFLE(0, 0, 0, 0))));
            normalSum += n1 * Float4(_mm_castsi128_ps(_mm_shuffle_epi32(r, _MM_SHUFFLE(2, 2, 2, 2))));
            if constexpr (UseColors) {
                colorSum += cell.colorLerp(e0, t0);
                colorSum += cell.colorLerp(e1, t1);
            }
            crossingCount += 2;
        }

        const Float4 inverseCount = Float4::splat(kReciprocals[crossingCount]);
        const std::uint32_t color = cellColor<UseColors>(colorSum, inverseCount);
        const CellMaterials& materials = cell.materials;
        const Float4 position = pointSum * inverseCount + cell.base;
        // Lane 3, the normal word, is written by finish or the next full batch.
        const Float4 record = position;
        if (pending_ == kPendingCells) flushNormals(vertices);
        pendingNormalSum_[pending_] = normalSum;
        pendingFirstVertex_[pending_] = vertices.count;
        pendingVertexCount_[pending_++] = materials.count;
        if (materials.count == 1) {
            const std::int32_t n = vertices.append(record, color | std::uint32_t(materials.id[0]) << 24);
            const __m128i all = _mm_set1_epi16(std::int16_t(n));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cell.owners.vertex), all);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cell.owners.vertex + 8), all);
        } else {
            for (int i = 0; i < materials.count; ++i) {
                const std::int32_t n = vertices.append(record, color | std::uint32_t(materials.id[i]) << 24);
                for (unsigned m = materials.edges[i]; m; m &= m - 1)
                    cell.owners.vertex[__builtin_ctz(m)] = std::int16_t(n);
            }
        }
        return position;
    }

    void finish(IndexedVertices& vertices) { flushNormals(vertices); }

private:
    static constexpr int kPendingCells = 64;
    Float4 pendingNormalSum_[kPendingCells];
    std::int32_t pendingFirstVertex_[kPendingCells];
    int pendingVertexCount_[kPendingCells];
    int pending_ = 0;

    void writeNormal(const IndexedVertices& vertices, int k, std::uint32_t normalWord) {
        for (int i = 0; i < pendingVertexCount_[k]; ++i)
            storeNormalWord(vertices.records, pendingFirstVertex_[k] + i, normalWord);
    }
    void flushNormals(const IndexedVertices& vertices) {
        int k = 0;
        for (; k + 4 <= pending_; k += 4) {
            alignas(16) std::uint32_t words[4];
            packNormalSums(&pendingNormalSum_[k]).store(reinterpret_cast<std::int32_t*>(words));
            for (int j = 0; j < 4; ++j) writeNormal(vertices, k + j, words[j]);
        }
        for (; k < pending_; ++k) {
            const Float4 sum = pendingNormalSum_[k];
            writeNormal(vertices, k,
                        std::uint32_t(packNormalLane0(sum * rsqrtEstimate(pairwiseSum(sum * sum)))[0]) |
                            kFullBlendWeight);
        }
        pending_ = 0;
    }
};

} // namespace

void extractSurfaceNets(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset, std::int32_t, float,
                        float, float, CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
                        IndexedMeshOutput& output, ExtractionStats& stats) {
    AveragedPlacement placement;
    sweepIndexed<AveragedPlacement, false>(grid, densityScale, offset, placement, pSliceBufferA, pSliceBufferB, output,
                                           stats);
}

void extractSurfaceNetsColored(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset, std::int32_t,
                               float, float, float, CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
                               IndexedMeshOutput& output, ExtractionStats& stats) {
    AveragedPlacement placement;
    sweepIndexed<AveragedPlacement, true>(grid, densityScale, offset, placement, pSliceBufferA, pSliceBufferB, output,
                                          stats);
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
    detail::writeIndexedResult(pResult, out, stats);
    return out.vertexCount;
}

} // namespace Ostrem
