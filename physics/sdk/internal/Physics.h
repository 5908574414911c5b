// The stand-in's physics object: the factory of actors, shapes, materials and
// aggregates, their registries and the deletion listeners. No Bullet here:
// the test library reads this header without linking the stand-in.
//
// The accessors marked "inspection" exist so that tests can look at state the
// public interfaces do not show; they are inline so that a test library can
// use them on objects of the deliverable without linking the stand-in twice.
#pragma once

#include "../PxPhysics.h"
#include "Sdk.h"

#include <atomic>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace physx::sdk {

class InsertionCallback final : public PxPhysicsInsertionCallback {
public:
    PxBase* buildObjectFromData(PxConcreteType::Enum type, void* data) override;
};

// Names of the optional modules, in the order of their bits.
enum Module : PxU32 { kArticulations = 1, kHeightFields = 2, kCloth = 4, kParticles = 8 };

class Physics final : public PxPhysics {
public:
    Physics(PxFoundation& foundation, const PxTolerancesScale& scale, bool trackAllocations, PxPvd* pvd);
    void release() override;
    PxFoundation& getFoundation() override { return mFoundation; }
    const PxTolerancesScale& getTolerancesScale() const override { return mScale; }
    PxPhysicsInsertionCallback& getPhysicsInsertionCallback() override { return mInsertion; }

    PxScene* createScene(const PxSceneDesc& desc) override;
    PxU32 getNbScenes() const override;
    PxU32 getScenes(PxScene** buffer, PxU32 bufferSize, PxU32 startIndex) const override;

    PxRigidStatic* createRigidStatic(const PxTransform& pose) override;
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose) override;
    PxAggregate* createAggregate(PxU32 maxSize, bool enableSelfCollision) override;
    PxArticulation* createArticulation() override;
    PxPruningStructure* createPruningStructure(PxRigidActor* const* actors, PxU32 count) override;
    PxConstraint* createConstraint(PxRigidActor* actor0, PxRigidActor* actor1, PxConstraintConnector& connector,
                                   const PxConstraintShaderTable& shaders, PxU32 dataSize) override;

    PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution) override;
    PxShape* createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                         bool isExclusive, PxShapeFlags flags) override;
    PxU32 getNbMaterials() const override;
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxU32 getNbShapes() const override;
    PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream) override;
    PxU32 getNbTriangleMeshes() const override;
    PxU32 getTriangleMeshes(PxTriangleMesh** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxConvexMesh* createConvexMesh(PxInputStream& stream) override;
    PxU32 getNbConvexMeshes() const override;
    PxU32 getConvexMeshes(PxConvexMesh** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxHeightField* createHeightField(PxInputStream& stream) override;
    PxU32 getNbHeightFields() const override;
    PxU32 getHeightFields(PxHeightField** buffer, PxU32 bufferSize, PxU32 startIndex) const override;

    void registerDeletionListener(PxDeletionListener& listener, const PxDeletionEventFlags& events,
                                  bool restrictedObjectSet) override;
    void unregisterDeletionListener(PxDeletionListener& listener) override;
    void registerDeletionListenerObjects(PxDeletionListener& listener, const PxBase* const* observables,
                                         PxU32 count) override;
    void unregisterDeletionListenerObjects(PxDeletionListener& listener, const PxBase* const* observables,
                                           PxU32 count) override;

    // Tells the deletion listeners; after eMEMORY_RELEASE the object leaves
    // every registry and every restricted listener set.
    void notifyDeletion(const PxBase& object, void* userData, PxDeletionEventFlag::Enum event);
    void forgetMaterial(PxMaterial& material);
    void forgetShape(PxShape& shape);
    void forgetScene(PxScene& scene);
    // Meshes: made from cooked data (by stream or insertion), registered, and
    // forgotten when their last reference goes.
    PxBase* insertMesh(PxConcreteType::Enum type, void* data);
    void forgetMesh(PxBase& mesh);
    bool hasModule(Module module) const;
    // Actors and aggregates that end with the physics object unless released first.
    void addObject(PxBase& object);
    void forgetObject(PxBase& object);

    // Records one optional module; a second registration of the same one is reported.
    void registerModule(Module module, const char* name);

    // Inspection: the registered modules in registration order.
    PxU32 moduleCount() const { return mModuleCount; }
    PxU32 moduleAt(PxU32 index) const { return mModuleOrder[index]; }
    bool tracksAllocations() const { return mTrackAllocations; }
    PxPvd* pvd() const { return mPvd; }

private:
    struct Listener {
        PxDeletionListener* listener;
        PxDeletionEventFlags events;
        bool restricted;
        std::unordered_set<const PxBase*> objects;
    };

    Listener* findListener(PxDeletionListener& listener);
    template <class T>
    T* track(T* object);

    PxFoundation& mFoundation;
    PxTolerancesScale mScale;
    bool mTrackAllocations;
    PxPvd* mPvd;
    InsertionCallback mInsertion;
    PxU32 mModuleOrder[4] = {};
    PxU32 mModuleCount = 0;

    mutable std::mutex mMutex;
    std::vector<PxMaterial*> mMaterials;
    std::vector<PxBase*> mObjects;
    std::vector<PxScene*> mScenes;
    std::vector<PxShape*> mShapes;
    std::vector<PxTriangleMesh*> mTriangleMeshes;
    std::vector<PxConvexMesh*> mConvexMeshes;
    std::vector<PxHeightField*> mHeightFields;
    std::vector<Listener> mListeners;
};

// The live physics object as its implementation.
Physics* physics();

// Copies the entries from startIndex on into buffer, at most bufferSize of
// them; returns how many were written.
template <class Out, class In>
PxU32 copyEntries(const std::vector<In*>& entries, Out** buffer, PxU32 bufferSize, PxU32 startIndex) {
    if (startIndex >= entries.size()) return 0;
    PxU32 n = static_cast<PxU32>(entries.size()) - startIndex;
    if (n > bufferSize) n = bufferSize;
    for (PxU32 i = 0; i < n; ++i) buffer[i] = entries[startIndex + i];
    return n;
}

}  // namespace physx::sdk
