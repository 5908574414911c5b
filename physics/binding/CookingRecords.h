// The cooking records that Java allocates and these setters fill: the cooking
// parameters and the three descriptors. Data addresses are stored, not
// copied: the arrays stay Java's until cooking has finished.
#pragma once

#include "../sdk/PxCooking.h"

namespace kinebridge {

// The defaults with the tolerances scale (length, 1000, speed); bytes 52 to
// 59 are written as 0.
void setParamsToDefaults(physx::PxCookingParams& params, float length, float speed);

// Zeroes bytes 0 to 71, then stores every field.
void setConvexMeshDesc(physx::PxConvexMeshDesc& desc, const void* points, int pointsStride, int pointsCount,
                       const void* polygons, int polygonsStride, int polygonsCount, const void* indices,
                       int indicesStride, int indicesCount, physx::PxU16 flags, physx::PxU16 vertexLimit,
                       physx::PxU16 quantizedCount);
// The format is sign-extended; the samples block is zeroed first.
void setHeightFieldDesc(physx::PxHeightFieldDesc& desc, physx::PxI8 format, const void* samples, int samplesStride,
                        int nbColumns, int nbRows, float thickness, float convexEdgeThreshold, physx::PxU16 flags);
// Zeroes the data blocks, then stores every field.
void setTriangleMeshDesc(physx::PxTriangleMeshDesc& desc, const void* points, int pointsStride, int pointsCount,
                         const void* triangles, int trianglesStride, int trianglesCount, const void* materials,
                         int materialsStride, physx::PxU16 flags);

}  // namespace kinebridge
