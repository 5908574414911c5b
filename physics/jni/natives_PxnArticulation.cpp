// zorvak.physics.physx.PxnArticulation: the articulation as a whole, its
// links, solver settings, sleeping, drive caches and impulses.
#include "zorvak_physics_physx_PxnArticulation.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnArticulation

#define PXN_CACHE kb::ref<PxArticulationDriveCache>(cache)

PXN_OFFSETOF(offsetof_1userData, PxArticulation, userData)
PXN_RELEASE(PxArticulation)
PXN_FORWARD(wakeUp, PxArticulation, wakeUp())
PXN_FORWARD(putToSleep, PxArticulation, putToSleep())
PXN_RETURN(getConcreteTypeName, jlong, PxArticulation, getConcreteTypeName())
PXN_RETURN(getScene, jlong, PxArticulation, getScene())
PXN_RETURN(getAggregate, jlong, PxArticulation, getAggregate())
PXN_RETURN(getName, jlong, PxArticulation, getName())
PXN_FORWARD(setName, PxArticulation, setName(kb::ptr<const char>(name)), jlong name)
PXN_RETURN(getMaxProjectionIterations, jint, PxArticulation, getMaxProjectionIterations())
PXN_RETURN(getInternalDriveIterations, jint, PxArticulation, getInternalDriveIterations())
PXN_RETURN(getExternalDriveIterations, jint, PxArticulation, getExternalDriveIterations())
PXN_RETURN(getNbLinks, jint, PxArticulation, getNbLinks())
PXN_FORWARD(setMaxProjectionIterations, PxArticulation, setMaxProjectionIterations(PxU32(count)), jint count)
PXN_FORWARD(setInternalDriveIterations, PxArticulation, setInternalDriveIterations(PxU32(count)), jint count)
PXN_FORWARD(setExternalDriveIterations, PxArticulation, setExternalDriveIterations(PxU32(count)), jint count)
PXN_RETURN(getSeparationTolerance, jfloat, PxArticulation, getSeparationTolerance())
PXN_RETURN(getSleepThreshold, jfloat, PxArticulation, getSleepThreshold())
PXN_RETURN(getStabilizationThreshold, jfloat, PxArticulation, getStabilizationThreshold())
PXN_RETURN(getWakeCounter, jfloat, PxArticulation, getWakeCounter())
PXN_FORWARD(setSeparationTolerance, PxArticulation, setSeparationTolerance(value), jfloat value)
PXN_FORWARD(setSleepThreshold, PxArticulation, setSleepThreshold(value), jfloat value)
PXN_FORWARD(setStabilizationThreshold, PxArticulation, setStabilizationThreshold(value), jfloat value)
PXN_FORWARD(setWakeCounter, PxArticulation, setWakeCounter(value), jfloat value)
PXN_FORWARD(getSolverIterationCounts, PxArticulation,
            getSolverIterationCounts(kb::ref<PxU32>(positionOut), kb::ref<PxU32>(velocityOut)), jlong positionOut,
            jlong velocityOut)
PXN_FORWARD(setSolverIterationCounts, PxArticulation, setSolverIterationCounts(PxU32(position), PxU32(velocity)),
            jint position, jint velocity)
PXN_RETURN(isSleeping, jboolean, PxArticulation, isSleeping())
PXN_RETURN(createLink0, jlong, PxArticulation,
           createLink(kb::ptr<PxArticulationLink>(parent), kb::ref<PxTransform>(pose)), jlong parent, jlong pose)
PXN_RETURN(createLink1, jlong, PxArticulation, createLink(kb::ptr<PxArticulationLink>(parent), PXN_POSE), jlong parent,
           PXN_POSE_ARGS)
PXN_RETURN(getLinks, jint, PxArticulation, getLinks(PXN_LIST(PxArticulationLink)), PXN_LIST_ARGS)
PXN_OUT(getWorldBounds, PxBounds3, PxArticulation, getWorldBounds(inflation), jfloat inflation)
PXN_RETURN(createDriveCache, jlong, PxArticulation, createDriveCache(compliance, kb::countOf(driveIterations)),
           jfloat compliance, jint driveIterations)
PXN_FORWARD(updateDriveCache, PxArticulation, updateDriveCache(PXN_CACHE, compliance, kb::countOf(driveIterations)),
            jlong cache, jfloat compliance, jint driveIterations)
PXN_FORWARD(releaseDriveCache, PxArticulation, releaseDriveCache(PXN_CACHE), jlong cache)
PXN_FORWARD(applyImpulse0, PxArticulation,
            applyImpulse(kb::ptr<PxArticulationLink>(link), PXN_CACHE, kb::ref<PxVec3>(linear), kb::ref<PxVec3>(angular)),
            jlong link, jlong cache, jlong linear, jlong angular)
PXN_FORWARD(applyImpulse1, PxArticulation,
            applyImpulse(kb::ptr<PxArticulationLink>(link), PXN_CACHE, kb::vec3(lx, ly, lz), kb::vec3(ax, ay, az)),
            jlong link, jlong cache, jfloat lx, jfloat ly, jfloat lz, jfloat ax, jfloat ay, jfloat az)
PXN_FORWARD(computeImpulseResponse0, PxArticulation,
            computeImpulseResponse(kb::ptr<PxArticulationLink>(link), kb::ref<PxVec3>(linearOut),
                                   kb::ref<PxVec3>(angularOut), PXN_CACHE, kb::ref<PxVec3>(linear),
                                   kb::ref<PxVec3>(angular)),
            jlong link, jlong linearOut, jlong angularOut, jlong cache, jlong linear, jlong angular)
PXN_FORWARD(computeImpulseResponse1, PxArticulation,
            computeImpulseResponse(kb::ptr<PxArticulationLink>(link), kb::ref<PxVec3>(linearOut),
                                   kb::ref<PxVec3>(angularOut), PXN_CACHE, kb::vec3(lx, ly, lz), kb::vec3(ax, ay, az)),
            jlong link, jlong linearOut, jlong angularOut, jlong cache, jfloat lx, jfloat ly, jfloat lz, jfloat ax,
            jfloat ay, jfloat az)
