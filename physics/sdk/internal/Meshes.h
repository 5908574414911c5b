// The stand-in's meshes: the cooked data of a hull, a triangle mesh and a
// height field, and the reference-counted objects that hold it with the Bullet
// shapes made from it.
#pragma once

#include "../PxCooking.h"
#include "Bullet.h"
#include "Sdk.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <atomic>
#include <memory>
#include <vector>

namespace physx::sdk {

struct ConvexData {
    std::vector<PxVec3> vertices;
    std::vector<PxHullPolygon> polygons;
    std::vector<PxU8> indices;
    // At density 1, about the centre of mass, in the mesh frame.
    float mass = 0;
    PxMat33 inertia{};
    PxVec3 centre{};
    PxBounds3 bounds{};
};

struct TriangleData {
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices;     // three per triangle
    std::vector<PxU16> materials;   // one per triangle, or none
    PxBounds3 bounds{};
};

struct HeightFieldData {
    PxU32 rows = 0, columns = 0;
    PxI32 format = PxHeightFieldFormat::eS16_TM;
    float thickness = 0, convexEdgeThreshold = 0;
    PxU16 flags = 0;
    std::vector<PxHeightFieldSample> samples;  // row-major: rows along x, columns along z
    PxBounds3 bounds{};
};

// Shared by the three mesh kinds: created with one reference; when the last
// goes, the deletion listeners hear of it, the mesh leaves its registry and
// its memory goes.
template <class Base>
class CountedMesh : public Base {
public:
    explicit CountedMesh(PxType type) : Base(type) {}
    void release() override;
    PxU32 getReferenceCount() const override { return mReferences.load(std::memory_order_relaxed); }
    void acquireReference() override { mReferences.fetch_add(1, std::memory_order_relaxed); }

protected:
    virtual void destroySelf() = 0;

private:
    std::atomic<PxU32> mReferences{1};
};

class ConvexMesh final : public CountedMesh<PxConvexMesh> {
public:
    explicit ConvexMesh(ConvexData data);
    const char* getConcreteTypeName() const override { return "PxConvexMesh"; }
    PxBounds3 getLocalBounds() const override { return mData.bounds; }
    void getMassInformation(float& mass, PxMat33& inertia, PxVec3& centre) const override;
    PxU32 getNbVertices() const override { return static_cast<PxU32>(mData.vertices.size()); }
    const PxVec3* getVertices() const override { return mData.vertices.data(); }
    PxU32 getNbPolygons() const override { return static_cast<PxU32>(mData.polygons.size()); }
    bool getPolygonData(PxU32 index, PxHullPolygon& data) const override;
    const PxU8* getIndexBuffer() const override { return mData.indices.data(); }

private:
    void destroySelf() override;
    ConvexData mData;
};

class TriangleMesh final : public CountedMesh<PxTriangleMesh> {
public:
    explicit TriangleMesh(TriangleData data);
    ~TriangleMesh();
    const char* getConcreteTypeName() const override { return "PxTriangleMesh"; }
    PxBounds3 getLocalBounds() const override { return mData.bounds; }
    const TriangleData& data() const { return mData; }
    btBvhTriangleMeshShape& bulletShape() { return *mShape; }

private:
    void destroySelf() override;
    TriangleData mData;
    std::unique_ptr<btTriangleIndexVertexArray> mArray;
    std::unique_ptr<btBvhTriangleMeshShape> mShape;
    btTriangleInfoMap mEdges;
};

class HeightField final : public CountedMesh<PxHeightField> {
public:
    explicit HeightField(HeightFieldData data);
    const char* getConcreteTypeName() const override { return "PxHeightField"; }
    PxBounds3 getLocalBounds() const override { return mData.bounds; }
    const HeightFieldData& data() const { return mData; }
    // The heights as floats in Bullet's order (x fastest).
    const float* heights() const { return mHeights.data(); }

private:
    void destroySelf() override;
    HeightFieldData mData;
    std::vector<float> mHeights;
};

// A height field in Bullet with our cells: each cell split along the diagonal
// its tessellation bit chooses, hole cells left out, and the origin at the
// corner of row 0 and column 0 (Bullet's own field is centred on its bounds:
// both the bounds and the triangles are ours here).
class HeightFieldShape final : public btHeightfieldTerrainShape {
public:
    HeightFieldShape(const HeightField& field, const btVector3& scale);
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

private:
    const HeightField& mField;
    btVector3 mScale;
};

// Building the cooked data from descriptions: false (with a report) for bad input.
bool buildConvex(const PxConvexMeshDesc& desc, const PxCookingParams& params, ConvexData& out, const char* caller);
bool buildTriangles(const PxTriangleMeshDesc& desc, TriangleData& out, const char* caller);
bool buildHeightField(const PxHeightFieldDesc& desc, HeightFieldData& out, const char* caller);

// The cooked stream: a magic word per kind, the format version and the sizes,
// all checked on reading. Readers report and return false on a short or
// corrupt stream.
bool writeConvex(const ConvexData& data, PxOutputStream& stream);
bool writeTriangles(const TriangleData& data, PxOutputStream& stream);
bool writeHeightField(const HeightFieldData& data, PxOutputStream& stream);
bool readConvex(PxInputStream& stream, ConvexData& out);
bool readTriangles(PxInputStream& stream, TriangleData& out);
bool readHeightField(PxInputStream& stream, HeightFieldData& out);

// The mass properties of a closed polygon hull at density 1.
void hullMassProperties(ConvexData& data);

}  // namespace physx::sdk
