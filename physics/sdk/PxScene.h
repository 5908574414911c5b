// The scene of the stand-in SDK: the simulated world that holds actors and
// aggregates and steps them. Calls in the wrong phase of a step, and bad
// arguments, are reported through the foundation and change nothing.
#pragma once

#include "PxActor.h"
#include "PxExtensions.h"
#include "PxGeometry.h"
#include "PxPvd.h"
#include "PxQueryFiltering.h"
#include "PxSceneDesc.h"
#include "PxShape.h"
#include "PxSimulationEvent.h"

namespace physx {

class PxArticulation;

class PxPhysics;
class PxCollection;
struct PxContactPairHeader;

struct PxActorTypeFlag {
    enum Enum : PxU16 { eRIGID_STATIC = 1 << 0, eRIGID_DYNAMIC = 1 << 1 };
};
using PxActorTypeFlags = PxFlags<PxActorTypeFlag::Enum, PxU16>;

// The scene's task manager: the dispatcher its steps run on.
class PxTaskManager {
public:
    virtual PxCpuDispatcher* getCpuDispatcher() const = 0;

protected:
    virtual ~PxTaskManager() {}
};

// Counts of the last completed step, filled into the caller's record.
struct PxSimulationStatistics {
    PxU32 nbActiveDynamicBodies;
    PxU32 nbActiveKinematicBodies;
    PxU32 nbStaticBodies;
    PxU32 nbDynamicBodies;
    PxU32 nbKinematicBodies;
    PxU32 nbAggregates;
    PxU32 nbShapes[7];  // by geometry type
    PxU32 nbDiscreteContactPairsTotal;
    PxU32 nbNewPairs;
    PxU32 nbLostPairs;
    PxU32 nbSleepingIslandBodies;
};
static_assert(sizeof(PxSimulationStatistics) == 68);

// Error state bits that fetchResults and fetchResultsFinish return.
struct PxSimulationError {
    // eCONTACT_REPORT_OVERFLOW: the step's contact reports needed more than
    // the maximum number of contact data blocks and were dropped.
    enum Enum : PxU32 { eOUT_OF_SANITY_BOUNDS = 1 << 0, eCONTACT_REPORT_OVERFLOW = 1 << 4 };
};

// Contact reports are stored in blocks of this many bytes.
inline constexpr PxU32 kContactDataBlockSize = 16 * 1024;
// Broad-phase regions of the region (eMBP) broad phase.
inline constexpr PxU32 kMaxBroadPhaseRegions = 256;
inline constexpr PxU32 kMaxBroadPhaseObjects = 65535;

// User data at 8, right after the virtual table.
class PxScene {
public:
    // Waits for a running step, then removes every actor and aggregate (they
    // stay alive, owned by the caller) and frees the scene.
    virtual void release() = 0;
    void* userData;

    virtual PxPhysics& getPhysics() = 0;
    // +1 for each completed step.
    virtual PxU32 getTimestamp() const = 0;
    virtual PxTaskManager* getTaskManager() const = 0;
    virtual PxCpuDispatcher* getCpuDispatcher() const = 0;
    virtual PxGpuDispatcher* getGpuDispatcher() const = 0;
    // The scene's own client, for the scene's life.
    virtual PxPvdSceneClient* getScenePvdClient() = 0;
    virtual PxSceneFlags getFlags() const = 0;
    // Only the mutable flags change.
    virtual void setFlag(PxSceneFlag::Enum flag, bool value) = 0;
    virtual PxSceneLimits getLimits() const = 0;
    virtual void setLimits(const PxSceneLimits& limits) = 0;

