// The object layer of the stand-in SDK: the physics object and the actors,
// materials and aggregates it creates. Objects keep every setting and hand it
// back; simulation and collision work lives behind core/CollisionCore.h.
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

// Keeps the settings of actors, materials and aggregates, and the registries that list them.
// Actors are built in layers: ActorImpl answers the common calls from one ActorState,
// RigidActorImpl adds the pose, and the two final classes add the rest. Physics is the factory,
// and objects report back to it through notifyDeletion and the forget methods when they end.
// Registries, aggregates and listener sets hold plain pointers, so an object must be taken out of
// them before its memory goes.
class Physics;

// State common to every actor, reached from a PxActor by its concrete type.
struct ActorState {
    // Only the pointer is kept, so the caller's string must stay alive and unchanged for as long
    // as the actor may hand it back.
    const char* name = nullptr;
    // Visualization is on from the start. setActorFlags replaces the whole set and so drops it
    // unless it is passed again; setActorFlag touches one flag.
    PxActorFlags flags = PxActorFlags(PxActorFlag::eVISUALIZATION);
    PxDominanceGroup dominanceGroup = 0;
    PxClientID ownerClient = 0;
    // Null while the actor is in no aggregate. This is the back link of the aggregate's actor
    // list, so both sides have to change together.
    PxAggregate* aggregate = nullptr;
    PxScene* scene = nullptr;
};

// The state of the actor, or null for an actor type the stand-in does not make.
ActorState* actorState(PxActor& actor);

// A template over the public interface, so that one body serves several actor interfaces. The
// instances share no implementation base, which is why actorState has to go by concrete type to
// reach mActor from a plain PxActor.
template <class Interface>
class ActorImpl : public Interface {
public:
    PxScene* getScene() const override { return mActor.scene; }
    void setName(const char* name) override { mActor.name = name; }
    const char* getName() const override { return mActor.name; }
    PxBounds3 getWorldBounds(float inflation) const override;
    void setActorFlag(PxActorFlag::Enum flag, bool value) override { mActor.flags.set(flag, value); }
    void setActorFlags(PxActorFlags flags) override { mActor.flags = flags; }
    PxActorFlags getActorFlags() const override { return mActor.flags; }
    void setDominanceGroup(PxDominanceGroup group) override;
    PxDominanceGroup getDominanceGroup() const override { return mActor.dominanceGroup; }
    void setOwnerClient(PxClientID client) override { mActor.ownerClient = client; }
    PxClientID getOwnerClient() const override { return mActor.ownerClient; }
    PxAggregate* getAggregate() const override { return mActor.aggregate; }

    // Public so that code outside the class hierarchy, such as actorState, can hand out a
    // reference or pointer to it.
    ActorState mActor;

protected:
    using Interface::Interface;
};

// The base depends on the template parameter, so method bodies here must write this->mActor; a
// bare mActor would not be looked up in the base.
template <class Interface>
class RigidActorImpl : public ActorImpl<Interface> {
public:
    RigidActorImpl(PxType type, const PxTransform& pose) : ActorImpl<Interface>(type), mPose(pose) {}
    PxTransform getGlobalPose() const override { return mPose; }
    void setGlobalPose(const PxTransform& pose, bool autowake) override;

protected:
    PxTransform mPose;
};

class RigidStatic final : public RigidActorImpl<PxRigidStatic> {
public:
    // The concrete type given here is the tag for casts from PxBase. It belongs to a different
    // enumeration from the PxActorType that getType returns, and the two must not be mixed.
    explicit RigidStatic(const PxTransform& pose) : RigidActorImpl(PxConcreteType::eRIGID_STATIC, pose) {}
    void release() override;
    const char* getConcreteTypeName() const override { return "PxRigidStatic"; }
    PxActorType::Enum getType() const override { return PxActorType::eRIGID_STATIC; }
};

