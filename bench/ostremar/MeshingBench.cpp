// Isosurface extraction throughput on the four 33^3 benchmark grids, one
// core. Run: build/bench/bench_meshing [--benchmark_filter=MarchingCubes]
// Items per second are cells; "triangles" (marching cubes) and "quads"
// (surface nets, dual contouring) are rates of output primitives.
#include "BenchGrids.h"
#include "Meshing/MarchingCubes.h"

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

} // namespace
