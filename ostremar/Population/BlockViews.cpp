// Block views: the window rule of the boundary views, coarse sampling with
// block priorities, and writeToGrid.
#include "Population/BlockViews.h"

#include <climits>
#include <smmintrin.h>

namespace Ostrem {

std::int32_t blockProviderBlockArray[256] = {};

namespace {

inline std::uint8_t blockOf(const SubChunkEntry& entry, std::int32_t lx, std::int32_t ly, std::int32_t lz) {
    return entry.blockIds ? entry.blockIds[(lx * 32 + lz) * 32 + ly] : entry.uniformId;
}

// Axes that straddle the chunk boundary, bit 0 x, bit 1 y, bit 2 z.
inline std::int32_t straddlingAxes(const PMegaChunkFace& face) {
    switch (face.direction) {
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 4;
    default:
        return 0;
    }
}

inline std::int32_t straddlingAxes(const PMegaChunkEdge& edge) {
    switch (edge.axis) {
    case 0:
        return 2 | 4;
    case 1:
        return 1 | 4;
    case 2:
        return 1 | 2;
    default:
        return 7;
    }
}

inline std::int32_t straddlingAxes(const PMegaChunkCorner&) { return 7; }

// The first block of a view cell: the entry it lies in and its local block.
struct WindowBlock {
    const SubChunkEntry* entry;
    std::int32_t lx, ly, lz;
};

// Window rule. On a straddling axis the entry extent is 2 and cell 0 covers
// the last n blocks of the low-side chunk, cell 1 the first n of the high
// side; on the other axes the extent is n and cells 0..31 cover 32 n blocks.
// lod is log2 n.
inline WindowBlock locate(const SubChunkEntry* entries, std::int32_t straddle, std::int32_t lod, std::int32_t x,
                          std::int32_t y, std::int32_t z) {
    const std::int32_t n = 1 << lod;
    const std::int32_t sx = x * n + ((straddle & 1) ? 32 - n : 0);
    const std::int32_t sy = y * n + ((straddle & 2) ? 32 - n : 0);
    const std::int32_t sz = z * n + ((straddle & 4) ? 32 - n : 0);
    const std::int32_t shiftY = (straddle & 2) ? 1 : lod; // log2 of the entry extents
    const std::int32_t shiftZ = (straddle & 4) ? 1 : lod;
    const std::int32_t index = ((((sx >> 5) << shiftY) + (sy >> 5)) << shiftZ) + (sz >> 5);
    return {entries + index, sx & 31, sy & 31, sz & 31};
}

template <class Record>
inline WindowBlock locateLod0(const Record& record, std::int32_t x, std::int32_t y, std::int32_t z) {
    return locate(record.entries(), straddlingAxes(record), 0, x, y, z);
}

// Non-air blocks among the n^3 blocks of one coarse cell whose first block
// is at p (x rows 1024 apart, z rows 32 apart, y contiguous).
template <int n> std::int32_t countSolid(const std::uint8_t* p) {
    if constexpr (n >= 8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi8(1);
        std::int32_t count = 0;
        for (int i = 0; i < n; ++i) {
            // Per-byte counts of one x slab stay below 2 * 32 < 256.
            __m128i acc = zero;
            for (int j = 0; j < n; ++j) {
                const std::uint8_t* row = p + (i * 32 + j) * 32;
                for (int k = 0; k < n; k += 16) {
                    const __m128i v = n == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row))
                                             : _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
                    // +1 where the block is not air
                    acc = _mm_add_epi8(acc, _mm_andnot_si128(_mm_cmpeq_epi8(v, zero), one));
                }
            }
            const __m128i sums = _mm_sad_epu8(acc, zero);
            count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
        }
        return count;
    } else {
        std::int32_t count = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) count += p[(i * 32 + j) * 32 + k] != 0;
        return count;
    }
}

std::int32_t countSolidAnyLevel(const std::uint8_t* p, std::int32_t lod) {
    switch (lod) {
    case 0:
        return countSolid<1>(p);
    case 1:
        return countSolid<2>(p);
    case 2:
        return countSolid<4>(p);
    case 3:
        return countSolid<8>(p);
    case 4:
        return countSolid<16>(p);
    default:
        return countSolid<32>(p);
    }
}

// Highest-priority id of one coarse cell, visited x outermost, then z, then y
// (memory order). Starting from the lowest int32, only a strictly greater
// priority replaces the best, so ties keep the first visited and an id of the
// lowest priority is never chosen (the cell stays air).
inline void visitBlock(std::uint8_t id, const std::int32_t* priorities, std::int32_t& best, std::uint8_t& result) {
    const std::int32_t priority = priorities[id];
    if (priority > best) {
        best = priority;
        result = id;
    }
}