class RigidDynamic final : public RigidActorImpl<PxRigidDynamic> {
public:
    // Has to set mSleepThreshold and mWakeCounter, the two floats below without a default.
    RigidDynamic(const PxTransform& pose, const PxTolerancesScale& scale);
    void release() override;
    const char* getConcreteTypeName() const override { return "PxRigidDynamic"; }
    PxActorType::Enum getType() const override { return PxActorType::eRIGID_DYNAMIC; }

    void setMass(float mass) override;
    float getMass() const override { return mMass; }
    // Zero mass gives an inverse of zero, not a division by zero, which solvers read as a body
    // that forces cannot move. A mass of 4 gives 0.25; a negative or NaN mass fails the comparison
    // and also gives 0.
    float getInvMass() const override { return mMass > 0.0f ? 1.0f / mMass : 0.0f; }
    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) override { mBodyFlags.set(flag, value); }
    void setRigidBodyFlags(PxRigidBodyFlags flags) override { mBodyFlags = flags; }
    PxRigidBodyFlags getRigidBodyFlags() const override { return mBodyFlags; }

    void setLinearDamping(float damping) override;
    float getLinearDamping() const override { return mLinearDamping; }
    void setAngularDamping(float damping) override;
    float getAngularDamping() const override { return mAngularDamping; }
    void setMaxAngularVelocity(float velocity) override;
    float getMaxAngularVelocity() const override { return mMaxAngularVelocity; }
    void setSleepThreshold(float threshold) override;
    float getSleepThreshold() const override { return mSleepThreshold; }
    void setWakeCounter(float counter) override;
    float getWakeCounter() const override { return mWakeCounter; }
    // Sleep is derived from the counter, with no flag of its own to keep in step: 0.4 means awake,
    // 0 means asleep.
    bool isSleeping() const override { return mWakeCounter <= 0.0f; }

private:
    PxRigidBodyFlags mBodyFlags;
    float mMass = 1.0f;
    float mLinearDamping = 0.0f;
    float mAngularDamping = 0.05f;
    float mMaxAngularVelocity = 7.0f;
    float mSleepThreshold;
    float mWakeCounter;
};

class Material final : public PxMaterial {
public:
    Material(float staticFriction, float dynamicFriction, float restitution);
    void release() override;
    const char* getConcreteTypeName() const override { return "PxMaterial"; }
    PxU32 getReferenceCount() const override { return mReferences.load(std::memory_order_relaxed); }
    // Adding needs atomicity but no ordering, since it publishes no other data; the drop that ends
    // the object is where ordering matters.
    void acquireReference() override { mReferences.fetch_add(1, std::memory_order_relaxed); }
    void setDynamicFriction(float coefficient) override { mDynamicFriction = coefficient; }
    float getDynamicFriction() const override { return mDynamicFriction; }
    void setStaticFriction(float coefficient) override { mStaticFriction = coefficient; }
    float getStaticFriction() const override { return mStaticFriction; }
    void setRestitution(float coefficient) override { mRestitution = coefficient; }
    float getRestitution() const override { return mRestitution; }
    void setFlag(PxMaterialFlag::Enum flag, bool value) override { mFlags.set(flag, value); }
    void setFlags(PxMaterialFlags flags) override { mFlags = flags; }
    PxMaterialFlags getFlags() const override { return mFlags; }
    void setFrictionCombineMode(PxCombineMode::Enum mode) override;
    PxCombineMode::Enum getFrictionCombineMode() const override { return mFrictionCombine; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode) override;
    PxCombineMode::Enum getRestitutionCombineMode() const override { return mRestitutionCombine; }

private:
    std::atomic<PxU32> mReferences{1};
    bool mUserReleased = false;
    // The three coefficients have no default, so the constructor must fill them all. Unlike the
    // count they are plain floats, and a change must not run beside a read on another thread.
    float mStaticFriction;
    float mDynamicFriction;
    float mRestitution;
    PxMaterialFlags mFlags;
    PxCombineMode::Enum mFrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum mRestitutionCombine = PxCombineMode::eAVERAGE;
};

