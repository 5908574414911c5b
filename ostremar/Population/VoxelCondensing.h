// Voxel condensing: the full core view of a distant chunk.
//
// A chunk at level of detail L covers 2^L x 2^L x 2^L sub-chunks of 32^3
// blocks. BlockViewCondensingCore condenses all of them once, at creation,
// into one 32^3 grid of block ids (the unsigned maximum of each cell's
// (2^L)^3 blocks) and one of densities (the count of its non-air blocks), so
// that writeToGrid later reads plain arrays. The walk is an octree over the
// sub-chunks, depth first; each level halves the resolution by combining
// 2 x 2 x 2 cells, ids by maximum and counts by a 16-bit sum. Nested levels
// take their 32^3 scratch from the context arena (L - 1 buffers at most).
//
// Contract: 1 <= L <= 5 (brenloCheck); every sub-chunk's block-id array lies
// at a multiple of 16 (brenloCheck); the arena has room for the core and the
// nested scratch (brenloCheck). The kernels assert their own arguments.
#pragma once

#include "Population/MeshingContexts.h"

#include <cstdint>

namespace Ostrem {

class alignas(16) BlockViewCondensingCore final : public PBlockViewDirect {
public:
    static constexpr std::int32_t kArenaSize = 98352, kArenaAlign = 16;

    BlockViewCondensingCore();

    std::int32_t arenaSizeOf() const override { return kArenaSize; }
    std::int32_t arenaAlignOf() const override { return kArenaAlign; }
    std::int32_t getDensityScale() const override { return densityScale; }
    std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const override {
        return blockIds[(x * 32 + z) * 32 + y];
    }
    std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const override {
        return densities[(x * 32 + z) * 32 + y];
    }
    const std::uint8_t* getBlockIds() const override { return blockIds; }
    const std::uint16_t* getDensities() const override { return densities; }
    void getShape(std::int32_t* out) const override;

    alignas(16) std::int32_t shape[4]; // log2 of the extents 32, 32, 32, then 0
    std::int32_t densityScale;         // 8^L
    alignas(16) std::uint8_t blockIds[32768];
    alignas(16) std::uint16_t densities[32768];
};
static_assert(sizeof(BlockViewCondensingCore) == BlockViewCondensingCore::kArenaSize);

// One pass of the walk. A destination is a 32^3 array (bytes or uint16) with
// the DensityGrid cell order; a destination offset is the element index of
// one of its 16^3 octants (+16384 upper x, +16 upper y, +512 upper z).
struct CondensingJob {
    ChunkMeshGenerationContext* context; // whose arena provides the scratch
    std::int32_t lod;
    const SubChunkEntry* entries;
    std::int32_t scratchUnits; // scratch buffer size in 16-byte units
    void (*leaf)(const SubChunkEntry& entry, void* destination, std::int32_t offset);
    void (*reduce)(const void* scratch, void* destination, std::int32_t offset);
};

// Fills the eight octants of destination from the node's children at
// level + 1; index packs X << 2 level | Y << level | Z.
void condenseOctants(const CondensingJob& job, std::int32_t index, std::int32_t level, void* destination) noexcept;

// Fills one octant from a sub-chunk (level == lod) or from a nested node.
void condenseChild(const CondensingJob& job, std::int32_t index, std::int32_t level, void* destination,
                   std::int32_t offset) noexcept;

// 2 x 2 x 2 unsigned maximum of 32^3 source bytes into a 16^3 octant.
void condenseBlockIds(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t offset) noexcept;

// 2 x 2 x 2 count of non-air blocks of a sub-chunk into a 16^3 octant.
void condenseSolidCounts(const SubChunkEntry& entry, std::uint16_t* pDst, std::int32_t offset) noexcept;

// 2 x 2 x 2 wrapping 16-bit sum of 32^3 source counts into a 16^3 octant.
void condenseDensities(const std::uint16_t* pSrc, std::uint16_t* pDst, std::int32_t offset) noexcept;

// Writes the 16-byte pattern over a whole 16^3 octant; elementShift 0 for
// bytes, 1 for uint16.
void fillOctant(const void* pattern, void* pDst, std::int32_t offset, std::int32_t elementShift) noexcept;

// The full-core factory (slot 2 of coreViewFactories).
PBlockView* createCondensingCore(ChunkMeshGenerationContext& context, const PMegaChunk& record);

} // namespace Ostrem
