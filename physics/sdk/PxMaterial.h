// Materials and the reference-counted mesh objects of the stand-in SDK.
#pragma once

#include "PxCore.h"

namespace physx {

struct PxCombineMode {
    enum Enum : PxI32 { eAVERAGE, eMIN, eMULTIPLY, eMAX, eN_VALUES };
};

struct PxMaterialFlag {
    enum Enum : PxU16 { eDISABLE_FRICTION = 1 << 0, eDISABLE_STRONG_FRICTION = 1 << 1 };
};
using PxMaterialFlags = PxFlags<PxMaterialFlag::Enum, PxU16>;

// Reference counted: created with one reference, which release drops; the
// object ends when the last reference goes.
class PxMaterial : public PxBase {
public:
    virtual PxU32 getReferenceCount() const = 0;
    virtual void acquireReference() = 0;
    virtual void setDynamicFriction(float coefficient) = 0;
    virtual float getDynamicFriction() const = 0;
    virtual void setStaticFriction(float coefficient) = 0;
    virtual float getStaticFriction() const = 0;
    virtual void setRestitution(float coefficient) = 0;
    virtual float getRestitution() const = 0;
    virtual void setFlag(PxMaterialFlag::Enum flag, bool value) = 0;
    virtual void setFlags(PxMaterialFlags flags) = 0;
    virtual PxMaterialFlags getFlags() const = 0;
    virtual void setFrictionCombineMode(PxCombineMode::Enum mode) = 0;
    virtual PxCombineMode::Enum getFrictionCombineMode() const = 0;
    virtual void setRestitutionCombineMode(PxCombineMode::Enum mode) = 0;
    virtual PxCombineMode::Enum getRestitutionCombineMode() const = 0;

    void* userData;

protected:
    explicit PxMaterial(PxType type) : PxBase(type), userData(nullptr) {}
};

// The meshes: reference counted like materials; a mesh geometry holds one
// reference, which deleting the geometry releases.
class PxRefCountedMesh : public PxBase {
public:
    virtual PxU32 getReferenceCount() const = 0;
    virtual void acquireReference() = 0;
    virtual PxBounds3 getLocalBounds() const = 0;

protected:
    using PxBase::PxBase;
};

// One face of a hull: the plane n·x + d = 0 with n pointing out, and the
// face's vertex indices at mIndexBase in the mesh's index buffer.
struct PxHullPolygon {
    float mPlane[4];
    PxU16 mNbVerts;
    PxU16 mIndexBase;
};
static_assert(sizeof(PxHullPolygon) == 20);

class PxConvexMesh : public PxRefCountedMesh {
public:
    virtual PxU32 getNbVertices() const = 0;
    virtual const PxVec3* getVertices() const = 0;
    virtual PxU32 getNbPolygons() const = 0;
    // False, writing nothing, for an index past the last face.
    virtual bool getPolygonData(PxU32 index, PxHullPolygon& data) const = 0;
    virtual const PxU8* getIndexBuffer() const = 0;
    // The hull's mass at density 1, its inertia about its centre of mass and
    // that centre, all in the mesh's own frame.
    virtual void getMassInformation(float& mass, PxMat33& localInertia, PxVec3& localCenterOfMass) const = 0;

protected:
    using PxRefCountedMesh::PxRefCountedMesh;
};

class PxTriangleMesh : public PxRefCountedMesh {
protected:
    using PxRefCountedMesh::PxRefCountedMesh;
};

class PxHeightField : public PxRefCountedMesh {
protected:
    using PxRefCountedMesh::PxRefCountedMesh;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxMaterial, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
