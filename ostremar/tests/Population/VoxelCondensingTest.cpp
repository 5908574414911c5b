/*
 * Compares the kernels that halve a 32 x 32 x 32 voxel grid with plain scalar loops, then tests
 * the recursive walk and the core views built on them. A kernel reduces each 2 x 2 x 2 block of
 * its source to one cell and writes the results into one of the eight octants of its destination.
 * The walk goes down a record of 8^L sub-chunk entries and condenses the results upwards through
 * scratch buffers from a context's arena. The contexts are global, so a test that needs one calls
 * initMeshing first and releases them at the end.
 */
#include "Population/VoxelCondensing.h"
#include "Population/ViewFactories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

// First cell of each octant: 16384 is the upper half in x, 16 in y and 512 in z, and the others
// are their sums. x changes fastest in this list, unlike in a record's entries, where it changes
// slowest; the tests only need all eight to occur.
constexpr int kOffsets[8] = {0, 16384, 16, 16400, 512, 16896, 528, 16912};

// y is contiguous, z steps by 32 and x by 1024: cell(1, 3, 2) = (1 * 32 + 2) * 32 + 3 = 1091.
inline int cell(int x, int y, int z) { return (x * 32 + z) * 32 + y; }

// Octant cell (x, y, z), 0..15, of a destination offset.
inline int octantCell(int offset, int x, int y, int z) { return offset + cell(x, y, z); }

// The kernels assert 16-byte alignment, which a plain byte array would not guarantee. Without
// braces the cells start out indeterminate, so a test must fill them or read only what the kernel
// wrote.
template <class T> struct Aligned { alignas(16) T data[32768]; };

// An ASSERT inside f returns from f alone, so the loop goes on to the remaining cells after a
// failure.
template <class T, class F> void forOctant(F f) {
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z) f(x, y, z);
}

class VoxelCondensingKernels : public ::testing::Test {
protected:
    std::mt19937 rng{42};
    Aligned<std::uint8_t> ids{};
    Aligned<std::uint16_t> counts{};
    // Both arrays draw from one generator with a fixed seed, ids first, so changing the number of
    // draws for ids also changes counts.
    void SetUp() override {
        // Mostly air with runs, so that maxima and counts vary per cell.
        for (auto& b : ids.data) b = rng() % 3 ? 0 : std::uint8_t(rng());
        for (auto& c : counts.data) c = std::uint16_t(rng()); // large: the sums wrap
    }
};

TEST_F(VoxelCondensingKernels, BlockIdsMatchTheScalarMaximum) {
    for (int offset : kOffsets) {
        Aligned<std::uint8_t> dst;
        std::memset(dst.data, 0xAB, sizeof dst.data);
        condenseBlockIds(ids.data, dst.data, offset);
        int written = 0;
        forOctant<std::uint8_t>([&](int x, int y, int z) {
            std::uint8_t m = 0;
            for (int i = 0; i < 8; ++i)
                m = std::max(m, ids.data[cell(2 * x + (i & 1), 2 * y + (i >> 1 & 1), 2 * z + (i >> 2))]);
            ASSERT_EQ(dst.data[octantCell(offset, x, y, z)], m) << offset << " " << x << "," << y << "," << z;
        });
        for (auto b : dst.data) written += b != 0xAB;
        // The bound is not an equality because a true maximum may itself be 0xAB and then looks
        // unwritten.
        EXPECT_LE(written, 4096) << "writes outside the octant";
    }
}

TEST_F(VoxelCondensingKernels, SolidCountsMatchTheScalarCount) {
    for (int offset : kOffsets) {
        Aligned<std::uint16_t> dst;
        std::memset(dst.data, 0xAB, sizeof dst.data);
        condenseSolidCounts(SubChunkEntry{ids.data, 0, {}}, dst.data, offset);
        forOctant<std::uint16_t>([&](int x, int y, int z) {
            int n = 0;
            for (int i = 0; i < 8; ++i)
                n += ids.data[cell(2 * x + (i & 1), 2 * y + (i >> 1 & 1), 2 * z + (i >> 2))] != 0;
            ASSERT_EQ(dst.data[octantCell(offset, x, y, z)], n);
        });
        int untouched = 0;
        for (auto v : dst.data) untouched += v == 0xABAB;
        // Here the count can be exact: a result is at most 8 and so cannot be mistaken for the
        // marker 0xABAB.
        EXPECT_EQ(untouched, 32768 - 4096);
        // A uniform entry fills 8 or 0 without reading block data.
        condenseSolidCounts(SubChunkEntry{nullptr, 9, {}}, dst.data, offset);
        forOctant<std::uint16_t>([&](int x, int y, int z) { ASSERT_EQ(dst.data[octantCell(offset, x, y, z)], 8); });
        condenseSolidCounts(SubChunkEntry{nullptr, 0, {}}, dst.data, offset);
        forOctant<std::uint16_t>([&](int x, int y, int z) { ASSERT_EQ(dst.data[octantCell(offset, x, y, z)], 0); });
    }
}

