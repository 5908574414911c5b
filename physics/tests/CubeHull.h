// A hull of the cube [-1, 1]³ with its mass information, for tests that need
// a convex mesh without cooking one.
#pragma once

#include "sdk/PxMaterial.h"

namespace physx::test {

struct CubeHull final : PxConvexMesh {
    CubeHull() : PxConvexMesh(PxConcreteType::eCONVEX_MESH) {}
    void release() override {}
    const char* getConcreteTypeName() const override { return "CubeHull"; }
    PxU32 getReferenceCount() const override { return 1; }
    void acquireReference() override {}
    PxBounds3 getLocalBounds() const override { return {{-1, -1, -1}, {1, 1, 1}}; }
    void getMassInformation(float& mass, PxMat33& inertia, PxVec3& centre) const override {
        mass = 8;
        float i = 16.0f / 3.0f;
        inertia = {{i, 0, 0}, {0, i, 0}, {0, 0, i}};
        centre = {0, 0, 0};
    }
    PxU32 getNbVertices() const override { return 8; }
    const PxVec3* getVertices() const override { return kCorners; }
    PxU32 getNbPolygons() const override { return 6; }
    bool getPolygonData(PxU32 index, PxHullPolygon& data) const override {
        if (index >= 6) return false;
        float n[3] = {0, 0, 0};
        n[index / 2] = index % 2 ? 1.0f : -1.0f;
        data = PxHullPolygon{{n[0], n[1], n[2], -1.0f}, 4, PxU16(4 * index)};
        return true;
    }
    const PxU8* getIndexBuffer() const override { return kFaces; }

    // Corner i has x, y, z from bits 0, 1, 2; faces -x, +x, -y, +y, -z, +z.
    static constexpr PxVec3 kCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    static constexpr PxU8 kFaces[24] = {0, 4, 6, 2, 1, 3, 7, 5, 0, 1, 5, 4, 2, 6, 7, 3, 0, 2, 3, 1, 4, 5, 7, 6};
};

}  // namespace physx::test
