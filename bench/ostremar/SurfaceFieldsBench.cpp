// Surface indices and surface fields on a 64 x 32 x 32 grid (width 64,
// height 32, depth 32). Build with scripts/build.sh, then run
//   build/bench/bench_surfacefields --benchmark_min_time=0.5
// on an otherwise idle core.
// - gather: cells per second, next to fillAll over the same grid;
// - surface noise: list indices per second over a gathered list, against the
//   same list shuffled (every index then refetches its corners);
// - centre of mass and the plane fill: bytes per second (densities read,
//   floats written), next to a 4-lane triad a = b + s * c over as many bytes.
#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "Population/SurfaceFields.h"
#include "Population/SurfaceIndices.h"
#include "noise/PerlinNoise.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

constexpr int kWidth = 64, kHeight = 32, kDepth = 32;
constexpr std::int64_t kCells = std::int64_t(kWidth) * kHeight * kDepth;

struct BenchGrid {
    std::vector<std::int16_t> densities = std::vector<std::int16_t>(kCells), nx = densities, ny = densities,
                              nz = densities;
    std::vector<std::uint8_t> ids = std::vector<std::uint8_t>(kCells);
    std::vector<std::uint32_t> colors = std::vector<std::uint32_t>(kCells);
    DensityGrid grid{densities.data(), nx.data(), ny.data(), nz.data(), ids.data(), colors.data(), kWidth,
                     kHeight,          kDepth,    kHeight,   kHeight,   kHeight,    kHeight};
};

// Rolling terrain around mid-height, in the grid's cell order: positive below.
std::vector<float> terrainField() {
    std::vector<float> v(kCells);
    for (int x = 0; x < kWidth; ++x)
        for (int z = 0; z < kDepth; ++z)
            for (int y = 0; y < kHeight; ++y)
                v[std::size_t(cellIndex(x, y, z, kDepth, kHeight))] =
                    16.0f + 6.0f * std::sin(0.2f * x) * std::cos(0.15f * z) - float(y);
    return v;
}

std::vector<std::uint8_t> permutationTable() {
    std::vector<std::uint8_t> t(kPermutationTableBytes);
    std::iota(t.begin(), t.begin() + 256, 0);
    std::mt19937 rng(5);
    std::shuffle(t.begin(), t.begin() + 256, rng);
    for (int i = 256; i < kPermutationTableBytes; ++i) t[i] = std::uint8_t(rng() % 12);
    return t;
}

void BM_FillAll(benchmark::State& state) {
    BenchGrid g;
    for (auto _ : state) {
        fillAll(g.grid, 32767, 0.0f, 1.0f, 0.0f, 3, 0x12345678u);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FillAll);

void BM_GatherSurfaceIndices(benchmark::State& state) {
    BenchGrid g;
    const std::vector<float> field = terrainField();
    std::vector<SurfaceIndex> list(kCells);
    int count = 0;
    for (auto _ : state) {
        count = gatherSurfaceIndices(g.grid, field.data(), kHeight, 1.0f, list.data(), int(kCells));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
    state.counters["indices"] = double(count);
}
BENCHMARK(BM_GatherSurfaceIndices);

// shuffled: the gathered list in random order.
template <bool Perlin> void BM_SurfaceNoise(benchmark::State& state) {
    BenchGrid g;
    const std::vector<float> field = terrainField();
    std::vector<SurfaceIndex> list(kCells);
    const int count = gatherSurfaceIndices(g.grid, field.data(), kHeight, 1.0f, list.data(), int(kCells));
    list.resize(std::size_t(count));
    if (state.range(0) != 0) std::shuffle(list.begin(), list.end(), std::mt19937(9));
    const std::vector<std::uint8_t> perm = permutationTable();
    std::vector<float> values(list.size()), dx(list.size()), dy(list.size()), dz(list.size());
    const SurfaceFieldOutput out{values.data(), dx.data(), dy.data(), dz.data()};
    // About 20 cells per lattice cell along each axis.
    const SurfaceNoiseFrame frame{0.3, 0.1, 0.7, 0.05, 0.05, 0.05, 0.0, 4.0};
    for (auto _ : state) {
        if constexpr (Perlin)
            surfacePerlinNoise(list.data(), out, count, false, perm.data(), frame);
        else
            surfaceSimpleNoise(list.data(), out, count, false, perm.data(), frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SurfaceNoise<true>)->ArgName("shuffled")->Arg(0)->Arg(1);
BENCHMARK(BM_SurfaceNoise<false>)->ArgName("shuffled")->Arg(0)->Arg(1);

void BM_ComputeCenterOfMass(benchmark::State& state) {
    BenchGrid g;
    std::mt19937 rng(3);
    for (auto& d : g.densities) d = std::int16_t(rng() & 0x7FFF);
    float out[4];
    for (auto _ : state) {
        benchmark::DoNotOptimize(computeCenterOfMass(g.grid, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCells * std::int64_t(sizeof(std::int16_t)));
}
BENCHMARK(BM_ComputeCenterOfMass);

void BM_FillPlaneDistance(benchmark::State& state) {
    std::vector<float> volume(kCells);
    for (auto _ : state) {
        fillPlaneDistance(volume.data(), kWidth, kHeight, kDepth, kHeight, false, 0.1, 0.98, -0.2, -16.0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCells * std::int64_t(sizeof(float)));
}
BENCHMARK(BM_FillPlaneDistance);

// a = b + s * c, 4 lanes, over arg bytes in all (12 bytes per element).
void BM_Triad(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0)) / 12 / 16 * 16;
    std::vector<float> a(n), b(n, 1.0f), c(n, 2.0f);
    const float s = 0.5f;
    for (auto _ : state) {
        float* pa = a.data();
        const float* pb = b.data();
        const float* pc = c.data();
        for (std::size_t k = 0; k < n; k += 16)
            for (std::size_t q = 0; q < 16; q += 4)
                (Float4::loadu(pb + k + q) + Float4::splat(s) * Float4::loadu(pc + k + q)).storeu(pa + k + q);
        benchmark::DoNotOptimize(pa);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(n) * 12);
}
BENCHMARK(BM_Triad)->Arg(kCells * 2)->Arg(kCells * 4);

} // namespace
