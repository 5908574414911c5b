// Voxel condensing: the octree walk, the SSE kernels and the full-core factory.
#include "Population/VoxelCondensing.h"

#include "Contracts.h"

#include <cstring>
#include <smmintrin.h>

namespace Ostrem {

namespace {

constexpr const char* kFile = "Population/VoxelCondensing";
constexpr const char* kOffsetText = "\"destBlockIndexOffset must be aligned to 16 bytes!\"";

// A null pointer counts as aligned, since address 0 has no low bits set. Both leaves rely on this:
// a uniform sub-chunk has null blockIds and has to pass the same check as a stored array.
inline bool aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0; }

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Element index of the destination row for the source column pair (x, z), x and z even.
inline std::int32_t destinationRow(std::int32_t offset, std::int32_t x, std::int32_t z) {
    // Each source pair shrinks to one destination row, so the strides 1024 and 32 apply to the
    // halved coordinates. With offset 512 (upper z), the pair (2, 6) gives 512 + 1024 + 96 = 1632,
    // which is the row of cell x = 1, z = 19: (1 * 32 + 19) * 32.
    return offset + (x / 2) * 1024 + (z / 2) * 32;
}

// Pass leaves and reductions.
void blockIdLeaf(const SubChunkEntry& entry, void* destination, std::int32_t offset) {
    brenloCheck(aligned16(entry.blockIds));
    auto* dst = static_cast<std::uint8_t*>(destination);
    if (entry.blockIds) {
        condenseBlockIds(entry.blockIds, dst, offset);
    } else {
        // The maximum of eight equal ids is that id, so a uniform sub-chunk needs no kernel, just
        // its id repeated over the octant.
        const __m128i pattern = _mm_set1_epi8(char(entry.uniformId));
        fillOctant(&pattern, dst, offset, 0);
    }
}

void blockIdReduce(const void* scratch, void* destination, std::int32_t offset) {
    condenseBlockIds(static_cast<const std::uint8_t*>(scratch), static_cast<std::uint8_t*>(destination), offset);
}

void densityLeaf(const SubChunkEntry& entry, void* destination, std::int32_t offset) {
    condenseSolidCounts(entry, static_cast<std::uint16_t*>(destination), offset);
}

void densityReduce(const void* scratch, void* destination, std::int32_t offset) {
    condenseDensities(static_cast<const std::uint16_t*>(scratch), static_cast<std::uint16_t*>(destination), offset);
}

} // namespace

BlockViewCondensingCore::BlockViewCondensingCore() : shape{5, 5, 5, 0}, densityScale(0) {
    std::memset(blockIds, 0, sizeof blockIds);
    std::memset(densities, 0, sizeof densities);
}

void BlockViewCondensingCore::getShape(std::int32_t* out) const { std::memcpy(out, shape, sizeof shape); }

void condenseOctants(const CondensingJob& job, std::int32_t index, std::int32_t level, void* destination) noexcept {
    // The walk compares level with lod only after descending once, so it first sees level 1. A lod
    // of 0 would never match and the recursion would not end.
    brenloCheck(job.lod > 0);
    const std::int32_t mask = (1 << level) - 1;
    // Unpacks three fields of level bits each; at the root the mask is 0 and so are all three
    // coordinates. At level 1, index 5 (binary 101) means x = 1, y = 0, z = 1, and its child with
    // only dx set becomes (3, 0, 2) at level 2, packed as 3 << 4 | 0 << 2 | 2 = 50.
    const std::int32_t x = index >> (2 * level), y = (index >> level) & mask, z = index & mask;
    const std::int32_t child = level + 1;
    for (std::int32_t dz = 0; dz < 2; ++dz)
        for (std::int32_t dy = 0; dy < 2; ++dy)
            for (std::int32_t dx = 0; dx < 2; ++dx) {
                const std::int32_t childIndex = ((2 * x + dx) << (2 * child)) | ((2 * y + dy) << child) | (2 * z + dz);
                condenseChild(job, childIndex, child, destination, dx * 16384 + dy * 16 + dz * 512);
            }
}

