// Block views: writeToGrid cells per second (level-0 core, coarse faces at
// L = 2 and 4) and the cost of a create/destroy pair in a meshing context.
// Run: build/bench/bench_block_views [--benchmark_filter=...]; the items per
// second column is cells (or create/destroy pairs) per second.
#include "Population/MeshingContexts.h"
#include "Population/ViewFactories.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

struct Contexts {
    Contexts() { initMeshing(); }
    ~Contexts() { releaseMeshingContexts(); }
};

// Made on first use: a global would be built before the library's own tables
// (the order of initialisation across files is unspecified).
ChunkMeshGenerationContext& firstContext() {
    static Contexts contexts;
    return contextAt(0);
}

std::vector<std::uint8_t>& randomBlocks() {
    static std::vector<std::uint8_t> blocks = [] {
        std::vector<std::uint8_t> b(32768 + 16);
        std::mt19937 rng(3);
        for (auto& v : b) v = rng() % 2 ? std::uint8_t(rng() % 8) : 0;
        return b;
    }();
    return blocks;
}

// Terrain-like: stone below a wavy height, a few ores, air above.
std::vector<std::uint8_t>& terrainBlocks() {
    static std::vector<std::uint8_t> blocks = [] {
        std::vector<std::uint8_t> b(32768 + 16);
        std::mt19937 rng(4);
        for (int x = 0; x < 32; ++x)
            for (int z = 0; z < 32; ++z)
                for (int y = 0; y < 32; ++y) b[(x * 32 + z) * 32 + y] = y < 12 + (x + z) % 9 ? (rng() % 50 ? 1 : 7) : 0;
        return b;
    }();
    return blocks;
}

const std::uint8_t* aligned(std::vector<std::uint8_t>& v) {
    auto p = reinterpret_cast<std::uintptr_t>(v.data());
    return reinterpret_cast<const std::uint8_t*>((p + 15) & ~std::uintptr_t(15));
}

const std::uint8_t* alignedBlocks() { return aligned(randomBlocks()); }

// A record of the given header words and entries, all entries over one array.
std::vector<std::uint64_t> record(std::uint64_t header, std::int64_t second, int entries, const std::uint8_t* blocks) {
    std::vector<std::uint64_t> r(2 + 2 * std::size_t(entries));
    r[0] = header;
    r[1] = std::uint64_t(second);
    for (int e = 0; e < entries; ++e) std::memcpy(&r[2 + 2 * e], &blocks, 8);
    return r;
}

void sample(benchmark::State& state, const PBlockView& view, int w, int h, int d) {
    std::vector<std::int16_t> densities(std::size_t(w) * h * d);
    std::vector<std::uint8_t> ids(densities.size());
    DensityGrid grid{densities.data(), nullptr, nullptr, nullptr, ids.data(), nullptr, w, h, d, h, h, h, h};
    for (auto _ : state) {
        writeToGrid(view, grid);
        benchmark::DoNotOptimize(densities.data());
    }
    state.SetItemsProcessed(state.iterations() * w * h * d);
}

void BM_WriteCoreLod0(benchmark::State& state) {
    const std::uint8_t* blocks = alignedBlocks();
    std::uint64_t r[3] = {0, 0, 0};
    std::memcpy(&r[1], &blocks, 8);
    BlockViewCoreLod0 view(*reinterpret_cast<const PMegaChunk*>(r));
    sample(state, view, 32, 32, 32);
}
BENCHMARK(BM_WriteCoreLod0);

void BM_WriteCoarseFace(benchmark::State& state) {
    const int lod = int(state.range(0)), n = 1 << lod;
    // A face across y: 32 x 2 x 32 cells.
    auto r = record(std::uint64_t(lod) << 50, 4, 2 * n * n, alignedBlocks());
    BlockViewFace view(blockProviderBlockArray, *reinterpret_cast<const PMegaChunkFace*>(r.data()));
    sample(state, view, 32, 2, 32);
}
BENCHMARK(BM_WriteCoarseFace)->Arg(2)->Arg(4);

// The same over terrain-like blocks (solid columns with a surface).
void BM_WriteCoarseFaceTerrain(benchmark::State& state) {
    const int lod = int(state.range(0)), n = 1 << lod;
    auto r = record(std::uint64_t(lod) << 50, 4, 2 * n * n, aligned(terrainBlocks()));
    BlockViewFace view(blockProviderBlockArray, *reinterpret_cast<const PMegaChunkFace*>(r.data()));
    sample(state, view, 32, 2, 32);
}
BENCHMARK(BM_WriteCoarseFaceTerrain)->Arg(2)->Arg(4);

void BM_CreateDestroyPair(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::uint64_t r[8] = {std::uint64_t(2) << 50, 3};
    const auto* face = reinterpret_cast<const PMegaChunkFace*>(r);
    ChunkMeshGenerationContext& context = firstContext();
    for (auto _ : state) {
        PBlockView* view = createView(faceViewFactories, 0, face, kind);
        // A copy goes to DoNotOptimize: with GCC under AddressSanitizer its
        // "+m,r" operand can leave the variable itself reading back null.
        PBlockView* kept = view;
        benchmark::DoNotOptimize(kept);
        destroyView(context, view);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateDestroyPair)->Arg(0)->Arg(1)->Arg(2);

} // namespace
