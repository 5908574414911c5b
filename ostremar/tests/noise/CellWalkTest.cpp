// The cell walk against the literal walk (bounds floor(origin) ..
// floor(origin + (count - 1) step), carried remainder, 32-bit counts), on the
// worked examples, the rounding faults that leave a last sample without a
// cell, the empty walks, and random axes.
#include "noise/CellWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {
using namespace Ostrem;

template <class T> std::vector<CellSpan<T>> walkAll(double origin, T step, std::int32_t count) {
    std::vector<CellSpan<T>> spans;
    CellWalk<T> walk(origin, step, count);
    CellSpan<T> chunk[3]; // a small chunk exercises resumption
    while (int n = walk.next(chunk, 3)) spans.insert(spans.end(), chunk, chunk + n);
    return spans;
}

// The walk as written, without going past the last cell: non-empty spans.
template <class T> std::vector<CellSpan<T>> literalWalk(double origin, T step, std::int32_t count) {
    std::vector<CellSpan<T>> spans;
    std::int32_t start = latticeFloor(origin);
    std::int32_t end = latticeFloor(origin + double(T(count - 1) * step)) + 1;
    T inv = T(1) / step;
    T rem = sizeof(T) == 8 ? T((origin - start) * double(inv)) : T((origin - start) / double(step));
    std::int32_t first = 0;
    for (std::int32_t c = start; c < end; ++c) {
        T d = inv - rem;
        std::int32_t m = latticeFloor(d) + 1;
        std::int32_t last = std::min(first + m, count);
        if (last > first) spans.push_back({c, first, last, T(origin - c)});
        rem = T(m) - d;
        first = last;
    }
    return spans;
}

// Whether every sample of the span has its local coordinate, as the fills
// form it, within [0, 1].
template <class T> bool localsInCell(const CellSpan<T>& s, T step) {
    const T low = T(s.first) * step + s.origin, high = T(s.last - 1) * step + s.origin;
    return low >= T(0) && high <= T(1);
}

// The walk against the literal one: the same spans as long as the literal
// walk keeps its samples inside their cells (once its carried remainder has
// drifted a sample out, the walk corrects it and the two part), and every
// span of the walk inside its cell. This holds past empty cells too: a
// sample whose rounded coordinate lies exactly on a lattice line (1 in the
// lower cell, 0 in the upper) goes where the literal remainder puts it.
template <class T>
void expectLiteralWhileInRange(const std::vector<CellSpan<T>>& walk, const std::vector<CellSpan<T>>& literal, T step) {
    // A span's end is decided with the next one's start: both must be in range.
    std::size_t inRange = 0;
    while (inRange < literal.size() && localsInCell(literal[inRange], step)) ++inRange;
    if (inRange < literal.size()) inRange = inRange > 0 ? inRange - 1 : 0;
    for (std::size_t i = 0; i < inRange; ++i) {
        ASSERT_LT(i, walk.size());
        ASSERT_EQ(literal[i].cell, walk[i].cell) << i;
        ASSERT_EQ(literal[i].last, walk[i].last) << i;
    }
    for (const CellSpan<T>& s : walk) ASSERT_TRUE(localsInCell(s, step)) << s.cell << " " << s.first << " " << s.last;
}

template <class T> void expectCoversOnce(const std::vector<CellSpan<T>>& spans, std::int32_t count) {
    std::int32_t next = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        ASSERT_EQ(spans[i].first, next) << "span " << i;
        ASSERT_LT(spans[i].first, spans[i].last);
        if (i) {
            ASSERT_LT(spans[i - 1].cell, spans[i].cell);
        }
        next = spans[i].last;
    }
    EXPECT_EQ(next, count);
}

