/*
 * Creates the physics object, dispatcher, streams, transforms and geometries that the binding
 * hands out as raw pointers, reporting failure as null. Geometries and transforms live in C heap
 * memory and must go back through their own delete functions here, while the streams come from
 * nothrow new. A mesh geometry also carries one reference to its mesh, which deleteGeometry gives
 * up.
 */
#include "Factories.h"

#include <cstdlib>
#include <new>

namespace kinebridge {
using namespace physx;

namespace {

// Geometry objects are zero-filled first, so that their padding bytes read 0.
template <class T, class... Args>
PxGeometry* newGeometry(Args... args) {
    // calloc pairs with the free in deleteGeometry, which runs no destructor, so T must not need
    // one.
    void* memory = std::calloc(1, sizeof(T));
    return memory ? new (memory) T(args...) : nullptr;
}

}  // namespace

PxPhysics* createPhysics(PxU32 version, PxFoundation& foundation, float length, float speed,
                         bool trackOutstandingAllocations, PxPvd* pvd) {
    PxTolerancesScale scale{length, 1000.0f, speed};
    PxPhysics* physics = PxCreateBasePhysics(version, foundation, scale, trackOutstandingAllocations, pvd);
    if (physics == nullptr) return nullptr;
    // PxCreateBasePhysics leaves these features out. Each must be registered before an object of
    // its kind is created, so it is done before the caller gets the pointer.
    PxRegisterArticulations(*physics);
    PxRegisterHeightFields(*physics);
    PxRegisterCloth(*physics);
    PxRegisterParticles(*physics);
    return physics;
}

PxDefaultCpuDispatcher* createCpuDispatcher(int numThreads, const PxU32* affinityMasks) {
    // A negative count becomes 0 instead of wrapping: -1 cast directly would ask for 4294967295
    // threads. With 0 workers PhysX runs a task on the thread that submits it.
    return PxDefaultCpuDispatcherCreate(numThreads < 0 ? 0u : static_cast<PxU32>(numThreads), affinityMasks);
}

// A non-null result does not prove that the file was opened; the stream object exists either way.
PxOutputStream* createFileOutputStream(const char* name) { return new (std::nothrow) PxDefaultFileOutputStream(name); }

PxInputData* createFileInputData(const char* name) { return new (std::nothrow) PxDefaultFileInputData(name); }

PxOutputStream* createMemoryOutputStream(PxAllocatorCallback* allocator) {
    if (allocator == nullptr) {
        PxFoundation* foundation = PxGetFoundation();
        if (foundation == nullptr) return nullptr;
        // The stream keeps a reference to the allocator, so whichever one is chosen here must
        // outlive the stream.
        allocator = &foundation->getAllocatorCallback();
    }
    return new (std::nothrow) PxDefaultMemoryOutputStream(*allocator);
}

// The stream reads the caller's bytes in place, so data must stay valid while it is in use. A
// negative length gives an empty stream.
PxInputData* createMemoryInputData(const PxU8* data, int length) {
    return new (std::nothrow) PxDefaultMemoryInputData(data, length < 0 ? 0u : static_cast<PxU32>(length));
}

// The memory is not initialised: the caller must write the transform before reading it.
PxTransform* createTransform() { return static_cast<PxTransform*>(std::malloc(sizeof(PxTransform))); }

void deleteTransform(PxTransform* transform) { std::free(transform); }

PxGeometry* createSphere(float radius) { return newGeometry<PxSphereGeometry>(radius); }
PxGeometry* createPlane() { return newGeometry<PxPlaneGeometry>(); }
PxGeometry* createCapsule(float radius, float halfHeight) { return newGeometry<PxCapsuleGeometry>(radius, halfHeight); }
PxGeometry* createBox(float hx, float hy, float hz) { return newGeometry<PxBoxGeometry>(hx, hy, hz); }

// Swaps the order: the record holds rotation first, PxMeshScale takes scale first.
PxMeshScale meshScale(const JavaMeshScale& record) { return PxMeshScale{record.scale, record.rotation}; }

// The quaternion 0, 0, 0, 1 is the identity, so the scale acts along the mesh's own axes.
PxMeshScale uniformScale(float s) { return PxMeshScale{{s, s, s}, {0.0f, 0.0f, 0.0f, 1.0f}}; }

// No reference is added to the mesh, yet deleteGeometry releases one. Two geometries on the same
// mesh therefore need two references, supplied by the caller; the same holds for triangle meshes
// and height fields.
PxGeometry* createConvexMesh(PxConvexMesh* mesh, const PxMeshScale& scale, PxU8 flags) {
    return newGeometry<PxConvexMeshGeometry>(mesh, scale, PxConvexMeshGeometryFlags(flags));
}

PxGeometry* createTriangleMesh(PxTriangleMesh* mesh, const PxMeshScale& scale, PxU8 flags) {
    return newGeometry<PxTriangleMeshGeometry>(mesh, scale, PxMeshGeometryFlags(flags));
}

PxGeometry* createHeightField(PxHeightField* field, PxU8 flags, float heightScale, float rowScale, float columnScale) {
    return newGeometry<PxHeightFieldGeometry>(field, PxMeshGeometryFlags(flags), heightScale, rowScale, columnScale);
}

// The geometry must not be null, as its type is read at once.
void deleteGeometry(PxGeometry* geometry) {
    switch (geometry->getType()) {
    case PxGeometryType::eSPHERE:
    case PxGeometryType::ePLANE:
    case PxGeometryType::eCAPSULE:
    case PxGeometryType::eBOX:
        break;
    case PxGeometryType::eCONVEXMESH:
        // This drops one reference only; a mesh still used by a shape lives on.
        if (PxConvexMesh* mesh = static_cast<PxConvexMeshGeometry*>(geometry)->convexMesh) mesh->release();
        break;
    case PxGeometryType::eTRIANGLEMESH:
        if (PxTriangleMesh* mesh = static_cast<PxTriangleMeshGeometry*>(geometry)->triangleMesh) mesh->release();
        break;
    case PxGeometryType::eHEIGHTFIELD:
        if (PxHeightField* field = static_cast<PxHeightFieldGeometry*>(geometry)->heightField) field->release();
        break;
    default:
        return;
    }
    std::free(geometry);
}

}  // namespace kinebridge
