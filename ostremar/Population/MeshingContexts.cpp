// Meshing contexts: creation and release, the arena bump, view destruction
// and the factory tables (filled by ViewFactories.cpp).
#include "Population/MeshingContexts.h"

#include <cstdlib>

namespace Ostrem {

// Allocates each context's arena and live-view list once up front, then serves placements by
// moving arenaTop. A view's life runs through arenaBump, construction and registerLiveView, and
// ends in destroyView, which checks the list's last entry before arenaRelease undoes the bump.
// Nothing here locks, so the registry must be filled before other threads look contexts up and
// released after they finish.
ChunkMeshGenerationContext* contextRegistry[kContextSlots] = {};
std::int32_t contextCount = 0;

// The slots start as empty functions; calling one through createView before it is filled ends the
// process, since the exception cannot leave a noexcept function.
std::array<BlockViewFactory<PMegaChunk>, 3> coreViewFactories;
std::array<BlockViewFactory<PMegaChunkFace>, 3> faceViewFactories;
std::array<BlockViewFactory<PMegaChunkEdge>, 3> edgeViewFactories;
std::array<BlockViewFactory<PMegaChunkCorner>, 3> cornerViewFactories;

namespace {

constexpr std::int32_t kArenaStorageAlign = 64;
// 1048576 / 15 + 1 = 69906 entries.
constexpr std::int32_t kLiveViewCapacity = kArenaBytes / 15 + 1;

// Also handles a half-built context: arenaOffset is still 0 then, and a null list is harmless to
// free. The record came from calloc, hence the explicit destructor call before free.
void freeContext(ChunkMeshGenerationContext* context) noexcept {
    if (context->pArena) {
        context->arenaSize = 0;
        std::free(context->pArena - context->arenaOffset);
        context->pArena = nullptr;
    }
    std::free(context->pLiveViews);
    context->~ChunkMeshGenerationContext();
    std::free(context);
}

ChunkMeshGenerationContext* newContext() noexcept {
    void* record = std::calloc(1, sizeof(ChunkMeshGenerationContext));
    if (!record) return nullptr;
    auto* context = ::new (record) ChunkMeshGenerationContext{};
    auto* storage = static_cast<std::uint8_t*>(std::aligned_alloc(kArenaStorageAlign, kArenaBytes));
    auto* liveViews = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * kLiveViewCapacity));
    // Both pointers are stored before the check so that freeContext can release whichever
    // allocation succeeded.
    context->pArena = storage;
    context->pLiveViews = liveViews;
    if (!storage || !liveViews) {
        freeContext(context);
        return nullptr;
    }
    context->arenaOffset = 0;
    context->arenaSize = kArenaBytes;
    context->arenaAllocated = kArenaBytes;
    context->arenaTop = 0;
    context->arenaMark = -1;
    context->invalidated.store(0, std::memory_order_relaxed);
    context->liveViewCount = 0;
    context->liveViewCapacity = kLiveViewCapacity;
    return context;
}

} // namespace

bool initMeshingContexts() noexcept {
    // Set before the loop so that a failure part-way lets releaseMeshingContexts walk the whole
    // table, skipping null slots.
    contextCount = kContextSlots;
    for (int i = 0; i < kContextSlots; ++i) {
        contextRegistry[i] = newContext();
        if (!contextRegistry[i]) {
            releaseMeshingContexts();
            return false;
        }
    }
    return true;
}

void releaseMeshingContexts() noexcept {
    for (int i = 0; i < contextCount; ++i) {
        if (contextRegistry[i]) freeContext(contextRegistry[i]);
        contextRegistry[i] = nullptr;
    }
    contextCount = 0;
}

ChunkMeshGenerationContext& contextAt(std::int32_t index) noexcept {
    // With contextCount 0, before creation or after release, every index fails here.
    brenloCheck(index >= 0 && index < contextCount);
    return *contextRegistry[index];
}

void* arenaBump(ChunkMeshGenerationContext& context, std::int32_t size, std::int32_t alignment) noexcept {
    // Summed in 64 bits so that a large size cannot wrap past the checks. From arenaTop 115, size
    // 100 and alignment 16 give top 230 and a placement at offset 128, ending at 228.
    const std::int64_t top = std::int64_t(context.arenaTop) + size + alignment - 1;
    brenloCheck(top >= 0);
    brenloCheck(top <= context.arenaSize);
    // The mask works only for a power-of-two alignment.
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(context.pArena) + std::uintptr_t(context.arenaTop) + alignment - 1) &
        ~std::uintptr_t(alignment - 1);
    context.arenaTop = std::int32_t(top);
    return reinterpret_cast<void*>(at);
}

void arenaRelease(ChunkMeshGenerationContext& context, std::int32_t size, std::int32_t alignment) noexcept {
    const std::int64_t top = std::int64_t(context.arenaTop) - size - alignment + 1;
    brenloCheck(top >= 0);
    brenloCheck(top <= context.arenaSize);
    context.arenaTop = std::int32_t(top);
}

void registerLiveView(ChunkMeshGenerationContext& context, PBlockView* view) noexcept {
    brenloCheck(context.liveViewCount < context.liveViewCapacity);
    context.pLiveViews[context.liveViewCount++] = std::int32_t(reinterpret_cast<std::uint8_t*>(view) - context.pArena);
}

void destroyView(ChunkMeshGenerationContext& context, PBlockView* view) noexcept {
    // Only the newest live view may go: anything else would rewind the arena
    // over views that are still in use.
    brenloCheck(context.liveViewCount > 0 && context.pArena + context.pLiveViews[context.liveViewCount - 1] ==
                                                 reinterpret_cast<std::uint8_t*>(view));
    // Both values must be read while the view still exists; the destructor ends its lifetime.
    const std::int32_t size = view->arenaSizeOf();
    const std::int32_t alignment = view->arenaAlignOf();
    view->~PBlockView();
    arenaRelease(context, size, alignment);
    --context.liveViewCount;
}

} // namespace Ostrem
