// The foundation: the process's one allocator and error reporter, which every
// other object of the stand-in SDK reaches through PxGetFoundation.
#pragma once

#include "PxCore.h"

namespace physx {

class PxProfilerCallback {
public:
    virtual void* zoneStart(const char* eventName, bool detached, PxU64 contextId) = 0;
    virtual void zoneEnd(void* profilerData, const char* eventName, bool detached, PxU64 contextId) = 0;

protected:
    virtual ~PxProfilerCallback() {}
};

class PxFoundation {
public:
    virtual void release() = 0;
    virtual PxErrorCallback& getErrorCallback() = 0;
    // Reports whose code has no bit in the mask are dropped.
    virtual void setErrorLevel(PxErrorCode::Enum mask) = 0;
    virtual PxErrorCode::Enum getErrorLevel() const = 0;
    virtual PxAllocatorCallback& getAllocatorCallback() = 0;
    virtual bool getReportAllocationNames() const = 0;
    virtual void setReportAllocationNames(bool value) = 0;

protected:
    virtual ~PxFoundation() {}
};

// Creates the process's foundation. Refused (null, with a report to the given
// error callback) for a version other than PX_PHYSICS_VERSION or while another
// foundation exists.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);

// The live foundation, or null when there is none.
PxFoundation* PxGetFoundation();

// The profiler that SDK zones report to, or null when none is set.
PxProfilerCallback* PxGetProfilerCallback();
void PxSetProfilerCallback(PxProfilerCallback* profiler);

}  // namespace physx
