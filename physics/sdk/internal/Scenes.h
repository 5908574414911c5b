// The stand-in's scene over a Bullet multibody world. Our layer owns the
// step: phases, force modes, damping, gravity, kinematic targets, filtering,
// contact materials, sleep, stabilisation and sanity bounds; Bullet carries
// the broad phase, contacts, the solver, islands and integration.
#pragma once

#include "../PxScene.h"
#include "Actors.h"
#include "Bullet.h"
#include "Sdk.h"

#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace physx::sdk {

class Scene;
class Articulation;

// What the shader decided for one shape pair.
struct ShapePairDecision {
    const Shape* a;
    const Shape* b;
    bool contacts;  // solve-contact and not suppressed or killed
};

// The decisions of one actor pair, made once when Bullet finds the pair and
// kept until Bullet loses it or the filtering is reset.
struct PairDecision {
    bool any = false;
    std::vector<ShapePairDecision> shapes;
};

// The Bullet pieces that carry our filtering (Filtering.cpp): the
// dispatcher asks the pair table before a pair's narrow phase, the overlap
// filter applies the rules that need no shader, and the pair events run the
// shader when Bullet finds a pair and forget the decision when it loses it.
std::unique_ptr<btCollisionDispatcher> makeDispatcher(Scene& scene, btCollisionConfiguration& configuration);
std::unique_ptr<btOverlapFilterCallback> makeOverlapFilter(Scene& scene);
std::unique_ptr<btOverlappingPairCallback> makePairEvents(Scene& scene);
// Installs Bullet's global compound child callbacks once; they find the
// scene through the pair being processed on the calling thread.
void installFilteringHooks();

class World final : public btMultiBodyDynamicsWorld {
public:
    World(Scene& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
          btMultiBodyConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btMultiBodyDynamicsWorld(dispatcher, broadphase, solver, configuration), mScene(scene) {}
    // The two halves of Bullet's single step, with our velocity pass before
    // the first and our sleep rule at the end of the second.
    void collidePhase(float dt);
    void advancePhase(float dt);

protected:
    void updateActivationState(btScalar dt) override;

private:
    Scene& mScene;
};

// The scene's visual-debugger client: the debugger flags of the scene.
class ScenePvdClient final : public PxPvdSceneClient {
public:
    void setScenePvdFlag(PxPvdSceneFlag::Enum flag, bool value) override;
    void setScenePvdFlags(PxPvdSceneFlags flags) override;
    PxPvdSceneFlags getScenePvdFlags() const override { return mFlags; }

private:
    PxPvdSceneFlags mFlags;
};

class Scene final : public PxScene, public PxTaskManager {
public:
    explicit Scene(const PxSceneDesc& desc);
    ~Scene() override;

    void release() override;
    PxPhysics& getPhysics() override;
    PxU32 getTimestamp() const override { return mTimestamp; }
    PxTaskManager* getTaskManager() const override { return const_cast<Scene*>(this); }
    PxCpuDispatcher* getCpuDispatcher() const override { return mDesc.cpuDispatcher; }
    PxGpuDispatcher* getGpuDispatcher() const override { return mDesc.gpuDispatcher; }
    PxPvdSceneClient* getScenePvdClient() override { return &mPvdClient; }
    PxSceneFlags getFlags() const override { return mDesc.flags; }
    void setFlag(PxSceneFlag::Enum flag, bool value) override;
    PxSceneLimits getLimits() const override { return mDesc.limits; }
    void setLimits(const PxSceneLimits& limits) override { mDesc.limits = limits; }