class Aggregate final : public PxAggregate {
public:
    // The capacity and the self-collision choice are fixed here; no setter changes them later.
    Aggregate(PxU32 maxSize, bool selfCollision)
        : PxAggregate(PxConcreteType::eAGGREGATE), mMaxSize(maxSize), mSelfCollision(selfCollision) {}
    void release() override;
    const char* getConcreteTypeName() const override { return "PxAggregate"; }
    bool addActor(PxActor& actor) override;
    bool removeActor(PxActor& actor) override;
    bool addArticulation(PxArticulation& articulation) override;
    bool removeArticulation(PxArticulation& articulation) override;
    PxU32 getNbActors() const override;
    PxU32 getMaxNbActors() const override { return mMaxSize; }
    PxU32 getActors(PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxScene* getScene() override { return mScene; }
    bool getSelfCollision() const override { return mSelfCollision; }

    // An actor that ends leaves its aggregate.
    void forgetActor(PxActor& actor);

private:
    PxU32 mMaxSize;
    bool mSelfCollision;
    PxScene* mScene = nullptr;
    // Not owned. An actor that ended without forgetActor would leave a dangling pointer here for
    // getActors to hand out.
    std::vector<PxActor*> mActors;
    std::vector<PxArticulation*> mArticulations;
};

class InsertionCallback final : public PxPhysicsInsertionCallback {
public:
    // The data pointer is untyped, so type alone says how to read it; the compiler cannot catch a
    // pair that does not match.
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
    PxU32 getNbMaterials() const override;
    // The count and the copy are separate calls, and another thread may create or release a
    // material between them. Callers should trust the returned number, not an earlier
    // getNbMaterials.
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
    // Actors and aggregates that end with the physics object unless released first.
    void addObject(PxBase& object);
    // Needed when an object is released early: left in mObjects, it would be ended a second time
    // with the physics object.
    void forgetObject(PxBase& object);

    // Records one optional module; a second registration of the same one is reported.
    void registerModule(Module module, const char* name);

    // Inspection: the registered modules in registration order.
    PxU32 moduleCount() const { return mModuleCount; }
    // No range check: index must be below moduleCount(). Slots past the count but within the array
    // still hold 0.
    PxU32 moduleAt(PxU32 index) const { return mModuleOrder[index]; }
    bool tracksAllocations() const { return mTrackAllocations; }
    PxPvd* pvd() const { return mPvd; }

private:
    struct Listener {
        PxDeletionListener* listener;
        PxDeletionEventFlags events;
        bool restricted;
        // Objects are known by address alone. An address may be reused after memory is freed, so a
        // stale entry would make a restricted listener hear of an unrelated new object.
        std::unordered_set<const PxBase*> objects;
    };

    // The result points into the mListeners vector, so registering or removing a listener may
    // invalidate it.
    Listener* findListener(PxDeletionListener& listener);
    template <class T>
    T* track(T* object);

    // A reference, not a copy: the foundation must outlive this object.
    PxFoundation& mFoundation;
    PxTolerancesScale mScale;
    bool mTrackAllocations;
    PxPvd* mPvd;
    InsertionCallback mInsertion;
    // One slot for each of the four Module values. A repeated registration must not take a slot,
    // or a fifth entry would run past the end.
    PxU32 mModuleOrder[4] = {};
    PxU32 mModuleCount = 0;

    // Mutable so that const getters can lock it. A std::mutex is not recursive: code that holds it
    // must not call another method that takes it, directly or through a listener.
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
    // This test must come before the subtraction, which is unsigned: with 3 entries and startIndex
    // 5 it would wrap to 4294967294. It also covers an empty list.
    if (startIndex >= entries.size()) return 0;
    PxU32 n = static_cast<PxU32>(entries.size()) - startIndex;
    // With 5 entries, startIndex 2 and room for 2, n falls from 3 to 2, and entries 2 and 3 are
    // written.
    if (n > bufferSize) n = bufferSize;
    // Copies pointers only and adds no reference. No lock is taken here, so a caller passing a
    // shared registry must guard it for the whole call.
    for (PxU32 i = 0; i < n; ++i) buffer[i] = entries[startIndex + i];
    // To read in pages, advance startIndex by this result until it is 0.
    return n;
}

}  // namespace physx::sdk
