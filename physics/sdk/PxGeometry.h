// Geometry records of the stand-in SDK. Shapes, geometry queries and scene
// queries read them by address, so their layouts are part of the interface.
#pragma once

#include "PxCore.h"

namespace physx {

class PxConvexMesh;
class PxTriangleMesh;
class PxHeightField;

struct PxGeometryType {
    enum Enum : PxI32 {
        eSPHERE,
        ePLANE,
        eCAPSULE,
        eBOX,
        eCONVEXMESH,
        eTRIANGLEMESH,
        eHEIGHTFIELD,
        eGEOMETRY_COUNT,
        eINVALID = -1
    };
};

class PxGeometry {
public:
    PxGeometryType::Enum getType() const { return mType; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : mType(type) {}
    PxGeometryType::Enum mType;
};

class PxSphereGeometry : public PxGeometry {
public:
    explicit PxSphereGeometry(float r = 0.0f) : PxGeometry(PxGeometryType::eSPHERE), radius(r) {}
    float radius;
};

class PxPlaneGeometry : public PxGeometry {
public:
    PxPlaneGeometry() : PxGeometry(PxGeometryType::ePLANE) {}
};

class PxCapsuleGeometry : public PxGeometry {
public:
    PxCapsuleGeometry(float r = 0.0f, float h = 0.0f)
        : PxGeometry(PxGeometryType::eCAPSULE), radius(r), halfHeight(h) {}
    float radius;
    float halfHeight;
};

class PxBoxGeometry : public PxGeometry {
public:
    PxBoxGeometry(float hx = 0.0f, float hy = 0.0f, float hz = 0.0f)
        : PxGeometry(PxGeometryType::eBOX), halfExtents{hx, hy, hz} {}
    PxVec3 halfExtents;
};

struct PxConvexMeshGeometryFlag {
    enum Enum : PxU8 { eTIGHT_BOUNDS = 1 << 0 };
};
using PxConvexMeshGeometryFlags = PxFlags<PxConvexMeshGeometryFlag::Enum, PxU8>;

struct PxMeshGeometryFlag {
    enum Enum : PxU8 { eDOUBLE_SIDED = 1 << 1 };
};
using PxMeshGeometryFlags = PxFlags<PxMeshGeometryFlag::Enum, PxU8>;

class PxConvexMeshGeometry : public PxGeometry {
public:
    PxConvexMeshGeometry(PxConvexMesh* mesh, const PxMeshScale& s, PxConvexMeshGeometryFlags flags)
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(s), convexMesh(mesh), maxMargin(3.4e38f), meshFlags(flags) {}
    PxMeshScale scale;
    PxConvexMesh* convexMesh;
    float maxMargin;
    PxConvexMeshGeometryFlags meshFlags;
};

class PxTriangleMeshGeometry : public PxGeometry {
public:
    PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxMeshScale& s, PxMeshGeometryFlags flags)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(s), meshFlags(flags), triangleMesh(mesh) {}
    PxMeshScale scale;
    PxMeshGeometryFlags meshFlags;
    PxTriangleMesh* triangleMesh;
};

class PxHeightFieldGeometry : public PxGeometry {
public:
    PxHeightFieldGeometry(PxHeightField* field, PxMeshGeometryFlags flags, float height, float row, float column)
        : PxGeometry(PxGeometryType::eHEIGHTFIELD), heightField(field), heightScale(height), rowScale(row),
          columnScale(column), heightFieldFlags(flags) {}
    PxHeightField* heightField;
    float heightScale;
    float rowScale;
    float columnScale;
    PxMeshGeometryFlags heightFieldFlags;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(PxSphereGeometry) == 8 && offsetof(PxSphereGeometry, radius) == 4);
static_assert(sizeof(PxPlaneGeometry) == 4);
static_assert(sizeof(PxCapsuleGeometry) == 12 && offsetof(PxCapsuleGeometry, halfHeight) == 8);
static_assert(sizeof(PxBoxGeometry) == 16 && offsetof(PxBoxGeometry, halfExtents) == 4);
static_assert(sizeof(PxConvexMeshGeometry) == 48 && offsetof(PxConvexMeshGeometry, scale) == 4 &&
              offsetof(PxConvexMeshGeometry, convexMesh) == 32 && offsetof(PxConvexMeshGeometry, maxMargin) == 40 &&
              offsetof(PxConvexMeshGeometry, meshFlags) == 44);
static_assert(sizeof(PxTriangleMeshGeometry) == 48 && offsetof(PxTriangleMeshGeometry, scale) == 4 &&
              offsetof(PxTriangleMeshGeometry, meshFlags) == 32 && offsetof(PxTriangleMeshGeometry, triangleMesh) == 40);
static_assert(sizeof(PxHeightFieldGeometry) == 32 && offsetof(PxHeightFieldGeometry, heightField) == 8 &&
              offsetof(PxHeightFieldGeometry, heightScale) == 16 && offsetof(PxHeightFieldGeometry, rowScale) == 20 &&
              offsetof(PxHeightFieldGeometry, columnScale) == 24 && offsetof(PxHeightFieldGeometry, heightFieldFlags) == 28);
#pragma GCC diagnostic pop

}  // namespace physx
