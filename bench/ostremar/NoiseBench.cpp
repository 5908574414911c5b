// Noise fill throughput against the scalar native called once per sample.
//
// Run: build/bench/bench_noise [--benchmark_filter=perlin2d] [--benchmark_min_time=0.5]
// Read items_per_second as samples per second on one core (every benchmark is
// single-threaded); pin it for stable figures, e.g.
//   taskset -c 2 build/bench/bench_noise --benchmark_min_time=0.3
//       --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// and compare the medians. The per-sample baselines call the exported scalar
// natives (Java_natives_..._noise2d/3d) directly, without the JNI transition.
// Arguments: step as 1/arg, doublePrecision, mode (0 plain, 3 terrace) or
// accumulate for the 3D fills.
//
// Medians on the development machine (Xeon @ 2.6 GHz, 15 cores, KVM, shared
// with other builds), measured as
//   taskset -c 9 build/bench/bench_noise --benchmark_min_time=0.2
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// with the build before and after a change run one after the other in the
// same session (medians move by 1-3 % from run to run), M samples/s:
//   2D 512^2       fill plain f/d, step 1/64: 2404 / 1214   1/4: 525 / 391
//                  fill terrace f/d, 1/64:    914 / 422     1/4: 318 / 227
//                  gradient fill plain f/d, 1/64: 338 / 161   1/4: 158 / 111
//                  gradient fill terrace f/d, 1/64: 361 / 169   1/4: 161 / 110
//                  scalar noise2d per sample: 46
//   3D 64^3        fill float assign/accumulate, 1/64: 840 / 800  1/16: 697 / 659  1: 144 / 136
//                  fill double assign/accumulate, 1/64: 485 / 454  1/16: 441 / 419  1: 130 / 128
//   3D 32^3        gradient fill f/d, 1/64: 231 / 122  1/16: 157 / 107  1: 59 / 32
//                  scalar noise3d per sample: 29 (34 ns; the 4-lane per-point
//                  reference, 24 ns at 2 GHz, is about 19 ns here)
//   value noise    1D 10^5 at 1/8 f/d: 744 / 501   2D 512^2 f/d: 917 / 577
//                  3D 64^3 f/d: 797 / 524   scalar value noise3d per sample: 35
//   value noise    3D 64^3, y and z steps 1/16, x step 1/16 / 1 / 10^4:
//                  float 1154 / 1089 / 1070, double 713 / 686 / 685 (before
//                  the walk jumped over empty cells, 10^4 gave 74 / 77);
//                  the walk's checks of each run cost 1D 10^5 at 1/8 about
//                  10 % (f/d 638 / 455 against 710 / 508, same session).
//                  Empty cells passed with the remainder walking them would
//                  leave (a binade at a time): float 1062 / 995 / 978 against
//                  1081 / 1011 / 999 with the plain jump, same session; a 1D
//                  fill at step 10^4 about 180 ns per sample.
#include "natives_PerlinNoiseNative.h"
#include "noise/PerlinFill2d.h"
#include "noise/PerlinNoise3dFill.h"
#include "noise/ValueNoise.h"
#include "natives_SimpleNoiseNative.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> makeTable() {
    std::vector<std::uint8_t> t(512);
    std::iota(t.begin(), t.begin() + 256, 0);
    std::mt19937 rng(42);
    std::shuffle(t.begin(), t.begin() + 256, rng);
    for (int i = 256; i < 512; ++i) t[i] = std::uint8_t(rng() % 12);
    return t;
}

const std::vector<std::uint8_t>& table() {
    static const std::vector<std::uint8_t> t = makeTable();
    return t;
}

jlong address(const void* p) { return jlong(reinterpret_cast<std::uintptr_t>(p)); }

constexpr int kSide2d = 512;