    // Refused for an actor in a scene or an aggregate; during a step the add
    // or remove waits for the fetch.
    virtual void addActor(PxActor& actor) = 0;
    virtual void addActors(PxActor* const* actors, PxU32 count) = 0;
    virtual void removeActor(PxActor& actor, bool wakeOnLostTouch) = 0;
    virtual void removeActors(PxActor* const* actors, PxU32 count, bool wakeOnLostTouch) = 0;
    // The articulation's multibody is built here from its links.
    virtual void addArticulation(PxArticulation& articulation) = 0;
    virtual void removeArticulation(PxArticulation& articulation, bool wakeOnLostTouch) = 0;
    virtual PxU32 getNbArticulations() const = 0;
    virtual PxU32 getArticulations(PxArticulation** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual void addAggregate(PxAggregate& aggregate) = 0;
    virtual void removeAggregate(PxAggregate& aggregate, bool wakeOnLostTouch) = 0;
    // Adds the collection's aggregates and its actors outside them (an
    // actor of an aggregate in the collection comes with the aggregate) by
    // the rules of addAggregate and addActor; other objects are not scene
    // members and are passed over.
    virtual void addCollection(const PxCollection& collection) = 0;
    virtual PxU32 getNbActors(PxActorTypeFlags types) const = 0;
    virtual PxU32 getActors(PxActorTypeFlags types, PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    // The dynamics of the client that the last step moved or kept awake; the
    // array stays valid until the next step or change of the scene.
    virtual PxActor** getActiveActors(PxU32& count, PxClientID client) = 0;
    virtual PxU32 getNbAggregates() const = 0;
    virtual PxU32 getAggregates(PxAggregate** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    // The constraints whose actors are all in this scene (the world counts),
    // in the order they joined it.
    virtual PxU32 getNbConstraints() const = 0;
    virtual PxU32 getConstraints(PxConstraint** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    // A new client id, 1 to 127; refused (0) past 127.
    virtual PxClientID createClient() = 0;

    virtual void setGravity(const PxVec3& gravity) = 0;
    virtual PxVec3 getGravity() const = 0;
    virtual void setBounceThresholdVelocity(float velocity) = 0;
    virtual float getBounceThresholdVelocity() const = 0;
    virtual float getFrictionOffsetThreshold() const = 0;
    virtual void setFrictionType(PxFrictionType::Enum type) = 0;
    virtual PxFrictionType::Enum getFrictionType() const = 0;
    virtual void getSimulationStatistics(PxSimulationStatistics& statistics) const = 0;
    virtual PxU32 getSolverBatchSize() const = 0;
    virtual void setSolverBatchSize(PxU32 size) = 0;
    virtual float getWakeCounterResetValue() const = 0;
    // Moves every pose by −shift.
    virtual void shiftOrigin(const PxVec3& shift) = 0;

    // The scene's own copy of the shader data.
    virtual const void* getFilterShaderData() const = 0;
    virtual PxU32 getFilterShaderDataSize() const = 0;
    virtual void setFilterShaderData(const void* data, PxU32 size) = 0;
    virtual PxSimulationFilterShader getFilterShader() const = 0;
    virtual PxSimulationFilterCallback* getFilterCallback() const = 0;
    // The actor's pairs are decided again by the next step.
    virtual void resetFiltering(PxActor& actor) = 0;
    virtual void resetFiltering(PxRigidActor& actor, PxShape* const* shapes, PxU32 count) = 0;

    // simulate = collide then advance. The scratch block, when given, must be
    // 16-byte aligned and a multiple of 16 KiB.
    virtual void simulate(float elapsedTime, PxBaseTask* completion, void* scratch, PxU32 scratchSize,
                          bool controlSimulation) = 0;
    virtual void collide(float elapsedTime, PxBaseTask* completion, void* scratch, PxU32 scratchSize,
                         bool controlSimulation) = 0;
    virtual bool fetchCollision(bool block) = 0;
    virtual void advance(PxBaseTask* completion) = 0;
    virtual bool checkResults(bool block) = 0;
    virtual bool fetchResults(bool block, PxU32* errorState) = 0;
    virtual bool fetchResultsStart(const PxContactPairHeader*& headers, PxU32& count, bool block) = 0;
    virtual void processCallbacks(PxBaseTask* continuation) = 0;
    virtual void fetchResultsFinish(PxU32* errorState) = 0;
    virtual void flushSimulation(bool sendPendingReports) = 0;

    // Scene queries see the current poses; during a step they wait for it to
    // end. One hit per shape; every hit blocks unless eNO_BLOCK (or the
    // pre-filter) says it touches; touches beyond the nearest block are
    // dropped and the nearest that fit the buffer kept. Overlaps only touch,
    // unless eANY_HIT asks for the first as the block.
    virtual bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                         PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
                         const PxQueryCache* cache) = 0;
    virtual bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, float distance,
                       PxSweepCallback& hits, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
                       PxQueryFilterCallback* filterCall, const PxQueryCache* cache, float inflation) = 0;
    virtual bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                         const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) = 0;
    // Adds the structure's actors; a structure is added once.
    virtual void addActors(const PxPruningStructure& structure) = 0;
    // The query structures: their types and the rebuild hint are stored; the
    // stand-in tests every query shape at its current pose, so there is
    // nothing to rebuild, and flushing refreshes the static timestamp.
    virtual PxPruningStructureType::Enum getStaticStructure() const = 0;
    virtual PxPruningStructureType::Enum getDynamicStructure() const = 0;
    virtual PxU32 getDynamicTreeRebuildRateHint() const = 0;
    virtual void setDynamicTreeRebuildRateHint(PxU32 hint) = 0;
    // Rises whenever a static actor is added, removed, moved or reshaped.
    virtual PxU32 getSceneQueryStaticTimestamp() const = 0;
    virtual void flushQueryUpdates() = 0;
    virtual void forceDynamicTreeRebuild(bool rebuildStaticStructure, bool rebuildDynamicStructure) = 0;
    // Callbacks; the event and broad-phase callbacks are called for client 0
    // on the thread that fetches, the contact-modify ones on the step's thread.
    virtual void setSimulationEventCallback(PxSimulationEventCallback* callback) = 0;
    virtual PxSimulationEventCallback* getSimulationEventCallback() const = 0;
    virtual void setContactModifyCallback(PxContactModifyCallback* callback) = 0;
    virtual PxContactModifyCallback* getContactModifyCallback() const = 0;
    virtual void setCCDContactModifyCallback(PxCCDContactModifyCallback* callback) = 0;
    virtual PxCCDContactModifyCallback* getCCDContactModifyCallback() const = 0;
    virtual void setBroadPhaseCallback(PxBroadPhaseCallback* callback) = 0;
    virtual PxBroadPhaseCallback* getBroadPhaseCallback() const = 0;

    // Contact data blocks of 16 KiB: those the last step's reports used, the
    // most any step used, and the number to keep ready (clamped to the maximum).
    virtual PxU32 getNbContactDataBlocksUsed() const = 0;
    virtual PxU32 getMaxNbContactDataBlocksUsed() const = 0;
    virtual PxU32 getContactReportStreamBufferSize() const = 0;
    virtual void setNbContactDataBlocks(PxU32 count) = 0;
    virtual PxU32 getCCDMaxPasses() const = 0;
    virtual void setCCDMaxPasses(PxU32 passes) = 0;

    // Groups 0 to 31; each dominance is 0 or 1, not both 0. Every pair
    // starts as (1, 1).
    virtual PxDominanceGroupPair getDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2) const = 0;
    virtual void setDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2,
                                       const PxDominanceGroupPair& dominance) = 0;

