// zorvak.physics.physx.PxnFoundation.
#include "zorvak_physics_physx_PxnFoundation.h"

#include "Forward.h"

using namespace physx;

PXN_STATIC(PxnFoundation, createFoundation, jlong,
           PxCreateFoundation(version, kb::ref<PxAllocatorCallback>(allocator), kb::ref<PxErrorCallback>(errorCallback)),
           jint version, jlong allocator, jlong errorCallback)
PXN_RELEASE(PxnFoundation, PxFoundation)
PXN_RETURN(PxnFoundation, getErrorCallback, jlong, PxFoundation, getErrorCallback())
PXN_RETURN(PxnFoundation, getAllocatorCallback, jlong, PxFoundation, getAllocatorCallback())
PXN_FORWARD(PxnFoundation, setErrorLevel, PxFoundation, setErrorLevel(kb::enumOf<PxErrorCode::Enum>(mask)), jint mask)
PXN_RETURN(PxnFoundation, getErrorLevel, jint, PxFoundation, getErrorLevel())
PXN_RETURN(PxnFoundation, getReportAllocationNames, jboolean, PxFoundation, getReportAllocationNames())
PXN_FORWARD(PxnFoundation, setReportAllocationNames, PxFoundation, setReportAllocationNames(kb::isTrue(value)),
            jboolean value)
