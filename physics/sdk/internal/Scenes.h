// The stand-in's scene over a Bullet multibody world. Our layer owns the
// step: phases, force modes, damping, gravity, kinematic targets, filtering,
// contact materials, sleep, stabilisation and sanity bounds; Bullet carries
// the broad phase, contacts, the solver, islands and integration.
#pragma once

#include "../PxScene.h"
#include "Actors.h"
#include "Bullet.h"
#include "Joints.h"
#include "Events.h"
#include "Sdk.h"

#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace physx::sdk {

class Scene;
class Articulation;

// What the shader decided for one shape pair.
struct ShapePairDecision {
    const Shape* a;
    const Shape* b;
    bool contacts;  // solve-contact and not suppressed or killed
    bool trigger;   // a trigger pair the shader kept
    PxPairFlags flags;
};

// The pair flags that make a touching shape pair report.
constexpr PxU16 kContactReportFlags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                                      PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_THRESHOLD_FORCE_FOUND |
                                      PxPairFlag::eNOTIFY_THRESHOLD_FORCE_PERSISTS |
                                      PxPairFlag::eNOTIFY_THRESHOLD_FORCE_LOST;

// Keyed by both Bullet objects and their shapes: a shared shape is in many pairs.
using TouchKey = std::tuple<const btCollisionObject*, const Shape*, const btCollisionObject*, const Shape*>;

// The storage of a fetch's contact gathering, kept from step to step so that
// a settled scene's reports allocate nothing.
struct ContactGather {
    struct Point {
        PxVec3 position;
        float separation;
        PxVec3 normal;  // from shape 1 towards shape 0
        float impulse;
    };
    // The points of one shape pair from one manifold, shape 0 on the key's
    // first actor.
    struct Run {
        TouchKey key;
        const ShapePairDecision* decision;
        const btCollisionObject* objects[2];
        PxU32 first, count;
    };
    using ActorPair = std::pair<PxRigidActor*, PxRigidActor*>;
    struct Reported {
        ActorPair actors;
        PxU16 extraFlags;  // the pair flags that ask for extra data; 0 for a lost pair
        bool hasPoints;
        PxContactPair pair;
        PxU32 firstPatch, nbPatches, firstPoint, nbPoints;
    };
    std::vector<Point> points, reportedPoints;
    std::vector<Run> runs;
    std::vector<Reported> reported;
    std::vector<PxContactPatch> patches;
    std::vector<std::uint32_t> order, lost;
    std::vector<std::size_t> streamAt;
    std::vector<std::pair<TouchKey, ReportedTouch>> touches;
    std::vector<std::pair<ActorPair, std::uint32_t>> found;  // new touches: actors, report index
    std::vector<ActorPair> actorPairs;
    std::vector<const PxActor*> inScene;
};

// The decisions of one actor pair, made once when Bullet finds the pair and
// kept until Bullet loses it or the filtering is reset.
struct PairDecision {
    bool any = false;
    bool anyTrigger = false;  // a trigger pair the shader kept
    bool anyReport = false;   // a contact pair whose flags ask for reports
    std::vector<ShapePairDecision> shapes;
};

