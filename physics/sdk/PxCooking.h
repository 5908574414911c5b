// Cooking of the stand-in SDK: mesh and height-field descriptions that the
// caller lays out in memory, turned into cooked streams or directly into
// meshes. The descriptors hold the caller's addresses; nothing is copied
// until cooking runs. Layouts are asserted: Java fills them by address.
#pragma once

#include "PxCore.h"
#include "PxExtensions.h"
#include "PxMaterial.h"
#include "PxPhysics.h"

namespace physx {

struct PxStridedData {
    PxU32 stride;
    PxU32 padding;
    const void* data;
};

struct PxBoundedData : PxStridedData {
    PxU32 count;
    PxU32 padding2;
};

struct PxConvexFlag {
    enum Enum : PxU16 {
        e16_BIT_INDICES = 1 << 0,
        eCOMPUTE_CONVEX = 1 << 1,
        eCHECK_ZERO_AREA_TRIANGLES = 1 << 2,
        eQUANTIZE_INPUT = 1 << 3,
        eDISABLE_MESH_VALIDATION = 1 << 4,
        ePLANE_SHIFTING = 1 << 5,
        eFAST_INERTIA_COMPUTATION = 1 << 6,
        eGPU_COMPATIBLE = 1 << 7,
        eSHIFT_VERTICES = 1 << 8
    };
};

struct PxMeshFlag {
    enum Enum : PxU16 { eFLIPNORMALS = 1 << 0, e16_BIT_INDICES = 1 << 1 };
};

struct PxHeightFieldFormat {
    enum Enum : PxI32 { eS16_TM = 1 << 0 };
};

struct PxHeightFieldFlag {
    enum Enum : PxU16 { eNO_BOUNDARY_EDGES = 1 << 0 };
};

// A height-field sample: the height, then two material bytes; bit 7 of the
// first is the cell's tessellation bit. Material 127 makes a hole.
struct PxHeightFieldSample {
    PxI16 height;
    PxU8 materialIndex0;
    PxU8 materialIndex1;
};
constexpr PxU8 kHeightFieldHole = 127;

// Points (float triples), then either the polygons (PxHullPolygon records)
// and their vertex indices, or eCOMPUTE_CONVEX to build the hull.
struct PxConvexMeshDesc {
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxU16 flags;
    PxU16 vertexLimit;
    PxU16 quantizedCount;
    PxU16 padding;
};

struct PxHeightFieldDesc {
    PxU32 nbRows;
    PxU32 nbColumns;
    PxI32 format;
    PxU32 padding;
    PxStridedData samples;
    float thickness;
    float convexEdgeThreshold;
    PxU16 flags;
    PxU16 padding2[3];
};

// Triangles are index triples, 16-bit with e16_BIT_INDICES; material indices
// are one 16-bit value per triangle, or none.
struct PxTriangleMeshDesc {
    PxBoundedData points;
    PxBoundedData triangles;
    PxU16 flags;
    PxU16 padding[3];
    PxStridedData materialIndices;
};

// The cooking parameters, 68 bytes; bytes 52 to 59 are the mid-phase
// structure's own parameters.
struct PxCookingParams {
    PxI32 targetPlatform;
    float skinWidth;
    float areaTestEpsilon;
    float planeTolerance;
    PxI32 convexMeshCookingType;
    bool suppressTriangleMeshRemapTable;
    bool buildTriangleAdjacencies;
    bool buildGPUData;
    PxU8 padding;
    PxTolerancesScale scale;
    PxU32 meshPreprocessParams;
    float meshWeldTolerance;
    float meshSizePerformanceTradeOff;
    PxI32 midphaseType;
    PxU32 midphaseParams[2];
    PxI32 meshCookingHint;
    PxU32 gaussMapLimit;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(PxStridedData) == 16 && offsetof(PxStridedData, data) == 8);
static_assert(sizeof(PxBoundedData) == 24 && offsetof(PxBoundedData, count) == 16);
static_assert(sizeof(PxHeightFieldSample) == 4);
static_assert(sizeof(PxConvexMeshDesc) == 80 && offsetof(PxConvexMeshDesc, polygons) == 24 &&
              offsetof(PxConvexMeshDesc, indices) == 48 && offsetof(PxConvexMeshDesc, flags) == 72 &&
              offsetof(PxConvexMeshDesc, vertexLimit) == 74 && offsetof(PxConvexMeshDesc, quantizedCount) == 76);
static_assert(sizeof(PxHeightFieldDesc) == 48 && offsetof(PxHeightFieldDesc, format) == 8 &&
              offsetof(PxHeightFieldDesc, samples) == 16 && offsetof(PxHeightFieldDesc, thickness) == 32 &&
              offsetof(PxHeightFieldDesc, convexEdgeThreshold) == 36 && offsetof(PxHeightFieldDesc, flags) == 40);
static_assert(sizeof(PxTriangleMeshDesc) == 72 && offsetof(PxTriangleMeshDesc, triangles) == 24 &&
              offsetof(PxTriangleMeshDesc, flags) == 48 && offsetof(PxTriangleMeshDesc, materialIndices) == 56);
static_assert(sizeof(PxCookingParams) == 68 && offsetof(PxCookingParams, skinWidth) == 4 &&
              offsetof(PxCookingParams, areaTestEpsilon) == 8 && offsetof(PxCookingParams, planeTolerance) == 12 &&
              offsetof(PxCookingParams, convexMeshCookingType) == 16 &&
              offsetof(PxCookingParams, suppressTriangleMeshRemapTable) == 20 &&
              offsetof(PxCookingParams, buildTriangleAdjacencies) == 21 && offsetof(PxCookingParams, buildGPUData) == 22 &&
              offsetof(PxCookingParams, scale) == 24 && offsetof(PxCookingParams, meshPreprocessParams) == 36 &&
              offsetof(PxCookingParams, meshWeldTolerance) == 40 &&
              offsetof(PxCookingParams, meshSizePerformanceTradeOff) == 44 && offsetof(PxCookingParams, midphaseType) == 48 &&
              offsetof(PxCookingParams, midphaseParams) == 52 && offsetof(PxCookingParams, meshCookingHint) == 60 &&
              offsetof(PxCookingParams, gaussMapLimit) == 64);
#pragma GCC diagnostic pop

// Every description is checked before cooking; bad input (no points, a
// stride below its element, an index out of range, a non-finite point) is
// reported once and refused.
class PxCooking {
public:
    virtual void release() = 0;
    virtual void setParams(const PxCookingParams& params) = 0;
    virtual const PxCookingParams& getParams() const = 0;
    // The stand-in has one cooked format for every platform.
    virtual bool platformMismatch() const = 0;

    virtual bool validateTriangleMesh(const PxTriangleMeshDesc& desc) const = 0;
    virtual bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const = 0;
    virtual PxTriangleMesh* createTriangleMesh(const PxTriangleMeshDesc& desc,
                                               PxPhysicsInsertionCallback& insertion) const = 0;
    virtual bool validateConvexMesh(const PxConvexMeshDesc& desc) const = 0;
    virtual bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const = 0;
    virtual PxConvexMesh* createConvexMesh(const PxConvexMeshDesc& desc, PxPhysicsInsertionCallback& insertion) const = 0;
    virtual bool cookHeightField(const PxHeightFieldDesc& desc, PxOutputStream& stream) const = 0;
    virtual PxHeightField* createHeightField(const PxHeightFieldDesc& desc,
                                             PxPhysicsInsertionCallback& insertion) const = 0;

protected:
    virtual ~PxCooking() {}
};

// Refused (null, reported) for a version other than PX_PHYSICS_VERSION.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);

}  // namespace physx