template <int n> std::uint8_t highestPriorityBlock(const std::uint8_t* p, const std::int32_t* priorities) {
    std::int32_t best = INT32_MIN;
    std::uint8_t id = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const std::uint8_t* row = p + (i * 32 + j) * 32;
            if constexpr (n >= 8) {
                // A block equal to the one visited just before it can never beat it, so
                // only the first block of each run of equal ids is looked up: terrain rows
                // hold few runs.
                constexpr int rowMask = n == 8 ? 0xFF : 0xFFFF;
                for (int k = 0; k < n; k += 16) {
                    const __m128i v = n == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row))
                                             : _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
                    // bit m set where row[k + m] differs from row[k + m - 1]; the piece's first always
                    unsigned starts = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_slli_si128(v, 1)))) & rowMask;
                    starts |= 1;
                    for (; starts; starts &= starts - 1)
                        visitBlock(row[k + __builtin_ctz(starts)], priorities, best, id);
                }
            } else {
                for (int k = 0; k < n; ++k) visitBlock(row[k], priorities, best, id);
            }
        }
    return id;
}

std::uint8_t highestPriorityBlockAnyLevel(const std::uint8_t* p, std::int32_t lod, const std::int32_t* priorities) {
    switch (lod) {
    case 0:
        return highestPriorityBlock<1>(p, priorities);
    case 1:
        return highestPriorityBlock<2>(p, priorities);
    case 2:
        return highestPriorityBlock<4>(p, priorities);
    case 3:
        return highestPriorityBlock<8>(p, priorities);
    case 4:
        return highestPriorityBlock<16>(p, priorities);
    default:
        return highestPriorityBlock<32>(p, priorities);
    }
}

} // namespace

std::uint8_t BlockViewCoreLod0::getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const {
    return blockOf(record_->entries()[0], x, y, z);
}
std::int32_t BlockViewCoreLod0::getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const {
    return blockOf(record_->entries()[0], x, y, z) != 0;
}

#define OSTREM_LOD0_WINDOW_VIEW(View)                                                                                  \
    std::uint8_t View::getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const {                              \
        const WindowBlock b = locateLod0(*record_, x, y, z);                                                           \
        return blockOf(*b.entry, b.lx, b.ly, b.lz);                                                                    \
    }                                                                                                                  \
    std::int32_t View::getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const {                              \
        const WindowBlock b = locateLod0(*record_, x, y, z);                                                           \
        return blockOf(*b.entry, b.lx, b.ly, b.lz) != 0;                                                               \
    }

OSTREM_LOD0_WINDOW_VIEW(BlockViewFaceLod0)
OSTREM_LOD0_WINDOW_VIEW(BlockViewEdgeLod0)
OSTREM_LOD0_WINDOW_VIEW(BlockViewCornerLod0)
#undef OSTREM_LOD0_WINDOW_VIEW

template <class Record>
std::uint8_t BlockViewCoarseBase<Record>::getBlockId(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const std::int32_t lod = levelOfDetail(record_->header);
    const WindowBlock b = locate(record_->entries(), straddlingAxes(*record_), lod, x, y, z);
    if (!b.entry->blockIds) return b.entry->uniformId;
    return highestPriorityBlockAnyLevel(b.entry->blockIds + (b.lx * 32 + b.lz) * 32 + b.ly, lod, priorities_);
}

template <class Record>
std::int32_t BlockViewCoarseBase<Record>::getDensity(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const std::int32_t lod = levelOfDetail(record_->header);
    const WindowBlock b = locate(record_->entries(), straddlingAxes(*record_), lod, x, y, z);
    if (!b.entry->blockIds) return b.entry->uniformId ? 1 << (3 * lod) : 0;
    return countSolidAnyLevel(b.entry->blockIds + (b.lx * 32 + b.lz) * 32 + b.ly, lod);
}

template class BlockViewCoarseBase<PMegaChunkFace>;
template class BlockViewCoarseBase<PMegaChunkEdge>;
template class BlockViewCoarseBase<PMegaChunkCorner>;

void writeToGrid(const PBlockView& view, const DensityGrid& grid) noexcept {
    for (std::int32_t x = 0; x < grid.width; ++x)
        for (std::int32_t z = 0; z < grid.depth; ++z) {
            std::int16_t* densities = grid.pDensities + cellIndex(x, 0, z, grid.depth, grid.densitiesStride);
            for (std::int32_t y = 0; y < grid.height; ++y)
                densities[y] = static_cast<std::int16_t>(view.getDensity(x, y, z));
            std::uint8_t* blockIds = grid.pBlockIds + cellIndex(x, 0, z, grid.depth, grid.blockIdsStride);
            for (std::int32_t y = 0; y < grid.height; ++y) blockIds[y] = view.getBlockId(x, y, z);
        }
}

} // namespace Ostrem