void perlin2dFill(benchmark::State& state) {
    double step = 1.0 / double(state.range(0));
    bool dbl = state.range(1) != 0;
    int mode = int(state.range(2));
    std::vector<float> out(kSide2d * kSide2d);
    for (auto _ : state) {
        Ostrem::perlinNoise2dFill({kSide2d, kSide2d}, {out.data(), kSide2d}, {{13.37, step}, {-7.25, step}},
                                  {false, dbl, mode, 4.0, 0.3, 0.0, 1.0}, table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide2d * kSide2d);
}

void perlin2dGradFill(benchmark::State& state) {
    double step = 1.0 / double(state.range(0));
    bool dbl = state.range(1) != 0;
    int mode = int(state.range(2));
    std::vector<float> v(kSide2d * kSide2d), dx(v.size()), dy(v.size());
    for (auto _ : state) {
        Ostrem::perlinNoise2dGradFill({kSide2d, kSide2d}, {v.data(), dx.data(), dy.data(), kSide2d},
                                      {{13.37, step}, {-7.25, step}}, {false, dbl, mode, 4.0, 0.3, 0.0, 1.0},
                                      table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide2d * kSide2d);
}

// The scalar native per sample, the loop a caller would write without fills.
void perlin2dScalarPerSample(benchmark::State& state) {
    float step = 1.0f / float(state.range(0));
    std::vector<float> out(kSide2d * kSide2d);
    jlong perm = address(table().data());
    for (auto _ : state) {
        for (int kx = 0; kx < kSide2d; ++kx)
            for (int ky = 0; ky < kSide2d; ++ky)
                out[kx * kSide2d + ky] = Java_natives_PerlinNoiseNative_noise2d(nullptr, nullptr, perm,
                                                                                13.37f + kx * step, -7.25f + ky * step);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide2d * kSide2d);
}

void fillArgs(benchmark::internal::Benchmark* b) {
    for (int inverseStep : {64, 4})
        for (int dbl : {0, 1})
            for (int mode : {0, 3}) b->Args({inverseStep, dbl, mode});
}

constexpr int kSide3d = 64;
constexpr int kSide3dGrad = 32;

void perlin3dFill(benchmark::State& state) {
    double step = 1.0 / double(state.range(0));
    bool dbl = state.range(1) != 0, accumulate = state.range(2) != 0;
    std::vector<float> out(kSide3d * kSide3d * kSide3d);
    for (auto _ : state) {
        Ostrem::perlinNoise3dFill({out.data(), kSide3d, kSide3d, kSide3d, kSide3d},
                                  {{13.37, step}, {-7.25, step}, {3.5, step}}, {accumulate, dbl, 0, 0, 0, 0.0, 1.0},
                                  table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide3d * kSide3d * kSide3d);
}

void perlin3dGradFill(benchmark::State& state) {
    double step = 1.0 / double(state.range(0));
    bool dbl = state.range(1) != 0;
    const int n = kSide3dGrad * kSide3dGrad * kSide3dGrad;
    std::vector<float> v(n), dx(n), dy(n), dz(n);
    for (auto _ : state) {
        Ostrem::perlinNoise3dGradFill(
            {{v.data(), kSide3dGrad, kSide3dGrad, kSide3dGrad, kSide3dGrad}, dx.data(), dy.data(), dz.data()},
            {{13.37, step}, {-7.25, step}, {3.5, step}}, {false, dbl, 0, 0, 0, 0.0, 1.0}, table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void perlin3dScalarPerSample(benchmark::State& state) {
    float step = 1.0f / float(state.range(0));
    std::vector<float> out(kSide3d * kSide3d * kSide3d);
    jlong perm = address(table().data());
    for (auto _ : state) {
        for (int kx = 0; kx < kSide3d; ++kx)
            for (int ky = 0; ky < kSide3d; ++ky)
                for (int kz = 0; kz < kSide3d; ++kz)
                    out[(kx * kSide3d + ky) * kSide3d + kz] = Java_natives_PerlinNoiseNative_noise3d(
                        nullptr, nullptr, perm, 13.37f + kx * step, -7.25f + ky * step, 3.5f + kz * step);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide3d * kSide3d * kSide3d);
}

void fill3dArgs(benchmark::internal::Benchmark* b) {
    for (int inverseStep : {64, 16, 1})
        for (int dbl : {0, 1})
            for (int accumulate : {0, 1}) b->Args({inverseStep, dbl, accumulate});
}

// Value noise: 1D 10^5 samples at step 1/8, 2D 512^2 and 3D 64^3 at step 1/8.
void value1dFill(benchmark::State& state) {
    bool dbl = state.range(0) != 0;
    const int n = 100000;
    std::vector<float> out(n);
    for (auto _ : state) {
        Ostrem::valueNoise1dFill(out.data(), n, {-3.3, 0.125}, {false, dbl, 0, 0, 0, 0.0, 1.0}, table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void value2dFill(benchmark::State& state) {
    bool dbl = state.range(0) != 0;
    std::vector<float> out(kSide2d * kSide2d);
    for (auto _ : state) {
        Ostrem::valueNoise2dFill({kSide2d, kSide2d}, {out.data(), kSide2d}, {{13.37, 0.125}, {-7.25, 0.125}},
                                 {false, dbl, 0, 0, 0, 0.0, 1.0}, table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide2d * kSide2d);
}

void value3dFill(benchmark::State& state) {
    bool dbl = state.range(0) != 0;
    std::vector<float> out(kSide3d * kSide3d * kSide3d);
    for (auto _ : state) {
        Ostrem::valueNoise3dFill({out.data(), kSide3d, kSide3d, kSide3d, kSide3d},
                                 {{13.37, 0.125}, {-7.25, 0.125}, {3.5, 0.125}}, {false, dbl, 0, 0, 0, 0.0, 1.0},
                                 table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide3d * kSide3d * kSide3d);
}

// The walk by samples, not by span: a 64^3 value-noise fill (y and z steps
// 1/16) whose x samples lie 1/16, 1 or 10^4 cells apart (at 10^4 each sample
// in its own cell and every cell between jumped over). Arguments: x step as
// 1/arg (negative: -arg cells), doublePrecision.
void value3dFillWideX(benchmark::State& state) {
    const double step = state.range(0) > 0 ? 1.0 / double(state.range(0)) : -double(state.range(0));
    const bool dbl = state.range(1) != 0;
    std::vector<float> out(kSide3d * kSide3d * kSide3d);
    for (auto _ : state) {
        Ostrem::valueNoise3dFill({out.data(), kSide3d, kSide3d, kSide3d, kSide3d},
                                 {{13.37, step}, {-7.25, 0.0625}, {3.5, 0.0625}}, {false, dbl, 0, 0, 0, 0.0, 1.0},
                                 table().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide3d * kSide3d * kSide3d);
}

void value3dScalarPerSample(benchmark::State& state) {
    std::vector<float> out(kSide3d * kSide3d * kSide3d);
    jlong perm = address(table().data());
    for (auto _ : state) {
        for (int kx = 0; kx < kSide3d; ++kx)
            for (int ky = 0; ky < kSide3d; ++ky)
                for (int kz = 0; kz < kSide3d; ++kz)
                    out[(kx * kSide3d + ky) * kSide3d + kz] = Java_natives_SimpleNoiseNative_noise3d(
                        nullptr, nullptr, perm, 13.37f + kx * 0.125f, -7.25f + ky * 0.125f, 3.5f + kz * 0.125f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide3d * kSide3d * kSide3d);
}

} // namespace

BENCHMARK(value1dFill)->Arg(0)->Arg(1)->ArgNames({"double"});
BENCHMARK(value2dFill)->Arg(0)->Arg(1)->ArgNames({"double"});
BENCHMARK(value3dFill)->Arg(0)->Arg(1)->ArgNames({"double"});
BENCHMARK(value3dFillWideX)->ArgsProduct({{16, 1, -10000}, {0, 1}})->ArgNames({"invStep", "double"});
BENCHMARK(value3dScalarPerSample);
BENCHMARK(perlin3dFill)->Apply(fill3dArgs)->ArgNames({"invStep", "double", "accumulate"});
BENCHMARK(perlin3dGradFill)->ArgsProduct({{64, 16, 1}, {0, 1}})->ArgNames({"invStep", "double"});
BENCHMARK(perlin3dScalarPerSample)->Arg(64)->Arg(16)->Arg(1)->ArgNames({"invStep"});
BENCHMARK(perlin2dFill)->Apply(fillArgs)->ArgNames({"invStep", "double", "mode"});
BENCHMARK(perlin2dGradFill)->Apply(fillArgs)->ArgNames({"invStep", "double", "mode"});
BENCHMARK(perlin2dScalarPerSample)->Arg(64)->Arg(4)->ArgNames({"invStep"});
