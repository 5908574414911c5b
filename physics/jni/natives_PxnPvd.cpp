// zorvak.physics.physx.PxnPvd: the visual debugger and its socket transport.
#include "zorvak_physics_physx_PxnPvd.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnPvd

PXN_STATIC(createPvd, jlong, PxCreatePvd(kb::ref<PxFoundation>(foundation)), jlong foundation)
PXN_STATIC(createDefaultPvdTransport, jlong,
           PxDefaultPvdSocketTransportCreate(kb::ptr<const char>(host), port, static_cast<unsigned>(timeout)),
           jlong host, jint port, jint timeout)
PXN_RETURN(connect, jboolean, PxPvd,
           connect(kb::ref<PxPvdTransport>(transport), kb::flagsOf<PxPvdInstrumentationFlags>(flags)), jlong transport,
           jbyte flags)
PXN_RETURN(isConnected, jboolean, PxPvd, isConnected(kb::isTrue(useCachedStatus)), jboolean useCachedStatus)
PXN_FORWARD(disconnect, PxPvd, disconnect())
PXN_RETURN(getTransport, jlong, PxPvd, getTransport())
PXN_RETURN(getInstrumentationFlags, jint, PxPvd, getInstrumentationFlags())
PXN_RELEASE(PxPvd)
PXN_FORWARD(releasePvdTransport, PxPvdTransport, release())
