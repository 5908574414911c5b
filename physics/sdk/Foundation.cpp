// The foundation: one per process, holding the allocator and the error
// callback that every other object of the SDK reports through.
#include "PxFoundation.h"

#include "PxPhysics.h"
#include "internal/Sdk.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace physx {
namespace {

// Keeps one process-wide object in gFoundation, through which the SDK's errors and memory requests
// reach the application's callbacks. PxCreateFoundation builds it in memory from the caller's
// allocator and publishes it with a compare-exchange; release withdraws it and gives the memory
// back to the same allocator. Both callbacks are held by reference and must outlive it. The sdk
// functions look the pointer up on each call: without a foundation, errors are dropped, allocate
// returns null and deallocate does nothing.
class Foundation final : public PxFoundation {
public:
    Foundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
        : mAllocator(allocator), mErrorCallback(errorCallback) {}

    void release() override;
    PxErrorCallback& getErrorCallback() override { return mErrorCallback; }
    void setErrorLevel(PxErrorCode::Enum mask) override { mErrorMask.store(mask, std::memory_order_relaxed); }
    PxErrorCode::Enum getErrorLevel() const override {
        return static_cast<PxErrorCode::Enum>(mErrorMask.load(std::memory_order_relaxed));
    }
    PxAllocatorCallback& getAllocatorCallback() override { return mAllocator; }
    bool getReportAllocationNames() const override { return mReportAllocationNames.load(std::memory_order_relaxed); }
    void setReportAllocationNames(bool value) override { mReportAllocationNames.store(value, std::memory_order_relaxed); }

    void report(PxErrorCode::Enum code, const char* message, const char* file, int line) {
        // A code passes if it shares a bit with the mask, so a code of value 0 is never reported.
        if ((static_cast<PxI32>(code) & mErrorMask.load(std::memory_order_relaxed)) == 0) return;
        mErrorCallback.reportError(code, message, file, line);
    }

private:
    PxAllocatorCallback& mAllocator;
    PxErrorCallback& mErrorCallback;
    // Relaxed access is enough because the mask stands alone and no other data is published
    // through it.
    std::atomic<PxI32> mErrorMask{PxErrorCode::eMASK_ALL};
    std::atomic<bool> mReportAllocationNames{true};
};

std::atomic<Foundation*> gFoundation{nullptr};
std::atomic<PxProfilerCallback*> gProfiler{nullptr};

void Foundation::release() {
    // Checked first, while the foundation is still published, so the refusal itself can be
    // reported.
    if (PxGetPhysics() != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "the foundation cannot be released while the physics object exists");
        return;
    }
    // Withdrawn before destruction, so later lookups get null instead of a dying object. Callers
    // must see to it that no other thread is still using the foundation.
    gFoundation.store(nullptr, std::memory_order_release);
    // The reference is copied out because mAllocator is a member and is gone after the destructor
    // call.
    PxAllocatorCallback& allocator = mAllocator;
    this->~Foundation();
    allocator.deallocate(this);
}

}  // namespace

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback) {
    if (version != PX_PHYSICS_VERSION) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "wrong version: the foundation was asked for version 0x%08x, this SDK is 0x%08x", version,
                      PX_PHYSICS_VERSION);
        // Creation errors go straight to the caller's callback, since no foundation of this caller
        // exists yet to route or mask them.
        errorCallback.reportError(PxErrorCode::eINVALID_PARAMETER, message, PX_SDK_FILE, __LINE__);
        return nullptr;
    }
    // This early test only saves an allocation; the compare-exchange below is what enforces a
    // single instance.
    if (gFoundation.load(std::memory_order_acquire) != nullptr) {
        errorCallback.reportError(PxErrorCode::eINVALID_OPERATION,
                                  "a foundation exists already; only one can live at a time", PX_SDK_FILE, __LINE__);
        return nullptr;
    }
    void* memory = allocator.allocate(sizeof(Foundation), "Foundation", PX_SDK_FILE, __LINE__);
    if (memory == nullptr) {
        errorCallback.reportError(PxErrorCode::eOUT_OF_MEMORY, "the foundation could not be allocated", PX_SDK_FILE,
                                  __LINE__);
        return nullptr;
    }
    Foundation* foundation = new (memory) Foundation(allocator, errorCallback);
    Foundation* expected = nullptr;
    // Two threads can both pass the test above. One exchange succeeds; the other finds a non-null
    // pointer, undoes its own object and reports the same error.
    if (!gFoundation.compare_exchange_strong(expected, foundation, std::memory_order_acq_rel)) {
        foundation->~Foundation();
        allocator.deallocate(memory);
        errorCallback.reportError(PxErrorCode::eINVALID_OPERATION,
                                  "a foundation exists already; only one can live at a time", PX_SDK_FILE, __LINE__);
        return nullptr;
    }
    return foundation;
}

// The acquire pairs with the release on publishing, so a thread that sees the pointer also sees
// the constructed object.
PxFoundation* PxGetFoundation() { return gFoundation.load(std::memory_order_acquire); }

PxProfilerCallback* PxGetProfilerCallback() { return gProfiler.load(std::memory_order_acquire); }

void PxSetProfilerCallback(PxProfilerCallback* profiler) { gProfiler.store(profiler, std::memory_order_release); }

namespace sdk {

void reportError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...) {
    Foundation* foundation = gFoundation.load(std::memory_order_acquire);
    if (foundation == nullptr) return;
    char message[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    foundation->report(code, message, file, line);
}

void* allocate(std::size_t size, const char* typeName, const char* file, int line) {
    Foundation* foundation = gFoundation.load(std::memory_order_acquire);
    if (foundation == nullptr) return nullptr;
    // With names switched off the allocator receives an empty string, never null.
    const char* name = foundation->getReportAllocationNames() ? typeName : "";
    void* memory = foundation->getAllocatorCallback().allocate(size, name, file, line);
    // The message is formatted on the stack, so reporting a failed allocation does not itself call
    // allocate.
    if (memory == nullptr) reportError(PxErrorCode::eOUT_OF_MEMORY, file, line, "allocation of %zu bytes failed", size);
    return memory;
}

void deallocate(void* pointer) {
    if (pointer == nullptr) return;
    Foundation* foundation = gFoundation.load(std::memory_order_acquire);
    if (foundation != nullptr) foundation->getAllocatorCallback().deallocate(pointer);
}

}  // namespace sdk
}  // namespace physx
