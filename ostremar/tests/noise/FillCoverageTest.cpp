// Every noise fill writes each sample of its layout exactly once and nothing
// else, on random layouts, steps and origins, into buffers of exactly the
// size the layout needs (so that a sanitizer build sees any overrun).
#include "noise/PerlinFill2d.h"
#include "noise/PerlinNoise3dFill.h"
#include "noise/ValueNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {
using namespace Ostrem;

// One axis of a random layout; a count of 0 stands for an empty axis.
struct Axis {
    double origin, step;
    int count;
};

// Draws 0 to maxCount samples, so empty layouts occur too, and mixes ordinary values with ones on
// or just beside whole numbers.
Axis randomAxis(std::mt19937_64& rng, int maxCount) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Axis a;
    a.count = int(rng() % (maxCount + 1));
    a.step = std::exp2(unit(rng) * 12 - 7); // 1/128 .. 32
    // About a quarter of the steps become multiples of 1/8, which a double holds exactly. Adding
    // 0.125 keeps the step above zero: 1/128 rounds to 0 and ends as 0.125.
    if (rng() % 4 == 0) a.step = std::round(a.step * 8) / 8 + 0.125;
    a.origin = (unit(rng) - 0.5) * (rng() % 3 == 0 ? 4e6 : 600);
    // About a third of the origins become whole, and half of those move up by 1e-9. Near 2e6, the
    // largest size drawn, doubles are about 2.3e-10 apart, so the nudge survives there.
    if (rng() % 3 == 0) a.origin = std::round(a.origin) + (rng() % 2 ? 1e-9 : 0.0);
    return a;
}

// Counts per element: every fill runs with amplitude 0 and offset 1 onto zeros.
void expectOnce(const std::vector<float>& v, std::int64_t rows, std::int64_t stride, std::int64_t width,
                float perSample, const char* what) {
    // Splits i into row and column; the gap after a row must still be 0. A stride of 0 comes only
    // with an empty vector, for which the loop never divides.
    for (std::int64_t i = 0; i < std::int64_t(v.size()); ++i) {
        bool sample = i / stride < rows && i % stride < width;
        ASSERT_EQ(v[i], sample ? perSample : 0.0f) << what << " element " << i;
    }
}

std::vector<std::uint8_t> table() {
    std::vector<std::uint8_t> t(512);
    // The lower half is a shuffled permutation of 0..255, the upper half holds values 0..11.
    std::iota(t.begin(), t.begin() + 256, 0);
    std::mt19937 rng(11);
    std::shuffle(t.begin(), t.begin() + 256, rng);
    for (int i = 256; i < 512; ++i) t[i] = std::uint8_t(rng() % 12);
    return t;
}

TEST(NoiseFillCoverage, EverySampleOnceAndNothingElse) {
    auto perm = table();
    std::mt19937_64 rng(2027);
    for (int iteration = 0; iteration < 300; ++iteration) {
        Axis x = randomAxis(rng, 9), y = randomAxis(rng, 9), z = randomAxis(rng, 40);
        int gap = int(rng() % 3);
        bool dbl = rng() % 2;
        const int modes[] = {0, 1, 2, 6}; // terrace divides by the zero amplitude used here
        int mode = modes[rng() % 4];
        SCOPED_TRACE(::testing::Message() << "iteration " << iteration << " x " << x.origin << "/" << x.step << "/"
                                          << x.count << " y " << y.origin << "/" << y.step << "/" << y.count << " z "
                                          << z.origin << "/" << z.step << "/" << z.count << " double " << dbl);
        // 2D: rows x, contiguous y.
        {
            std::int64_t stride = y.count + gap;
            // The last row ends without its gap: 3 rows of 4 with a gap of 2 need 2 * 6 + 4 = 16
            // floats. Without the zero test, 0 such rows would give -6 + 4 = -2, a huge size once
            // converted to unsigned.
            std::int64_t size = x.count > 0 && y.count > 0 ? (x.count - 1) * stride + y.count : 0;
            std::vector<float> v(size), dx(size), dy(size), w(size);
            const MapShape shape{x.count, y.count};
            const SampleAxes2d axes{{x.origin, x.step}, {y.origin, y.step}};
            perlinNoise2dFill(shape, {v.data(), int(stride)}, axes, {true, dbl, mode, 2, 0.5, 1, 0}, perm.data());
            perlinNoise2dGradFill(shape, {v.data(), dx.data(), dy.data(), int(stride)}, axes,
                                  {true, dbl, 0, 0, 0, 1, 0}, perm.data());
            valueNoise2dFill(shape, {v.data(), int(stride)}, axes, {true, dbl, 0, 0, 0, 1, 0}, perm.data());
            valueNoise2dGradFill(shape, {v.data(), dx.data(), w.data(), int(stride)}, axes, {true, dbl, 0, 0, 0, 1, 0},
                                 perm.data());
            // Four fills each add 1, and the total is 4 for each mode drawn, unlike the 3D total
            // below.
            expectOnce(v, x.count, stride, y.count, 4.0f, "2d values");
            expectOnce(dx, x.count, stride, y.count, 0.0f, "2d dx");
        }
        // 3D: x, y, contiguous z.
        {
            std::int64_t stride = z.count + gap;
            std::int64_t size = x.count > 0 && y.count > 0 && z.count > 0
                                    ? (std::int64_t(x.count) * y.count - 1) * stride + z.count
                                    : 0;
            std::vector<float> v(size), d(size);
            const FloatVolume3d volume{v.data(), x.count, y.count, z.count, int(stride)};
            const SampleAxes3d axes{{x.origin, x.step}, {y.origin, y.step}, {z.origin, z.step}};
            perlinNoise3dFill(volume, axes, {true, dbl, mode, 2, 0.5, 1, 0}, perm.data());
            // The three derivative outputs can share d, since with amplitude 0 each is expected to
            // add nothing.
            perlinNoise3dGradFill({volume, d.data(), d.data(), d.data()}, axes, {true, dbl, 0, 0, 0, 1, 0},
                                  perm.data());
            valueNoise3dFill(volume, axes, {true, dbl, 0, 0, 0, 1, 0}, perm.data());
            // the 3D shapings see v = offset = 1: billow 2|v| - 0, ridged 0 - 2|v|
            float shaped = mode == 1 ? 2.0f : mode == 2 ? -2.0f : 1.0f;
            // The shaped Perlin fill plus 1 each from the gradient and value fills: 2 + 2 = 4 for
            // billow, 1 + 2 = 3 for plain.
            expectOnce(v, std::int64_t(x.count) * y.count, stride, z.count, shaped + 2.0f, "3d values");
            expectOnce(d, std::int64_t(x.count) * y.count, stride, z.count, 0.0f, "3d derivatives");
        }
        // 1D.
        {
            std::vector<float> v(z.count), d(z.count);
            valueNoise1dFill(v.data(), z.count, {z.origin, z.step}, {true, dbl, 0, 0, 0, 1, 0}, perm.data());
            valueNoise1dGradFill(v.data(), d.data(), z.count, {z.origin, z.step}, {true, dbl, 0, 0, 0, 1, 0},
                                 perm.data());
            // A stride one above the count puts all elements in row 0 and stays nonzero for an
            // empty axis.
            expectOnce(v, 1, z.count + 1, z.count, 2.0f, "1d values");
            expectOnce(d, 1, z.count + 1, z.count, 0.0f, "1d derivatives");
        }
        // ASSERT_EQ leaves just expectOnce, so without this return the later iterations would
        // still run after a failure.
        if (HasFatalFailure()) return;
    }
}

} // namespace
