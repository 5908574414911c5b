// Float-map kernels: elements per second at 256^2 and 1024^2, flat (one dense
// run through the vector blocks) against strided (row stride width + 1, the
// element path), next to a plain triad a = b + s * c over the same number of
// elements, the memory-bandwidth limit of these streaming kernels. Build with
// scripts/build.sh, then run
//   build/bench/bench_maps --benchmark_min_time=0.5
// on an otherwise idle core; items_per_second is map elements per second.
// The power maps run at 1024^2 for p = 0.5, 2, 7, 16 (fixed kernels) and 2.5
// (general path), next to a loop calling powf per element for the same p.
// The derivative maps run at 512^2 and 1024^2 with bytes per second (every
// channel read and written once), beside their value twins and the triad
// over as many bytes (three or four times the elements). powFloatsD at p = 3
// and 2.5 and mapFloatsCosineD run at 1024^2 beside their twins on the same
// maps (BM_TriadTimes with times 2 moves powFloatsD's 24 bytes an element).
#include "maps/DerivativeMaps.h"
#include "maps/MapOperations.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Ostrem;

// Maps of side x side elements, each with its own storage; padded maps have
// one spare element per row.
struct Maps {
    int side;
    int stride;
    std::vector<std::vector<float>> storage;

    Maps(int side, bool padded, int count) : side(side), stride(padded ? side + 1 : side) {
        for (int m = 0; m < count; ++m) {
            storage.emplace_back(std::size_t(side) * stride);
            for (std::size_t k = 0; k < storage.back().size(); ++k)
                storage.back()[k] = 0.5f + float((k * 7 + m * 13) % 101) * 0.01f;
        }
    }
    MapShape shape() const { return {side, side}; }
    FloatMap2d map(int m) { return {storage[m].data(), stride}; }
    std::int64_t elements() const { return std::int64_t(side) * side; }
};

void BM_Triad(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0)) * std::size_t(state.range(0));
    std::vector<float> a(n), b(n, 1.0f), c(n, 2.0f);
    const float s = 0.5f;
    for (auto _ : state) {
        float* pa = a.data();
        const float* pb = b.data();
        const float* pc = c.data();
        // 4 lanes, 16 elements a step, written out as the kernels' blocks are:
        // the same loads and stores the kernels issue.
        const Float4 scale = Float4::splat(s);
        auto quad = [&](std::size_t k) { (Float4::loadu(pb + k) + scale * Float4::loadu(pc + k)).storeu(pa + k); };
        for (std::size_t k = 0; k < n; k += 16) {
            quad(k);
            quad(k + 4);
            quad(k + 8);
            quad(k + 12);
        }
        benchmark::DoNotOptimize(pa);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(n));
}
BENCHMARK(BM_Triad)->Arg(256)->Arg(1024);

// The triad over factor times side^2 elements: the bytes of a kernel that
// moves factor times the triad's 12 bytes per element.
void BM_TriadTimes(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0)) * std::size_t(state.range(0)) * std::size_t(state.range(1));
    std::vector<float> a(n), b(n, 1.0f), c(n, 2.0f);
    const float s = 0.5f;
    for (auto _ : state) {
        float* pa = a.data();
        const float* pb = b.data();
        const float* pc = c.data();
        const Float4 scale = Float4::splat(s);
        auto quad = [&](std::size_t k) { (Float4::loadu(pb + k) + scale * Float4::loadu(pc + k)).storeu(pa + k); };
        for (std::size_t k = 0; k < n; k += 16) {
            quad(k);
            quad(k + 4);
            quad(k + 8);
            quad(k + 12);
        }
        benchmark::DoNotOptimize(pa);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(n));
    state.SetBytesProcessed(state.iterations() * std::int64_t(n) * 12);
}
BENCHMARK(BM_TriadTimes)->ArgNames({"side", "times"})->Args({512, 3})->Args({1024, 3})->Args({512, 4})->Args({1024, 4});
BENCHMARK(BM_TriadTimes)->ArgNames({"side", "times"})->Args({1024, 2});

