// Box and cylinder writers in a 64^3 grid, next to fillAll over the same grid
// (the store floor). Build with scripts/build.sh, then run
//   build/bench/bench_shapewriters --benchmark_min_time=0.5
// on an otherwise idle core; items_per_second is cells per second: the cells
// of the writer's scanned ranges for the shapes, every cell for fillAll.
#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "Population/VoxelShapeOperations.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Ostrem;

constexpr int kSize = 64;
constexpr std::int64_t kCells = std::int64_t(kSize) * kSize * kSize;

struct BenchGrid {
    std::vector<std::int16_t> densities = std::vector<std::int16_t>(kCells), nx = densities, ny = densities,
                              nz = densities;
    std::vector<std::uint8_t> ids = std::vector<std::uint8_t>(kCells);
    std::vector<std::uint32_t> colors = std::vector<std::uint32_t>(kCells);
    DensityGrid grid{densities.data(), nx.data(), ny.data(), nz.data(), ids.data(), colors.data(),
                     kSize, kSize, kSize, kSize, kSize, kSize, kSize};
};

void BM_FillAll(benchmark::State& state) {
    BenchGrid g;
    for (auto _ : state) {
        fillAll(g.grid, 32767, 0.0f, 1.0f, 0.0f, 3, 0x12345678u);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FillAll);

// Cells of the writer's ranges along one axis: floor(lower) ... floor(upper) + 1.
std::int64_t span(float lower, float upper) { return std::int64_t(std::floor(upper)) + 2 - std::int64_t(std::floor(lower)); }

// A box of edge size centred in the grid at a fractional offset; adding and
// removing alternate so that every call writes every scanned cell.
void BM_WriteBox(benchmark::State& state) {
    BenchGrid g;
    const float half = float(state.range(0)) * 0.5f, c = 31.3f;
    bool add = true;
    for (auto _ : state) {
        writeBox(g.grid, c - half, c + half, c - half, c + half, c - half, c + half, add ? 5 : 0, 0xFF00FF00u);
        add = !add;
        benchmark::ClobberMemory();
    }
    const std::int64_t n = span(c - half, c + half);
    state.SetItemsProcessed(state.iterations() * n * n * n);
}
BENCHMARK(BM_WriteBox)->Arg(4)->Arg(8)->Arg(16);

// A cylinder of diameter and height size; cells counted as the scanned columns
// (x within the reach, z within the chord) times the y range.
void BM_WriteCylinder(benchmark::State& state) {
    BenchGrid g;
    const float radius = float(state.range(0)) * 0.5f, c = 31.3f;
    bool add = true;
    for (auto _ : state) {
        writeCylinder(g.grid, c, c, c, radius, radius, 1.0f, add ? 5 : 0, 0xFF00FF00u);
        add = !add;
        benchmark::ClobberMemory();
    }
    const float reach = radius + 1.4142135f;
    std::int64_t columns = 0;
    for (int x = int(std::ceil(c - reach)); x < int(std::floor(c + reach)) + 2; ++x) {
        const float hz = std::sqrt(reach * reach - (x - c) * (x - c));
        if (hz == hz)
            columns += span(c - hz, c + hz);
    }
    state.SetItemsProcessed(state.iterations() * columns * span(c - radius, c + radius));
}
BENCHMARK(BM_WriteCylinder)->Arg(4)->Arg(8)->Arg(16);

} // namespace
