// Milliseconds to pack the printable ASCII characters of DejaVu Sans at 32 px
// into a 512 x 512 atlas (ranges, packing, rendering, records).
//
// Run: build/bench/bench_glyphbake   (Time column, in ms per call)
#include "GlyphAtlas.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void BM_PackPrintableAscii(benchmark::State& state) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<unsigned char> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (font.empty()) {
        state.SkipWithError("DejaVuSans.ttf not found");
        return;
    }
    std::string text;
    for (char c = 32; c < 127; ++c) text += c;
    std::vector<unsigned char> pixels(512 * 512);
    std::vector<stbtt_packedchar> records(text.size());
    for (auto _ : state) {
        Glyphbake::createBitmap(font.data(), 32, text.c_str(), static_cast<int>(text.size()), pixels.data(), 512, 512,
                                static_cast<int>(state.range(0)), records.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PackPrintableAscii)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
