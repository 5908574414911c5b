// Geometry records of the stand-in SDK. Shapes, geometry queries and scene
// queries read them by address, so their layouts are part of the interface.
#pragma once

#include "PxCore.h"

#include <cstring>
#include <new>

namespace physx {

// Gives every geometry kind a plain record that starts with its type code, so code holding a base
// reference can read the code and then cast to the matching record. The constructor of each kind
// fixes that code. PxGeometryHolder stores any one of the kinds by value: storeAny turns the code
// into a byte count through sizeOf and copies that many bytes, and as reads them back as the type
// the caller names. Mesh kinds hold plain pointers, so copying a record copies the address and not
// the mesh.
class PxConvexMesh;
class PxTriangleMesh;
class PxHeightField;

// The valid codes run from 0 to 6, which makes eGEOMETRY_COUNT 7. Neither it nor eINVALID names a
// record, and sizeOf gives 0 for both.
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

// Has no virtual functions, which keeps the code at byte 0; a virtual table pointer there would
// shift every field and fail the layout assertions. The constructor is protected, so a geometry is
// made through a derived record that supplies its own code.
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

// The one flag is bit 1, value 2; bit 0 has no name here. Triangle meshes and height fields share
// this set.
struct PxMeshGeometryFlag {
    enum Enum : PxU8 { eDOUBLE_SIDED = 1 << 1 };
};
using PxMeshGeometryFlags = PxFlags<PxMeshGeometryFlag::Enum, PxU8>;

class PxConvexMeshGeometry : public PxGeometry {
public:
    // maxMargin starts just below the largest finite float, so a smaller limit applies only once
    // the caller sets one.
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
    // Sits before the pointer, unlike in the convex record: the flag byte is at 32, and padding
    // brings the pointer to 40.
    PxMeshGeometryFlags meshFlags;
    PxTriangleMesh* triangleMesh;
};

class PxHeightFieldGeometry : public PxGeometry {
public:
    // The three floats come in the order height, row, column; swapped arguments would still
    // compile.
    PxHeightFieldGeometry(PxHeightField* field, PxMeshGeometryFlags flags, float height, float row, float column)
        : PxGeometry(PxGeometryType::eHEIGHTFIELD), heightField(field), heightScale(height), rowScale(row),
          columnScale(column), heightFieldFlags(flags) {}
    PxHeightField* heightField;
    float heightScale;
    float rowScale;
    float columnScale;
    PxMeshGeometryFlags heightFieldFlags;
};

// Any one geometry: the type code at byte 0, then that type's fields; 48
// bytes, the size of the largest geometry.
class PxGeometryHolder {
public:
    // An empty holder is a plane, so getType gives a valid code from the start.
    PxGeometryHolder() : mBytes{} { new (mBytes) PxPlaneGeometry(); }
    // The result of storeAny is dropped: for an invalid code the bytes stay zero, which reads as
    // eSPHERE with radius 0.
    explicit PxGeometryHolder(const PxGeometry& geometry) : mBytes{} { storeAny(geometry); }

    PxGeometryType::Enum getType() const { return any().getType(); }
    const PxGeometry& any() const { return *reinterpret_cast<const PxGeometry*>(mBytes); }
    template <class T>
    const T& as() const {
        // No check is made against the stored code, so the caller compares getType first.
        return *reinterpret_cast<const T*>(mBytes);
    }
    template <class T>
    T& as() {
        return *reinterpret_cast<T*>(mBytes);
    }
    // Copies a geometry of a valid type; false (and unchanged) for another code.
    bool storeAny(const PxGeometry& geometry) {
        std::size_t size = sizeOf(geometry.getType());
        if (size == 0) return false;
        // Clears what a larger record left behind: after a sphere, 8 bytes are copied and the
        // other 40 stay zero.
        std::memset(mBytes, 0, sizeof mBytes);
        // The size comes from the code, not from the 4-byte base, so the reference must be to a
        // complete record of that type.
        std::memcpy(mBytes, &geometry, size);
        return true;
    }
    // The size of a geometry record of a type; 0 for an invalid code.
    static std::size_t sizeOf(PxGeometryType::Enum type);

private:
    // Aligned to 8 for the pointers inside the mesh records.
    alignas(8) unsigned char mBytes[48];
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A new geometry kind larger than 48 bytes would overrun the holder's storage in storeAny.
static_assert(sizeof(PxGeometryHolder) == 48);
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

inline std::size_t PxGeometryHolder::sizeOf(PxGeometryType::Enum type) {
    switch (type) {
    case PxGeometryType::eSPHERE: return sizeof(PxSphereGeometry);
    case PxGeometryType::ePLANE: return sizeof(PxPlaneGeometry);
    case PxGeometryType::eCAPSULE: return sizeof(PxCapsuleGeometry);
    case PxGeometryType::eBOX: return sizeof(PxBoxGeometry);
    case PxGeometryType::eCONVEXMESH: return sizeof(PxConvexMeshGeometry);
    case PxGeometryType::eTRIANGLEMESH: return sizeof(PxTriangleMeshGeometry);
    case PxGeometryType::eHEIGHTFIELD: return sizeof(PxHeightFieldGeometry);
    // Reached by eGEOMETRY_COUNT, eINVALID and any stray value; storeAny takes the 0 as refusal.
    default: return 0;
    }
}

}  // namespace physx