void condenseChild(const CondensingJob& job, std::int32_t index, std::int32_t level, void* destination,
                   std::int32_t offset) noexcept {
    if (level == job.lod) {
        brenloCheck(index >= 0 && index < (1 << (3 * job.lod)));
        job.leaf(job.entries[index], destination, offset);
        return;
    }
    const std::int32_t bytes = job.scratchUnits * 16;
    // The scratch needs no clearing: condenseOctants fills all eight octants, which is the whole
    // 32^3 buffer, before reduce reads any of it.
    void* scratch = arenaBump(*job.context, bytes, 16);
    condenseOctants(job, index, level, scratch);
    job.reduce(scratch, destination, offset);
    // Released with the size and alignment it was taken with, and only once reduce has finished
    // reading. Siblings therefore do not hold scratch at the same time, and the arena's peak use
    // follows the depth of the walk, not its node count.
    arenaRelease(*job.context, bytes, 16);
}

void fillOctant(const void* pattern, void* pDst, std::int32_t offset, std::int32_t elementShift) noexcept {
    OSTREM_ASSERT(pDst != nullptr, kFile, 142);
    OSTREM_ASSERT_AT(offset % 16 == 0, kOffsetText, kFile, 143);
    OSTREM_ASSERT_AT(aligned16(pDst), "\"Dest values must be aligned to 16 bytes!\"", kFile, 144);
    const __m128i value = load(pattern);
    auto* base = static_cast<std::uint8_t*>(pDst);
    for (std::int32_t x = 0; x < 16; ++x)
        for (std::int32_t z = 0; z < 16; ++z) {
            // The shift turns an element index into a byte offset, so element 16 is byte 16 for
            // ids and byte 32 for densities. A row of the octant is 16 elements long, one store
            // for bytes and two for uint16; the other half of the 32-element row belongs to the
            // octant next to it in y.
            std::uint8_t* row = base + (std::ptrdiff_t(offset + x * 1024 + z * 32) << elementShift);
            store(row, value);
            if (elementShift) store(row + 16, value);
        }
}

// Air is id 0, so the unsigned maximum is zero only when all eight blocks are air. This keeps the
// id grid in step with the density grid: a cell has a non-zero id exactly when its solid count is
// non-zero.
void condenseBlockIds(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t offset) noexcept {
    OSTREM_ASSERT(pSrc != nullptr, kFile, 169);
    OSTREM_ASSERT(pDst != nullptr, kFile, 170);
    OSTREM_ASSERT_AT(offset % 16 == 0, kOffsetText, kFile, 171);
    // Clears the odd byte that is left in each lane's upper half. Bytes 3 and 7 form the lane
    // 0x0703, the shifted maximum makes it 0x0707 and the mask leaves 7; without the mask the pack
    // below would saturate the lane to 255.
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    for (std::int32_t x = 0; x < 32; x += 2)
        for (std::int32_t z = 0; z < 32; z += 2) {
            const std::uint8_t* c00 = pSrc + (x * 32 + z) * 32;
            const std::uint8_t* c01 = c00 + 32;
            const std::uint8_t* c10 = c00 + 1024;
            const std::uint8_t* c11 = c10 + 32;
            __m128i low = _mm_max_epu8(_mm_max_epu8(load(c00), load(c01)), _mm_max_epu8(load(c10), load(c11)));
            __m128i high = _mm_max_epu8(_mm_max_epu8(load(c00 + 16), load(c01 + 16)),
                                        _mm_max_epu8(load(c10 + 16), load(c11 + 16)));
            // out[k] = max(m[2k], m[2k + 1]): each 16-bit lane's two bytes, kept in its low byte
            low = _mm_and_si128(_mm_max_epu8(low, _mm_srli_epi16(low, 8)), lowBytes);
            high = _mm_and_si128(_mm_max_epu8(high, _mm_srli_epi16(high, 8)), lowBytes);
            // Every lane is at most 255 here, so the saturating pack changes no value. The low
            // half supplies y 0 to 7 of the octant row and the high half y 8 to 15.
            store(pDst + destinationRow(offset, x, z), _mm_packus_epi16(low, high));
        }
}

