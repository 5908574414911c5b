// Dual contouring (see SurfaceNets.h): the indexed sweep with the relaxed
// placement, the mass point moved toward the crossings' tangent planes and
// the plane between two materials, one vertex per normal group and material.
#include "Meshing/SurfaceNets.h"

#include "Meshing/IndexedSweep.h"

namespace Ostrem {
namespace {

using namespace detail;

// Mask 7 tests only x, y and z; the -1 that relax keeps in lane 3 plays no part.
bool anyNotFinite(Float4 v) {
    Float4 d = v - v; // NaN exactly where v is NaN or infinite
    return (_mm_movemask_ps(_mm_cmpunord_ps(d.v, d.v)) & 7) != 0;
}

// errorThreshold is compared with a sum of squared residuals, not with a distance: with one plane,
// 0.01 corresponds to a residual of 0.1. A maxIterations of zero or less leaves the vertex at the
// mass point.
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
    Float4 p = withLane3(massPoint, -1.0f);
    // The zero in lane 3 keeps p's -1 in place, which every residual n.p - d relies on. For the
    // plane n = (0, 1, 0), d = 0.5 and a point at y = 0.7, the residual is 0.2, and a stepSize of
    // 0.5 moves y to 0.6.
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
        // p changes only after every residual is stored; merging these loops would let earlier
        // planes alter the residuals of later ones.
        if (hasInterface) p = p - (step * interfaceResidual) * interfacePlane;
        for (int k = 0; k < planeCount; ++k) p = p - (step * residuals[k]) * planes[k];
        // The error belongs to the point before this step, so the step is kept even when the loop
        // stops here. The self-comparison is true only for NaN, which would otherwise run through
        // all remaining iterations.
        if (error < dc.errorThreshold || error != error) break;
    }
    // Zero normals (grids from block views carry none) or a runaway step
    // leave the finite range: keep the mass point instead.
    return anyNotFinite(p) ? massPoint : p & Mask4Lanes[7];
}

// Plane (m.x, m.y, m.z, offset) between two materials of the cell meeting
// across its non-crossing edges, or zero when none meet.
Float4 interfacePlaneOf(const SweptCell& cell, int& interfaceEdges) {
    const CellMaterials& materials = cell.materials;
    interfaceEdges = 0;
    Float4 directionSum = Float4::zero(), midpointSum = Float4::zero();
    if (materials.count > 1) {
        for (unsigned m = ~cell.crossing & 0xFFFu; m; m &= m - 1) {
            const unsigned e = unsigned(__builtin_ctz(m));
            const unsigned a = cubeEdges[e].first, b = cubeEdges[e].second;
            const std::uint8_t ia = cell.blockId(a), ib = cell.blockId(b);
            if (ia == ib || !materials.contains(ia) || !materials.contains(ib)) continue;
            ++interfaceEdges;
            // Directions run from the lower id to the higher, so opposite edges across one
            // interface add up instead of cancelling. With id 3 at corners 0 and 3 and id 5 at
            // corners 1 and 2, edge 0 gives +x, and edge 2, which points to -x, is negated to +x.
            directionSum += ia < ib ? edgeDirections[e] : -edgeDirections[e];
            // Adding both corners gives twice the midpoint, hence the division by 2 *
            // interfaceEdges below.
            midpointSum += CubeCorners[a] + CubeCorners[b];
        }
    }
    if (interfaceEdges == 0) return Float4::zero();
    const Float4 lengthSquaredSum = pairwiseSum(directionSum * directionSum);
    // Interfaces facing opposite ways can cancel to a zero sum, whose normalisation would give
    // NaN. Left unscaled, a zero sum yields a zero plane, which has no residual and exerts no
    // pull.
    const Float4 m = lengthSquaredSum.x() >= 1e-5f ? directionSum * rsqrtEstimate(lengthSquaredSum) : directionSum;
    const float offsetAlong = pairwiseSum(midpointSum * m).x() / float(2 * interfaceEdges);
    return withLane3(m, offsetAlong);
}

// The relaxed placement.
class RelaxedPlacement {
public:
    explicit RelaxedPlacement(const DualContouringParameters& dc)
        : dc_(dc), cosineSquared_(dc.normalGroupCosine * dc.normalGroupCosine) {}