TEST(CellWalk, WorkedExamples) {
    // origin 0, step 0.5, 5 samples: cell 0 holds 0..2 (t 0, 0.5, 1), cell 1 holds 3, 4 (t 0.5, 1).
    for (auto spans : {walkAll<double>(0.0, 0.5, 5)}) {
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans[0].cell, 0);
        EXPECT_EQ(spans[0].first, 0);
        EXPECT_EQ(spans[0].last, 3);
        EXPECT_EQ(spans[1].cell, 1);
        EXPECT_EQ(spans[1].first, 3);
        EXPECT_EQ(spans[1].last, 5);
        EXPECT_EQ(4 * 0.5 + spans[1].origin, 1.0);
    }
    auto f = walkAll<float>(0.0, 0.5f, 5);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].last, 3);
    EXPECT_EQ(f[1].last, 5);

    // origin 0, step 2.5, 3 samples: cells 0, 2, 4 with t 0, 0.5, 1.
    auto s = walkAll<double>(0.0, 2.5, 3);
    ASSERT_EQ(s.size(), 3u);
    const int cells[] = {0, 2, 4};
    const double t[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].cell, cells[i]);
        EXPECT_EQ(s[i].first, i);
        EXPECT_EQ(i * 2.5 + s[i].origin, t[i]);
    }
    // origin 0.3, step 2.5, 3 samples: cells 0, 2, 5 with t 0.3, 0.8, 0.3.
    auto v = walkAll<float>(0.3, 2.5f, 3);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].cell, 0);
    EXPECT_EQ(v[1].cell, 2);
    EXPECT_EQ(v[2].cell, 5);
    EXPECT_NEAR(2 * 2.5f + v[2].origin, 0.3f, 1e-6);

    // Negative origin: -1.5 with step 1 starts in cell -2 at t 0.5.
    auto n = walkAll<double>(-1.5, 1.0, 4);
    EXPECT_EQ(n[0].cell, -2);
    EXPECT_EQ(n[0].origin, 0.5);
    expectCoversOnce(n, 4);
    // -0.0 lies in cell 0.
    EXPECT_EQ(walkAll<double>(-0.0, 0.25, 2)[0].cell, 0);
}

TEST(CellWalk, RoundingFaultsStillCoverEverySample) {
    // With these inputs the carried remainder pushes the last sample past the
    // last cell of the bounds; the walk must still give it a cell.
    auto lf = literalWalk<float>(-607.19446295603393, 0.71571628f, 2234);
    ASSERT_FALSE(lf.empty());
    EXPECT_LT(lf.back().last, 2234);
    auto f = walkAll<float>(-607.19446295603393, 0.71571628f, 2234);
    expectCoversOnce(f, 2234);

    auto ld = literalWalk<double>(-53386.000000000015, 26.0, 2023);
    EXPECT_LT(ld.back().last, 2023);
    auto d = walkAll<double>(-53386.000000000015, 26.0, 2023);
    expectCoversOnce(d, 2023);
    // The extra cell carries a local coordinate next to 0 or 1.
    double t = (2022 * 26.0) + d.back().origin;
    EXPECT_GT(t, -1e-6);
    EXPECT_LT(t, 1 + 1e-6);
}

TEST(CellWalk, LargeStepsJumpEmptyCellsAndKeepSamplesInTheirCells) {
    // Up to about 10^8 cells between samples: one span per sample, each
    // inside its cell (the float remainder alone drifts whole cells here).
    for (double origin : {0.5, -3.3, 1234.0625, -2e8})
        for (double step : {1.5, 1000.0, 1e4, 1e6, 3e7}) {
            const std::int32_t count = 64;
            auto d = walkAll<double>(origin, step, count);
            expectCoversOnce(d, count);
            EXPECT_EQ(d.size(), 64u) << origin << " " << step;
            for (const auto& s : d) EXPECT_TRUE(localsInCell(s, step)) << origin << " " << step << " " << s.cell;
            auto f = walkAll<float>(origin, float(step), count);
            expectCoversOnce(f, count);
            for (const auto& s : f) EXPECT_TRUE(localsInCell(s, float(step))) << origin << " " << step << " " << s.cell;
            if (HasFailure()) return;
        }
    // Many samples a cell with a drifting float remainder: runs still end
    // inside their cells.
    auto f = walkAll<float>(-607.19446295603393, 0.0071571628f, 3000000);
    expectCoversOnce(f, 3000000);
    for (const auto& s : f) ASSERT_TRUE(localsInCell(s, 0.0071571628f)) << s.cell;
}

TEST(CellWalk, SamplesOnLatticeLinesPastEmptyCellsGoWhereTheLiteralWalkPutsThem) {
    // Steps of many cells whose samples fall exactly on lattice lines while
    // 1/step is inexact: the literal walk keeps every sample in its cell, but
    // its rounded remainder sends some of them to the upper of the two cells.
    // The walk passes the empty cells with that same remainder, so every span
    // is the literal one.
    struct Case {
        double origin, step;
        std::int32_t count;
        bool inFloat, inDouble;
    };
    const Case cases[] = {{-35596.5, 26.5, 1193, true, true},   {-14022.5, 23.5, 31, true, true},
                          {63150.125, 5.125, 745, true, true},  {35755.0, 31.0, 2616, true, true},
                          {33414.5, 255.5, 45, true, true},     {-62524.25, 7.75, 56, true, true},
                          {-66414.0, 381.25, 35, false, true},  {-50623.75, 5734.25, 29, false, true},
                          {-4711.25, 890.25, 51, false, true},  {40396.75, 1.75, 1272, false, true},
                          {35755.0, 1385.5, 45, true, false},   {58919.25, 440.25, 22, true, false},
                          {-65088.75, 201.25, 40, true, false}, {-47497.5, 43.5, 55, true, false}};
    for (const Case& c : cases) {
        const auto checkType = [&](auto zero) {
            using T = decltype(zero);
            const T step = T(c.step);
            const auto literal = literalWalk<T>(c.origin, step, c.count);
            for (const auto& s : literal) ASSERT_TRUE(localsInCell(s, step)) << c.origin << " " << c.step;
            const auto walk = walkAll<T>(c.origin, step, c.count);
            ASSERT_EQ(literal.size(), walk.size()) << c.origin << " " << c.step;
            for (std::size_t i = 0; i < walk.size(); ++i) {
                EXPECT_EQ(literal[i].cell, walk[i].cell) << c.origin << " " << c.step << " span " << i;
                EXPECT_EQ(literal[i].last, walk[i].last) << c.origin << " " << c.step << " span " << i;
            }
        };
        if (c.inDouble) checkType(0.0);
        if (c.inFloat) checkType(0.0f);
        if (HasFailure()) return;
    }
}

