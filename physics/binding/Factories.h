// The binding's own objects: default callbacks, dispatcher, streams, transform
// records, geometry objects, and the creation of the physics object. Each
// returns the new object or null; none throws.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

namespace kinebridge {

// PxCreateBasePhysics with the tolerances scale (length, 1000, speed); on
// success registers articulations, height fields, cloth and particles, in
// that order.
physx::PxPhysics* createPhysics(physx::PxU32 version, physx::PxFoundation& foundation, float length, float speed,
                                bool trackOutstandingAllocations, physx::PxPvd* pvd);

physx::PxDefaultCpuDispatcher* createCpuDispatcher(int numThreads, const physx::PxU32* affinityMasks);

physx::PxOutputStream* createFileOutputStream(const char* name);
physx::PxInputData* createFileInputData(const char* name);
// Grows through allocator, or through the foundation's allocator when null;
// null when neither exists.
physx::PxOutputStream* createMemoryOutputStream(physx::PxAllocatorCallback* allocator);
physx::PxInputData* createMemoryInputData(const physx::PxU8* data, int length);

physx::PxTransform* createTransform();
void deleteTransform(physx::PxTransform* transform);

physx::PxGeometry* createSphere(float radius);
physx::PxGeometry* createPlane();
physx::PxGeometry* createCapsule(float radius, float halfHeight);
physx::PxGeometry* createBox(float hx, float hy, float hz);

// The record is Java's mesh scale: rotation x, y, z, w, then scale x, y, z.
struct JavaMeshScale {
    physx::PxQuat rotation;
    physx::PxVec3 scale;
};
static_assert(sizeof(JavaMeshScale) == 28);

physx::PxMeshScale meshScale(const JavaMeshScale& record);
physx::PxMeshScale uniformScale(float s);

physx::PxGeometry* createConvexMesh(physx::PxConvexMesh* mesh, const physx::PxMeshScale& scale, physx::PxU8 flags);
physx::PxGeometry* createTriangleMesh(physx::PxTriangleMesh* mesh, const physx::PxMeshScale& scale, physx::PxU8 flags);
physx::PxGeometry* createHeightField(physx::PxHeightField* field, physx::PxU8 flags, float heightScale, float rowScale,
                                     float columnScale);

// Releases the mesh reference of a mesh geometry, then frees the object; an
// unknown type code leaves the object alone.
void deleteGeometry(physx::PxGeometry* geometry);

}  // namespace kinebridge
