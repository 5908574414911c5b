// Box and cylinder writers in a 64^3 grid, next to fillAll over the same grid
// (the store floor). Build with scripts/build.sh, then run
//   build/bench/bench_shapewriters --benchmark_min_time=0.5
// on an otherwise idle core; items_per_second is cells per second: the cells
// of the writer's scanned ranges for the shapes, every cell for fillAll.
#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "Population/VoxelShapeOperations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// ---- Spheres ----
// Balls of radius 4, 8 and 16 about (31.3, 31.7, 30.6); items_per_second is
// band cells per second: the cells of the lower and upper bands that the
// writer visits (the inner runs are block fills and are not counted).
// Measured on a shared, loaded machine, best of six: plain 95-108 M/s at all
// three radii, displaced 64-96 M/s; from radius 8 to 16 the time grows 4.1 to
// 4.5 times (plain) and 4.6 times (displaced).

namespace {

// The band cells of a ball without a column shift, counted with the writer's
// own range rules.
std::int64_t sphereBandCells(float cx, float cy, float cz, float r, float xMin, float xMax, float zMin, float zMax) {
    const CellRange xr = cellRange((cx - r) - xMax, (cx + r) - xMin, kSize);
    std::int64_t cells = 0;
    for (int x = xr.begin; x < xr.end; ++x) {
        const float axLow = ((float(x) + xMin) - 1.0f) - cx, axHigh = ((float(x) + xMax) + 1.0f) - cx;
        const float outer2 = r * r - std::min(axLow * axLow, axHigh * axHigh);
        const float inner2 = r * r - std::max(axLow * axLow, axHigh * axHigh);
        const float halfWidth = outer2 > 0.0f ? std::sqrt(outer2) : 0.0f;
        const CellRange zr = cellRange((cz - zMax) - halfWidth, (cz - zMin) + halfWidth, kSize);
        for (int z = zr.begin; z < zr.end; ++z) {
            const float azLow = ((float(z) + zMin) - 1.0f) - cz, azHigh = ((float(z) + zMax) + 1.0f) - cz;
            const float ro = outer2 - std::min(azLow * azLow, azHigh * azHigh);
            const float ri = inner2 - std::max(azLow * azLow, azHigh * azHigh);
            const float hO = ro > 0.0f ? std::sqrt(ro) : 0.0f, hI = ri > 0.0f ? std::sqrt(ri) : 0.0f;
            const int V = std::clamp(floorAtMost(cy - hO, kSize), 0, kSize);
            const int X = std::clamp(floorAtMost(cy - hI, kSize) + 2, 0, kSize);
            const int Y = std::max(floorAtMost(cy + hI, kSize), X);
            const int U = std::max(std::min(floorAtMost(cy + hO, kSize) + 2, kSize), X);
            cells += std::max(X - V, 0) + (U - Y);
        }
    }
    return cells;
}

constexpr float kSphereX = 31.3f, kSphereY = 31.7f, kSphereZ = 30.6f;

void BM_WriteSphere(benchmark::State& state) {
    BenchGrid g;
    const float r = float(state.range(0));
    const SphereDisplacement none{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, 0.0f,    0.0f,    0.0f,    0.0f};
    bool add = true;
    for (auto _ : state) {
        writeSphereShape<false>(g.grid, add ? 5 : 0, 0xFF00FF00u, kSphereX, kSphereY, kSphereZ, r, none);
        add = !add;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sphereBandCells(kSphereX, kSphereY, kSphereZ, r, 0, 0, 0, 0));
}
BENCHMARK(BM_WriteSphere)->Arg(4)->Arg(8)->Arg(16);

// Dx over (z, y) and Dz over (x, y), gentle waves of amplitude 1 with their
// exact derivatives, bounds -1 ... 1.
void BM_WriteSphereDisplaced(benchmark::State& state) {
    BenchGrid g;
    const float r = float(state.range(0));
    const std::size_t n = std::size_t(kSize) * kSize;
    std::vector<float> dx(n), dxDz(n), dxDy(n), dz(n), dzDx(n), dzDy(n);
    const float k = 6.2831853f / 24.0f;
    for (int u = 0; u < kSize; ++u)
        for (int y = 0; y < kSize; ++y) {
            const std::size_t e = std::size_t(u) * kSize + y;
            dx[e] = std::sin(k * u) * std::cos(k * y);
            dxDz[e] = k * std::cos(k * u) * std::cos(k * y);
            dxDy[e] = -k * std::sin(k * u) * std::sin(k * y);
            dz[e] = std::cos(k * u) * std::sin(k * y);
            dzDx[e] = -k * std::sin(k * u) * std::sin(k * y);
            dzDy[e] = k * std::cos(k * u) * std::cos(k * y);
        }
    const SphereDisplacement maps{dx.data(), dxDz.data(), dxDy.data(), nullptr, nullptr, nullptr,
                                  dz.data(), dzDx.data(), dzDy.data(), -1.0f,   1.0f,    -1.0f, 1.0f};
    bool add = true;
    for (auto _ : state) {
        writeSphereShape<false>(g.grid, add ? 5 : 0, 0xFF00FF00u, kSphereX, kSphereY, kSphereZ, r, maps);
        add = !add;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sphereBandCells(kSphereX, kSphereY, kSphereZ, r, -1, 1, -1, 1));
}
BENCHMARK(BM_WriteSphereDisplaced)->Arg(4)->Arg(8)->Arg(16);

} // namespace
