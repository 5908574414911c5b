// zorvak.physics.physx.PxnScene: contents, settings, filtering, the step and the locks.
#include "zorvak_physics_physx_PxnScene.h"

#include "../binding/SceneStep.h"
#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnScene

PXN_OFFSETOF(offsetof_1userData, PxScene, userData)
PXN_RELEASE(PxScene)
PXN_RETURN(getPhysics, jlong, PxScene, getPhysics())
PXN_RETURN(getTimestamp, jint, PxScene, getTimestamp())
PXN_RETURN(getTaskManager, jlong, PxScene, getTaskManager())
PXN_RETURN(getCpuDispatcher, jlong, PxScene, getCpuDispatcher())
PXN_RETURN(getGpuDispatcher, jlong, PxScene, getGpuDispatcher())
PXN_RETURN(getScenePvdClient, jlong, PxScene, getScenePvdClient())
PXN_RETURN(getFlags, jint, PxScene, getFlags())
PXN_FORWARD(setFlag, PxScene, setFlag(kb::enumOf<PxSceneFlag::Enum>(flag), kb::isTrue(value)), jint flag,
            jboolean value)
PXN_OUT(getLimits, PxSceneLimits, PxScene, getLimits())
PXN_FORWARD(setLimits, PxScene, setLimits(kb::ref<const PxSceneLimits>(limits)), jlong limits)

PXN_FORWARD(addActor, PxScene, addActor(kb::ref<PxActor>(actor)), jlong actor)
PXN_FORWARD(addActors0, PxScene, addActors(kb::ptr<PxActor* const>(actors), kb::countOf(count)), jlong actors,
            jint count)
PXN_FORWARD(removeActor, PxScene, removeActor(kb::ref<PxActor>(actor), kb::isTrue(wakeOnLostTouch)), jlong actor,
            jboolean wakeOnLostTouch)
PXN_FORWARD(removeActors, PxScene,
            removeActors(kb::ptr<PxActor* const>(actors), kb::countOf(count), kb::isTrue(wakeOnLostTouch)),
            jlong actors, jint count, jboolean wakeOnLostTouch)
PXN_FORWARD(addArticulation, PxScene, addArticulation(kb::ref<PxArticulation>(articulation)), jlong articulation)
PXN_FORWARD(removeArticulation, PxScene,
            removeArticulation(kb::ref<PxArticulation>(articulation), kb::isTrue(wakeOnLostTouch)), jlong articulation,
            jboolean wakeOnLostTouch)
PXN_RETURN(getNbArticulations, jint, PxScene, getNbArticulations())
PXN_RETURN(getArticulations, jint, PxScene, getArticulations(PXN_LIST(PxArticulation)), PXN_LIST_ARGS)
PXN_FORWARD(addAggregate, PxScene, addAggregate(kb::ref<PxAggregate>(aggregate)), jlong aggregate)
PXN_FORWARD(removeAggregate, PxScene, removeAggregate(kb::ref<PxAggregate>(aggregate), kb::isTrue(wakeOnLostTouch)),
            jlong aggregate, jboolean wakeOnLostTouch)
PXN_FORWARD(addCollection, PxScene, addCollection(kb::ref<const PxCollection>(collection)), jlong collection)
PXN_RETURN(getNbActors, jint, PxScene, getNbActors(kb::flagsOf<PxActorTypeFlags>(types)), jshort types)
PXN_RETURN(getActors, jint, PxScene, getActors(kb::flagsOf<PxActorTypeFlags>(types), PXN_LIST(PxActor)),
           jshort types, PXN_LIST_ARGS)
PXN_RETURN(getActiveActors, jlong, PxScene, getActiveActors(kb::ref<PxU32>(countOut), 0), jlong countOut)
PXN_RETURN(getNbAggregates, jint, PxScene, getNbAggregates())
PXN_RETURN(getAggregates, jint, PxScene, getAggregates(PXN_LIST(PxAggregate)), PXN_LIST_ARGS)
PXN_RETURN(getNbConstraints, jint, PxScene, getNbConstraints())
PXN_RETURN(getConstraints, jint, PxScene, getConstraints(PXN_LIST(PxConstraint)), PXN_LIST_ARGS)
PXN_RETURN(createClient, jbyte, PxScene, createClient())

