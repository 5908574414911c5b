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
    DensityGrid grid{densities.data(),
                     nx.data(),
                     ny.data(),
                     nz.data(),
                     ids.data(),
                     colors.data(),
                     kSize,
                     kSize,
                     kSize,
                     kSize,
                     kSize,
                     kSize,
                     kSize};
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
std::int64_t span(float lower, float upper) {
    return std::int64_t(std::floor(upper)) + 2 - std::int64_t(std::floor(lower));
}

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
        if (hz == hz) columns += span(c - hz, c + hz);
    }
    state.SetItemsProcessed(state.iterations() * columns * span(c - radius, c + radius));
}
BENCHMARK(BM_WriteCylinder)->Arg(4)->Arg(8)->Arg(16);

} // namespace

// ---- Oriented box and convex prism ----
// items_per_second counts band cells (the cells evaluated one by one); the
// inner runs go to fillSpan on top. The band grows with the surface, so from
// size 16 to 32 the time should grow about 4x, not 8x.
namespace {

// Band cells of one plain write: the writer's row bounds, taken from the
// shape's own range operations (their per-row state is rebuilt by the write).
template <class Shape> std::int64_t bandCells(Shape& shape, int size) {
    std::int64_t cells = 0;
    const ShapeRange rx = shape.Shape::rangeX(0.0f, 0.0f);
    const CellRange xr = cellRange(rx.lower, rx.upper, size);
    for (int x = xr.begin; x < xr.end; ++x) {
        x == xr.begin ? shape.Shape::beginX(x) : shape.Shape::stepX();
        const ShapeRange rz = shape.Shape::rangeZ(x, 0.0f, 0.0f);
        const CellRange zr = cellRange(rz.lower, rz.upper, size);
        for (int z = zr.begin; z < zr.end; ++z) {
            z == zr.begin ? shape.Shape::beginZ(x, z) : shape.Shape::stepZ();
            const ShapeRangeY r = shape.Shape::rangeY(x, z, 0.0f, 0.0f);
            const int V = std::clamp(floorAtMost(r.outerLower, size), 0, size);
            const int X = std::clamp(floorAtMost(r.innerLower, size) + 2, 0, size);
            const int Y = std::max(floorAtMost(r.innerUpper, size), X);
            const int U = std::max(std::min(floorAtMost(r.outerUpper, size) + 2, size), X);
            cells += std::max(X - V, 0) + (U - Y);
        }
    }
    return cells;
}

struct TiltedBox {
    Float4 half, u0, u1, u2, centre;
    float radius = 1.5f;

    explicit TiltedBox(float size) {
        // Turned 30, 45 and 20 degrees about x, y and z (the columns of Rz Ry Rx).
        const float a = 0.5235988f, b = 0.7853982f, c = 0.3490659f;
        const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                    sc = std::sin(c);
        u0 = Float4(cc * cb, sc * cb, -sb, 0.0f);
        u1 = Float4(cc * sb * sa - sc * ca, sc * sb * sa + cc * ca, cb * sa, 0.0f);
        u2 = Float4(cc * sb * ca + sc * sa, sc * sb * ca - cc * sa, cb * ca, 0.0f);
        half = Float4(size * 0.5f, size * 0.4f, size * 0.6f, 0.0f);
        centre = Float4(31.3f, 31.6f, 31.2f, 0.0f);
    }
};

void BM_WriteOrientedBox(benchmark::State& state) {
    BenchGrid g;
    const TiltedBox t(float(state.range(0)));
    bool add = true;
    for (auto _ : state) {
        writeOrientedBox(g.grid, t.half, t.u0, t.u1, t.u2, t.centre, t.radius, add ? 5 : 0, 0xFF00FF00u, false);
        add = !add;
        benchmark::ClobberMemory();
    }
    ShapeOpOrientedBox shape(t.half, t.u0, t.u1, t.u2, t.centre, t.radius);
    state.SetItemsProcessed(state.iterations() * bandCells(shape, kSize));
}
BENCHMARK(BM_WriteOrientedBox)->Arg(8)->Arg(16)->Arg(32);

// An octagonal prism of apothem size / 2 and height size, unit planes.
std::vector<float> octagon(float size) {
    std::vector<float> planes;
    const float cx = 31.3f, cy = 31.6f, cz = 31.2f, apothem = size * 0.5f;
    for (int k = 0; k < 8; ++k) {
        const float t = 0.7853982f * float(k) + 0.2f, nx = std::cos(t), nz = std::sin(t);
        planes.insert(planes.end(), {-nx, 0.0f, -nz, apothem + nx * cx + nz * cz});
    }
    planes.insert(planes.end(), {0.0f, 1.0f, 0.0f, -(cy - size * 0.5f), 0.0f, -1.0f, 0.0f, cy + size * 0.5f});
    return planes;
}

void BM_WriteConvexPoly(benchmark::State& state) {
    BenchGrid g;
    const float size = float(state.range(0)), reach = size * 0.5f * 1.0824f + 0.5f; // apothem / cos(22.5 deg)
    const std::vector<float> planes = octagon(size);
    const int count = int(planes.size() / 4);
    const float lo[3] = {31.3f - reach, 31.6f - size * 0.5f, 31.2f - reach};
    const float hi[3] = {31.3f + reach, 31.6f + size * 0.5f, 31.2f + reach};
    bool add = true;
    for (auto _ : state) {
        writeConvexPoly(g.grid, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], planes.data(), count, add ? 5 : 0,
                        0xFF00FF00u, false, nullptr, nullptr, nullptr);
        add = !add;
        benchmark::ClobberMemory();
    }
    ShapeOpConvexPoly shape(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], planes.data(), count);
    state.SetItemsProcessed(state.iterations() * bandCells(shape, kSize));
}
BENCHMARK(BM_WriteConvexPoly)->Arg(8)->Arg(16)->Arg(32);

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
    const SphereDisplacement maps{dx.data(),   dxDz.data(), dxDy.data(), nullptr, nullptr, nullptr, dz.data(),
                                  dzDx.data(), dzDy.data(), -1.0f,       1.0f,    -1.0f,   1.0f};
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