    void addActor(PxActor& actor) override;
    void addActors(PxActor* const* actors, PxU32 count) override;
    void removeActor(PxActor& actor, bool wakeOnLostTouch) override;
    void removeActors(PxActor* const* actors, PxU32 count, bool wakeOnLostTouch) override;
    void addArticulation(PxArticulation& articulation) override;
    void removeArticulation(PxArticulation& articulation, bool wakeOnLostTouch) override;
    PxU32 getNbArticulations() const override { return static_cast<PxU32>(mArticulations.size()); }
    PxU32 getArticulations(PxArticulation** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    void addAggregate(PxAggregate& aggregate) override;
    void removeAggregate(PxAggregate& aggregate, bool wakeOnLostTouch) override;
    void addCollection(const PxCollection& collection) override;
    PxU32 getNbActors(PxActorTypeFlags types) const override;
    PxU32 getActors(PxActorTypeFlags types, PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxActor** getActiveActors(PxU32& count, PxClientID client) override;
    PxU32 getNbAggregates() const override { return static_cast<PxU32>(mAggregates.size()); }
    PxU32 getAggregates(PxAggregate** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxClientID createClient() override;

    void setGravity(const PxVec3& gravity) override;
    PxVec3 getGravity() const override { return mDesc.gravity; }
    void setBounceThresholdVelocity(float velocity) override;
    float getBounceThresholdVelocity() const override { return mDesc.bounceThresholdVelocity; }
    float getFrictionOffsetThreshold() const override { return mDesc.frictionOffsetThreshold; }
    void setFrictionType(PxFrictionType::Enum type) override;
    PxFrictionType::Enum getFrictionType() const override { return mDesc.frictionType; }
    void getSimulationStatistics(PxSimulationStatistics& statistics) const override { statistics = mStatistics; }
    PxU32 getSolverBatchSize() const override { return mDesc.solverBatchSize; }
    void setSolverBatchSize(PxU32 size) override;
    float getWakeCounterResetValue() const override { return mDesc.wakeCounterResetValue; }
    void shiftOrigin(const PxVec3& shift) override;

    const void* getFilterShaderData() const override { return mShaderData.empty() ? nullptr : mShaderData.data(); }
    PxU32 getFilterShaderDataSize() const override { return static_cast<PxU32>(mShaderData.size()); }
    void setFilterShaderData(const void* data, PxU32 size) override;
    PxSimulationFilterShader getFilterShader() const override { return mDesc.filterShader; }
    PxSimulationFilterCallback* getFilterCallback() const override { return mDesc.filterCallback; }
    void resetFiltering(PxActor& actor) override;
    void resetFiltering(PxRigidActor& actor, PxShape* const* shapes, PxU32 count) override;

    void simulate(float dt, PxBaseTask* completion, void* scratch, PxU32 scratchSize, bool control) override;
    void collide(float dt, PxBaseTask* completion, void* scratch, PxU32 scratchSize, bool control) override;
    bool fetchCollision(bool block) override;
    void advance(PxBaseTask* completion) override;
    bool checkResults(bool block) override;
    bool fetchResults(bool block, PxU32* errorState) override;
    bool fetchResultsStart(const PxContactPairHeader*& headers, PxU32& count, bool block) override;
    void processCallbacks(PxBaseTask* continuation) override;
    void fetchResultsFinish(PxU32* errorState) override;
    void flushSimulation(bool sendPendingReports) override;

    void lockRead(const char*, PxU32) override { mLock.lock_shared(); }
    void unlockRead() override { mLock.unlock_shared(); }
    void lockWrite(const char*, PxU32) override { mLock.lock(); }
    void unlockWrite() override { mLock.unlock(); }

    // Between simulate (or collide) and the fetch that ends the step.
    bool inStep() const { return mInStep.load(std::memory_order_acquire); }
    // Returns once no step task is running (at once outside a step).
    void waitForStepTask() { waitIdleStep(); }

    // A member joins or leaves an aggregate of this scene, and the scene.
    void memberAdded(PxActor& actor);
    void memberRemoved(PxActor& actor);
    void aggregateReleased(PxAggregate& aggregate);
    // An actor of this scene has new shapes or shape poses.
    void shapesChanged(PxActor& actor);

    // An actor of this scene is being released: waits for a running step,
    // then takes it out.
    void actorReleased(PxActor& actor);

    // For the step, the world and the filtering hooks.
    void preStep(float dt);
    void contactPass();
    void postStep();
    void sleepPass(float dt);
    PairDecision* decide(const btCollisionObject* a, const btCollisionObject* b);
    void forgetPair(const btCollisionObject* a, const btCollisionObject* b);
    const PairDecision* findPair(const btCollisionObject* a, const btCollisionObject* b) const;
    const PxSceneDesc& desc() const { return mDesc; }
    World& world() { return *mWorld; }

    // Inspection.
    std::size_t pairCount() const { return mPairs.size(); }

private:
    enum class Phase { kIdle, kColliding, kCollided, kAdvancing, kAdvanced };
    struct Entry {
        PxRigidActor* actor;
        btCollisionObject* object;
        RigidDynamic* dynamic;  // null for a static
        bool asleep = false;
        bool frozen = false;
        float lastEnergy = 0.0f;
        // The kinematic target this step moves to.
        PxTransform stepTarget{{0, 0, 0, 1}, {0, 0, 0}};
        bool hasStepTarget = false;
    };
    struct StepTask final : PxBaseTask {
        Scene* scene = nullptr;
        bool advance = false;
        bool fullStep = false;
        void run() override;
        const char* getName() const override { return "Scene step"; }
        void release() override;
    };
    using PairKey = std::pair<const btCollisionObject*, const btCollisionObject*>;
    static PairKey keyOf(const btCollisionObject* a, const btCollisionObject* b) {
        return a < b ? PairKey(a, b) : PairKey(b, a);
    }

    bool startStep(const char* caller, float dt, void* scratch, PxU32 scratchSize, PxBaseTask* completion);
    void launch(bool advance);
    void runPhase(bool advance);
    void waitIdleStep();
    bool finishFetch(PxU32* errorState);
    void insert(PxActor& actor);
    // With wakeTouching, the bodies touching the actor wake.
    void erase(PxActor& actor, bool wakeTouching = false);
    void applyPending();
    Entry* find(const PxActor& actor);
    void putInWorld(Entry& e);
    void takeFromWorld(Entry& e);
    bool canAdd(PxActor& actor, const char* caller);
    // Takes a body out of Bullet for good, reports it and sets the error state.
    void freeze(Entry& e, const char* why);
    bool sane(Entry& e, const PxTransform& pose);

public:
    PxU32 mNewPairs = 0, mLostPairs = 0;

private:

    PxSceneDesc mDesc;
    std::vector<unsigned char> mShaderData;
    PxU32 mTimestamp = 0;
    PxClientID mNextClient = 1;
    PxSimulationStatistics mStatistics{};
    ScenePvdClient mPvdClient;

    std::unique_ptr<btDefaultCollisionConfiguration> mConfiguration;
    std::unique_ptr<btCollisionDispatcher> mDispatcher;
    std::unique_ptr<btDbvtBroadphase> mBroadphase;
    std::unique_ptr<btMultiBodyConstraintSolver> mSolver;
    std::unique_ptr<World> mWorld;
    std::unique_ptr<btOverlappingPairCallback> mPairEvents;
    std::unique_ptr<btOverlapFilterCallback> mOverlapFilter;

    std::vector<Entry> mEntries;
    std::vector<PxAggregate*> mAggregates;
    std::vector<Articulation*> mArticulations;
    std::vector<PxActor*> mActive;
    std::map<PairKey, PairDecision> mPairs;

    // Step state: the phase and the pending work, under mStepMutex.
    mutable std::mutex mStepMutex;
    std::condition_variable mStepDone;
    Phase mPhase = Phase::kIdle;
    bool mRunning = false;
    float mDt = 0.0f;
    PxBaseTask* mCompletion = nullptr;
    PxU32 mErrorState = 0;
    StepTask mTask;
    std::vector<std::pair<PxActor*, bool>> mPending;  // actor, add (true) or remove
    std::vector<PxActor*> mWakeOnRemove;

    std::atomic<bool> mInStep{false};
    std::shared_mutex mLock;
};

}  // namespace physx::sdk
