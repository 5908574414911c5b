// inverseTranspose throughput (the capsule generator's per-call matrix work).
#include "vecmath/VecMath.h"

#include <benchmark/benchmark.h>

// Times one inverseTranspose call per iteration on a fixed matrix; passing m through DoNotOptimize
// each time makes the compiler assume it changed, so the call isn't hoisted or precomputed.
static void BM_InverseTranspose(benchmark::State& state) {
    using namespace Ostrem;
    Float4x4 m{{Float4(2, 0.1f, 0, 0), Float4(0, 3, 0.2f, 0), Float4(0.3f, 0, 4, 0), Float4(1, 2, 3, 1)}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        Float4x4 r = inverseTranspose(m);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InverseTranspose);
