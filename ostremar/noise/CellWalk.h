// The cell walk shared by every lattice-noise fill: one axis of a regular
// sample grid (origin + k * step, k < count) split into the runs of samples
// that fall into each integer lattice cell, so that a fill hashes once per
// cell and forms local coordinates from the sample index (no drift).
//
// Per axis: cells floor(origin) .. floor(origin + (count - 1) * step); the
// carried remainder starts at (origin - firstCell) / step, and each cell
// takes m = floor(1/step - remainder) + 1 samples (clipped at count), leaving
// remainder = m - (1/step - remainder). A sample exactly on a lattice line
// belongs to the lower cell (local coordinate 1).
//
// T is the arithmetic of the per-cell work (double, or float with the origin
// kept in double). Rounding of the carried remainder can leave the last
// samples beyond the last cell; the walk then goes on into the following
// cells until every sample has its cell, so each sample is visited exactly
// once. Empty by construction: a count <= 0, a step <= 0 or NaN, and a cell of
// 2^31 or more samples (its 32-bit count comes out negative).
#pragma once

#include "noise/PerlinNoise.h"

#include <cstdint>

namespace Ostrem {

template <class T> struct CellSpan {
    std::int32_t cell;   // lattice index of the cell
    std::int32_t first;  // first sample index in the cell
    std::int32_t last;   // one past the last sample index
    T origin;            // origin - cell, formed in double, then rounded to T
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

template <class T> class CellWalk {
public:
    // Double: the step and the end product are double. Float: (count - 1) *
    // step is a float product widened before the origin is added, 1/step is
    // float, and the starting remainder is divided in double then rounded.
    CellWalk(double origin, T step, std::int32_t count) : origin_(origin), step_(step), count_(count) {
        cell_ = latticeFloor(origin);
        cellStart_ = cell_;
        double span = double(T(std::int64_t(count) - 1) * step);
        cellEnd_ = std::int64_t(latticeFloor(origin + span)) + 1;
        inverse_ = T(1) / step;
        if constexpr (sizeof(T) == sizeof(double))
            remainder_ = T((origin - double(cellStart_)) * double(inverse_));
        else
            remainder_ = T((origin - double(cellStart_)) / double(step));
        done_ = count <= 0;
        // Going on past the last cell is only sound for a forward walk that
        // had cells at all; every other walk stays empty.
        extend_ = step > T(0) && cellEnd_ > cellStart_;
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
        const T inverse = inverse_;
        const double origin = origin_;
        const std::int64_t cellEnd = cellEnd_;
        const std::int32_t count = count_;
        const bool extend = extend_;
        while (n < capacity && !done) {
            bool past = cellIndex >= cellEnd;
            if (past && !extend) {
                done = true;
                break;
            }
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
            if (m < 0) {  // 2^31 samples or more, or a NaN distance
                done = true;
                break;
            }
            std::int64_t end = std::int64_t(first) + m;
            std::int32_t last = end < count ? std::int32_t(end) : count;
            std::int32_t cell = std::int32_t(cellIndex);
            if (last > first) out[n++] = CellSpan<T>{cell, first, last, T(origin - double(cell))};
            // Past the last cell an empty cell must bring the next sample
            // closer; if rounding stalls the remainder, stop.
            if (past && m == 0 && !(nextRemainder < remainder)) {
                done = true;
                break;
            }
            remainder = nextRemainder;
            first = last;
            ++cellIndex;
            if (first >= count) done = true;
        }
        done_ = done;
        remainder_ = remainder;
        cell_ = cellIndex;
        first_ = first;
        return n;
    }

private:
    double origin_;
    T step_;
    T inverse_;
    T remainder_;
    std::int64_t cell_;
    std::int64_t cellStart_;
    std::int64_t cellEnd_;
    std::int32_t first_ = 0;
    std::int32_t count_;
    bool done_;
    bool extend_;
};

// Spans handled per chunk by the fills; a longer axis is walked in chunks.
inline constexpr int kCellSpanChunk = 256;

} // namespace Ostrem