TEST_F(VoxelCondensingKernels, DensitiesMatchTheScalarWrappingSum) {
    for (int offset : kOffsets) {
        Aligned<std::uint16_t> dst;
        condenseDensities(counts.data, dst.data, offset);
        forOctant<std::uint16_t>([&](int x, int y, int z) {
            // The sum is cut to 16 bits after each addition, as the kernel's lanes wrap: 60000 +
            // 10000 gives 70000 - 65536 = 4464.
            std::uint16_t s = 0;
            for (int i = 0; i < 8; ++i)
                s = std::uint16_t(s + counts.data[cell(2 * x + (i & 1), 2 * y + (i >> 1 & 1), 2 * z + (i >> 2))]);
            ASSERT_EQ(dst.data[octantCell(offset, x, y, z)], s);
        });
    }
}

TEST_F(VoxelCondensingKernels, FillOctantCoversExactlyOneOctant) {
    alignas(16) std::uint8_t pattern[16];
    // No pattern byte is 0, so in a zeroed destination the non-zero cells are exactly the written
    // ones.
    for (int i = 0; i < 16; ++i) pattern[i] = std::uint8_t(i + 1);
    for (int offset : kOffsets) {
        Aligned<std::uint8_t> bytes{};
        // The last argument is 0 for byte cells and 1 for 16-bit cells, while the offset counts
        // cells in both cases.
        fillOctant(pattern, bytes.data, offset, 0);
        Aligned<std::uint16_t> words{};
        fillOctant(pattern, words.data, offset, 1);
        int bytesSet = 0, wordsSet = 0;
        for (auto b : bytes.data) bytesSet += b != 0;
        for (auto w : words.data) wordsSet += w != 0;
        EXPECT_EQ(bytesSet, 4096);
        EXPECT_EQ(wordsSet, 4096);
        forOctant<std::uint8_t>([&](int x, int y, int z) {
            ASSERT_EQ(bytes.data[octantCell(offset, x, y, z)], y + 1);
            // uint16 cells take the pattern's bytes pairwise, eight per store
            const int k = y % 8;
            // The lower byte comes first in memory: y = 9 gives k = 1, which takes bytes 3 and 4,
            // so the word is 3 + 4 * 256 = 1027.
            ASSERT_EQ(words.data[octantCell(offset, x, y, z)], (2 * k + 1) | (2 * k + 2) << 8);
        });
    }
}

// A record in memory: header then entries.
struct CoreRecord {
    std::vector<std::uint64_t> words;
    // One header word with the level from bit 50 up, then two words per entry: a data pointer and
    // the uniform id. Entry 3 therefore occupies words 7 and 8.
    CoreRecord(int lod, std::size_t entries) : words(1 + 2 * entries) { words[0] = std::uint64_t(lod) << 50; }
    // A zero pointer word makes the entry uniform, and only then does its id count.
    void setUniform(std::size_t e, std::uint8_t id) { words[1 + 2 * e] = 0, words[2 + 2 * e] = id; }
    void setArray(std::size_t e, const std::uint8_t* ids) {
        // Only the address is stored, so the array must outlive each use of the record.
        std::memcpy(&words[1 + 2 * e], &ids, 8);
        words[2 + 2 * e] = 0;
    }
    const PMegaChunk& record() const { return *reinterpret_cast<const PMegaChunk*>(words.data()); }
};

class VoxelCondensingCore : public ::testing::Test {
protected:
    // If the load fails, the fatal assertion keeps the test body from running without contexts.
    void SetUp() override { ASSERT_TRUE(initMeshing()); }
    void TearDown() override { releaseMeshingContexts(); }
};