// Empty cells passed a binade at a time against passing them one by one,
// for inverses that round to whole units of a binade, to half units (ties,
// settled to even), and below half a unit (a stalled remainder).
template <class T> void expectPassesLikeOneByOne(T remainder, T inverse) {
    T literal = remainder;
    std::int64_t cells = 0;
    while (literal > inverse) {
        const T next = T(0) - (inverse - literal);
        if (!(next < literal)) {
            cells = -1;
            break;
        }
        literal = next;
        ++cells;
    }
    T passed = remainder;
    const std::int64_t passedCells = passEmptyCells(passed, inverse);
    ASSERT_EQ(cells, passedCells) << remainder << " " << inverse;
    if (cells >= 0) {
        ASSERT_EQ(literal, passed) << remainder << " " << inverse;
    }
}

TEST(CellWalk, EmptyCellsPassedByBinadesAsOneByOne) {
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
        const double r = i % 4 == 0 ? 1.0 : unit(rng);
        // 1/step for steps up to about 10^5, a few dyadic inverses with
        // long odd mantissas (half units in some binade) and tiny ones.
        const double step = std::exp2(unit(rng) * 17.0);
        const std::int64_t odd = 2 * std::int64_t(unit(rng) * 2048.0) + 1;
        const double dyadic = std::ldexp(double(odd), -12 - int(unit(rng) * 8.0));
        expectPassesLikeOneByOne<double>(r, 1.0 / step);
        expectPassesLikeOneByOne<float>(float(r), 1.0f / float(step));
        expectPassesLikeOneByOne<double>(r, dyadic);
        expectPassesLikeOneByOne<float>(float(r), float(dyadic));
        if (HasFatalFailure()) return;
    }
    // 1/step below half the unit of the remainder: it never gets there.
    expectPassesLikeOneByOne<float>(1.0f, 1e-8f);
    expectPassesLikeOneByOne<double>(1.0, 1e-17);
}

TEST(CellWalk, EmptyWalksWriteNothingAndEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double origin, step;
        std::int32_t count;
    };
    const Case cases[] = {
        {0.25, 0.0, 5},
        {0.25, -0.5, 5},
        {0.25, -0.5, 1},
        {3.0, -1.0, 1},
        {0.25, nan, 5},
        {0.25, 0.1, 0},
        {0.25, 0.1, -3},
        {0.0, 1e-12, 4},
        {0.5, 1e-10, 1},
        {0.25, std::numeric_limits<double>::infinity(), 3},
        {0.25, 1e17, 3},
        {0.25, 1.0, std::numeric_limits<std::int32_t>::min()},
        // Last samples outside the 32-bit cell range, an origin outside it,
        // and negative infinity.
        {0.25, 1.5e9, 3},
        {-2.5e9, 1.0, 3},
        {3e9, 1.0, 1},
        {0.25, -std::numeric_limits<double>::infinity(), 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(walkAll<double>(c.origin, c.step, c.count).empty()) << c.origin << " " << c.step << " " << c.count;
        EXPECT_TRUE(walkAll<float>(c.origin, float(c.step), c.count).empty())
            << c.origin << " " << c.step << " " << c.count;
    }
}