// Actor-pair decisions by their pair of Bullet objects, looked up for every
// overlapping pair and manifold at each step: open addressing, so that a
// look-up reads one slot, not a bucket and a node, and the slot also tells
// whether the pair has contacts (the dispatcher's question) in the low bit
// of its pointer. Erased keys leave their slot marked until the table grows.
class PairIndex {
public:
    using Key = std::pair<const btCollisionObject*, const btCollisionObject*>;
    struct Found {
        const PairDecision* decision;  // null when absent
        bool contacts;
    };
    Found find(const Key& k) const {
        if (mSlots.empty()) return {nullptr, false};
        for (std::size_t i = hash(k) & mMask;; i = (i + 1) & mMask) {
            const Slot& s = mSlots[i];
            if (s.key == k)  // null once erased
                return {reinterpret_cast<const PairDecision*>(s.value & ~std::uintptr_t(1)), (s.value & 1) != 0};
            if (s.key.first == nullptr) return {nullptr, false};
        }
    }
    void insert(const Key& k, const PairDecision* decision, bool contacts) {
        static_assert(alignof(PairDecision) > 1);
        insertValue(k, reinterpret_cast<std::uintptr_t>(decision) | (contacts ? 1u : 0u));
    }
    void erase(const Key& k) {
        if (mSlots.empty()) return;
        for (std::size_t i = hash(k) & mMask;; i = (i + 1) & mMask) {
            Slot& s = mSlots[i];
            if (s.key == k) {
                s.value = 0;
                return;
            }
            if (s.key.first == nullptr) return;
        }
    }

private:
    void insertValue(const Key& k, std::uintptr_t value) {
        if ((mUsed + 1) * 2 > mSlots.size()) grow();
        Slot* target = nullptr;
        for (std::size_t i = hash(k) & mMask;; i = (i + 1) & mMask) {
            Slot& s = mSlots[i];
            if (s.key == k) {
                s.value = value;
                return;
            }
            if (target == nullptr && s.value == 0 && s.key.first != nullptr) target = &s;  // an erased slot
            if (s.key.first == nullptr) {
                if (target == nullptr) {
                    target = &s;
                    ++mUsed;
                }
                break;
            }
        }
        target->key = k;
        target->value = value;
    }
    struct Slot {
        Key key{nullptr, nullptr};
        std::uintptr_t value = 0;
    };
    static std::size_t hash(const Key& k) {
        const auto a = reinterpret_cast<std::uintptr_t>(k.first), b = reinterpret_cast<std::uintptr_t>(k.second);
        const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
        return std::size_t(h ^ (h >> 29));
    }
    // At least four times the live entries (64 at the least); erased
    // slots are dropped.
    void grow() {
        std::vector<Slot> old;
        old.swap(mSlots);
        std::size_t live = 0;
        for (const Slot& s : old) live += s.value != 0;
        std::size_t size = 64;
        while (size < (live + 1) * 4) size *= 2;
        mSlots.assign(size, Slot{});
        mMask = size - 1;
        mUsed = 0;
        for (const Slot& s : old)
            if (s.value != 0) insertValue(s.key, s.value);
    }
    std::vector<Slot> mSlots;
    std::size_t mMask = 0;
    std::size_t mUsed = 0;  // slots holding a key, erased or not
};

