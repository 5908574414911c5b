// Grid fills on a 64 x 32 x 32 grid (width 64, height 32, depth 32): cells per
// second for each fill. Build with scripts/build.sh, then run
//   build/bench/bench_gridfills --benchmark_min_time=0.5
// on an otherwise idle core; items_per_second is cells per second.
#include "DensityGrid.h"
#include "Population/GridFills.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Ostrem;

constexpr int kWidth = 64, kHeight = 32, kDepth = 32;
// 64 * 32 * 32 = 65536 cells, the item count of one fill call.
constexpr std::int64_t kCells = std::int64_t(kWidth) * kHeight * kDepth;
const LayeredMaterials kMaterials{1, 2, 0, 0xFF0000FFu, 0xFF00FF00u, 0u};

// Member order matters here: members are initialised in declaration order, so grid must stay after
// the vectors whose pointers it takes. nx, ny and nz start as copies of densities, each with its
// own storage. Copying a BenchGrid would leave the copy's grid pointing into the source.
struct BenchGrid {
    std::vector<std::int16_t> densities = std::vector<std::int16_t>(kCells), nx = densities, ny = densities,
                              nz = densities;
    std::vector<std::uint8_t> ids = std::vector<std::uint8_t>(kCells);
    std::vector<std::uint32_t> colors = std::vector<std::uint32_t>(kCells);
    DensityGrid grid{densities.data(), nx.data(), ny.data(), nz.data(), ids.data(), colors.data(), kWidth,
                     kHeight,          kDepth,    kHeight,   kHeight,   kHeight,    kHeight};
};

void BM_FillAll(benchmark::State& state) {
    BenchGrid g;
    for (auto _ : state) {
        fillAll(g.grid, 32767, 0.0f, 1.0f, 0.0f, 3, 0x12345678u);
        // Makes the compiler treat the written arrays as observed, so the fill's stores cannot be
        // dropped as dead.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FillAll);

// Rolling terrain, surface around mid-height, slopes up to about 1.
struct HeightMapData {
    // The same samples in two layouts, interleaved triples and separate arrays, so that the two
    // height-map benchmarks differ in layout and not in terrain.
    std::vector<float> aos, heights, slopesX, slopesZ;
    HeightMapData() {
        // z runs fastest: column (x, z) is sample x * 32 + z, and its triple starts at three times
        // that. Column (2, 5) is sample 69, at aos[207].
        for (int x = 0; x < kWidth; ++x)
            for (int z = 0; z < kDepth; ++z) {
                // Heights stay between 10 and 22, so the surface lies within the 32 cells of every
                // column.
                const float h = 16.0f + 6.0f * std::sin(0.2f * x) * std::cos(0.15f * z);
                // The slopes are the exact derivatives of h: 6 * 0.2 = 1.2 along x, and 6 * 0.15 =
                // 0.9 along z, negative because the cosine is differentiated.
                const float sx = 1.2f * std::cos(0.2f * x) * std::cos(0.15f * z);
                const float sz = -0.9f * std::sin(0.2f * x) * std::sin(0.15f * z);
                aos.insert(aos.end(), {h, sx, sz});
                heights.push_back(h);
                slopesX.push_back(sx);
                slopesZ.push_back(sz);
            }
    }
};

void BM_FillFromHeightMapAos(benchmark::State& state) {
    BenchGrid g;
    HeightMapData m;
    for (auto _ : state) {
        // The returned value is kept alive here, and the grid's arrays by the clobber that
        // follows.
        benchmark::DoNotOptimize(
            fillFromHeightMapAos(g.grid, m.aos.data(), nullptr, nullptr, 0.0f, 1.0f, 3.0f, kMaterials));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FillFromHeightMapAos);

void BM_FillFromHeightMapSoa(benchmark::State& state) {
    BenchGrid g;
    HeightMapData m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillFromHeightMapSoa(g.grid, m.heights.data(), m.slopesX.data(), m.slopesZ.data(),
                                                      nullptr, nullptr, 0.0f, 1.0f, 3.0f, kMaterials));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FillFromHeightMapSoa);

// Tri-map with gentle distortions; band from the argument (cells).
void BM_FillTriMapDistortedPlane(benchmark::State& state) {
    BenchGrid g;
    // One map per pair of axes, each with two derivative arrays of the same size: a has 32 * 32 =
    // 1024 elements, b and c have 64 * 32 = 2048 each.
    std::vector<float> a(kDepth * kHeight), aDz(a.size()), aDy(a.size());
    std::vector<float> b(kWidth * kDepth), bDx(b.size()), bDz(b.size());
    std::vector<float> c(kWidth * kHeight), cDx(c.size()), cDy(c.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = 0.3f * std::sin(0.1f * i);
        aDz[i] = 0.01f * std::cos(0.1f * i);
        // 0.3 * 0.1 = 0.03, the rate of change of a from one index to the next.
        aDy[i] = 0.03f * std::cos(0.1f * i);
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Stays between 0.3 and 0.7.
        b[i] = 0.5f + 0.2f * std::cos(0.07f * i);
        bDx[i] = 0.02f * std::sin(0.07f * i);
        bDz[i] = -0.014f * std::sin(0.07f * i);
    }
    for (std::size_t i = 0; i < c.size(); ++i) {
        c[i] = 0.4f * std::sin(0.05f * i);
        cDx[i] = 0.02f * std::cos(0.05f * i);
        cDy[i] = 0.02f * std::cos(0.05f * i);
    }
    // Holds only pointers, so the nine vectors must outlive the loop and keep their size.
    const TriMap maps{a.data(),   aDz.data(), aDy.data(), b.data(),  bDx.data(),
                      bDz.data(), c.data(),   cDx.data(), cDy.data()};
    const float band = float(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillTriMapDistortedPlane(g.grid, maps, 16.0f, band, kMaterials));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
// The band of 2 is narrow against the grid, while 1000 exceeds its longest side of 64 cells.
BENCHMARK(BM_FillTriMapDistortedPlane)->Arg(2)->Arg(1000);

} // namespace
