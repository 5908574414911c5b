// Bullet's allocations through the live foundation's allocator.
#include "internal/Bullet.h"

#include "PxFoundation.h"
#include "internal/Sdk.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace physx::sdk {
namespace {

// Ahead of every block: the allocator it came from (null for the C heap) and
// the start of the underlying allocation.
struct BlockHeader {
    PxAllocatorCallback* allocator;
    void* base;
};

void* bulletAlloc(size_t size, int alignment) {
    std::size_t align = alignment < 16 ? 16 : static_cast<std::size_t>(alignment);
    std::size_t total = size + align + sizeof(BlockHeader);
    PxFoundation* foundation = PxGetFoundation();
    PxAllocatorCallback* allocator = foundation ? &foundation->getAllocatorCallback() : nullptr;
    void* base = allocator ? allocator->allocate(total, "Bullet", PX_SDK_FILE, __LINE__) : std::malloc(total);
    if (base == nullptr) return nullptr;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + sizeof(BlockHeader);
    std::uintptr_t aligned = (start + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
    auto* header = reinterpret_cast<BlockHeader*>(aligned) - 1;
    header->allocator = allocator;
    header->base = base;
    return reinterpret_cast<void*>(aligned);
}

void bulletFree(void* block) {
    if (block == nullptr) return;
    const BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->allocator)
        header->allocator->deallocate(header->base);
    else
        std::free(header->base);
}

}  // namespace

void installBulletAllocator() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustomAligned(&bulletAlloc, &bulletFree); });
}

}  // namespace physx::sdk
