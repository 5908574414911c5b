// The 16 meshing contexts, their bump arenas and the four block-view factory
// tables.
//
// The Java side meshes chunks on several threads; each thread picks one
// context by index and owns it while it uses it. Block views and the voxel
// condensing scratch live in the context's arena, so that a view costs a few
// integer operations to create and destroy and never touches the heap.
//
// Arena rule: a placement of size s and alignment a takes s + a - 1 bytes
// (the worst-case padding is always reserved), sits at the next multiple of a
// at or after pArena + arenaTop, and is released by the same amount in strict
// reverse order. Only invalidated is touched from other threads.
#pragma once

#include "Contracts.h"
#include "Population/BlockViews.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <new>

namespace Ostrem {

struct ChunkMeshGenerationContext {
    std::uint8_t* pArena;        // start of the arena storage
    std::int32_t arenaOffset;    // the storage is freed at pArena - arenaOffset
    std::int32_t arenaSize;      // usable bytes; arenaTop stays within 0..arenaSize
    std::int32_t arenaAllocated; // bytes allocated for the storage
    std::int32_t arenaTop;       // bytes in use
    std::int32_t arenaMark;      // not read by the library
    std::atomic<std::uint8_t> invalidated;

    // Arena offsets of the live views, oldest first, so that destroy can tell
    // whether it is handed the one created last (the tops alone cannot always
    // tell). Every view takes at least 15 bytes, so arenaSize / 15 + 1 entries
    // never run out.
    std::int32_t* pLiveViews;
    std::int32_t liveViewCount;
    std::int32_t liveViewCapacity;
};

inline constexpr int kContextSlots = 16;

// Usable arena bytes per context: the deepest condensing walk (a level-5 core
// holds 98367 + 4 * 65551 = 360571 bytes while it is built) plus every
// boundary view a caller keeps alive for a chunk, with room to spare.
inline constexpr std::int32_t kArenaBytes = 1 << 20;

extern ChunkMeshGenerationContext* contextRegistry[kContextSlots];
extern std::int32_t contextCount;

// The record is taken by address: air views never read it, so 0 is a valid
// record for them.
template <class Record> using BlockViewFactory = std::function<PBlockView*(ChunkMeshGenerationContext&, const Record*)>;

extern std::array<BlockViewFactory<PMegaChunk>, 3> coreViewFactories;
extern std::array<BlockViewFactory<PMegaChunkFace>, 3> faceViewFactories;
extern std::array<BlockViewFactory<PMegaChunkEdge>, 3> edgeViewFactories;
extern std::array<BlockViewFactory<PMegaChunkCorner>, 3> cornerViewFactories;

// Creates the 16 contexts (the factories are installed by installViewFactories,
// see ViewFactories.h). Returns false, with
// every context freed, contextCount 0 and the registry cleared, when memory
// runs out; never throws.
bool initMeshingContexts() noexcept;

// Frees every context (arena storage, then the record) and sets contextCount
// to 0. Harmless when nothing is left.
void releaseMeshingContexts() noexcept;

// Ends the process through brenloCheck unless 0 <= index < contextCount.
ChunkMeshGenerationContext& contextAt(std::int32_t index) noexcept;

// Reserves size + alignment - 1 bytes and returns the placement address;
// brenloChecks that the new top lies in 0..arenaSize.
void* arenaBump(ChunkMeshGenerationContext& context, std::int32_t size, std::int32_t alignment) noexcept;

// Releases what arenaBump reserved for size and alignment.
void arenaRelease(ChunkMeshGenerationContext& context, std::int32_t size, std::int32_t alignment) noexcept;

void registerLiveView(ChunkMeshGenerationContext& context, PBlockView* view) noexcept;

// Bump, construct View at the placement and register it as the newest live view.
template <class View, class... Args>
PBlockView* placeView(ChunkMeshGenerationContext& context, Args&&... args) noexcept {
    void* at = arenaBump(context, View::kArenaSize, View::kArenaAlign);
    View* view = ::new (at) View(static_cast<Args&&>(args)...);
    registerLiveView(context, view);
    return view;
}

// The destroy native: brenloChecks that view is the newest live view of the
// context, runs its destructor and rewinds the arena by its bump.
void destroyView(ChunkMeshGenerationContext& context, PBlockView* view) noexcept;

// Calls slot kind of a factory table; brenloChecks 0 <= kind <= 2, since a
// wider kind would index past the table.
template <class Record>
PBlockView* createView(const std::array<BlockViewFactory<Record>, 3>& table, std::int32_t contextIndex,
                       const Record* record, std::int32_t kind) noexcept {
    ChunkMeshGenerationContext& context = contextAt(contextIndex);
    brenloCheck(kind >= 0 && kind < 3);
    return table[kind](context, record);
}

} // namespace Ostrem