// The Bullet pieces that carry our filtering (Filtering.cpp): the
// dispatcher asks the pair table before a pair's narrow phase, the overlap
// filter applies the rules that need no shader, and the pair events run the
// shader when Bullet finds a pair and forget the decision when it loses it.
std::unique_ptr<btCollisionDispatcher> makeDispatcher(Scene& scene, btCollisionConfiguration& configuration);
std::unique_ptr<btOverlapFilterCallback> makeOverlapFilter(Scene& scene);
std::unique_ptr<btOverlappingPairCallback> makePairEvents(Scene& scene);
// Our solver: Bullet's, with the upper bounds of modified contact rows
// (ContactRows.cpp).
std::unique_ptr<btMultiBodyConstraintSolver> makeSolver(Scene& scene);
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
    PxU32 getNbConstraints() const override { return static_cast<PxU32>(mConstraints.size()); }
    PxU32 getConstraints(PxConstraint** buffer, PxU32 bufferSize, PxU32 startIndex) const override;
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

    bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                 PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
                 const PxQueryCache* cache) override;
    bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, float distance,
               PxSweepCallback& hits, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
               PxQueryFilterCallback* filterCall, const PxQueryCache* cache, float inflation) override;
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                 const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) override;
    void addActors(const PxPruningStructure& structure) override;
    PxPruningStructureType::Enum getStaticStructure() const override { return mDesc.staticStructure; }
    PxPruningStructureType::Enum getDynamicStructure() const override { return mDesc.dynamicStructure; }
    PxU32 getDynamicTreeRebuildRateHint() const override { return mDesc.dynamicTreeRebuildRateHint; }
    void setDynamicTreeRebuildRateHint(PxU32 hint) override;
    PxU32 getSceneQueryStaticTimestamp() const override;
    void flushQueryUpdates() override { getSceneQueryStaticTimestamp(); }
    void forceDynamicTreeRebuild(bool, bool) override { getSceneQueryStaticTimestamp(); }
    void setSimulationEventCallback(PxSimulationEventCallback* callback) override;
    PxSimulationEventCallback* getSimulationEventCallback() const override { return mDesc.simulationEventCallback; }
    void setContactModifyCallback(PxContactModifyCallback* callback) override;
    PxContactModifyCallback* getContactModifyCallback() const override { return mDesc.contactModifyCallback; }
    void setCCDContactModifyCallback(PxCCDContactModifyCallback* callback) override;
    PxCCDContactModifyCallback* getCCDContactModifyCallback() const override { return mDesc.ccdContactModifyCallback; }
    void setBroadPhaseCallback(PxBroadPhaseCallback* callback) override;
    PxBroadPhaseCallback* getBroadPhaseCallback() const override { return mDesc.broadPhaseCallback; }
    PxU32 getNbContactDataBlocksUsed() const override { return mBlocksUsed; }
    PxU32 getMaxNbContactDataBlocksUsed() const override { return mMaxBlocksUsed; }
    PxU32 getContactReportStreamBufferSize() const override { return mDesc.contactReportStreamBufferSize; }
    void setNbContactDataBlocks(PxU32 count) override;
    PxU32 getCCDMaxPasses() const override { return mDesc.ccdMaxPasses; }
    void setCCDMaxPasses(PxU32 passes) override;
    PxDominanceGroupPair getDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2) const override;
    void setDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2,
                               const PxDominanceGroupPair& dominance) override;
    PxBroadPhaseType::Enum getBroadPhaseType() const override { return mDesc.broadPhaseType; }
    bool getBroadPhaseCaps(PxBroadPhaseCaps& caps) const override;
    PxU32 getNbBroadPhaseRegions() const override { return PxU32(mRegions.size()); }
    PxU32 getBroadPhaseRegions(PxBroadPhaseRegionInfo* buffer, PxU32 bufferSize, PxU32 startIndex) const override;
    PxU32 addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool populateRegion) override;
    bool removeBroadPhaseRegion(PxU32 handle) override;
    const PxRenderBuffer& getRenderBuffer() override { return mRender; }
    bool setVisualizationParameter(PxVisualizationParameter::Enum parameter, float value) override;
    float getVisualizationParameter(PxVisualizationParameter::Enum parameter) const override;
    void setVisualizationCullingBox(const PxBounds3& box) override;
    PxBounds3 getVisualizationCullingBox() const override { return mCullingBox; }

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

    // Constraints join the scene with their actors: a constraint whose
    // actors are all in this scene (the world counts) is listed and, when
    // valid, solved in the step. Both wait for a running step.
    void takeConstraint(Constraint& constraint);
    void dropConstraint(Constraint& constraint);
    // Our own pass over the rows that Bullet's solver cannot take.
    void solveOwnRows(float dt);
    // Inspection: the breaks of the last fetched step, each with its
    // constraint, external reference and type id, kept for the simulation
    // event callback.
    const std::vector<PxConstraintInfo>& constraintBreaks() const { return mBreaks; }
    void waitIdle() { waitIdleStep(); }

    // For the step, the world and the filtering hooks.
    void preStep(float dt);
    void contactPass();
    void postStep();
    void sleepPass(float dt);
    PairDecision* decide(const btCollisionObject* a, const btCollisionObject* b);
    void forgetPair(const btCollisionObject* a, const btCollisionObject* b);
    // Adds (+1) or takes back (-1) a decision's trigger and report counts.
    void countPair(const PairDecision& d, int sign);
    const PairDecision* findPair(const btCollisionObject* a, const btCollisionObject* b) const;
    // The pair's decision when it has contacts to solve, else null.
    const PairDecision* contactPair(const btCollisionObject* a, const btCollisionObject* b) const {
        const PairIndex::Found f = mPairIndex.find(keyOf(a, b));
        return f.contacts ? f.decision : nullptr;
    }
    const PxSceneDesc& desc() const { return mDesc; }
    World& world() { return *mWorld; }

    // Events (SceneEvents.cpp): velocities before the solver, for the
    // reports that ask for them; whether an actor is outside every region.
    void snapshotVelocities();
    bool outOfBounds(const PxRigidActor* actor) const { return mOutside.count(actor) != 0; }
    // Around integration, on the step's thread (Ccd.cpp).
    void sweepStart();
    void sweepPass();
    template <class Hit>
    bool ccdModifyKeeps(const btRigidBody& body, const Hit& hit);
    // After the narrow phase, on the step's thread (ContactRows.cpp).
    void modifyContacts();
    // What the modify callback left on a manifold point, for the solver of
    // this step: an upper impulse bound, the relative velocity of Bullet's
    // body A against B the rows drive towards, and each side's inverse mass
    // and inertia scales.
    struct ContactEdit {
        float maxImpulse;
        btVector3 target;
        float massA, inertiaA, massB, inertiaB;
    };
    const std::unordered_map<const void*, ContactEdit>& contactEdits() const { return mContactEdits; }
    // Whether any dominance pair is other than (1, 1), and a body pair's.
    bool dominanceActive() const { return mDominanceActive; }
    PxDominanceGroupPair dominanceOf(const btCollisionObject& a, const btCollisionObject& b) const;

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
        bool reportedAsleep = false;
        btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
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
    // Every query shape that the filter passes, at its current world pose.
    template <class Visit>
    void forQueryShapes(const PxQueryFilterData& filterData, Visit&& visit);
    // At fetch, on the caller's thread (SceneEvents.cpp): gathers the step's
    // reports, then hands them to the callbacks of client 0. The contact
    // reports of a split fetch go to the caller instead of onContact.
    void gatherEvents();
    void gatherContacts();
    void gatherTriggers();
    void gatherActivity();
    void gatherOutOfBounds();
    void deliverContacts();
    void deliverOthers();
    void drawDebug();  // DebugDraw.cpp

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
    PairIndex mPairIndex;  // the same decisions, by hash
    std::size_t mTriggerPairs = 0;  // decisions with a trigger pair
    std::size_t mReportPairs = 0;   // decisions with a reporting contact pair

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
    std::vector<Constraint*> mConstraints;
    std::vector<PxConstraintInfo> mBreaks;
    std::vector<PxActor*> mWakeOnRemove;

    std::atomic<bool> mInStep{false};
    // The static timestamp and the fingerprint of the statics it was taken of.
    mutable std::mutex mQueryMutex;
    mutable PxU32 mStaticStamp = 0;
    mutable std::uint64_t mStaticPrint = 1469598103934665603ull;  // no statics
    std::shared_mutex mLock;

    // Reports, regions, dominance and debug drawing.
    StepEvents mEvents;
    // Touching shape pairs by key: the last step's contact reports, sorted,
    // and the trigger pairs.
    std::vector<std::pair<TouchKey, ReportedTouch>> mTouches;
    std::map<TouchKey, ReportedTouch> mTriggerTouches;
    ContactGather mGather;
    PxU32 mBlocksUsed = 0, mMaxBlocksUsed = 0;
    PxDominanceGroupPair mDominance[32][32];
    bool mDominanceActive = false;
    std::vector<Region> mRegions;
    PxU32 mNextRegion = 0;
    std::set<const void*> mOutside;  // actors out of bounds, pairing with nothing
    std::set<const void*> mReportedOutside;  // shapes and aggregates told about
    std::unordered_map<const void*, ContactEdit> mContactEdits;
    std::vector<std::pair<btRigidBody*, btVector3>> mSweepStarts;
    RenderBuffer mRender;
    float mVisualization[PxVisualizationParameter::eNUM_VALUES] = {};
    PxBounds3 mCullingBox{{1, 1, 1}, {-1, -1, -1}};  // empty: nothing culled
};

}  // namespace physx::sdk
