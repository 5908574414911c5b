// createMarchingCubesMesh and createMarchingCubesMeshSeparate: marching cubes
// into triangle-material vertices, or into per-material copies of each
// triangle (see MarchingCubes.h).
#include "Meshing/MarchingCubes.h"

namespace Ostrem {

// Runs the kernel once with appendTriangle, which stores three unshared records per triangle from
// the start of pVertices. Nothing bounds the writes, so the buffer must already be large enough.
std::int32_t createMarchingCubesMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                     std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                     MeshVertex* pVertices, void* pResult) {
    const Float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    TriangleWriter writer{pVertices, 0, tagA, tagB};
    // The kernel resets stats itself before counting, so no reset is needed here.
    ExtractionStats stats;
    // Colours do not reach this writer, so the kernel never reads them.
    marchingCubesKernel<appendTriangle, false>(grid, densityScale, offset, writer, stats);
    // appendTriangle advances by exactly three records, so this product equals writer.vertexCount:
    // 5 triangles give 15.
    writeExtractionResult(pResult, stats, 0, 3 * stats.triangleCount, 0, 0);
    return stats.triangleCount;
}

namespace {
// Turns the two run-time choices into template arguments, so each combination gets its own kernel
// with the append call fixed.
template <bool UseColors, bool Split>
void runLayered(const DensityGrid& grid, std::uint32_t densityScale, Float4 offset, LayeredTriangleWriter& writer,
                ExtractionStats& stats) {
    if constexpr (Split)
        marchingCubesKernel<appendLayeredTriangleSplit<UseColors>, UseColors>(grid, densityScale, offset, writer,
                                                                              stats);
    else
        marchingCubesKernel<appendLayeredTriangle<UseColors>, UseColors>(grid, densityScale, offset, writer, stats);
}
} // namespace

std::int32_t createMarchingCubesMeshSeparate(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                             std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                             MeshVertex* pVerticesOut0, MeshVertex* pVerticesOut1,
                                             MeshVertex* pVerticesOut2, void* pResult) {
    const Float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    LayeredTriangleWriter writer{pVerticesOut0, pVerticesOut1, pVerticesOut2, 0, 0, 0, tagA, tagB};
    ExtractionStats stats;
    // pVerticesOut1 alone selects the mode. When it is set, pVerticesOut2 must be valid too, since
    // a triangle with three distinct materials writes there unchecked.
    const bool colors = grid.pColors != nullptr, split = pVerticesOut1 != nullptr;
    if (colors)
        split ? runLayered<true, true>(grid, densityScale, offset, writer, stats)
              : runLayered<true, false>(grid, densityScale, offset, writer, stats);
    else
        split ? runLayered<false, true>(grid, densityScale, offset, writer, stats)
              : runLayered<false, false>(grid, densityScale, offset, writer, stats);
    // stats counts each source triangle once, however many copies it gets. One triangle with
    // materials 3, 3, 7 makes two copies: counts 6, 0, 0 in one buffer, or 3, 3, 0 when split.
    writeExtractionResult(pResult, stats, 0, writer.vertexCount0, writer.vertexCount1, writer.vertexCount2);
    // Zero does not mean an empty mesh, only that no third copy went to its own buffer.
    return writer.vertexCount2;
}

} // namespace Ostrem
