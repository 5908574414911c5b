// The visual-debugger connection of the stand-in SDK and its socket transport.
#pragma once

#include "PxCore.h"

namespace physx {

class PxFoundation;

struct PxPvdInstrumentationFlag {
    enum Enum : PxU8 { eDEBUG = 1 << 0, ePROFILE = 1 << 1, eMEMORY = 1 << 2, eALL = 0x07 };
};
using PxPvdInstrumentationFlags = PxFlags<PxPvdInstrumentationFlag::Enum, PxU8>;

class PxPvdTransport {
public:
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() = 0;
    virtual bool write(const PxU8* data, PxU32 length) = 0;
    virtual PxPvdTransport& lock() = 0;
    virtual void unlock() = 0;
    virtual void flush() = 0;
    virtual PxU64 getWrittenDataSize() = 0;
    virtual void release() = 0;

protected:
    virtual ~PxPvdTransport() {}
};

class PxPvd {
public:
    // Connects the transport and opens the session with the given
    // instrumentation; false when the transport cannot connect.
    virtual bool connect(PxPvdTransport& transport, PxPvdInstrumentationFlags flags) = 0;
    virtual void disconnect() = 0;
    // The cached status is the one of the last connect or disconnect; the
    // uncached one asks the transport whether the peer is still there.
    virtual bool isConnected(bool useCachedStatus) = 0;
    virtual PxPvdTransport* getTransport() = 0;
    virtual PxPvdInstrumentationFlags getInstrumentationFlags() = 0;
    virtual void release() = 0;

protected:
    virtual ~PxPvd() {}
};

PxPvd* PxCreatePvd(PxFoundation& foundation);

// What the visual debugger is sent of one scene.
struct PxPvdSceneFlag {
    enum Enum : PxU8 { eTRANSMIT_CONTACTS = 1 << 0, eTRANSMIT_SCENEQUERIES = 1 << 1, eTRANSMIT_CONSTRAINTS = 1 << 2 };
};
using PxPvdSceneFlags = PxFlags<PxPvdSceneFlag::Enum, PxU8>;

// A scene's side of the visual-debugger connection, owned by the scene: its
// address stays the same for the scene's life and ends with it. Its flags
// start clear.
class PxPvdSceneClient {
public:
    // A value that is not one flag is reported and changes nothing.
    virtual void setScenePvdFlag(PxPvdSceneFlag::Enum flag, bool value) = 0;
    // Bits outside the flags are reported and change nothing.
    virtual void setScenePvdFlags(PxPvdSceneFlags flags) = 0;
    virtual PxPvdSceneFlags getScenePvdFlags() const = 0;

protected:
    virtual ~PxPvdSceneClient() {}
};

// A TCP transport to host:port; connect waits at most timeoutInMilliseconds.
// Nothing is opened before connect. Null for a null host or a port outside
// 1 to 65535.
PxPvdTransport* PxDefaultPvdSocketTransportCreate(const char* host, int port, unsigned int timeoutInMilliseconds);

}  // namespace physx