void BM_Add(benchmark::State& state) {
    Maps maps(int(state.range(0)), state.range(1) != 0, 2);
    const StridedFloatMap2d dst{maps.storage[0].data(), maps.stride, 1}, src{maps.storage[1].data(), maps.stride, 1};
    for (auto _ : state) {
        addFloats(maps.shape(), dst, src);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}

template <void (*Kernel)(MapShape, FloatMap2d, FloatMap2d, FloatMap2d, bool)> void BM_Binary(benchmark::State& state) {
    Maps maps(int(state.range(0)), state.range(1) != 0, 3);
    for (auto _ : state) {
        Kernel(maps.shape(), maps.map(0), maps.map(1), maps.map(2), false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}

void BM_Lerp(benchmark::State& state) {
    Maps maps(int(state.range(0)), state.range(1) != 0, 4);
    for (auto _ : state) {
        lerpFloats(maps.shape(), maps.map(0), maps.map(1), maps.map(2), maps.map(3), false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}

// Args: {side, padded}
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"side", "strided"});
    for (int side : {256, 1024})
        for (int padded : {0, 1}) b->Args({side, padded});
}

BENCHMARK(BM_Add)->Apply(sizes);
BENCHMARK(BM_Binary<mulFloats>)->Name("BM_Mul")->Apply(sizes);
BENCHMARK(BM_Binary<divFloats>)->Name("BM_Div")->Apply(sizes);
BENCHMARK(BM_Lerp)->Apply(sizes);

constexpr int kLarge = 1024;
constexpr float kPowers[] = {0.5f, 2.0f, 7.0f, 16.0f, 2.5f};

void powers(benchmark::internal::Benchmark* b) {
    b->ArgName("p_index");
    for (int k = 0; k < int(std::size(kPowers)); ++k) b->Arg(k);
}

void BM_PowFloats(benchmark::State& state) {
    const float p = kPowers[state.range(0)];
    state.SetLabel("p = " + std::to_string(p));
    Maps maps(kLarge, false, 2);
    for (auto _ : state) {
        powFloats(maps.shape(), maps.map(0), maps.map(1), 0, p, {1, 0, 1, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}
BENCHMARK(BM_PowFloats)->Apply(powers);

// The baseline the fixed kernels replace: powf on every element.
void BM_PowfPerElement(benchmark::State& state) {
    const float p = kPowers[state.range(0)];
    state.SetLabel("p = " + std::to_string(p));
    Maps maps(kLarge, false, 2);
    for (auto _ : state) {
        const float* in = maps.storage[0].data();
        float* out = maps.storage[1].data();
        for (std::int64_t k = 0; k < maps.elements(); ++k) out[k] = powf(in[k], p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}
BENCHMARK(BM_PowfPerElement)->Apply(powers);

void BM_Smin(benchmark::State& state) {
    Maps maps(kLarge, false, 3);
    for (auto _ : state) {
        sminFloats(maps.shape(), maps.map(0), maps.map(1), 0.25f, maps.map(2), false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}
BENCHMARK(BM_Smin);

void BM_Exp(benchmark::State& state) {
    Maps maps(kLarge, state.range(0) != 0, 1);
    const std::vector<float> initial = maps.storage[0];
    for (auto _ : state) {
        // In place: the map is reset outside the timed region so exp stays in range.
        state.PauseTiming();
        maps.storage[0] = initial;
        state.ResumeTiming();
        mapFloatsExp(maps.shape(), maps.map(0), {1, 0, 1, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * maps.elements());
}
BENCHMARK(BM_Exp)->ArgName("strided")->Arg(0)->Arg(1);

// ---- derivative maps ----

// Dense triples of side x side elements, each channel with its own storage.
struct Triples {
    Maps maps;
    explicit Triples(int side, int count) : maps(side, false, 3 * count) {}
    ValsGrads2d triple(int t) {
        return {maps.storage[3 * t].data(), maps.storage[3 * t + 1].data(), maps.storage[3 * t + 2].data(),
                maps.stride};
    }
};

void derivativeSides(benchmark::internal::Benchmark* b) {
    b->ArgName("side");
    b->Arg(512)->Arg(1024);
}

// Side from the first argument, or the given one.
template <class Run>
void runTriples(benchmark::State& state, int triples, std::int64_t bytesPerElement, Run run, int side = 0) {
    Triples t(side > 0 ? side : int(state.range(0)), triples);
    for (auto _ : state) {
        run(t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * t.maps.elements());
    state.SetBytesProcessed(state.iterations() * t.maps.elements() * bytesPerElement);
}

void BM_MulD(benchmark::State& state) {
    runTriples(state, 3, 36,
               [](Triples& t) { mulFloatsD(t.maps.shape(), t.triple(0), t.triple(1), t.triple(2), false); });
}
void BM_DivD(benchmark::State& state) {
    runTriples(state, 3, 36,
               [](Triples& t) { divFloatsD(t.maps.shape(), t.triple(0), t.triple(1), t.triple(2), false); });
}
void BM_LerpD(benchmark::State& state) {
    runTriples(state, 4, 48, [](Triples& t) {
        lerpFloatsD(t.maps.shape(), t.triple(0), t.triple(1), t.triple(2), t.triple(3), false);
    });
}
void BM_SminD(benchmark::State& state) {
    runTriples(state, 3, 36,
               [](Triples& t) { sminFloatsD(t.maps.shape(), t.triple(0), t.triple(1), 0.25f, t.triple(2), false); });
}
BENCHMARK(BM_MulD)->Apply(derivativeSides);
BENCHMARK(BM_DivD)->Apply(derivativeSides);
BENCHMARK(BM_LerpD)->Apply(derivativeSides);
BENCHMARK(BM_SminD)->Apply(derivativeSides);

// The value twins on the same sides, with their bytes (12 an element, 16 for the lerp).
template <class Run> void runTwin(benchmark::State& state, int maps, Run run) {
    Maps m(int(state.range(0)), false, maps);
    for (auto _ : state) {
        run(m);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * m.elements());
    state.SetBytesProcessed(state.iterations() * m.elements() * 4 * maps);
}

void BM_MulTwin(benchmark::State& state) {
    runTwin(state, 3, [](Maps& m) { mulFloats(m.shape(), m.map(0), m.map(1), m.map(2), false); });
}
void BM_DivTwin(benchmark::State& state) {
    runTwin(state, 3, [](Maps& m) { divFloats(m.shape(), m.map(0), m.map(1), m.map(2), false); });
}
void BM_LerpTwin(benchmark::State& state) {
    runTwin(state, 4, [](Maps& m) { lerpFloats(m.shape(), m.map(0), m.map(1), m.map(2), m.map(3), false); });
}
void BM_SminTwin(benchmark::State& state) {
    runTwin(state, 3, [](Maps& m) { sminFloats(m.shape(), m.map(0), m.map(1), 0.25f, m.map(2), false); });
}
BENCHMARK(BM_MulTwin)->Apply(derivativeSides);
BENCHMARK(BM_DivTwin)->Apply(derivativeSides);
BENCHMARK(BM_LerpTwin)->Apply(derivativeSides);
BENCHMARK(BM_SminTwin)->Apply(derivativeSides);

constexpr float kDerivativePowers[] = {3.0f, 2.5f};

// powFloatsD from one triple into another, 24 bytes an element.
void BM_PowFloatsD(benchmark::State& state) {
    const float p = kDerivativePowers[state.range(0)];
    state.SetLabel("p = " + std::to_string(p));
    runTriples(
        state, 2, 24,
        [p](Triples& t) {
            powFloatsD(t.maps.shape(), t.triple(0), t.triple(1), 0, p, {1, 0, 1, 0});
        },
        kLarge);
}
BENCHMARK(BM_PowFloatsD)->ArgName("p_index")->Arg(0)->Arg(1);

// The twin on the same value maps, 8 bytes an element.
void BM_PowFloatsTwin(benchmark::State& state) {
    const float p = kDerivativePowers[state.range(0)];
    state.SetLabel("p = " + std::to_string(p));
    Triples t(kLarge, 2);
    for (auto _ : state) {
        powFloats(t.maps.shape(), t.maps.map(0), t.maps.map(3), 0, p, {1, 0, 1, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * t.maps.elements());
    state.SetBytesProcessed(state.iterations() * t.maps.elements() * 8);
}
BENCHMARK(BM_PowFloatsTwin)->ArgName("p_index")->Arg(0)->Arg(1);

// In place; the triple is reset outside the timed region, so that repeated
// calls do not drive the derivatives into denormals.
void BM_CosineD(benchmark::State& state) {
    Triples t(kLarge, 1);
    const std::vector<std::vector<float>> initial = t.maps.storage;
    for (auto _ : state) {
        state.PauseTiming();
        t.maps.storage = initial;
        state.ResumeTiming();
        mapFloatsCosineD(t.maps.shape(), t.triple(0), 0, 0, {1, 0, 1, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * t.maps.elements());
}
BENCHMARK(BM_CosineD);

void BM_CosineTwin(benchmark::State& state) {
    Triples t(kLarge, 1);
    const std::vector<std::vector<float>> initial = t.maps.storage;
    for (auto _ : state) {
        state.PauseTiming();
        t.maps.storage = initial;
        state.ResumeTiming();
        mapFloatsCosine(t.maps.shape(), t.maps.map(0), 0, 0, {1, 0, 1, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * t.maps.elements());
}
BENCHMARK(BM_CosineTwin);

} // namespace