PXN_OUT(getGravity, PxVec3, PxScene, getGravity())
PXN_FORWARD(setGravity, PxScene, setGravity(kb::vec3(x, y, z)), jfloat x, jfloat y, jfloat z)
PXN_RETURN(getBounceThresholdVelocity, jfloat, PxScene, getBounceThresholdVelocity())
PXN_RETURN(getFrictionOffsetThreshold, jfloat, PxScene, getFrictionOffsetThreshold())
PXN_FORWARD(setBounceThresholdVelocity, PxScene, setBounceThresholdVelocity(velocity), jfloat velocity)
PXN_RETURN(getFrictionType, jint, PxScene, getFrictionType())
PXN_FORWARD(setFrictionType, PxScene, setFrictionType(kb::enumOf<PxFrictionType::Enum>(type)), jint type)
PXN_FORWARD(getSimulationStatistics, PxScene, getSimulationStatistics(kb::ref<PxSimulationStatistics>(statistics)),
            jlong statistics)
PXN_RETURN(getSolverBatchSize, jint, PxScene, getSolverBatchSize())
PXN_FORWARD(setSolverBatchSize, PxScene, setSolverBatchSize(kb::countOf(size)), jint size)
PXN_RETURN(getWakeCounterResetValue, jfloat, PxScene, getWakeCounterResetValue())
PXN_FORWARD(shiftOrigin, PxScene, shiftOrigin(kb::vec3(x, y, z)), jfloat x, jfloat y, jfloat z)

PXN_RETURN(getFilterShaderData, jlong, PxScene, getFilterShaderData())
PXN_RETURN(getFilterShaderDataSize, jint, PxScene, getFilterShaderDataSize())
PXN_FORWARD(setFilterShaderData, PxScene, setFilterShaderData(kb::ptr<const void>(data), kb::countOf(size)),
            jlong data, jint size)
// The shader crosses as its address, as a function pointer converted to data.
PXN_STATIC(getFilterShader, jlong, reinterpret_cast<const void*>(kb::ref<PxScene>(scene).getFilterShader()), jlong scene)
PXN_RETURN(getFilterCallback, jlong, PxScene, getFilterCallback())
PXN_FORWARD(resetFiltering0, PxScene, resetFiltering(kb::ref<PxActor>(actor)), jlong actor)
PXN_FORWARD(resetFiltering1, PxScene,
            resetFiltering(kb::ref<PxRigidActor>(actor), kb::ptr<PxShape* const>(shapes), kb::countOf(count)),
            jlong actor, jlong shapes, jint count)

#define PXN_STEP_ARGS jfloat elapsedTime, jlong completion, jlong scratch, jint scratchSize, jboolean controlSimulation
#define PXN_STEP                                                                                         \
    elapsedTime, kb::ptr<PxBaseTask>(completion), kb::ptr<void>(scratch), static_cast<PxU32>(scratchSize), \
        kb::isTrue(controlSimulation)
PXN_FORWARD(simulate, PxScene, simulate(PXN_STEP), PXN_STEP_ARGS)
PXN_FORWARD(collide, PxScene, collide(PXN_STEP), PXN_STEP_ARGS)
PXN_FORWARD(advance, PxScene, advance(kb::ptr<PxBaseTask>(completion)), jlong completion)
PXN_RETURN(checkResults, jboolean, PxScene, checkResults(kb::isTrue(block)), jboolean block)
PXN_RETURN(fetchCollision, jboolean, PxScene, fetchCollision(kb::isTrue(block)), jboolean block)
PXN_STATIC(fetchResults, jlong, kb::fetchResults(kb::ref<PxScene>(scene), kb::isTrue(block)), jlong scene,
           jboolean block)
PXN_STATIC(fetchResultsStart, jboolean,
           kb::fetchResultsStart(kb::ref<PxScene>(scene), headersOut, countOut, kb::isTrue(block)), jlong scene,
           jlong headersOut, jlong countOut, jboolean block)
PXN_FORWARD(processCallbacks, PxScene, processCallbacks(kb::ptr<PxBaseTask>(continuation)), jlong continuation)
PXN_STATIC(fetchResultsFinish, jint, kb::fetchResultsFinish(kb::ref<PxScene>(scene)), jlong scene)
PXN_FORWARD(flushSimulation, PxScene, flushSimulation(kb::isTrue(sendPendingReports)), jboolean sendPendingReports)

PXN_FORWARD(lockRead, PxScene, lockRead(kb::ptr<const char>(file), static_cast<PxU32>(line)), jlong file, jint line)
PXN_FORWARD(lockWrite, PxScene, lockWrite(kb::ptr<const char>(file), static_cast<PxU32>(line)), jlong file, jint line)
PXN_FORWARD(unlockRead, PxScene, unlockRead())
PXN_FORWARD(unlockWrite, PxScene, unlockWrite())

