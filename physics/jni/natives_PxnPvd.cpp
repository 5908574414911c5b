// zorvak.physics.physx.PxnPvd: the visual debugger and its socket transport.
#include "zorvak_physics_physx_PxnPvd.h"

#include "Forward.h"

using namespace physx;

PXN_STATIC(PxnPvd, createPvd, jlong, PxCreatePvd(kb::ref<PxFoundation>(foundation)), jlong foundation)
PXN_STATIC(PxnPvd, createDefaultPvdTransport, jlong,
           PxDefaultPvdSocketTransportCreate(kb::ptr<const char>(host), port, static_cast<unsigned>(timeout)),
           jlong host, jint port, jint timeout)
PXN_RETURN(PxnPvd, connect, jboolean, PxPvd,
           connect(kb::ref<PxPvdTransport>(transport), kb::flagsOf<PxPvdInstrumentationFlags>(flags)), jlong transport,
           jbyte flags)
PXN_RETURN(PxnPvd, isConnected, jboolean, PxPvd, isConnected(kb::isTrue(useCachedStatus)), jboolean useCachedStatus)
PXN_FORWARD(PxnPvd, disconnect, PxPvd, disconnect())
PXN_RETURN(PxnPvd, getTransport, jlong, PxPvd, getTransport())
PXN_RETURN(PxnPvd, getInstrumentationFlags, jint, PxPvd, getInstrumentationFlags())
PXN_RELEASE(PxnPvd, PxPvd)
PXN_FORWARD(PxnPvd, releasePvdTransport, PxPvdTransport, release())
