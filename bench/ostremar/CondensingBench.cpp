// Voxel condensing and synthesis: blocks condensed per second by the full
// core factory at L = 1..4 for all-array and all-uniform records, and output
// cells per second of the padded synthesis at 32^3 and 64^3.
// Run: build/bench/bench_condensing [--benchmark_filter=...]; items per second
// is blocks (condensing) or output cells (synthesis) per second.
#include "Population/VoxelCondensing.h"
#include "Population/ViewFactories.h"
#include "Population/VoxelSynthesisCache.h"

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

void BM_CondenseCore(benchmark::State& state) {
    const int lod = int(state.range(0));
    const bool arrays = state.range(1) != 0;
    alignas(16) static std::uint8_t blocks[32768];
    std::mt19937 rng(5);
    for (auto& b : blocks) b = rng() % 2 ? std::uint8_t(rng()) : 0;
    const std::size_t entries = std::size_t(1) << (3 * lod);
    std::vector<std::uint64_t> record(1 + 2 * entries);
    record[0] = std::uint64_t(lod) << 50;
    for (std::size_t e = 0; e < entries; ++e) {
        const std::uint8_t* p = arrays ? blocks : nullptr;
        std::memcpy(&record[1 + 2 * e], &p, 8);
        record[2 + 2 * e] = arrays ? 0 : 3;
    }
    ChunkMeshGenerationContext& context = firstContext();
    const auto& chunk = *reinterpret_cast<const PMegaChunk*>(record.data());
    for (auto _ : state) {
        PBlockView* view = createCondensingCore(context, chunk);
        // A copy goes to DoNotOptimize: with GCC under AddressSanitizer its
        // "+m,r" operand can leave the variable itself reading back null.
        PBlockView* kept = view;
        benchmark::DoNotOptimize(kept);
        destroyView(context, view);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(entries) * 32768);
}
BENCHMARK(BM_CondenseCore)->ArgsProduct({{1, 2, 3, 4}, {1, 0}})->ArgNames({"L", "arrays"});

void BM_Synthesis(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::size_t padded = std::size_t(n + 2) * (n + 2) * (n + 2);
    std::vector<std::uint8_t> ids(padded);
    std::mt19937 rng(6);
    // a rough surface: solid below a wavy height, so that both rules do work
    for (int x = 0; x < n + 2; ++x)
        for (int z = 0; z < n + 2; ++z)
            for (int y = 0; y < n + 2; ++y)
                ids[(std::size_t(x) * (n + 2) + z) * (n + 2) + y] = y < n / 2 + int(rng() % 4) ? 1 + rng() % 5 : 0;
    std::vector<std::uint16_t> scratch(padded);
    std::vector<std::uint8_t> blocks(std::size_t(n) * n * n);
    std::vector<std::int16_t> densities(blocks.size());
    for (auto _ : state) {
        computeBlockIdsAndDensitiesFromPadded(n, n, n, 32767, ids.data(), scratch.data(), blocks.data(),
                                              densities.data());
        benchmark::DoNotOptimize(densities.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(blocks.size()));
}
BENCHMARK(BM_Synthesis)->Arg(32)->Arg(64);

} // namespace