void condenseSolidCounts(const SubChunkEntry& entry, std::uint16_t* pDst, std::int32_t offset) noexcept {
    OSTREM_ASSERT(pDst != nullptr, kFile, 239);
    OSTREM_ASSERT_AT(offset % 8 == 0, kOffsetText, kFile, 240);
    OSTREM_ASSERT_AT(aligned16(entry.blockIds), "\"Source densities must be aligned to 16 bytes!\"", kFile, 241);
    if (!entry.blockIds) {
        // Each destination cell covers eight equal blocks, so its count is either 8 or 0.
        const __m128i pattern = _mm_set1_epi16(entry.uniformId ? 8 : 0);
        fillOctant(&pattern, pDst, offset, 1);
        return;
    }
    // Used twice: as the cap that turns an id into 0 or 1, and as the weights of maddubs, which
    // then simply adds neighbouring bytes. A lane reaches 4 + 4 = 8 at most, far from saturation.
    const __m128i one = _mm_set1_epi8(1);
    for (std::int32_t x = 0; x < 32; x += 2)
        for (std::int32_t z = 0; z < 32; z += 2) {
            const std::uint8_t* c00 = entry.blockIds + (x * 32 + z) * 32;
            const std::uint8_t* c01 = c00 + 32;
            const std::uint8_t* c10 = c00 + 1024;
            const std::uint8_t* c11 = c10 + 32;
            std::uint16_t* row = pDst + destinationRow(offset, x, z);
            // Sixteen source bytes yield eight 16-bit counts, hence the destination step of half /
            // 2: the second round reads y 16 to 31 and writes y 8 to 15.
            for (std::int32_t half = 0; half < 32; half += 16) {
                // min(id, 1): 1 for a solid block; four columns add up to at most 4 per byte
                const __m128i solid = _mm_add_epi8(
                    _mm_add_epi8(_mm_min_epu8(load(c00 + half), one), _mm_min_epu8(load(c01 + half), one)),
                    _mm_add_epi8(_mm_min_epu8(load(c10 + half), one), _mm_min_epu8(load(c11 + half), one)));
                // neighbouring y pairs summed into 16-bit lanes
                store(row + half / 2, _mm_maddubs_epi16(solid, one));
            }
        }
}

void condenseDensities(const std::uint16_t* pSrc, std::uint16_t* pDst, std::int32_t offset) noexcept {
    OSTREM_ASSERT(pSrc != nullptr, kFile, 293);
    OSTREM_ASSERT(pDst != nullptr, kFile, 294);
    OSTREM_ASSERT_AT(offset % 8 == 0, kOffsetText, kFile, 295);
    for (std::int32_t x = 0; x < 32; x += 2)
        for (std::int32_t z = 0; z < 32; z += 2) {
            const std::uint16_t* c00 = pSrc + (x * 32 + z) * 32;
            const std::uint16_t* c01 = c00 + 32;
            const std::uint16_t* c10 = c00 + 1024;
            const std::uint16_t* c11 = c10 + 32;
            __m128i sum[4];
            for (int q = 0; q < 4; ++q)
                sum[q] = _mm_add_epi16(_mm_add_epi16(load(c00 + 8 * q), load(c01 + 8 * q)),
                                       _mm_add_epi16(load(c10 + 8 * q), load(c11 + 8 * q)));
            std::uint16_t* row = pDst + destinationRow(offset, x, z);
            // hadd: neighbouring y pairs, wrapping
            store(row, _mm_hadd_epi16(sum[0], sum[1]));
            // Wrapping addition matters at level 5, where a completely solid cell counts 8^5 =
            // 32768. That still fits an unsigned 16-bit value, as 16384 + 16384 = 0x8000, whereas
            // a signed saturating add would stop at 32767.
            store(row + 8, _mm_hadd_epi16(sum[2], sum[3]));
        }
}

PBlockView* createCondensingCore(ChunkMeshGenerationContext& context, const PMegaChunk& record) {
    // The core is taken before any scratch and is not released here, so it stays in the arena when
    // the nested buffers are given back.
    void* at = arenaBump(context, BlockViewCondensingCore::kArenaSize, BlockViewCondensingCore::kArenaAlign);
    auto* core = ::new (at) BlockViewCondensingCore();
    const std::int32_t lod = levelOfDetail(record.header);
    // Above level 5 the counts overflow 16 bits and the walk's shifts its int.
    brenloCheck(lod <= 5);
    CondensingJob job{&context, lod, record.entries(), 2048, blockIdLeaf, blockIdReduce};
    // Starting at condenseOctants rather than condenseChild lets the root write straight into the
    // core, without a scratch buffer or a last reduction.
    condenseOctants(job, 0, 0, core->blockIds);
    // Counts are two bytes wide, so a 32^3 buffer needs 4096 * 16 = 65536 bytes, twice what the id
    // pass used. Size, leaf and reduce have to change together.
    job.scratchUnits = 4096;
    job.leaf = densityLeaf;
    job.reduce = densityReduce;
    condenseOctants(job, 0, 0, core->densities);
    // The count of a completely solid cell, for example 64 at level 2, so a density divided by
    // this scale is the solid fraction of its cell.
    core->densityScale = 1 << (3 * lod);
    registerLiveView(context, core);
    return core;
}

} // namespace Ostrem