TEST_F(VoxelCondensingCore, LayoutAndDirectAccessors) {
    CoreRecord r(1, 8);
    for (int e = 0; e < 8; ++e) r.setUniform(e, std::uint8_t(e));
    ChunkMeshGenerationContext& c = contextAt(3);
    auto* view = static_cast<PBlockViewDirect*>(coreViewFactories[2](c, &r.record()));
    auto* base = reinterpret_cast<std::uint8_t*>(view);
    EXPECT_EQ(base, c.pArena);
    // The object takes 48 + 32768 + 65536 = 98352 bytes, and the bump adds 15 for its alignment of
    // 16.
    EXPECT_EQ(c.arenaTop, 98367);
    // class pointer, shape, densityScale, then the two arrays on 16-byte boundaries
    const auto* core = static_cast<const BlockViewCondensingCore*>(view);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(core->shape) - base, 16);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&core->densityScale) - base, 32);
    EXPECT_EQ(view->getBlockIds() - base, 48);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(view->getDensities()) - base, 48 + 32768);
    EXPECT_TRUE(view->isDirect());
    EXPECT_EQ(view->arenaSizeOf(), 98352);
    EXPECT_EQ(view->arenaAlignOf(), 16);
    // A cell at level L stands for 8^L source voxels, so a full cell holds 8 at level 1.
    EXPECT_EQ(view->getDensityScale(), 8);
    std::int32_t shape[4];
    view->getShape(shape);
    EXPECT_EQ(shape[0], 5);
    EXPECT_EQ(shape[1], 5);
    EXPECT_EQ(shape[2], 5);
    EXPECT_EQ(shape[3], 0);
    // Entry e has id e here, so the far corner reads 7, the last entry. Entry 0 is air, which is
    // why the near corner has density 0.
    EXPECT_EQ(view->getBlockIds()[cell(31, 31, 31)], 7);
    EXPECT_EQ(view->getDensities()[cell(31, 31, 31)], 8);
    EXPECT_EQ(view->getDensities()[cell(0, 0, 0)], 0);
    EXPECT_EQ(view->getDensity(20, 3, 3), 8); // entry 4: x upper
    destroyView(c, view);
    EXPECT_EQ(c.arenaTop, 0);
}

// At level 5 every core cell is one whole uniform sub-chunk: the walk's
// order over 32768 entries shows directly, and four nested scratch buffers
// come and go.
TEST_F(VoxelCondensingCore, AllUniformLevel5) {
    CoreRecord r(5, 32768);
    // Every fifth entry is air and the others get 1 ... 251, so no solid entry has id 0.
    // Neighbouring solid entries differ, which exposes a wrong order: entry 32 gives 224 % 251 + 1
    // = 225.
    auto idOf = [](int e) { return std::uint8_t(e % 5 == 0 ? 0 : (e * 7) % 251 + 1); };
    for (int e = 0; e < 32768; ++e) r.setUniform(e, idOf(e));
    ChunkMeshGenerationContext& c = contextAt(0);
    PBlockView* view = coreViewFactories[2](c, &r.record());
    // The top equals one core's bump, so the scratch used while building has been given back.
    EXPECT_EQ(c.arenaTop, 98367);
    EXPECT_EQ(view->getDensityScale(), 32768);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            for (int z = 0; z < 32; ++z) {
                // Entries run with z fastest and x slowest, whereas cells within an array run with
                // y fastest.
                const int e = (x * 32 + y) * 32 + z;
                ASSERT_EQ(view->getBlockId(x, y, z), idOf(e));
                // A full cell holds 8^5 = 32768, which still fits the unsigned 16-bit density.
                ASSERT_EQ(view->getDensity(x, y, z), idOf(e) ? 32768 : 0);
            }
    destroyView(c, view);
}

constexpr const char* kFileRe = "Population/VoxelCondensing:";
// The text goes into the regular expression unescaped, so it must not contain characters with a
// special meaning there. The number is the check's place in its source file and has to follow when
// that check moves.
std::string report(int line, const char* text) {
    return std::string(kFileRe) + std::to_string(line) + ": .*Assertion `" + text + "' failed";
}

