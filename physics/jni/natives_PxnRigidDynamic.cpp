// zorvak.physics.physx.PxnRigidDynamic: kinematic targets, damping, sleeping,
// thresholds, lock flags and solver iteration counts.
#include "zorvak_physics_physx_PxnRigidDynamic.h"

#include "../binding/KinematicTargets.h"
#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnRigidDynamic

PXN_RETURN(getKinematicTarget, jboolean, PxRigidDynamic, getKinematicTarget(kb::ref<PxTransform>(out)), jlong out)
PXN_FORWARD(setKinematicTarget0, PxRigidDynamic, setKinematicTarget(kb::ref<PxTransform>(pose)), jlong pose)
PXN_FORWARD(setKinematicTarget1, PxRigidDynamic, setKinematicTarget(PXN_POSE), PXN_POSE_ARGS)
PXN_STATIC_VOID(setKinematicTargetPosition, kb::setKinematicTargetPosition(kb::ref<PxRigidDynamic>(body), x, y, z),
                jlong body, jfloat x, jfloat y, jfloat z)
PXN_STATIC_VOID(setKinematicTargetOrientationQuat,
                kb::setKinematicTargetOrientation(kb::ref<PxRigidDynamic>(body), qx, qy, qz, qw), jlong body,
                jfloat qx, jfloat qy, jfloat qz, jfloat qw)

PXN_RETURN(getLinearDamping, jfloat, PxRigidDynamic, getLinearDamping())
PXN_RETURN(getAngularDamping, jfloat, PxRigidDynamic, getAngularDamping())
PXN_RETURN(getMaxAngularVelocity, jfloat, PxRigidDynamic, getMaxAngularVelocity())
PXN_RETURN(getSleepThreshold, jfloat, PxRigidDynamic, getSleepThreshold())
PXN_RETURN(getStabilizationThreshold, jfloat, PxRigidDynamic, getStabilizationThreshold())
PXN_RETURN(getWakeCounter, jfloat, PxRigidDynamic, getWakeCounter())
PXN_RETURN(getContactReportThreshold, jfloat, PxRigidDynamic, getContactReportThreshold())
PXN_FORWARD(setLinearDamping, PxRigidDynamic, setLinearDamping(value), jfloat value)
PXN_FORWARD(setAngularDamping, PxRigidDynamic, setAngularDamping(value), jfloat value)
PXN_FORWARD(setMaxAngularVelocity, PxRigidDynamic, setMaxAngularVelocity(value), jfloat value)
PXN_FORWARD(setSleepThreshold, PxRigidDynamic, setSleepThreshold(value), jfloat value)
PXN_FORWARD(setStabilizationThreshold, PxRigidDynamic, setStabilizationThreshold(value), jfloat value)
PXN_FORWARD(setWakeCounter, PxRigidDynamic, setWakeCounter(value), jfloat value)
PXN_FORWARD(setContactReportThreshold, PxRigidDynamic, setContactReportThreshold(value), jfloat value)

PXN_RETURN(isSleeping, jboolean, PxRigidDynamic, isSleeping())
PXN_FORWARD(wakeUp, PxRigidDynamic, wakeUp())
PXN_FORWARD(putToSleep, PxRigidDynamic, putToSleep())
PXN_RETURN(getRigidDynamicLockFlags, jint, PxRigidDynamic, getRigidDynamicLockFlags())
PXN_FORWARD(setRigidDynamicLockFlags, PxRigidDynamic, setRigidDynamicLockFlags(kb::flagsOf<PxRigidDynamicLockFlags>(flags)),
            jshort flags)
PXN_FORWARD(setRigidDynamicLockFlag, PxRigidDynamic,
            setRigidDynamicLockFlag(kb::enumOf<PxRigidDynamicLockFlag::Enum>(flag), kb::isTrue(value)), jshort flag,
            jboolean value)
PXN_FORWARD(getSolverIterationCounts, PxRigidDynamic,
            getSolverIterationCounts(kb::ref<PxU32>(minPositionIterations), kb::ref<PxU32>(minVelocityIterations)),
            jlong minPositionIterations, jlong minVelocityIterations)
PXN_FORWARD(setSolverIterationCounts, PxRigidDynamic,
            setSolverIterationCounts(kb::countOf(minPositionIterations), kb::countOf(minVelocityIterations)),
            jint minPositionIterations, jint minVelocityIterations)
PXN_RETURN(getConcreteTypeName, jlong, PxRigidDynamic, getConcreteTypeName())
