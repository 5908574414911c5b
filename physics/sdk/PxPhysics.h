// The physics object of the stand-in SDK: the factory of actors, materials,
// aggregates, meshes and scenes, their registries, and the registry of
// deletion listeners.
#pragma once

#include "PxActor.h"
#include "PxConstraint.h"
#include "PxMaterial.h"
#include "PxShape.h"
#include "PxSimulation.h"

namespace physx {

class PxFoundation;
class PxPvd;
class PxSceneDesc;
class PxInputStream;
class PxPruningStructure;

// Builds SDK objects directly from cooked data.
class PxPhysicsInsertionCallback {
public:
    virtual PxBase* buildObjectFromData(PxConcreteType::Enum type, void* data) = 0;

protected:
    virtual ~PxPhysicsInsertionCallback() {}
};

class PxPhysics {
public:
    virtual void release() = 0;
    virtual PxFoundation& getFoundation() = 0;
    virtual const PxTolerancesScale& getTolerancesScale() const = 0;
    virtual PxPhysicsInsertionCallback& getPhysicsInsertionCallback() = 0;

    virtual PxScene* createScene(const PxSceneDesc& desc) = 0;
    virtual PxU32 getNbScenes() const = 0;
    virtual PxU32 getScenes(PxScene** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

    virtual PxRigidStatic* createRigidStatic(const PxTransform& pose) = 0;
    virtual PxRigidDynamic* createRigidDynamic(const PxTransform& pose) = 0;
    virtual PxAggregate* createAggregate(PxU32 maxSize, bool enableSelfCollision) = 0;
    virtual PxArticulation* createArticulation() = 0;
    virtual PxPruningStructure* createPruningStructure(PxRigidActor* const* actors, PxU32 count) = 0;
    virtual PxConstraint* createConstraint(PxRigidActor* actor0, PxRigidActor* actor1,
                                           PxConstraintConnector& connector, const PxConstraintShaderTable& shaders,
                                           PxU32 dataSize) = 0;

    virtual PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution) = 0;
    virtual PxU32 getNbMaterials() const = 0;
    virtual PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

    // A shape of the geometry with the materials (at least one); null, with a
    // report, for an invalid geometry (a zero or non-finite size, a mesh
    // geometry without its mesh), no material, or simulation and trigger flags
    // together. Its contact offset starts at 0.02 × the tolerance length, its
    // rest offset at 0; it holds a reference to each material and mesh.
    virtual PxShape* createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                                 bool isExclusive,
                                 PxShapeFlags flags = PxShapeFlags(PxU8(PxShapeFlag::eVISUALIZATION |
                                                                         PxShapeFlag::eSCENE_QUERY_SHAPE |
                                                                         PxShapeFlag::eSIMULATION_SHAPE))) = 0;
    virtual PxU32 getNbShapes() const = 0;
    virtual PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

    virtual PxTriangleMesh* createTriangleMesh(PxInputStream& stream) = 0;
    virtual PxU32 getNbTriangleMeshes() const = 0;
    virtual PxU32 getTriangleMeshes(PxTriangleMesh** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual PxConvexMesh* createConvexMesh(PxInputStream& stream) = 0;
    virtual PxU32 getNbConvexMeshes() const = 0;
    virtual PxU32 getConvexMeshes(PxConvexMesh** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual PxHeightField* createHeightField(PxInputStream& stream) = 0;
    virtual PxU32 getNbHeightFields() const = 0;
    virtual PxU32 getHeightFields(PxHeightField** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

    // A restricted listener hears only of the objects registered for it.
    virtual void registerDeletionListener(PxDeletionListener& listener, const PxDeletionEventFlags& events,
                                          bool restrictedObjectSet) = 0;
    virtual void unregisterDeletionListener(PxDeletionListener& listener) = 0;
    virtual void registerDeletionListenerObjects(PxDeletionListener& listener, const PxBase* const* observables,
                                                 PxU32 count) = 0;
    virtual void unregisterDeletionListenerObjects(PxDeletionListener& listener, const PxBase* const* observables,
                                                   PxU32 count) = 0;

protected:
    virtual ~PxPhysics() {}
};

// Creates the process's physics object. Refused (null, reported) for a version
// other than PX_PHYSICS_VERSION, while another physics object exists, or when
// the foundation is not the live one.
PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
                               bool trackOutstandingAllocations, PxPvd* pvd);

// Optional modules, registered once each on a new physics object.
void PxRegisterArticulations(PxPhysics& physics);
void PxRegisterHeightFields(PxPhysics& physics);
void PxRegisterCloth(PxPhysics& physics);
void PxRegisterParticles(PxPhysics& physics);

// The live physics object, or null.
PxPhysics* PxGetPhysics();

}  // namespace physx
