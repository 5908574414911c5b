// The cell walk shared by every lattice-noise fill: one axis of a regular
// sample grid (origin + k * step, k < count) split into the runs of samples
// that fall into each integer lattice cell, so that a fill hashes once per
// cell and forms local coordinates from the sample index (no drift).
//
// Per axis: the first cell is floor(origin), the carried remainder starts at
// (origin - firstCell) / step, and each cell takes m = floor(1/step -
// remainder) + 1 samples (clipped at count), leaving remainder = m - (1/step -
// remainder). A sample exactly on a lattice line belongs to the lower cell
// (local coordinate 1), as the remainder's arithmetic (or, past a jump, the
// sample's local coordinate) places it.
//
// T is the arithmetic of the per-cell work (double, or float with the origin
// kept in double). The carried remainder rounds, and in float it drifts over
// many cells; so every run is checked against the local coordinates the fills
// form, T(k) * step + T(origin - cell): a sample whose coordinate would leave
// [0, 1] goes to the neighbouring cell, and the remainder is formed afresh
// from the sample index after every such correction. Where the remainder is
// right the runs are those it gives, bit for bit. Cells that hold no sample
// are passed a binade of the remainder at a time, leaving it as walking them
// one by one would (so a sample on a lattice line goes to the same one of
// its two cells); only when that would leave the sample out of its cell is
// its cell found from its position. A walk takes time in proportion to its
// samples (times the binades of 1/step), not to its span.
//
// Empty by construction: a count <= 0, a step that is not positive and
// finite, an origin or last sample outside the 32-bit cell range, and a cell
// of 2^31 or more samples (its 32-bit count comes out negative).
#pragma once

#include "noise/PerlinNoise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Ostrem {

template <class T> struct CellSpan {
    std::int32_t cell;  // lattice index of the cell
    std::int32_t first; // first sample index in the cell
    std::int32_t last;  // one past the last sample index
    T origin;           // origin - cell, formed in double, then rounded to T
};

// floor(v) in v's precision. The register holding v is taken as it stands
// (its upper lanes are never read), so no lane clearing lengthens the walk's
// cell-to-cell chain.
inline float floorInT(float v) {
    __m128 x;
    __asm__("" : "=x"(x) : "0"(v));
    return _mm_cvtss_f32(_mm_floor_ss(x, x));
}
inline double floorInT(double v) {
    __m128d x;
    __asm__("" : "=x"(x) : "0"(v));
    return _mm_cvtsd_f64(_mm_floor_sd(x, x));
}

// Whether an axis has samples to walk: a count above 0, a step that is
// positive and finite, and every sample in a cell of 32-bit index (an origin
// or a last sample outside that range would give wrapped cells). Written so
// that NaN fails. Fills decide this for every axis before walking any.
template <class T> inline bool walkableAxis(double origin, T step, std::int32_t count) {
    if (!(count > 0 && step > T(0) && step <= std::numeric_limits<T>::max())) return false;
    const double last = origin + double(T(std::int64_t(count) - 1) * step);
    return origin >= -2147483648.0 && last < 2147483648.0;
}