TEST(CellWalk, RandomAxesCoverOnceAndMatchTheLiteralWalkWhileItIsInRange) {
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> originDist(-70000.0, 70000.0), logStep(-7.0, 5.0);
    std::uniform_int_distribution<int> countDist(1, 3000);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        double origin = originDist(rng);
        if (iteration % 3 == 0) origin = std::round(origin) + (iteration % 2 ? 1e-11 : -1e-11);
        double step = std::exp2(logStep(rng));
        if (iteration % 5 == 0) step = std::round(step * 16) / 16 + (step < 1 ? 1.0 : 0.0);
        std::int32_t count = countDist(rng);
        if (double(count) * step > 1e6) count = std::max(1, int(1e6 / step));
        auto d = walkAll<double>(origin, step, count);
        expectCoversOnce(d, count);
        expectLiteralWhileInRange(d, literalWalk<double>(origin, step, count), step);
        auto f = walkAll<float>(origin, float(step), count);
        expectCoversOnce(f, count);
        expectLiteralWhileInRange(f, literalWalk<float>(origin, float(step), count), float(step));
        if (HasFatalFailure()) return;
    }
}

// The walk forms the next remainder as (floor(d) + 1) - d in its own
// precision; the written form is T(m) - d with m = floor(d) + 1 in 32 bits.
// Wherever the walk goes on (m >= 0) both round the same exact integer once,
// so they agree bit for bit, signed zeros included.
template <class T> void expectRemainderForms(T d) {
    std::int32_t m = std::int32_t(std::uint32_t(latticeFloor(d)) + 1u);
    if (m < 0) return;
    T fromFloor = (floorInT(d) + T(1)) - d, fromCount = T(m) - d;
    ASSERT_EQ(std::memcmp(&fromFloor, &fromCount, sizeof(T)), 0) << d;
}

TEST(CellWalk, RemainderFromTheFloorEqualsTheWrittenForm) {
    std::mt19937_64 rng(99);
    for (int i = 0; i < 2000000; ++i) {
        std::uint32_t bits = std::uint32_t(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f) && std::fabs(f) < 4e9f) expectRemainderForms(f);
        std::uint64_t wide = rng();
        double d;
        std::memcpy(&d, &wide, sizeof d);
        if (std::isfinite(d) && std::fabs(d) < 4e9) expectRemainderForms(d);
        // dense near the integers and the 2^24 / 2^31 edges
        double near = std::ldexp(double(rng() % 2048) - 1024, int(rng() % 33)) + (double(rng() % 64) - 32) / 16;
        expectRemainderForms(float(near));
        expectRemainderForms(near);
        if (HasFatalFailure()) return;
    }
    for (double d : {-0.0, 0.0, -1.0, -0.5, 0.5, 16777215.5, 16777217.0, 2147483520.0, 2147483647.0, 2147483646.5})
        expectRemainderForms(d), expectRemainderForms(float(d));
}

TEST(LatticeFloor, MatchesFloorAndWrapsOutsideTheRange) {
    EXPECT_EQ(latticeFloor(-0.5), -1);
    EXPECT_EQ(latticeFloor(-0.0), 0);
    EXPECT_EQ(latticeFloor(-0.5f), -1);
    EXPECT_EQ(latticeFloor(2.0), 2);
    EXPECT_EQ(latticeFloor(-2.0f), -2);
    EXPECT_EQ(latticeFloor(std::numeric_limits<double>::quiet_NaN()), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(latticeFloor(1e30f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(latticeFloor(-3e9), std::numeric_limits<std::int32_t>::max()); // INT32_MIN - 1, wrapped
}

} // namespace

// The walk forms a cell's count m from the floor it already has,
// trunc(floor(d)) + 1, in place of latticeFloor(d) + 1: the same count
// wherever one of them is not negative, and both negative (the walk ends)
// for NaN, infinities and distances past the int32 range.
template <class T> void expectCountForms(T d) {
    std::int32_t written = std::int32_t(std::uint32_t(latticeFloor(d)) + 1u);
    std::int32_t fromFloor = std::int32_t(std::uint32_t(truncateToInt32(floorInT(d))) + 1u);
    if (written >= 0 || fromFloor >= 0) {
        ASSERT_EQ(written, fromFloor) << d;
    }
}

TEST(CellWalk, CountFromTheFloorEqualsTheLatticeFloorForm) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000000; ++i) {
        std::uint32_t bits = std::uint32_t(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        expectCountForms(f);
        std::uint64_t wide = rng();
        double d;
        std::memcpy(&d, &wide, sizeof d);
        expectCountForms(d);
        double near = std::ldexp(double(rng() % 2048) - 1024, int(rng() % 33)) + (double(rng() % 64) - 32) / 16;
        expectCountForms(float(near));
        expectCountForms(near);
        if (HasFatalFailure()) return;
    }
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (double d : {-0.0, 0.0, -1.0, -0.5, 2147483520.0, 2147483647.0, 2147483647.5, 2147483648.0, -2147483648.0,
                     -2147483648.5, -2147483649.0, 4e9, -4e9, inf, -inf, nan})
        expectCountForms(d), expectCountForms(float(d));
}
