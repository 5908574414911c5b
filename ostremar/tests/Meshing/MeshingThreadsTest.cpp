// Sixteen threads mesh sixteen chunks at once, each in its own meshing
// context: condensing view, grid, surface nets, dual contouring (coloured)
// and marching cubes. Every
// result must match the same chunk meshed alone. Run under ThreadSanitizer
// this also shows that the contexts and the kernels share no unsynchronised
// state.
#include "Meshing/MarchingCubes.h"
#include "Meshing/SurfaceNets.h"
#include "Population/MeshingContexts.h"
#include "Population/ViewFactories.h"
#include "Population/VoxelCondensing.h"

#include "TestGrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Ostrem;

// One id per voxel of a 32 x 32 x 32 sub-chunk, 32 * 32 * 32 = 32768 bytes.
struct alignas(16) SubChunkIds {
    std::uint8_t ids[32768];
};

// A level-1 core of eight sub-chunks: some uniform, the rest a rough sphere of
// a few block ids that differs per chunk.
struct Chunk {
    // words holds raw addresses into this buffer. Moving a Chunk hands the buffer over and keeps
    // them valid, which the growing vector in the test relies on; a copied Chunk would still refer
    // to the arrays of its source.
    std::vector<SubChunkIds> arrays = std::vector<SubChunkIds>(8);
    // One leading word and two for each of the eight entries: entry e uses words 1 + 2e and 2 +
    // 2e, so entry 7 ends at word 16.
    std::uint64_t words[17] = {};

    // The seed fixes everything, so a chunk can be rebuilt identically. The centre lies between 28
    // and 36 on each axis and the radius between 14 and 25, which keeps the sphere inside the
    // 64-voxel cube (3 to 61 at the extremes).
    explicit Chunk(unsigned seed) {
        std::mt19937 rng(seed);
        words[0] = std::uint64_t(1) << 50;
        const float cx = 32 + float(rng() % 9) - 4, cy = 32 + float(rng() % 9) - 4, cz = 32 + float(rng() % 9) - 4;
        const float radius = 14 + float(rng() % 12);
        for (int e = 0; e < 8; ++e) {
            if (e == 7 && seed % 2) { // a uniform entry on every other chunk
                // A uniform entry has no array: its address word is 0 and the second word holds 3.
                // Entries with an array have 0 there.
                words[1 + 2 * e] = 0;
                words[2 + 2 * e] = 3;
                continue;
            }
            // Each entry takes its piece of the sphere by the bits of its number;
            // where the walk places it does not matter here.
            const int ox = (e >> 2 & 1) * 32, oy = (e >> 1 & 1) * 32, oz = (e & 1) * 32;
            for (int x = 0; x < 32; ++x)
                for (int z = 0; z < 32; ++z)
                    for (int y = 0; y < 32; ++y) {
                        const float dx = float(ox + x) - cx, dy = float(oy + y) - cy, dz = float(oz + z) - cz;
                        // About one voxel in 97 outside the sphere is made solid as well. The
                        // generator is drawn on for outside voxels alone, as || stops early for
                        // the others.
                        const bool solid = dx * dx + dy * dy + dz * dz < radius * radius || rng() % 97 == 0;
                        // y runs fastest, then z, then x. Solid ids are 1 to 3: x = 1, y = 4 gives
                        // 1 + 5 % 3 = 3.
                        arrays[e].ids[(x * 32 + z) * 32 + y] = solid ? std::uint8_t(1 + (x + y) % 3) : 0;
                    }
            const std::uint8_t* p = arrays[e].ids;
            std::memcpy(&words[1 + 2 * e], &p, 8);
            words[2 + 2 * e] = 0;
        }
    }
    // The record is a view of words and owns nothing, so the Chunk must outlive whatever reads it.
    const PMegaChunk* record() const { return reinterpret_cast<const PMegaChunk*>(words); }
};

struct Meshes {
    std::vector<MeshVertex> netVertices, dualVertices, cubeVertices;
    std::vector<std::int16_t> indices, dualIndices;
    std::int32_t netVertexCount = 0, dualVertexCount = 0, triangles = 0;
    // Zeroed so that all 64 bytes can be compared, including those an extraction does not write.
    unsigned char netResult[64] = {}, dualResult[64] = {}, cubeResult[64] = {};
};

