// createMarchingCubesMesh: marching cubes into one buffer of triangle-material
// vertices (see MarchingCubes.h).
#include "Meshing/MarchingCubes.h"

namespace Ostrem {

std::int32_t createMarchingCubesMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                     std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                     MeshVertex* pVertices, void* pResult) {
    const Float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    TriangleWriter writer{pVertices, 0, tagA, tagB};
    ExtractionStats stats;
    // Colours do not reach this writer, so the kernel never reads them.
    marchingCubesKernel<appendTriangle, false>(grid, densityScale, offset, writer, stats);
    writeExtractionResult(pResult, stats, 0, 3 * stats.triangleCount, 0, 0);
    return stats.triangleCount;
}

} // namespace Ostrem