// Cells that hold no sample, passed as walking them one by one would: each
// takes 1/step off the carried remainder, rounded (0 - (inverse - r), the
// same operations as an empty cell's), until it is at most 1/step. Within
// one binade of the remainder every such rounded step takes the same amount
// off (a tie at the binade's unit is settled to even by the first step and
// stays so), so the cells of a binade are counted at once: a few steps per
// binade between 1 and 1/step. Returns the cells passed, leaving the
// remainder in `remainder`, or -1 when it stalls (1/step below its unit).
template <class T> std::int64_t passEmptyCells(T& remainder, T inverse) {
    using Bits = std::conditional_t<sizeof(T) == sizeof(std::uint32_t), std::uint32_t, std::uint64_t>;
    constexpr int kFraction = std::numeric_limits<T>::digits - 1;
    constexpr Bits kLeading = Bits(1) << kFraction;
    std::int64_t cells = 0;
    T r = remainder;
    // The remainder is at most about 1 and 1/step at least 2^-32, so every
    // value below is normal and the binades between them are few.
    for (int binades = 0; r > inverse; ++binades) {
        if (binades > 4 * kFraction) return -1;
        const T r1 = T(0) - (inverse - r);
        if (!(r1 < r)) return -1;
        ++cells;
        if (!(r1 > inverse)) {
            r = r1;
            break;
        }
        const T r2 = T(0) - (inverse - r1);
        if (!(r2 < r1)) return -1;
        ++cells;
        r = r2;
        if (!(r2 > inverse)) break;
        const Bits bits1 = std::bit_cast<Bits>(r1), bits2 = std::bit_cast<Bits>(r2);
        const Bits binade = bits2 >> kFraction;
        if ((bits1 >> kFraction) != binade) continue; // r1 was in the binade above
        // r2 and the amount each step takes off, in units of the binade (the
        // significands); the steps that follow while their unrounded results
        // stay at or above the binade's lower end, with one unit to spare
        // (1/step is within half a unit of the amount taken off).
        const Bits value = (bits2 & (kLeading - 1)) | kLeading, stepOff = bits1 - bits2;
        Bits steps = value > kLeading ? (value - kLeading - 1) / stepOff : 0;
        const Bits inverseBits = std::bit_cast<Bits>(inverse);
        if ((inverseBits >> kFraction) == binade) {
            // 1/step lies in this binade: up to the first step at or below it.
            const Bits target = (inverseBits & (kLeading - 1)) | kLeading;
            steps = std::min(steps, (value - target + stepOff - 1) / stepOff);
        }
        cells += std::int64_t(steps);
        r = std::bit_cast<T>(Bits(bits2 - steps * stepOff));
    }
    remainder = r;
    return cells;
}

