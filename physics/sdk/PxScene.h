// The scene of the stand-in SDK: the simulated world that holds actors and
// aggregates and steps them. Calls in the wrong phase of a step, and bad
// arguments, are reported through the foundation and change nothing.
#pragma once

#include "PxActor.h"
#include "PxExtensions.h"
#include "PxPvd.h"
#include "PxSceneDesc.h"
#include "PxShape.h"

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
    enum Enum : PxU32 { eOUT_OF_SANITY_BOUNDS = 1 << 0 };
};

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
