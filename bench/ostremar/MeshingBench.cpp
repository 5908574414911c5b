// Isosurface extraction throughput on the four 33^3 benchmark grids, one
// core. Run: build/bench/bench_meshing [--benchmark_filter=MarchingCubes]
// Items per second are cells; "triangles" (marching cubes) and "quads"
// (surface nets, dual contouring) are rates of output primitives, "records"
// the vertex records of the separate-output marching cubes (all buffers).
//
// Measuring a change: the machine is shared, so build both versions, copy
// the two binaries aside and run them in one session, alternated (A B A B),
// pinned to one core, and compare the medians:
//   taskset -c 3 bench_meshing --benchmark_filter=indexed
//       --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//   (one command line)
// Surface nets, median of 9, two alternated pairs (Xeon @ 2.6 GHz, -O2
// -msse4.1, 2026-12-31), before -> after batching the pending normals four
// at a time, pairing the edge-normal square roots, the one-material check on
// the solid corners and table-driven edge terms, all with the same output
// bits and order:
//   sphere      20.8 / 21.0 -> 22.9 / 22.6 M quads/s
//   terrain     19.1 / 19.0 -> 21.0 / 20.5 M quads/s
//   all-active  41.7 / 41.4 -> 47.8 / 46.4 M quads/s
//   dual contouring terrain, 0 iterations 12.1 / 12.0 -> 12.6 / 12.3,
//   8 iterations 4.97 / 4.94 -> 5.01 / 5.06 M quads/s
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

// Separate-output marching cubes: one or three buffers, with or without grid
// colours, one material or three bands of block ids along y.
void marchingCubesSeparate(benchmark::State& state, Kind kind, bool split, bool colors, bool bands) {
    BenchGrids::Grid g = BenchGrids::make(kind, 33, colors, bands);
    std::vector<MeshVertex> out0(size_t((split ? 15 : 45) * g.cells()));
    std::vector<MeshVertex> out1(split ? size_t(15 * g.cells()) : 0), out2(out1.size());
    MeshExtractionResult result;
    // The triangles of one call, from the plain extraction of the same grid.
    const std::int64_t trianglesPerCall = createMarchingCubesMesh(g.grid, 32767, 1, 2, 0, 0, 0, out0.data(), &result);
    std::int64_t records = 0, triangles = 0;
    for (auto _ : state) {
        createMarchingCubesMeshSeparate(g.grid, 32767, 1, 2, 0, 0, 0, out0.data(), split ? out1.data() : nullptr,
                                        split ? out2.data() : nullptr, &result);
        records += result.vertexCount0 + result.vertexCount1 + result.vertexCount2;
        triangles += trianglesPerCall;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * g.cells());
    state.counters["records"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["triangles"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}

#define OSTREM_SEPARATE_BENCH(label, split, colors, bands)                                                             \
    BENCHMARK_CAPTURE(marchingCubesSeparate, label##_empty, Kind::Empty, split, colors, bands);                        \
    BENCHMARK_CAPTURE(marchingCubesSeparate, label##_sphere, Kind::Sphere, split, colors, bands);                      \
    BENCHMARK_CAPTURE(marchingCubesSeparate, label##_terrain, Kind::Terrain, split, colors, bands);                    \
    BENCHMARK_CAPTURE(marchingCubesSeparate, label##_all_active, Kind::AllActive, split, colors, bands)

OSTREM_SEPARATE_BENCH(one_buffer, false, false, false);
OSTREM_SEPARATE_BENCH(one_buffer_colors, false, true, false);
OSTREM_SEPARATE_BENCH(three_buffers, true, false, false);
OSTREM_SEPARATE_BENCH(three_buffers_colors, true, true, false);
OSTREM_SEPARATE_BENCH(one_buffer_bands, false, false, true);
OSTREM_SEPARATE_BENCH(three_buffers_bands, true, false, true);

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

#define OSTREM_INDEXED_BENCH(label, iterations)                                                                        \
    BENCHMARK_CAPTURE(indexed, label##_empty, Kind::Empty, iterations);                                                \
    BENCHMARK_CAPTURE(indexed, label##_sphere, Kind::Sphere, iterations);                                              \
    BENCHMARK_CAPTURE(indexed, label##_terrain, Kind::Terrain, iterations);                                            \
    BENCHMARK_CAPTURE(indexed, label##_all_active, Kind::AllActive, iterations)

OSTREM_INDEXED_BENCH(surface_nets, -1);
OSTREM_INDEXED_BENCH(dual_contouring_0, 0);
OSTREM_INDEXED_BENCH(dual_contouring_8, 8);
OSTREM_INDEXED_BENCH(dual_contouring_32, 32);

} // namespace

// ---- Capsule meshes ----
// generateCapsule at two cube sizes, identity transform, bounds wide enough
// for the whole capsule. Items per second are triangles; the time is per call.
#include "Meshing/CapsuleMesh.h"

namespace {

void capsuleMesh(benchmark::State& state, float cubeSize) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::int64_t triangles = 0;
    for (auto _ : state) {
        const Ostrem::CapsuleMesh* mesh = Ostrem::generateCapsuleMesh(Ostrem::capsuleField, cubeSize, 1000, identity);
        if (!mesh) {
            state.SkipWithError("no capsule mesh");
            break;
        }
        triangles += mesh->indexCount / 3;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(triangles);
    state.counters["triangles_per_call"] = double(triangles) / double(state.iterations());
}

BENCHMARK_CAPTURE(capsuleMesh, size_0_05, 0.05f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(capsuleMesh, size_0_04, 0.04f)->Unit(benchmark::kMillisecond);

} // namespace
