// The extension library's default allocator, error callback and streams.
#include "PxExtensions.h"

#include "internal/Sdk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace physx {

// Backs the SDK's callback interfaces with the C runtime: 16-byte aligned heap blocks, errors
// printed to stderr, and byte streams over files or memory. Transfers report how many bytes they
// moved, so a file stream that could not be opened still accepts calls and moves 0 bytes. The
// memory output stream draws its buffer from the allocator it was given and returns it there, so
// that allocator must outlive the stream. Allocation sizes are rounded up: 0 becomes 16 and 20
// becomes 32.
void* PxDefaultAllocator::allocate(std::size_t size, const char*, const char*, int) {
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(16, (std::max<std::size_t>(size, 1) + 15) & ~std::size_t(15));
}

void PxDefaultAllocator::deallocate(void* ptr) { std::free(ptr); }

namespace {

const char* errorKind(PxErrorCode::Enum code) {
    switch (code) {
    case PxErrorCode::eNO_ERROR: return "no error";
    case PxErrorCode::eDEBUG_INFO: return "info";
    case PxErrorCode::eDEBUG_WARNING: return "warning";
    case PxErrorCode::eINVALID_PARAMETER: return "invalid parameter";
    case PxErrorCode::eINVALID_OPERATION: return "invalid operation";
    case PxErrorCode::eOUT_OF_MEMORY: return "out of memory";
    case PxErrorCode::eINTERNAL_ERROR: return "internal error";
    case PxErrorCode::eABORT: return "abort";
    case PxErrorCode::ePERF_WARNING: return "performance warning";
    default: return "unknown error";
    }
}

}  // namespace

void PxDefaultErrorCallback::reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s (%d): %s(%d): %s\n", errorKind(code), static_cast<int>(code), file ? file : "?", line,
                 message ? message : "");
    std::fflush(stderr);
}

PxDefaultFileOutputStream::PxDefaultFileOutputStream(const char* name)
    : mFile(name ? std::fopen(name, "wb") : nullptr) {
    if (mFile == nullptr)
        PX_REPORT(eINVALID_PARAMETER, "cannot open file '%s' for writing", name ? name : "(null)");
}

PxDefaultFileOutputStream::~PxDefaultFileOutputStream() {
    if (mFile) std::fclose(mFile);
}

PxU32 PxDefaultFileOutputStream::write(const void* src, PxU32 count) {
    return mFile ? static_cast<PxU32>(std::fwrite(src, 1, count, mFile)) : 0;
}

PxDefaultFileInputData::PxDefaultFileInputData(const char* name)
    : mFile(name ? std::fopen(name, "rb") : nullptr), mLength(0) {
    if (mFile == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "cannot open file '%s' for reading", name ? name : "(null)");
        return;
    }
    // The length is measured by seeking to the end; the position must then go back to 0 or the
    // first read would find nothing.
    std::fseek(mFile, 0, SEEK_END);
    long end = std::ftell(mFile);
    // ftell gives -1 on failure, which counts as an empty file.
    mLength = end > 0 ? static_cast<PxU32>(std::min<long>(end, 0xFFFFFFFFl)) : 0;
    std::fseek(mFile, 0, SEEK_SET);
}

PxDefaultFileInputData::~PxDefaultFileInputData() {
    if (mFile) std::fclose(mFile);
}

PxU32 PxDefaultFileInputData::read(void* dest, PxU32 count) {
    return mFile ? static_cast<PxU32>(std::fread(dest, 1, count, mFile)) : 0;
}

void PxDefaultFileInputData::seek(PxU32 offset) {
    // Offsets past the end stop at the end: with 100 bytes, seek(250) goes to 100.
    if (mFile) std::fseek(mFile, static_cast<long>(std::min(offset, mLength)), SEEK_SET);
}

PxU32 PxDefaultFileInputData::tell() const {
    return mFile ? static_cast<PxU32>(std::ftell(mFile)) : 0;
}

PxDefaultMemoryOutputStream::PxDefaultMemoryOutputStream(PxAllocatorCallback& allocator)
    : mAllocator(allocator), mData(nullptr), mSize(0), mCapacity(0) {}

PxDefaultMemoryOutputStream::~PxDefaultMemoryOutputStream() {
    if (mData) mAllocator.deallocate(mData);
}

PxU32 PxDefaultMemoryOutputStream::write(const void* src, PxU32 count) {
    // Summed in 64 bits, because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass the
    // limit test.
    std::uint64_t needed = std::uint64_t(mSize) + count;
    if (needed > 0xFFFFFFFFu) {
        PX_REPORT(eOUT_OF_MEMORY, "memory stream would exceed 4 GiB");
        return 0;
    }
    if (needed > mCapacity) {
        // Doubling keeps repeated small writes from copying each time; a first write of 10000
        // bytes goes 4096, 8192, 16384.
        std::uint64_t capacity = std::max<std::uint64_t>(4096, mCapacity);
        while (capacity < needed) capacity *= 2;
        // Doubling can step past 32 bits; needed is already known to fit under this cap.
        capacity = std::min<std::uint64_t>(capacity, 0xFFFFFFFFu);
        auto* grown = static_cast<PxU8*>(
            mAllocator.allocate(static_cast<std::size_t>(capacity), "PxDefaultMemoryOutputStream", PX_SDK_FILE, __LINE__));
        // The old buffer is still in place here, so a failed write loses nothing written earlier.
        if (grown == nullptr) {
            PX_REPORT(eOUT_OF_MEMORY, "memory stream could not grow to %llu bytes", (unsigned long long)capacity);
            return 0;
        }
        if (mData) {
            std::memcpy(grown, mData, mSize);
            mAllocator.deallocate(mData);
        }
        mData = grown;
        mCapacity = static_cast<PxU32>(capacity);
    }
    // An empty write may come before any buffer exists, and memcpy must not be given null even for
    // 0 bytes.
    if (count) std::memcpy(mData + mSize, src, count);
    mSize += count;
    return count;
}

// The bytes are not copied, so the caller's buffer must outlive the stream.
PxDefaultMemoryInputData::PxDefaultMemoryInputData(const PxU8* data, PxU32 length)
    : mData(data), mLength(data ? length : 0), mPosition(0) {}

PxU32 PxDefaultMemoryInputData::read(void* dest, PxU32 count) {
    // mPosition never exceeds mLength, so the subtraction cannot wrap; at position 8 of 10, a read
    // of 5 returns 2.
    PxU32 n = std::min(count, mLength - mPosition);
    if (n) std::memcpy(dest, mData + mPosition, n);
    mPosition += n;
    return n;
}

void PxDefaultMemoryInputData::seek(PxU32 offset) { mPosition = std::min(offset, mLength); }

}  // namespace physx