TEST(VoxelCondensingDeathTest, KernelChecksReportTheirTextsAndLines) {
    Aligned<std::uint8_t> bytes{};
    Aligned<std::uint16_t> words{};
    const char* offsetText = "\"destBlockIndexOffset must be aligned to 16 bytes!\"";
    EXPECT_DEATH(fillOctant(bytes.data, nullptr, 0, 0), report(142, "pDst != nullptr"));
    EXPECT_DEATH(fillOctant(bytes.data, bytes.data, 8, 0), report(143, offsetText));
    EXPECT_DEATH(fillOctant(bytes.data, bytes.data + 1, 0, 0),
                 report(144, "\"Dest values must be aligned to 16 bytes!\""));
    // Several arguments are wrong at once to pin the order of the checks: the first one in the
    // kernel has to report.
    EXPECT_DEATH(condenseBlockIds(nullptr, nullptr, 1), report(169, "pSrc != nullptr"));
    EXPECT_DEATH(condenseBlockIds(bytes.data, nullptr, 1), report(170, "pDst != nullptr"));
    EXPECT_DEATH(condenseBlockIds(bytes.data, bytes.data, 8), report(171, offsetText));
    EXPECT_DEATH(condenseSolidCounts(SubChunkEntry{bytes.data + 1, 0, {}}, nullptr, 1), report(239, "pDst != nullptr"));
    EXPECT_DEATH(condenseSolidCounts(SubChunkEntry{bytes.data + 1, 0, {}}, words.data, 4), report(240, offsetText));
    // Offset 8 is 16 bytes into 16-bit cells and passes the offset check, so the misaligned source
    // is reported. Offset 4 above is only 8 bytes and fails earlier.
    EXPECT_DEATH(condenseSolidCounts(SubChunkEntry{bytes.data + 1, 0, {}}, words.data, 8),
                 report(241, "\"Source densities must be aligned to 16 bytes!\""));
    EXPECT_DEATH(condenseDensities(nullptr, nullptr, 1), report(293, "pSrc != nullptr"));
    EXPECT_DEATH(condenseDensities(words.data, nullptr, 1), report(294, "pDst != nullptr"));
    EXPECT_DEATH(condenseDensities(words.data, words.data, 4), report(295, offsetText));
}

TEST(VoxelCondensingDeathTest, WalkChecksUseTheInHouseCheck) {
    const char* brenlo = "Brenlo/BrenloGlobals:24: .*Brenlo assertion failed";
    ASSERT_TRUE(initMeshing());
    // Entries and callbacks are null, so the checks have to fire before the walk touches either.
    // At level 1 the valid entry indices are 0 ... 7.
    CondensingJob job{contextRegistry[0], 1, nullptr, 2048, nullptr, nullptr};
    Aligned<std::uint8_t> dst{};
    EXPECT_DEATH(condenseChild(job, 8, 1, dst.data, 0), brenlo); // entry index past 8^L
    EXPECT_DEATH(condenseChild(job, -1, 1, dst.data, 0), brenlo);
    job.lod = 0;
    EXPECT_DEATH(condenseOctants(job, 0, 0, dst.data), brenlo);
    // Scratch that does not fit the arena.
    job.lod = 2;
    // This asks for the whole 1 MiB arena, and the 15 bytes for alignment push it over the end.
    // Level 2 is needed because a child at level 1 is a leaf and takes no scratch.
    job.scratchUnits = (1 << 20) / 16;
    EXPECT_DEATH(condenseChild(job, 0, 1, dst.data, 0), brenlo);
    releaseMeshingContexts();
}

} // namespace

namespace {

// With the top at 1 modulo 16, a core followed by one air view leaves the
// tops exactly where destroying the core first would expect them; destroy
// must still refuse the core while the air view lives.
TEST(VoxelCondensingDeathTest, DestroyRefusesACoreBelowAnAirView) {
    ASSERT_TRUE(initMeshing());
    ChunkMeshGenerationContext& c = contextAt(1);
    CoreRecord r(1, 8);
    for (int e = 0; e < 8; ++e) r.setUniform(e, 1);
    PBlockView* air[15];
    // Fifteen bumps of 15 put the top at 225 = 14 * 16 + 1.
    for (auto& a : air) a = coreViewFactories[0](c, &r.record());
    ASSERT_EQ(c.arenaTop % 16, 1);
    PBlockView* core = coreViewFactories[2](c, &r.record());
    PBlockView* top = coreViewFactories[0](c, &r.record());
    // The core lies at 240 and the top is 225 + 98367 + 15 = 98607. Taking the core's bump off
    // that gives 240, the core's own address, so comparing addresses alone would accept this call.
    EXPECT_DEATH(destroyView(c, core), "Brenlo/BrenloGlobals:24: .*Brenlo assertion failed");
    destroyView(c, top);
    destroyView(c, core);
    for (int i = 14; i >= 0; --i) destroyView(c, air[i]);
    EXPECT_EQ(c.arenaTop, 0);
    releaseMeshingContexts();
}

} // namespace

