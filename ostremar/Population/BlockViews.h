// Block views over the Java side's chunk records.
//
// Terrain is stored as sub-chunks of 32^3 block ids grouped into chunk
// records. A block view turns one record into a function from a cell
// (x, y, z) to a block id and a density, which writeToGrid samples into a
// DensityGrid before meshing. Core views show the inside of a chunk; face,
// edge and corner views the thin regions where two, four or eight chunks
// meet. Each comes at level of detail 0 (one cell per block) and coarse, where
// one cell stands for n^3 blocks, n = 2^L, L in bits 50..55 of the record's
// header.
//
// Contract: coordinates, L and the record are not checked. A view keeps the
// record's address (the condensing core copies what it needs at creation),
// so the record and its sub-chunk arrays stay alive and unchanged until the
// view is destroyed. Views never own memory; they live in a context arena.
#pragma once

#include "DensityGrid.h"

#include <cstdint>

namespace Ostrem {

// 16 bytes: the address of 32768 block ids (x outermost, z middle, y
// contiguous) or 0 for a uniform sub-chunk, whose blocks are all uniformId.
struct SubChunkEntry {
    const std::uint8_t* blockIds;
    std::uint8_t uniformId;
    std::uint8_t unused[7];
};
static_assert(sizeof(SubChunkEntry) == 16);

inline std::int32_t levelOfDetail(std::uint64_t header) { return std::int32_t((header >> 50) & 63); }

// Core record: header, then 8^L entries.
struct PMegaChunk {
    std::uint64_t header;
    const SubChunkEntry* entries() const { return reinterpret_cast<const SubChunkEntry*>(this + 1); }
};

// Face record: header, direction (3 across x, 4 across y, 5 across z), then
// 2 * n * n entries from offset 16.
struct PMegaChunkFace {
    std::uint64_t header;
    std::int32_t direction;
    std::int32_t unused;
    const SubChunkEntry* entries() const { return reinterpret_cast<const SubChunkEntry*>(this + 1); }
};

// Edge record: header, axis (0, 1, 2: the edge runs along x, y, z), then
// 4 * n entries from offset 16.
struct PMegaChunkEdge {
    std::uint64_t header;
    std::int32_t axis;
    std::int32_t unused;
    const SubChunkEntry* entries() const { return reinterpret_cast<const SubChunkEntry*>(this + 1); }
};

// Corner record: header, then 8 entries.
struct PMegaChunkCorner {
    std::uint64_t header;
    const SubChunkEntry* entries() const { return reinterpret_cast<const SubChunkEntry*>(this + 1); }
};

static_assert(sizeof(PMegaChunk) == 8 && sizeof(PMegaChunkFace) == 16 && sizeof(PMegaChunkEdge) == 16 &&
              sizeof(PMegaChunkCorner) == 8);

// One priority per block id, filled by the Java side before coarse views are
// sampled; read only by the coarse views.
extern std::int32_t blockProviderBlockArray[256];

class PBlockView {
public:
    virtual ~PBlockView() = default;
    virtual bool isDirect() const = 0;
    virtual std::int32_t arenaSizeOf() const = 0;
    virtual std::int32_t arenaAlignOf() const = 0;
    virtual std::int32_t getDensityScale() const = 0;
    virtual std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const = 0;
    virtual std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const = 0;
};

// A view over plain 32^3 arrays it holds itself.
class PBlockViewDirect : public PBlockView {
public:
    bool isDirect() const override { return true; }
    virtual const std::uint8_t* getBlockIds() const = 0;
    virtual const std::uint16_t* getDensities() const = 0;
    virtual void getShape(std::int32_t* shape) const = 0;
};

class BlockViewAir final : public PBlockView {
public:
    static constexpr std::int32_t kArenaSize = 8, kArenaAlign = 8;
    bool isDirect() const override { return false; }
    std::int32_t arenaSizeOf() const override { return kArenaSize; }
    std::int32_t arenaAlignOf() const override { return kArenaAlign; }
    std::int32_t getDensityScale() const override { return 1; }
    std::uint8_t getBlockId(std::int32_t, std::int32_t, std::int32_t) const override { return 0; }
    std::int32_t getDensity(std::int32_t, std::int32_t, std::int32_t) const override { return 0; }
};

// Level-of-detail-0 views: one cell per block, density 0 or 1.
template <class Record> class BlockViewLod0Base : public PBlockView {
public:
    static constexpr std::int32_t kArenaSize = 16, kArenaAlign = 8;
    explicit BlockViewLod0Base(const Record& record) : record_(&record) {}
    bool isDirect() const override { return false; }
    std::int32_t arenaSizeOf() const override { return kArenaSize; }
    std::int32_t arenaAlignOf() const override { return kArenaAlign; }
    std::int32_t getDensityScale() const override { return 1; }

protected:
    const Record* record_;
};

class BlockViewCoreLod0 final : public BlockViewLod0Base<PMegaChunk> {
public:
    using BlockViewLod0Base::BlockViewLod0Base;
    std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const override;
};

class BlockViewFaceLod0 final : public BlockViewLod0Base<PMegaChunkFace> {
public:
    using BlockViewLod0Base::BlockViewLod0Base;
    std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const override;
};

class BlockViewEdgeLod0 final : public BlockViewLod0Base<PMegaChunkEdge> {
public:
    using BlockViewLod0Base::BlockViewLod0Base;
    std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const override;
};

class BlockViewCornerLod0 final : public BlockViewLod0Base<PMegaChunkCorner> {
public:
    using BlockViewLod0Base::BlockViewLod0Base;
    std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const override;
};

// Coarse boundary views: one cell per n^3 blocks. The block id is the
// highest-priority id of the cell's blocks (blockProviderBlockArray, strictly
// greater wins, first visited wins ties), the density the count of non-air
// blocks; a uniform entry answers uniformId and 8^L or 0 without block data.
template <class Record> class BlockViewCoarseBase : public PBlockView {
public:
    static constexpr std::int32_t kArenaSize = 24, kArenaAlign = 8;
    BlockViewCoarseBase(const std::int32_t* priorities, const Record& record)
        : priorities_(priorities), record_(&record) {}
    bool isDirect() const override { return false; }
    std::int32_t arenaSizeOf() const override { return kArenaSize; }
    std::int32_t arenaAlignOf() const override { return kArenaAlign; }
    std::int32_t getDensityScale() const override { return 1 << (3 * levelOfDetail(record_->header)); }
    std::uint8_t getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    std::int32_t getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const override;

protected:
    const std::int32_t* priorities_;
    const Record* record_;
};

class BlockViewFace final : public BlockViewCoarseBase<PMegaChunkFace> {
public:
    using BlockViewCoarseBase::BlockViewCoarseBase;
};

class BlockViewEdge final : public BlockViewCoarseBase<PMegaChunkEdge> {
public:
    using BlockViewCoarseBase::BlockViewCoarseBase;
};

class BlockViewCorner final : public BlockViewCoarseBase<PMegaChunkCorner> {
public:
    using BlockViewCoarseBase::BlockViewCoarseBase;
};

static_assert(sizeof(BlockViewAir) == 8 && alignof(BlockViewAir) == 8);
static_assert(sizeof(BlockViewCoreLod0) == 16 && sizeof(BlockViewFaceLod0) == 16 && sizeof(BlockViewEdgeLod0) == 16 &&
              sizeof(BlockViewCornerLod0) == 16);
static_assert(sizeof(BlockViewFace) == 24 && sizeof(BlockViewEdge) == 24 && sizeof(BlockViewCorner) == 24);

// Samples the view over the grid's extents: per column, the densities (low
// 16 bits) first, then the block ids; each array honours its own stride.
// Normals and colours are not touched.
void writeToGrid(const PBlockView& view, const DensityGrid& grid) noexcept;

} // namespace Ostrem
