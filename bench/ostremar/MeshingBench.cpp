// Isosurface extraction throughput on the four 33^3 benchmark grids, one
// core. Run: build/bench/bench_meshing [--benchmark_filter=MarchingCubes]
// Items per second are cells; "triangles" (marching cubes) and "quads"
// (surface nets, dual contouring) are rates of output primitives.
#include "BenchGrids.h"
#include "Meshing/MarchingCubes.h"
#include "Meshing/SurfaceNets.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Ostrem;
using BenchGrids::Kind;

void marchingCubes(benchmark::State& state, Kind kind) {
    BenchGrids::Grid g = BenchGrids::make(kind);
    std::vector<MeshVertex> vertices(size_t(15 * g.cells()));
    MeshExtractionResult result;
    std::int64_t triangles = 0;
    for (auto _ : state) {
        triangles += createMarchingCubesMesh(g.grid, 32767, 1, 2, 0, 0, 0, vertices.data(), &result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * g.cells());
    state.counters["triangles"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
    state.counters["triangles_per_call"] = double(triangles) / double(state.iterations());
}

BENCHMARK_CAPTURE(marchingCubes, empty, Kind::Empty);
BENCHMARK_CAPTURE(marchingCubes, sphere, Kind::Sphere);
BENCHMARK_CAPTURE(marchingCubes, terrain, Kind::Terrain);
BENCHMARK_CAPTURE(marchingCubes, all_active, Kind::AllActive);

// iterations < 0: surface nets; otherwise dual contouring with that many
// relaxation steps at most.
void indexed(benchmark::State& state, Kind kind, int iterations) {
    BenchGrids::Grid g = BenchGrids::make(kind);
    const size_t slice = size_t(g.size - 1) * size_t(g.size - 1);
    std::vector<CellEdgeVertices> a(slice), b(slice);
    std::vector<MeshVertex> vertices(size_t(12 * g.cells()));
    std::vector<std::int16_t> indices(size_t(18 * g.cells()));
    MeshExtractionResult result;
    std::int64_t quads = 0;
    for (auto _ : state) {
        if (iterations < 0)
            createSurfaceNetsMesh(g.grid, 32767, 1, 2, 0, 0, 0, a.data(), b.data(), vertices.data(), indices.data(),
                                  &result);
        else
            createDualContouringMesh(g.grid, 32767, 1, 2, 0, 0, 0, iterations, 0.2f, 1e-4f, 0.7f, a.data(), b.data(),
                                     vertices.data(), indices.data(), &result);
        quads += result.indexCount / 6;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * g.cells());
    state.counters["quads"] = benchmark::Counter(double(quads), benchmark::Counter::kIsRate);
    state.counters["quads_per_call"] = double(quads) / double(state.iterations());
}

#define OSTREM_INDEXED_BENCH(label, iterations)                                     \
    BENCHMARK_CAPTURE(indexed, label##_empty, Kind::Empty, iterations);           \
    BENCHMARK_CAPTURE(indexed, label##_sphere, Kind::Sphere, iterations);         \
    BENCHMARK_CAPTURE(indexed, label##_terrain, Kind::Terrain, iterations);       \
    BENCHMARK_CAPTURE(indexed, label##_all_active, Kind::AllActive, iterations)

OSTREM_INDEXED_BENCH(surface_nets, -1);
OSTREM_INDEXED_BENCH(dual_contouring_0, 0);
OSTREM_INDEXED_BENCH(dual_contouring_8, 8);
OSTREM_INDEXED_BENCH(dual_contouring_32, 32);

} // namespace