template <class T> class CellWalk {
public:
    // Double: the step is double. Float: 1/step is float, and the starting
    // remainder is divided in double then rounded.
    CellWalk(double origin, T step, std::int32_t count) : origin_(origin), step_(step), count_(count) {
        cell_ = latticeFloor(origin);
        inverse_ = T(1) / step;
        remainder_ = remainderAt(cell_, 0);
        cellOrigin_ = originOf(std::int32_t(cell_));
        done_ = !walkableAxis(origin, step, count);
    }

    // Writes up to `capacity` non-empty spans, in cell order; 0 when finished.
    // The state lives in locals during the loop: the span stores could alias
    // the members, which would otherwise go through memory on every cell.
    int next(CellSpan<T>* out, int capacity) {
        int n = 0;
        bool done = done_;
        T remainder = remainder_;
        std::int64_t cellIndex = cell_;
        std::int32_t first = first_;
        bool jumped = jumped_;
        T cellOrigin = cellOrigin_;
        const T step = step_;
        const T inverse = inverse_;
        const std::int32_t count = count_;
        while (n < capacity && !done) {
            T d = inverse - remainder;
            T floorD = floorInT(d);
            // latticeFloor(d) + 1: within the int32 range floor(d) is exact and
            // truncates to itself; outside it (and for NaN) both conversions
            // give INT32_MIN and m comes out negative either way.
            std::int32_t m = std::int32_t(std::uint32_t(truncateToInt32(floorD)) + 1u);
            // m - d with m formed as floor(d) + 1 in T: wherever the walk goes
            // on (m >= 0) both round the same integer floor(d) + 1 once, so
            // the bits agree, but the chain from one cell to the next is
            // shorter than through the integer conversion.
            T nextRemainder = (floorD + T(1)) - d;
            if (m < 0) { // 2^31 samples or more, or a NaN distance
                done = true;
                break;
            }
            std::int64_t end = std::int64_t(first) + m;
            std::int32_t last = end < count ? std::int32_t(end) : count;
            const std::int32_t cell = std::int32_t(cellIndex);
            const T followingOrigin = originOf(std::int32_t(std::uint32_t(cell) + 1u));
            bool corrected = false;
            // A cell reached by a jump holds the first sample, whatever the
            // freshly formed remainder says at a lattice line.
            if (jumped && last == first) {
                last = first + 1;
                corrected = true;
            }
            jumped = false;
            // The first sample is known to lie at or before this cell's upper
            // line. Past the last sample that fits, the run is cut back.
            while (last - 1 > first && T(last - 1) * step + cellOrigin > T(1)) {
                --last;
                corrected = true;
            }
            // A sample that fits here and would lie before the next cell's
            // lower line joins this run (this also takes the first sample
            // when the remainder gave none).
            T nextLocal = last < count ? T(last) * step + followingOrigin : T(0);
            while (last < count && nextLocal < T(0) && T(last) * step + cellOrigin <= T(1)) {
                ++last;
                corrected = true;
                if (last < count) nextLocal = T(last) * step + followingOrigin;
            }
            if (last > first) out[n++] = CellSpan<T>{cell, first, last, cellOrigin};
            first = last;
            if (first >= count) {
                done = true;
                break;
            }
            // The next sample starts the next cell, or a later one past cells
            // that hold none.
            if (nextLocal <= T(1)) {
                ++cellIndex;
                cellOrigin = followingOrigin;
                remainder = corrected ? remainderAt(cellIndex, first) : nextRemainder;
            } else {
                // Past the empty cells with the remainder they would leave,
                // so that the next sample goes where walking them would put
                // it; found from its position only when that is out of its
                // cell (or the remainder stalls).
                T carried = corrected ? remainderAt(cellIndex + 1, first) : nextRemainder;
                const std::int64_t empty = passEmptyCells(carried, inverse);
                const std::int64_t reached = cellIndex + 1 + empty;
                if (empty >= 0 && reached <= std::numeric_limits<std::int32_t>::max() &&
                    localFits(first, std::int32_t(reached))) {
                    cellIndex = reached;
                    remainder = carried;
                } else {
                    cellIndex = cellOf(first, cellIndex + 1);
                    remainder = remainderAt(cellIndex, first);
                    jumped = true;
                }
                cellOrigin = originOf(std::int32_t(cellIndex));
            }
        }
        done_ = done;
        remainder_ = remainder;
        cell_ = cellIndex;
        first_ = first;
        jumped_ = jumped;
        cellOrigin_ = cellOrigin;
        return n;
    }

private:
    // origin - cell as the spans carry it, and sample k's local coordinate in
    // a cell, as the fills form it.
    T originOf(std::int32_t cell) const { return T(origin_ - double(cell)); }
    T local(std::int32_t k, std::int32_t cell) const { return T(k) * step_ + originOf(cell); }

    bool localFits(std::int32_t k, std::int32_t cell) const {
        const T t = local(k, cell);
        return t >= T(0) && t <= T(1);
    }

    // The remainder of a cell whose first sample is k: that sample's local
    // coordinate over the step, formed in double.
    T remainderAt(std::int64_t cell, std::int32_t k) const {
        const double offset = origin_ - double(std::int32_t(cell));
        if constexpr (sizeof(T) == sizeof(double))
            return T(offset * double(inverse_) + double(k));
        else
            return T(offset / double(step_) + double(k));
    }

    // The lowest cell above `above` in which sample k's local coordinate is at
    // most 1 (the lower cell on a lattice line), given that it is more than 1
    // in every cell below `above`. Found from the sample's position, then by
    // doubling and halving: a few steps however far the jump.
    std::int64_t cellOf(std::int32_t k, std::int64_t above) const {
        const auto fits = [&](std::int64_t c) { return local(k, std::int32_t(c)) <= T(1); };
        double position = std::floor(origin_ + double(T(k) * step_));
        std::int64_t low = above - 1; // known not to fit
        std::int64_t high = position > double(above) && position < 9.0e15 ? std::int64_t(position) : above;
        if (fits(high)) {
            if (high == above || !fits(high - 1)) return high;
        } else {
            // Up by doubling steps until a cell fits.
            std::int64_t stride = 1;
            low = high;
            for (int i = 0; i < 62; ++i, stride *= 2) {
                high = low + stride;
                if (fits(high)) break;
                low = high;
            }
        }
        // The lowest fitting cell in (low, high]; fits(high) holds.
        while (high - low > 1) {
            std::int64_t mid = low + (high - low) / 2;
            if (fits(mid))
                high = mid;
            else
                low = mid;
        }
        return high;
    }

    double origin_;
    T step_;
    T inverse_;
    T remainder_;
    std::int64_t cell_;
    std::int32_t first_ = 0;
    std::int32_t count_;
    bool done_;
    bool jumped_ = false;
    T cellOrigin_;
};

// Spans handled per chunk by the fills; a longer axis is walked in chunks.
inline constexpr int kCellSpanChunk = 256;

} // namespace Ostrem