// What a step reports: callbacks, contact blocks, CCD passes, dominance, the
// broad phase and its regions, the render buffer and visualization.
PXN_RETURN(getSimulationEventCallback, jlong, PxScene, getSimulationEventCallback())
PXN_FORWARD(setSimulationEventCallback, PxScene,
            setSimulationEventCallback(kb::ptr<PxSimulationEventCallback>(callback)), jlong callback)
PXN_RETURN(getContactModifyCallback, jlong, PxScene, getContactModifyCallback())
PXN_FORWARD(setContactModifyCallback, PxScene, setContactModifyCallback(kb::ptr<PxContactModifyCallback>(callback)),
            jlong callback)
PXN_RETURN(getCCDContactModifyCallback, jlong, PxScene, getCCDContactModifyCallback())
PXN_FORWARD(setCCDContactModifyCallback, PxScene,
            setCCDContactModifyCallback(kb::ptr<PxCCDContactModifyCallback>(callback)), jlong callback)
PXN_RETURN(getBroadPhaseCallback, jlong, PxScene, getBroadPhaseCallback())
PXN_FORWARD(setBroadPhaseCallback, PxScene, setBroadPhaseCallback(kb::ptr<PxBroadPhaseCallback>(callback)),
            jlong callback)

PXN_RETURN(getNbContactDataBlocksUsed, jint, PxScene, getNbContactDataBlocksUsed())
PXN_RETURN(getMaxNbContactDataBlocksUsed, jint, PxScene, getMaxNbContactDataBlocksUsed())
PXN_RETURN(getContactReportStreamBufferSize, jint, PxScene, getContactReportStreamBufferSize())
PXN_FORWARD(setNbContactDataBlocks, PxScene, setNbContactDataBlocks(static_cast<PxU32>(count)), jint count)
PXN_RETURN(getCCDMaxPasses, jint, PxScene, getCCDMaxPasses())
PXN_FORWARD(setCCDMaxPasses, PxScene, setCCDMaxPasses(static_cast<PxU32>(passes)), jint passes)

PXN_STATIC(getDominanceGroupPair, jshort,
           kb::packDominance(kb::ref<PxScene>(scene).getDominanceGroupPair(PxDominanceGroup(group1), PxDominanceGroup(group2))),
           jlong scene, jbyte group1, jbyte group2)
PXN_FORWARD(setDominanceGroupPair, PxScene,
            setDominanceGroupPair(PxDominanceGroup(group1), PxDominanceGroup(group2), kb::unpackDominance(packed)),
            jbyte group1, jbyte group2, jshort packed)

PXN_RETURN(getBroadPhaseType, jint, PxScene, getBroadPhaseType())
PXN_RETURN(getBroadPhaseCaps, jboolean, PxScene, getBroadPhaseCaps(kb::ref<PxBroadPhaseCaps>(caps)), jlong caps)
PXN_RETURN(getNbBroadPhaseRegions, jint, PxScene, getNbBroadPhaseRegions())
PXN_RETURN(getBroadPhaseRegions, jint, PxScene,
           getBroadPhaseRegions(kb::ptr<PxBroadPhaseRegionInfo>(buffer), kb::countOf(bufferSize), kb::countOf(startIndex)),
           PXN_LIST_ARGS)
PXN_RETURN(addBroadPhaseRegion, jint, PxScene,
           addBroadPhaseRegion(PxBroadPhaseRegion{kb::bounds(minX, minY, minZ, maxX, maxY, maxZ), kb::ptr<void>(userData)},
                               kb::isTrue(populateRegion)),
           jfloat minX, jfloat minY, jfloat minZ, jfloat maxX, jfloat maxY, jfloat maxZ, jlong userData,
           jboolean populateRegion)
PXN_RETURN(removeBroadPhaseRegion, jboolean, PxScene, removeBroadPhaseRegion(static_cast<PxU32>(handle)), jint handle)

PXN_RETURN(getRenderBuffer, jlong, PxScene, getRenderBuffer())
PXN_RETURN(getVisualizationParameter, jfloat, PxScene,
           getVisualizationParameter(kb::enumOf<PxVisualizationParameter::Enum>(parameter)), jint parameter)
PXN_RETURN(setVisualizationParameter, jboolean, PxScene,
           setVisualizationParameter(kb::enumOf<PxVisualizationParameter::Enum>(parameter), value), jint parameter,
           jfloat value)
PXN_OUT(getVisualizationCullingBox, PxBounds3, PxScene, getVisualizationCullingBox())
PXN_FORWARD(setVisualizationCullingBox, PxScene, setVisualizationCullingBox(kb::ref<const PxBounds3>(bounds)),
            jlong bounds)