namespace {

// What the walk's leaves and reductions see: the deepest arena top and the
// scratch addresses.
std::int32_t deepestTop;
// The callbacks receive no user data, so they report through these globals, which the test resets
// before each walk.
int leaves;
bool scratchAligned;
ChunkMeshGenerationContext* walkContext;

void recordLeaf(const SubChunkEntry&, void*, std::int32_t) {
    // A leaf runs while the scratch buffers of the levels above it are still held, so the top is
    // at its highest here.
    deepestTop = std::max(deepestTop, walkContext->arenaTop);
    ++leaves;
}
void recordReduce(const void* scratch, void*, std::int32_t) {
    scratchAligned &= (reinterpret_cast<std::uintptr_t>(scratch) & 15) == 0;
}

// A walk at level L holds L - 1 nested scratch buffers of scratchUnits * 16
// bytes, each bumping the top by its size + 15, and gives them all back.
TEST_F(VoxelCondensingCore, ScratchNestsLMinusOneBuffersDeep) {
    ChunkMeshGenerationContext& c = contextAt(2);
    walkContext = &c;
    alignas(16) static std::uint16_t destination[32768];
    // 8^4 = 4096 entries are enough for the deepest level tried.
    static const SubChunkEntry entries[4096] = {};
    for (int units : {2048, 4096})
        for (int lod = 1; lod <= 4; ++lod) {
            arenaBump(c, 5, 1); // an odd start, so that the scratch has to round up
            deepestTop = c.arenaTop;
            leaves = 0;
            scratchAligned = true;
            CondensingJob job{&c, lod, entries, units, recordLeaf, recordReduce};
            condenseOctants(job, 0, 0, destination);
            // With 4096 units and L = 4 this is 5 + 3 * 65551 = 196658; at L = 1 no scratch is
            // taken and the top stays at 5.
            EXPECT_EQ(deepestTop, 5 + (lod - 1) * (units * 16 + 15)) << "units " << units << " L " << lod;
            EXPECT_EQ(leaves, 1 << (3 * lod));
            EXPECT_TRUE(scratchAligned);
            EXPECT_EQ(c.arenaTop, 5);
            arenaRelease(c, 5, 1);
        }
}

// A core at level L needs exactly its own bump and L - 1 density-pass
// buffers of 65551 bytes: with that much room left it builds, with a byte
// less the arena check ends the process.
TEST(VoxelCondensingDeathTest, CoreNeedsItsBumpPlusLMinusOneDensityBuffers) {
    ASSERT_TRUE(initMeshing());
    ChunkMeshGenerationContext& c = contextAt(4);
    CoreRecord r(3, 512);
    for (int e = 0; e < 512; ++e) r.setUniform(e, std::uint8_t(e % 3));
    const std::int32_t needed = 98367 + 2 * 65551;
    // Alignment 1 adds no padding, so exactly needed = 229469 bytes remain.
    arenaBump(c, c.arenaSize - needed, 1);
    PBlockView* core = coreViewFactories[2](c, &r.record());
    EXPECT_EQ(c.arenaTop, c.arenaSize - 2 * 65551);
    EXPECT_EQ(core->getDensity(31, 31, 31), 512); // entry 511, id 1
    EXPECT_EQ(core->getDensity(0, 0, 0), 0);      // entry 0, air
    destroyView(c, core);
    // One byte less still holds the core itself, but no longer the second of the nested density
    // buffers.
    arenaBump(c, 1, 1);
    EXPECT_DEATH(coreViewFactories[2](c, &r.record()), "Brenlo/BrenloGlobals:24: .*Brenlo assertion failed");
    releaseMeshingContexts();
}

} // namespace
