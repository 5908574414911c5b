// fillSurface3d on a 64 x 32 x 32 grid (width 64, height 32, depth 32), four
// octaves: cells per second with the analytic normals limited to a band of
// 2 cells around the surface, against an unbounded band (every cell).
// Build with scripts/build.sh, then run
//   build/bench/bench_surfacefill3d --benchmark_min_time=0.5
// on an otherwise idle core; items_per_second is cells per second.
#include "DensityGrid.h"
#include "Population/GridFills.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

constexpr int kWidth = 64, kHeight = 32, kDepth = 32;
constexpr std::int64_t kCells = std::int64_t(kWidth) * kHeight * kDepth;

void BM_FillSurface3d(benchmark::State& state) {
    std::vector<std::int16_t> densities(kCells), nx(kCells), ny(kCells), nz(kCells);
    std::vector<std::uint8_t> ids(kCells);
    std::vector<std::uint32_t> colors(kCells);
    const DensityGrid grid{densities.data(), nx.data(), ny.data(), nz.data(), ids.data(), colors.data(), kWidth,
                           kHeight,          kDepth,    kHeight,   kHeight,   kHeight,    kHeight};
    std::vector<float> volume(kCells);
    std::vector<std::uint8_t> perm(512);
    std::iota(perm.begin(), perm.begin() + 256, 0);
    std::mt19937 rng(1);
    std::shuffle(perm.begin(), perm.begin() + 256, rng);
    for (int i = 256; i < 512; ++i) perm[i] = std::uint8_t(rng() % 12);
    const SurfaceNoise noise{4,    2.0f,      0.5f,      0.37f,     perm.data(), 10.25, 0.0,
                             -3.5, 1.0f / 32, 1.0f / 24, 1.0f / 32, 16.0f,       12.0f};
    const float band = state.range(0) ? float(state.range(0)) : std::numeric_limits<float>::infinity();
    const LayeredMaterials materials{1, 2, 0, 0xFF0000FFu, 0xFF00FF00u, 0u};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillSurface3d(volume.data(), noise, grid, band, materials));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
// Argument: band in cells, 0 for unbounded.
BENCHMARK(BM_FillSurface3d)->Arg(2)->Arg(0);

} // namespace