    // The sweep-and-prune broad phase (eSAP) has no regions; the region
    // broad phase (eMBP) takes up to kMaxBroadPhaseRegions.
    virtual PxBroadPhaseType::Enum getBroadPhaseType() const = 0;
    virtual bool getBroadPhaseCaps(PxBroadPhaseCaps& caps) const = 0;
    virtual PxU32 getNbBroadPhaseRegions() const = 0;
    virtual PxU32 getBroadPhaseRegions(PxBroadPhaseRegionInfo* buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    // The region's handle, or 0xFFFFFFFF when refused.
    virtual PxU32 addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool populateRegion) = 0;
    virtual bool removeBroadPhaseRegion(PxU32 handle) = 0;

    // Refilled at each fetch while eSCALE is not 0.
    virtual const PxRenderBuffer& getRenderBuffer() = 0;
    // False, with a report, for an unknown parameter or a negative value.
    virtual bool setVisualizationParameter(PxVisualizationParameter::Enum parameter, float value) = 0;
    virtual float getVisualizationParameter(PxVisualizationParameter::Enum parameter) const = 0;
    virtual void setVisualizationCullingBox(const PxBounds3& box) = 0;
    virtual PxBounds3 getVisualizationCullingBox() const = 0;

    // A reader/writer lock; the file and line name the caller in reports.
    virtual void lockRead(const char* file, PxU32 line) = 0;
    virtual void unlockRead() = 0;
    virtual void lockWrite(const char* file, PxU32 line) = 0;
    virtual void unlockWrite() = 0;

protected:
    PxScene() : userData(nullptr) {}
    virtual ~PxScene() {}
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxScene, userData) == 8);
#pragma GCC diagnostic pop

}  // namespace physx
