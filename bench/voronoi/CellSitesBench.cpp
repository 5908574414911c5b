// Cells per second of the site extraction for 10^5 random particles, against
// voro++'s own loop over the same container (compute_cell only). The gap
// between the two is the binding's cost: face search, bounds and copies.
//
// Run: build/bench/bench_cellsplit   (compare items_per_second of the two)
#include "CellSites.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kParticles = 100000;
// About 5 particles per block, the density voro++ recommends.
constexpr int kBlocks = 27;

struct Scene {
    voro::container* container;
    Scene() {
        container = Cellsplit::createContainer(0, 1, 0, 1, 0, 1, kBlocks, kBlocks, kBlocks, 8);
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> u(0, 1);
        std::vector<double> particles(3 * kParticles);
        for (double& c : particles) c = u(rng);
        Cellsplit::addParticles(*container, particles.data(), 0, kParticles);
    }
    ~Scene() { Cellsplit::destroyContainer(container); }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ExtractSites(benchmark::State& state) {
    Scene& s = scene();
    std::vector<Cellsplit::SiteRecord> sites(kParticles);
    std::vector<double> verts(3 * 40 * static_cast<size_t>(kParticles));
    std::vector<double> planes(4 * 20 * static_cast<size_t>(kParticles));
    for (auto _ : state) {
        int64_t r = Cellsplit::extractSites(*s.container, sites.data(), kParticles, verts.data(), 40 * kParticles,
                                            planes.data(), 20 * kParticles);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ExtractSites)->Unit(benchmark::kMillisecond);

void BM_VoroCellLoop(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        voro::c_loop_all loop(*s.container);
        voro::voronoicell cell;
        int64_t vertices = 0;
        if (loop.start()) do
                if (s.container->compute_cell(cell, loop)) vertices += cell.p;
            while (loop.inc());
        benchmark::DoNotOptimize(vertices);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_VoroCellLoop)->Unit(benchmark::kMillisecond);

} // namespace