    // Computes one position for the whole cell; the vertices appended for it differ only in normal
    // and material. cell.owners receives, for each crossing edge covered by a group and a
    // material, the index of its vertex.
    template <bool UseColors> Float4 place(const SweptCell& cell, IndexedVertices& vertices) {
        Float4 pointSum = Float4::zero(), colorSum = Float4::zero();
        Float4 planes[12];
        unsigned planeEdge[12];
        int crossingCount = 0;
        // Visits the set bits from lowest to highest and packs the results densely: a mask of
        // 0x109 puts edges 0, 3 and 8 at k = 0, 1 and 2. planeEdge leads from k back to the edge.
        for (unsigned m = cell.crossing; m; m &= m - 1) {
            const unsigned e = unsigned(__builtin_ctz(m));
            const Float4 te = Float4::splat(cell.t[e]);
            // edgePoint(e, te) and edgeNormal of the corner normals, from tables.
            const Float4 point = edgeTerms[e].direction * te + edgeTerms[e].firstCorner;
            const Float4 lerped = cell.normalLerp(e, te);
            const Float4 normal = lerped * rsqrtEstimate(pairwiseSum(lerped * lerped)); // edgeNormal
            pointSum += point;
            // Lane 3 must be clear before the dot product, since all four lanes are summed; it
            // then takes the plane offset d = n.point.
            const Float4 n = normal & Mask4Lanes[7];
            planes[crossingCount] = withLane3(n, pairwiseSum(n * point));
            planeEdge[crossingCount] = e;
            ++crossingCount;
            if constexpr (UseColors) colorSum += cell.colorLerp(e, te);
        }

        const Float4 inverseCount = Float4::splat(kReciprocals[crossingCount]);
        const std::uint32_t color = cellColor<UseColors>(colorSum, inverseCount);
        const CellMaterials& materials = cell.materials;
        const Float4 massPoint = (pointSum * inverseCount) & Mask4Lanes[7];
        int interfaceEdges;
        const Float4 interfacePlane = interfacePlaneOf(cell, interfaceEdges);
        const Float4 relaxed = dc_.maxIterations > 0
                                   ? relax(massPoint, planes, crossingCount, interfaceEdges > 0, interfacePlane, dc_)
                                   : massPoint;
        // The clamp works in cell-local coordinates, so the base is added after it.
        const Float4 position = clampToUnitCell(relaxed) + cell.base;

        // Normal groups: an edge joins the first group whose running normal
        // is within the cosine limit.
        Float4 groupNormal[12];
        unsigned groupEdges[12];
        int groups = 0;
        for (int k = 0; k < crossingCount; ++k) {
            // Drops the plane offset, which would otherwise enter the dot products and the group
            // sum.
            const Float4 n = planes[k] & Mask4Lanes[7];
            int g = 0;
            for (; g < groups; ++g) {
                const float q = pairwiseSum(groupNormal[g] * n).x();
                // Since n has about unit length, q is |G| times the cosine, and squaring avoids a
                // root. With a limit of 0.5, G = (0, 2, 0) and n at 45 degrees, q * q is about 2,
                // above 4 * 0.25 = 1, so the edge joins. The sign test keeps out opposite normals,
                // whose squares would pass. A NaN normal fails it and opens its own group.
                if (q >= 0.0f && q * q > pairwiseSum(groupNormal[g] * groupNormal[g]).x() * cosineSquared_) break;
            }
            if (g == groups) {
                groupNormal[groups] = n;
                groupEdges[groups++] = 1u << planeEdge[k];
            } else {
                // The sum stays unnormalised, so each member weighs the same; the grouping can
                // depend on the order of the edges.
                groupNormal[g] += n;
                groupEdges[g] |= 1u << planeEdge[k];
            }
        }
        for (int g = 0; g < groups; ++g) {
            const Float4 G = groupNormal[g];
            // Normalised once, after the last edge has joined. A NaN normal packs to zero bits,
            // leaving just the blend weight.
            const std::uint32_t normalWord =
                std::uint32_t(packNormalLane0(G * rsqrtEstimate(pairwiseSum(G * G)))[0]) | kFullBlendWeight;
            const Float4 record = withLane3Bits(position, normalWord);
            for (int i = 0; i < materials.count; ++i) {
                // Only a group and material with an edge in common get a vertex, so a cell emits
                // at most groups times materials.
                const unsigned shared = groupEdges[g] & materials.edges[i];
                if (!shared) continue;
                const std::int32_t n = vertices.append(record, color | std::uint32_t(materials.id[i]) << 24);
                for (unsigned m = shared; m; m &= m - 1) cell.owners.vertex[__builtin_ctz(m)] = std::int16_t(n);
            }
        }
        return position;
    }

    // Nothing is deferred: place has already appended complete records.
    void finish(IndexedVertices&) {}

private:
    DualContouringParameters dc_;
    float cosineSquared_;
};

template <bool UseColors>
void extract(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
             const DualContouringParameters& dc, CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
             IndexedMeshOutput& output, ExtractionStats& stats) {
    // The placement holds just the parameters and lasts for one sweep, so nothing carries over
    // between calls.
    RelaxedPlacement placement(dc);
    sweepIndexed<RelaxedPlacement, UseColors>(grid, densityScale, offset, placement, pSliceBufferA, pSliceBufferB,
                                              output, stats);
}

} // namespace

void extractDualContouring(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                           std::int32_t maxIterations, float stepSize, float errorThreshold, float normalGroupCosine,
                           CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output,
                           ExtractionStats& stats) {
    extract<false>(grid, densityScale, offset, {maxIterations, stepSize, errorThreshold, normalGroupCosine},
                   pSliceBufferA, pSliceBufferB, output, stats);
}

void extractDualContouringColored(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                                  std::int32_t maxIterations, float stepSize, float errorThreshold,
                                  float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                                  CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output, ExtractionStats& stats) {
    extract<true>(grid, densityScale, offset, {maxIterations, stepSize, errorThreshold, normalGroupCosine},
                  pSliceBufferA, pSliceBufferB, output, stats);
}

std::int32_t createDualContouringMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                      std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                      std::int32_t maxIterations, float stepSize, float errorThreshold,
                                      float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                                      CellEdgeVertices* pSliceBufferB, MeshVertex* pVertices, std::int16_t* pIndices,
                                      void* pResult) {
    // Both counts start at zero, so each call writes its mesh from the start of the caller's
    // buffers.
    IndexedMeshOutput out{pVertices, pIndices, 0, 0, tagA, tagB};
    ExtractionStats stats;
    stats.reset();
    const Float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    // A grid without colours must take the plain kernel, because the coloured one reads pColors.
    auto kernel = grid.pColors ? extractDualContouringColored : extractDualContouring;
    kernel(grid, densityScale, &offset, maxIterations, stepSize, errorThreshold, normalGroupCosine, pSliceBufferA,
           pSliceBufferB, out, stats);
    // Has to follow the kernel, which fills the counts and statistics; both are locals, and
    // pResult carries them to the caller.
    detail::writeIndexedResult(pResult, out, stats);
    return out.vertexCount;
}

} // namespace Ostrem
