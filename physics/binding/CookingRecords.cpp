/*
 * Fills cooking parameters and mesh descriptors in place, in records supplied by the caller. The
 * descriptor setters clear their data blocks first, then store address, stride and, where there is
 * one, count through two small helpers, so no old bytes survive in those blocks. Nothing is
 * validated or cooked here.
 */
#include "CookingRecords.h"

#include <cstring>

namespace kinebridge {
using namespace physx;

namespace {

// The cast does no range check: a stride of -1 would become 4294967295.
PxStridedData strided(const void* data, int stride) { return PxStridedData{PxU32(stride), 0, data}; }
PxBoundedData bounded(const void* data, int stride, int count) {
    return PxBoundedData{strided(data, stride), PxU32(count), 0};
}

}  // namespace

void setParamsToDefaults(PxCookingParams& p, float length, float speed) {
    p.targetPlatform = 0;
    // The skin width grows with length and the area epsilon with its square: a length of 1 gives
    // 0.025 and 0.06, a length of 100 gives 2.5 and 600.
    p.skinWidth = 0.025f * length;
    p.areaTestEpsilon = 0.06f * length * length;
    p.planeTolerance = 0.0007f;
    p.convexMeshCookingType = 1;
    p.suppressTriangleMeshRemapTable = false;
    p.buildTriangleAdjacencies = false;
    p.buildGPUData = false;
    // The same triple that createPhysics builds, so cooking and physics agree as long as both are
    // given the same length and speed.
    p.scale = PxTolerancesScale{length, 1000.0f, speed};
    p.meshPreprocessParams = 0;
    p.meshWeldTolerance = 0.0f;
    p.meshSizePerformanceTradeOff = 0.55f;
    p.midphaseType = 0;
    p.midphaseParams[0] = p.midphaseParams[1] = 0;
    p.meshCookingHint = 2;
    p.gaussMapLimit = 32;
}

void setConvexMeshDesc(PxConvexMeshDesc& d, const void* points, int pointsStride, int pointsCount,
                       const void* polygons, int polygonsStride, int polygonsCount, const void* indices,
                       int indicesStride, int indicesCount, PxU16 flags, PxU16 vertexLimit, PxU16 quantizedCount) {
    // The three data blocks: bytes 0 to 71.
    std::memset(static_cast<void*>(&d), 0, 3 * sizeof(PxBoundedData));
    d.points = bounded(points, pointsStride, pointsCount);
    d.polygons = bounded(polygons, polygonsStride, polygonsCount);
    d.indices = bounded(indices, indicesStride, indicesCount);
    d.flags = flags;
    d.vertexLimit = vertexLimit;
    d.quantizedCount = quantizedCount;
}

// Columns come before rows in the parameters and both are int, so a swapped pair compiles without
// complaint.
void setHeightFieldDesc(PxHeightFieldDesc& d, PxI8 format, const void* samples, int samplesStride, int nbColumns,
                        int nbRows, float thickness, float convexEdgeThreshold, PxU16 flags) {
    std::memset(static_cast<void*>(&d.samples), 0, sizeof d.samples);
    d.nbRows = PxU32(nbRows);
    d.nbColumns = PxU32(nbColumns);
    d.format = format;
    // No count is stored with the samples: the array must hold rows times columns of them, so 12
    // for 3 rows and 4 columns.
    d.samples = strided(samples, samplesStride);
    d.thickness = thickness;
    d.convexEdgeThreshold = convexEdgeThreshold;
    d.flags = flags;
}

void setTriangleMeshDesc(PxTriangleMeshDesc& d, const void* points, int pointsStride, int pointsCount,
                         const void* triangles, int trianglesStride, int trianglesCount, const void* materials,
                         int materialsStride, PxU16 flags) {
    std::memset(static_cast<void*>(&d.points), 0, sizeof d.points);
    std::memset(static_cast<void*>(&d.triangles), 0, sizeof d.triangles);
    std::memset(static_cast<void*>(&d.materialIndices), 0, sizeof d.materialIndices);
    d.points = bounded(points, pointsStride, pointsCount);
    d.triangles = bounded(triangles, trianglesStride, trianglesCount);
    // Only a stride is kept, because PhysX reads one material index per triangle and so takes the
    // length from the triangle count.
    d.materialIndices = strided(materials, materialsStride);
    d.flags = flags;
}

}  // namespace kinebridge
