// Material and colour painting: samples per second at 1024^2 for each native,
// built into bench_maps so that one run also gives BM_Triad/1024 of
// MapsBench.cpp, the streaming limit to compare with:
//   build/bench/bench_maps --benchmark_min_time=0.5 --benchmark_filter='Triad/1024|Paint'
// items_per_second is samples per second. Bytes per sample moved: the triad
// 12 (two floats read, one written); writeAll2dColor 4; the checkerboard with
// colours 5; the lerped colour 8; HSV 4 (8 with a value map); write2dInRange
// with colours about 14 (value, old material and colour read, new ones
// written). The selection writes also run on rows of width 15, which never
// reach a 16-sample block: the element loops, per sample.
#include "maps/MaterialMaps.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Ostrem;

constexpr int kSide = 1024;

struct PaintMaps {
    std::vector<float> values;
    std::vector<std::uint8_t> materials;
    std::vector<ColorWord> colors;

    PaintMaps() : values(std::size_t(kSide) * kSide), materials(values.size()), colors(values.size()) {
        for (std::size_t k = 0; k < values.size(); ++k) values[k] = float((k * 7) % 101) * 0.01f - 0.25f;
    }
    static MapShape shape() { return {kSide, kSide}; }
    // The same number of samples (to within a row) in rows of the given width.
    static MapShape shapeOfWidth(int width) { return {kSide * kSide / width, width}; }
    FloatMap2d valueMap() { return {values.data(), kSide}; }
    MaterialMap2d materialMap() { return {materials.data(), kSide}; }
    ColorMap2d colorMap() { return {colors.data(), kSide}; }
};

void finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide); }

void BM_PaintColor(benchmark::State& state) {
    PaintMaps maps;
    for (auto _ : state) {
        writeAll2dColor(maps.shape(), maps.colorMap(), 0x11223344u);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_PaintColor);

// Squares of state.range(0) samples, with colours (box-filtered edges).
void BM_PaintCheckerboard(benchmark::State& state) {
    PaintMaps maps;
    const float freq = 1.0f / float(state.range(0));
    const CheckerboardPattern pattern{freq, freq, 0.3f, 0.7f, 1, 2, 0xFF000000u, 0x0000FF00u};
    for (auto _ : state) {
        writeAll2dCheckerboardPattern(maps.shape(), maps.materialMap(), maps.colorMap(), pattern);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_PaintCheckerboard)->Arg(8)->Arg(64);

// The material pass alone (no colour map).
void BM_PaintCheckerboardMaterialsOnly(benchmark::State& state) {
    PaintMaps maps;
    const float freq = 1.0f / float(state.range(0));
    const CheckerboardPattern pattern{freq, freq, 0.3f, 0.7f, 1, 2, 0xFF000000u, 0x0000FF00u};
    for (auto _ : state) {
        writeAll2dCheckerboardPattern(maps.shape(), maps.materialMap(), ColorMap2d{nullptr, 0}, pattern);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_PaintCheckerboardMaterialsOnly)->Arg(8)->Arg(64);

void BM_PaintLerpedColor(benchmark::State& state) {
    PaintMaps maps;
    for (auto _ : state) {
        writeAll2dLerpedColor(maps.shape(), maps.valueMap(), maps.colorMap(), 0.1f, 0.9f, 0x10203000u, 0xF0E0D000u);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_PaintLerpedColor);

// range(0): 1 with a value map; range(1): 1 supersampled.
void BM_PaintHsv(benchmark::State& state) {
    PaintMaps maps;
    const HsvHueRamp ramp{0.1f, 0.001f, 0.002f, 0.8f, 0.9f};
    FloatMap2d values = state.range(0) ? maps.valueMap() : FloatMap2d{nullptr, 0};
    for (auto _ : state) {
        writeAll2dHsvColorHueFreq(maps.shape(), values, 0.5f, maps.colorMap(), ramp, state.range(1) != 0);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_PaintHsv)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

// range(0): the SelectionTest; range(1): the row width (1024 or 15).
void BM_PaintSelection(benchmark::State& state) {
    PaintMaps maps;
    std::vector<float> dx(maps.values.size()), dy(maps.values.size());
    for (std::size_t k = 0; k < dx.size(); ++k) {
        dx[k] = float(k % 13) * 0.1f;
        dy[k] = float(k % 7) * 0.1f;
    }
    const int width = int(state.range(1));
    const SelectionTest test = SelectionTest(state.range(0));
    SelectionCall call{PaintMaps::shapeOfWidth(width),
                       maps.values.data(),
                       nullptr,
                       nullptr,
                       width,
                       {maps.materials.data(), width},
                       {maps.colors.data(), width},
                       {0.1f, 0.6f, 0.5f},
                       7,
                       9,
                       0x10203000u,
                       0x40506000u};
    if (test == SelectionTest::AboveThreshold) call.tests[0] = 0.3f;
    if (test == SelectionTest::AboveSlope || test == SelectionTest::AboveSlopeInRange) {
        call.pValsDx = dx.data();
        call.pValsDy = dy.data();
    }
    const SelectionKernel kernel = selectionKernel(test, false, false);
    for (auto _ : state) {
        kernel(call);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * call.shape.count());
}
BENCHMARK(BM_PaintSelection)
    ->ArgNames({"test", "width"})
    ->ArgsProduct({{int(SelectionTest::InRange), int(SelectionTest::AboveThreshold), int(SelectionTest::AboveSlope),
                    int(SelectionTest::AboveSlopeInRange)},
                   {kSide, 15}});

// range(0): 1 with a colour map.
void BM_PaintBands4(benchmark::State& state) {
    PaintMaps maps;
    const Bands bands{{0.1f, 0.3f, 0.6f}, {1, 2, 3, 4}, {0x10000000u, 0x20000000u, 0x30000000u, 0x40000000u}};
    const ColorMap2d colors = state.range(0) ? maps.colorMap() : ColorMap2d{nullptr, 0};
    for (auto _ : state) {
        mapFloatsToMaterials4(maps.shape(), maps.valueMap(), maps.materialMap(), colors, bands);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_PaintBands4)->Arg(0)->Arg(1);

} // namespace