// Builds the view in the given context, copies it into a local grid and meshes that grid three
// times. The density scale is read before the view is destroyed, and the grid no longer needs the
// view afterwards.
Meshes meshChunk(const Chunk& chunk, int contextIndex) {
    Meshes m;
    test::TestGrid g(32, 32, 32);
    PBlockView* view = createView(coreViewFactories, contextIndex, chunk.record(), 2);
    const std::uint32_t scale = std::uint32_t(view->getDensityScale());
    writeToGrid(*view, g.view());
    destroyView(contextAt(contextIndex), view);

    const std::size_t cells = 31 * 31 * 31;
    // One entry per cell of a 31 x 31 slice. Both slices serve surface nets first and dual
    // contouring next, which therefore starts on leftover vertex numbers.
    std::vector<CellEdgeVertices> a(31 * 31), b(31 * 31);
    m.netVertices.resize(8 * cells);
    m.indices.resize(18 * cells);
    m.netVertexCount = createSurfaceNetsMesh(g.view(), scale, 1, 2, 0, 0, 0, a.data(), b.data(), m.netVertices.data(),
                                             m.indices.data(), m.netResult);
    m.netVertices.resize(std::size_t(m.netVertexCount));
    std::int32_t indexCount;
    // The index count is the 32-bit value at byte 4 of the result. It is copied out because a byte
    // array promises no alignment for an int32.
    std::memcpy(&indexCount, m.netResult + 4, 4);
    m.indices.resize(std::size_t(indexCount));

    m.dualVertices.resize(8 * cells);
    m.dualIndices.resize(18 * cells);
    m.dualVertexCount = createDualContouringMesh(g.view(true), scale, 1, 2, 0, 0, 0, 4, 0.5f, 0, 0.5f, a.data(),
                                                 b.data(), m.dualVertices.data(), m.dualIndices.data(), m.dualResult);
    m.dualVertices.resize(std::size_t(m.dualVertexCount));
    std::memcpy(&indexCount, m.dualResult + 4, 4);
    m.dualIndices.resize(std::size_t(indexCount));

    m.cubeVertices.resize(15 * cells);
    m.triangles = createMarchingCubesMesh(g.view(), scale, 1, 2, 0, 0, 0, m.cubeVertices.data(), m.cubeResult);
    m.cubeVertices.resize(3 * std::size_t(m.triangles));
    return m;
}

bool sameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

class MeshingThreads : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no thread runs on contexts that
    // were not set up.
    void SetUp() override { ASSERT_TRUE(initMeshing()); }
    void TearDown() override { releaseMeshingContexts(); }
};

TEST_F(MeshingThreads, SixteenContextsMatchOneThread) {
    std::vector<Chunk> chunks;
    for (unsigned i = 0; i < kContextSlots; ++i) chunks.emplace_back(1000 + i);

    std::vector<Meshes> alone;
    // The comparison meshes all come from context 0, one after another, so they also depend on a
    // context being reusable after destroyView.
    for (int i = 0; i < kContextSlots; ++i) alone.push_back(meshChunk(chunks[i], 0));

    // Sized before the threads start: each writes its own element and the vector never reallocates
    // under them.
    std::vector<Meshes> together(kContextSlots);
    std::vector<std::thread> threads;
    // i is captured by value because the loop goes on changing it while threads start. The chunks
    // are shared but are just read.
    for (int i = 0; i < kContextSlots; ++i) threads.emplace_back([&, i] { together[i] = meshChunk(chunks[i], i); });
    for (std::thread& t : threads) t.join();

    for (int i = 0; i < kContextSlots; ++i) {
        const Meshes &x = alone[i], &y = together[i];
        // Two empty meshes would compare equal, so each extraction has to produce something first.
        ASSERT_GT(x.netVertexCount, 0) << "chunk " << i;
        ASSERT_GT(x.dualVertexCount, 0) << "chunk " << i;
        ASSERT_GT(x.triangles, 0) << "chunk " << i;
        // Sizes are asserted before the bytes, since the byte compares below take their length
        // from x alone.
        ASSERT_EQ(x.netVertexCount, y.netVertexCount) << "chunk " << i;
        ASSERT_EQ(x.dualVertexCount, y.dualVertexCount) << "chunk " << i;
        ASSERT_EQ(x.dualIndices.size(), y.dualIndices.size()) << "chunk " << i;
        ASSERT_EQ(x.triangles, y.triangles) << "chunk " << i;
        ASSERT_EQ(x.indices.size(), y.indices.size()) << "chunk " << i;
        EXPECT_TRUE(sameBytes(x.netVertices.data(), y.netVertices.data(), x.netVertices.size() * sizeof(MeshVertex)))
            << "surface nets vertices of chunk " << i;
        EXPECT_TRUE(sameBytes(x.indices.data(), y.indices.data(), x.indices.size() * 2)) << "indices of chunk " << i;
        EXPECT_TRUE(sameBytes(x.netResult, y.netResult, 64)) << "surface nets result of chunk " << i;
        EXPECT_TRUE(sameBytes(x.dualVertices.data(), y.dualVertices.data(), x.dualVertices.size() * sizeof(MeshVertex)))
            << "dual contouring vertices of chunk " << i;
        EXPECT_TRUE(sameBytes(x.dualIndices.data(), y.dualIndices.data(), x.dualIndices.size() * 2))
            << "dual contouring indices of chunk " << i;
        EXPECT_TRUE(sameBytes(x.dualResult, y.dualResult, 64)) << "dual contouring result of chunk " << i;
        EXPECT_TRUE(sameBytes(x.cubeVertices.data(), y.cubeVertices.data(), x.cubeVertices.size() * sizeof(MeshVertex)))
            << "marching cubes vertices of chunk " << i;
        EXPECT_TRUE(sameBytes(x.cubeResult, y.cubeResult, 64)) << "marching cubes result of chunk " << i;
    }
    // Every context must have given back its arena memory through destroyView. This has to run
    // before TearDown releases the contexts.
    for (int i = 0; i < kContextSlots; ++i) EXPECT_EQ(contextAt(i).arenaTop, 0);
}

} // namespace
