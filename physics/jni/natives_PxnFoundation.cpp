// zorvak.physics.physx.PxnFoundation.
#include "zorvak_physics_physx_PxnFoundation.h"

#include "Shapes.h"

using namespace physx;

// Creates the PxFoundation that the rest of PhysX is built on and forwards its error and
// allocation settings.
#define PXN_CLASS PxnFoundation

// PhysX keeps using the allocator and the error callback after this returns, so both must outlive
// the foundation. It allows one foundation at a time.
PXN_STATIC(createFoundation, jlong,
           PxCreateFoundation(version, kb::ref<PxAllocatorCallback>(allocator), kb::ref<PxErrorCallback>(errorCallback)),
           jint version, jlong allocator, jlong errorCallback)
PXN_RELEASE(PxFoundation)
PXN_RETURN(getErrorCallback, jlong, PxFoundation, getErrorCallback())
PXN_RETURN(getAllocatorCallback, jlong, PxFoundation, getAllocatorCallback())
PXN_FORWARD(setErrorLevel, PxFoundation, setErrorLevel(kb::enumOf<PxErrorCode::Enum>(mask)), jint mask)
PXN_RETURN(getErrorLevel, jint, PxFoundation, getErrorLevel())
PXN_RETURN(getReportAllocationNames, jboolean, PxFoundation, getReportAllocationNames())
PXN_FORWARD(setReportAllocationNames, PxFoundation, setReportAllocationNames(kb::isTrue(value)),
            jboolean value)
