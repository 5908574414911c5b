// Perlin 2D fills by the cell walk: the four corner gradients once per
// lattice cell, the x terms once per x sample (two rows linear in fy, already
// scaled by the amplitude), and an inner loop over contiguous y samples that
// evaluates row0 + fade(fy) * (row1 - row0), shapes and stores.
// Kernels: precision x store x mode, one template instance each, chosen once
// per call.
#include "noise/PerlinFill2d.h"

#include "noise/CellWalk.h"
#include "noise/NoiseShaping.h"
#include "noise/NoiseLattice.h"
#include "noise/PerlinNoise.h"

namespace Ostrem {
namespace {

// Gradient components of the four cell corners, as g, then the x offset, then the y offset: g10 is
// the corner at (i + 1, j), g01 the one at (i, j + 1). The braced return of corners2d fills the
// members by position, so their order matters.
template <class T> struct Corners2d { T g00x, g00y, g10x, g10y, g01x, g01y, g11x, g11y; };

// Hashes x through the permutation, adds y and looks up again, so each corner depends on both
// coordinates. The arithmetic is unsigned: a negative cell wraps modulo 256 and i + 1 cannot
// overflow. For i = -1, A reads perm[255] and B reads perm[0], the same entry that cell 0 uses for
// its left corners, so neighbouring cells agree on their shared edge.
template <class T> inline Corners2d<T> corners2d(const std::uint8_t* perm, std::int32_t i, std::int32_t j) {
    unsigned A = (perm[std::uint32_t(i) & 255u] + std::uint32_t(j)) & 255u;
    unsigned B = (perm[(std::uint32_t(i) + 1u) & 255u] + std::uint32_t(j)) & 255u;
    const Float4& g00 = PerlinGradients[perm[A] & 3];
    // A + 1 is masked again because A may be 255; the upper corner then reads perm[0]. With the
    // mask, 256 permutation bytes are enough.
    const Float4& g01 = PerlinGradients[perm[(A + 1) & 255u] & 3];
    const Float4& g10 = PerlinGradients[perm[B] & 3];
    const Float4& g11 = PerlinGradients[perm[(B + 1) & 255u] & 3];
    return Corners2d<T>{T(g00[0]), T(g00[1]), T(g10[0]), T(g10[1]), T(g01[0]), T(g01[1]), T(g11[0]), T(g11[1])};
}

// Value rows of one x sample: row0(fy) = c0 + s0 fy, row1(fy) = c1 + s1 (fy - 1).
template <class T> struct Rows2d { T c0, s0, c1, s1; };

// At a fixed x, each corner's dot product is linear in fy, so its constant part and its slope can
// be interpolated over x separately. With fx = 0.5, u = 0.5, g00x = 1 and g10x = -1, the products
// are 0.5 and -1 * -0.5 = 0.5, so c0 is amplitude * 0.5. The amplitude goes in here so that the y
// loop has no scaling left to do.
template <class T> inline Rows2d<T> valueRows(const Corners2d<T>& g, T fx, T u, T amplitude) {
    T fx1 = fx - T(1);
    return Rows2d<T>{amplitude * noiseLerp(u, g.g00x * fx, g.g10x * fx1), amplitude * noiseLerp(u, g.g00y, g.g10y),
                     amplitude * noiseLerp(u, g.g01x * fx, g.g11x * fx1), amplitude * noiseLerp(u, g.g01y, g.g11y)};
}

// The four row coefficients broadcast to the lane type V. It is built inside the loop bodies
// because V is known only there: a vector type for the groups, plain T for the tail.
template <class V, class T> struct RowLanes {
    V c0, s0, c1, s1;
    explicit RowLanes(const Rows2d<T>& r)
        : c0(splatLane<V>(r.c0)), s0(splatLane<V>(r.s0)), c1(splatLane<V>(r.c1)), s1(splatLane<V>(r.s1)) {}
    // a = row0 + fade(fy) (row1 - row0); also hands back both rows.
    V value(V fy, V& row0, V& row1) const {
        row0 = c0 + s0 * fy;
        row1 = c1 + s1 * (fy - splatLane<V>(1));
        return row0 + fade(fy) * (row1 - row0);
    }
    // The same with fade(fy) and fy - 1 given.
    V valueGiven(V fy, V fadeY, V fyBelow) const {
        // The same operations in the same order as value. Both fadeY and fyBelow must belong to
        // this very fy, since nothing here checks that they match.
        V row0 = c0 + s0 * fy;
        V row1 = c1 + s1 * fyBelow;
        return row0 + fadeY * (row1 - row0);
    }
};

// y samples handled per block of a cell by the plain fill.
inline constexpr std::int32_t kYBlock = 64;
// x samples handled per block of a cell, which is also the length of the x buffers of fillKernel.
inline constexpr std::int32_t kXBlock = 64;

// The vector stores are unaligned because the buffers are plain arrays of T, with no more than T's
// own alignment.
inline void storeLane(float* p, Float4 v) { v.storeu(p); }
inline void storeLane(double* p, Double2 v) { _mm_storeu_pd(p, v); }
template <class T> inline void storeLane(T* p, T v) { *p = v; }

// V does not appear in the parameters, so the caller has to name it, and it must be the lane type
// that wrote the entries or one covering the same indices.
template <class V, class T> inline V loadLane(const T* p) {
    if constexpr (std::is_same_v<V, Float4>)
        return Float4::loadu(p);
    else if constexpr (std::is_same_v<V, Double2>)
        return _mm_loadu_pd(p);
    else
        return *p;
}

// Writes sample (kx, ky) to out[kx * strideX + ky], so y is the contiguous direction. Work is
// nested as y chunk, x chunk, x cell, x block, y cell, y block, then rows, so that what depends on
// x alone or y alone is formed outside the loops that reuse it. If either axis is not walkable,
// the function returns with out untouched.
template <class T, bool Accumulate, NoiseMode M>
void fillKernel(const std::uint8_t* perm, float* out, std::int32_t countX, std::int32_t countY, std::int32_t strideX,
                double x0, double y0, T stepX, T stepY, const ShapeParams<T>& shape) {
    // Every axis is decided before any is walked.
    if (!walkableAxis(x0, stepX, countX) || !walkableAxis(y0, stepY, countY)) return;
    // A local copy: the float stores could alias the caller's one, which would
    // be reloaded after every store.
    const ShapeParams<T> p = shape;
    // Scratch for one block, indexed from the block's first sample. The fixed size keeps stack use
    // the same however many samples fall into one cell.
    T yLocal[kYBlock], yFade[kYBlock], yBelow[kYBlock];
    T xLocal[kXBlock], xFade[kXBlock];
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk];
    CellWalk<T> walkY(y0, stepY, countY);
    while (int ny = walkY.next(ys, kCellSpanChunk)) {
        // The x walk is used up by its loop, so each chunk of y spans starts a fresh one.
        CellWalk<T> walkX(x0, stepX, countX);
        while (int nx = walkX.next(xs, kCellSpanChunk)) {
            for (int ix = 0; ix < nx; ++ix) {
                const CellSpan<T>& sx = xs[ix];
                for (std::int32_t xFirst = sx.first; xFirst < sx.last; xFirst += kXBlock) {
                    // Clips the last block to the end of the span: samples 10 to 149 (last = 150)
                    // give blocks starting at 10, 74 and 138, the final one 12 samples long.
                    std::int32_t xLast = sx.last - xFirst > kXBlock ? xFirst + kXBlock : sx.last;
                    // fx and fade(fx) are the same numbers for every y cell: formed once.
                    for (std::int32_t kx = xFirst; kx < xLast; ++kx) {
                        // Uses the absolute sample index, not the offset in the block, so where a
                        // block begins has no influence on the coordinate.
                        T fx = T(kx) * stepX + sx.origin;
                        xLocal[kx - xFirst] = fx;
                        xFade[kx - xFirst] = fade(fx);
                    }
                    for (int iy = 0; iy < ny; ++iy) {
                        const CellSpan<T>& sy = ys[iy];
                        // The corners depend on the cell pair only; every x sample of the block
                        // and every y block below shares them.
                        Corners2d<T> g = corners2d<T>(perm, sx.cell, sy.cell);
                        for (std::int32_t first = sy.first; first < sy.last; first += kYBlock) {
                            std::int32_t last = sy.last - first > kYBlock ? first + kYBlock : sy.last;
                            // fy, fade(fy) and fy - 1 are the same numbers for every x
                            // sample of the cell: formed once, ahead of the rows.
                            forEachSample<T>(first, last, [&](auto index, std::int32_t ky) {
                                using V = decltype(index);
                                // This loop and the row loop below run over the same first and
                                // last, so each entry is written before it is read, and with the
                                // same grouping. A block of 64 divides evenly into groups of 4 or
                                // 2, which leaves single samples only to a shorter last block: 70
                                // float samples run as 16 groups, then one group and 2 singles.
                                std::int32_t i = ky - first;
                                V fy = localCoordinate(index, stepY, sy.origin);
                                storeLane(yLocal + i, fy);
                                storeLane(yFade + i, fade(fy));
                                storeLane(yBelow + i, fy - splatLane<V>(1));
                            });
                            for (std::int32_t kx = xFirst; kx < xLast; ++kx) {
                                Rows2d<T> rows = valueRows(g, xLocal[kx - xFirst], xFade[kx - xFirst], p.amplitude);
                                // Widened before multiplying, since the product can exceed 32
                                // bits: kx = 50000 with a stride of 50000 is 2.5e9. The stride
                                // counts floats, not bytes.
                                float* row = out + std::int64_t(kx) * strideX;
                                forEachSample<T>(first, last, [&](auto index, std::int32_t ky) {
                                    using V = decltype(index);
                                    RowLanes<V, T> r(rows);
                                    std::int32_t i = ky - first;
                                    V a = r.valueGiven(loadLane<V>(yLocal + i), loadLane<V>(yFade + i),
                                                       loadLane<V>(yBelow + i));
                                    // M is a template argument, so the choice of shaping costs no
                                    // branch per sample.
                                    putLane<Accumulate>(row + ky, shapeFill2d<M>(a, p));
                                });
                            }
                        }
                    }
                }
            }
        }
    }
}

// Per x sample: the value rows and the derivative coefficients. With the
// corner values d00 = g00 . (fx, fy) etc., d/dx of each x-interpolated row is
// g0.x + u (g1.x - g0.x) + u' (d1 - d0), linear in fy; d/dy of the result is
// the y-interpolation of the rows' fy slopes plus w' (row1 - row0):
//   dx(fy) = rx0(fy) + w (rx1(fy) - rx0(fy)), rx0 = px0 + qx0 fy, rx1 = px1 + qx1 (fy - 1)
//   dy(fy) = ey0 + w eyd + w' stepY (row1(fy) - row0(fy))
template <class T> struct GradRows2d {
    // These rows carry the amplitude alone, while the coefficients below also carry a step. The
    // derivatives are therefore changes per sample, not per unit of noise space: amplitude 2, step
    // 0.25 and a noise slope of 1 give 0.5.
    Rows2d<T> value;
    T px0, qx0, px1, qx1;
    T ey0, eyd;
};

// Applies the product rule to the x interpolation: u weights the corner gradients, and du weights
// the difference of the corner values. That difference splits into a constant part (px) and a part
// that multiplies fy or fy - 1 (qx).
template <class T> inline GradRows2d<T> gradRows(const Corners2d<T>& g, T fx, T amplitude, T ampStepX, T ampStepY) {
    T u = fade(fx), du = fadeDerivative(fx);
    T fx1 = fx - T(1);
    GradRows2d<T> r;
    r.value = valueRows(g, fx, u, amplitude);
    // With fx = 0.5, g00x = 1 and g10x = -1, u is 0.5 and du is 1.875; the gradients blend to 1 -
    // 1 = 0 and both corner products are 0.5, so px0 is 0, the flat top between two opposing
    // slopes.
    r.px0 = ampStepX * (g.g00x + u * (g.g10x - g.g00x) + du * (g.g10x * fx1 - g.g00x * fx));
    r.qx0 = ampStepX * (du * (g.g10y - g.g00y));
    r.px1 = ampStepX * (g.g01x + u * (g.g11x - g.g01x) + du * (g.g11x * fx1 - g.g01x * fx));
    r.qx1 = ampStepX * (du * (g.g11y - g.g01y));
    // The same blend as the slope s0 of the value rows, but scaled by ampStepY instead of the
    // amplitude.
    r.ey0 = ampStepY * (g.g00y + u * (g.g10y - g.g00y));
    // Stored as upper slope minus lower slope, so that ey0 + w * eyd is the interpolation over y.
    // It needs ey0 to be set first.
    r.eyd = ampStepY * (g.g01y + u * (g.g11y - g.g01y)) - r.ey0;
    return r;
}

// Lane form of GradRows2d. It also carries stepY, because the value rows do not include it and dy
// has to scale their difference.
template <class V, class T> struct GradLanes {
    RowLanes<V, T> value;
    V px0, qx0, px1, qx1, ey0, eyd, stepY;
    GradLanes(const GradRows2d<T>& r, T step)
        : value(r.value), px0(splatLane<V>(r.px0)), qx0(splatLane<V>(r.qx0)), px1(splatLane<V>(r.px1)),
          qx1(splatLane<V>(r.qx1)), ey0(splatLane<V>(r.ey0)), eyd(splatLane<V>(r.eyd)), stepY(splatLane<V>(step)) {}
    // Unshaped x derivative. It needs no value rows, so a caller can use it without evaluating the
    // value first.
    V dx(V fy) const {
        V r0 = px0 + qx0 * fy;
        V r1 = px1 + qx1 * (fy - splatLane<V>(1));
        return r0 + fade(fy) * (r1 - r0);
    }
    // Unshaped y derivative. row0 and row1 must come from value.value for the same fy, so that
    // call goes first. At fy = 0 both fade terms vanish and the result is ey0.
    V dy(V fy, V row0, V row1) const { return ey0 + fade(fy) * eyd + fadeDerivative(fy) * (stepY * (row1 - row0)); }
};

// Fills value, dx and dy through the same cell walk, with one stride and one layout for the three
// arrays. The rows are formed once per x sample and y cell, and each loop over y then works from
// them alone, never from results already stored. An axis that is not walkable leaves all three
// arrays untouched.
template <class T, bool Accumulate, NoiseMode M>
void gradFillKernel(const std::uint8_t* perm, float* values, float* valsDx, float* valsDy, std::int32_t countX,
                    std::int32_t countY, std::int32_t strideX, double x0, double y0, T stepX, T stepY,
                    const ShapeParams<T>& shape) {
    // Every axis is decided before any is walked.
    if (!walkableAxis(x0, stepX, countX) || !walkableAxis(y0, stepY, countY)) return;
    // A local copy: the float stores could alias the caller's one, which would
    // be reloaded after every store.
    const ShapeParams<T> p = shape;
    T ampStepX = p.amplitude * stepX, ampStepY = p.amplitude * stepY;
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk];
    CellWalk<T> walkY(y0, stepY, countY);
    while (int ny = walkY.next(ys, kCellSpanChunk)) {
        CellWalk<T> walkX(x0, stepX, countX);
        while (int nx = walkX.next(xs, kCellSpanChunk)) {
            for (int ix = 0; ix < nx; ++ix) {
                const CellSpan<T>& sx = xs[ix];
                for (int iy = 0; iy < ny; ++iy) {
                    const CellSpan<T>& sy = ys[iy];
                    Corners2d<T> g = corners2d<T>(perm, sx.cell, sy.cell);
                    for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
                        T fx = T(kx) * stepX + sx.origin;
                        GradRows2d<T> rows = gradRows(g, fx, p.amplitude, ampStepX, ampStepY);
                        // One offset serves all three arrays, so each must have room for the same
                        // rows and stride.
                        std::int64_t rowOffset = std::int64_t(kx) * strideX;
                        float* v = values + rowOffset;
                        float* gx = valsDx + rowOffset;
                        float* gy = valsDy + rowOffset;
                        auto fyOf = [&](auto index) { return localCoordinate(index, stepY, sy.origin); };
                        if constexpr (M == NoiseMode::Terrace) {
                            // One pass: the ramp test governs all three results.
                            forEachSample<T>(sy.first, sy.last, [&](auto index, std::int32_t ky) {
                                using V = decltype(index);
                                GradLanes<V, T> l(rows, stepY);
                                V fy = fyOf(index), row0, row1;
                                V a = l.value.value(fy, row0, row1);
                                V fraction;
                                // For amplitude 1, modeA 4, modeB 0.5 and offset 0: a = 0.1 gives
                                // t = 4.4, whose fraction 0.4 is on the flat, so the value is 4 /
                                // 4 - 1 = 0 and both derivatives are 0. a = 0.2 gives t = 4.8,
                                // ramp 0.3 * 2 = 0.6, value 4.6 / 4 - 1 = 0.15, and derivatives
                                // divided by 0.5.
                                V level = terraceLevel(a, p, fraction);
                                putLane<Accumulate>(v + ky, terraceValue2d(level, p));
                                putLane<Accumulate>(gx + ky, terraceDerivative(fraction, l.dx(fy), p));
                                putLane<Accumulate>(gy + ky, terraceDerivative(fraction, l.dy(fy, row0, row1), p));
                            });
                        } else {
                            forEachSample<T>(sy.first, sy.last, [&](auto index, std::int32_t ky) {
                                using V = decltype(index);
                                RowLanes<V, T> l(rows.value);
                                V row0, row1;
                                // For billow and ridged this adds the offset in another order than
                                // the plain fill, so the values of the two fills may differ in the
                                // last bits.
                                putLane<Accumulate>(v + ky, shapeGradFill2d<M>(l.value(fyOf(index), row0, row1), p));
                            });
                            forEachSample<T>(sy.first, sy.last, [&](auto index, std::int32_t ky) {
                                using V = decltype(index);
                                GradLanes<V, T> l(rows, stepY);
                                V fy = fyOf(index);
                                // Plain derivatives need no sign, so the value is not evaluated
                                // here. Billow and ridged need the sign of a: at a = -0.3, 2|a|
                                // falls as a rises, so billow multiplies by -2.
                                if constexpr (M == NoiseMode::Plain) {
                                    putLane<Accumulate>(gx + ky, l.dx(fy));
                                } else {
                                    V row0, row1;
                                    putLane<Accumulate>(gx + ky,
                                                        shapeDerivative<M>(l.value.value(fy, row0, row1), l.dx(fy)));
                                }
                            });
                            forEachSample<T>(sy.first, sy.last, [&](auto index, std::int32_t ky) {
                                using V = decltype(index);
                                GradLanes<V, T> l(rows, stepY);
                                V fy = fyOf(index), row0, row1;
                                // Evaluated in plain mode too, because dy needs both rows;
                                // shapeDerivative then passes the derivative through unchanged.
                                V a = l.value.value(fy, row0, row1);
                                putLane<Accumulate>(gy + ky, shapeDerivative<M>(a, l.dy(fy, row0, row1)));
                            });
                        }
                    }
                }
            }
        }
    }
}

// Turns the run-time mode into a template argument. The switch has no default: a mode outside the
// four enumerators would write nothing, which is why callers pass the mode through noiseModeOf.
template <class T, bool Accumulate>
void dispatchFill(NoiseMode mode, const std::uint8_t* perm, float* out, std::int32_t countX, std::int32_t countY,
                  std::int32_t strideX, double x0, double y0, T stepX, T stepY, const ShapeParams<T>& p) {
    switch (mode) {
    case NoiseMode::Billow:
        return fillKernel<T, Accumulate, NoiseMode::Billow>(perm, out, countX, countY, strideX, x0, y0, stepX, stepY,
                                                            p);
    case NoiseMode::Ridged:
        return fillKernel<T, Accumulate, NoiseMode::Ridged>(perm, out, countX, countY, strideX, x0, y0, stepX, stepY,
                                                            p);
    case NoiseMode::Terrace:
        return fillKernel<T, Accumulate, NoiseMode::Terrace>(perm, out, countX, countY, strideX, x0, y0, stepX, stepY,
                                                             p);
    case NoiseMode::Plain:
        return fillKernel<T, Accumulate, NoiseMode::Plain>(perm, out, countX, countY, strideX, x0, y0, stepX, stepY, p);
    }
}

// The counterpart of dispatchFill for three output arrays; a new mode needs a case in both.
template <class T, bool Accumulate>
void dispatchGradFill(NoiseMode mode, const std::uint8_t* perm, float* values, float* valsDx, float* valsDy,
                      std::int32_t countX, std::int32_t countY, std::int32_t strideX, double x0, double y0, T stepX,
                      T stepY, const ShapeParams<T>& p) {
    switch (mode) {
    case NoiseMode::Billow:
        return gradFillKernel<T, Accumulate, NoiseMode::Billow>(perm, values, valsDx, valsDy, countX, countY, strideX,
                                                                x0, y0, stepX, stepY, p);
    case NoiseMode::Ridged:
        return gradFillKernel<T, Accumulate, NoiseMode::Ridged>(perm, values, valsDx, valsDy, countX, countY, strideX,
                                                                x0, y0, stepX, stepY, p);
    case NoiseMode::Terrace:
        return gradFillKernel<T, Accumulate, NoiseMode::Terrace>(perm, values, valsDx, valsDy, countX, countY, strideX,
                                                                 x0, y0, stepX, stepY, p);
    case NoiseMode::Plain:
        return gradFillKernel<T, Accumulate, NoiseMode::Plain>(perm, values, valsDx, valsDy, countX, countY, strideX,
                                                               x0, y0, stepX, stepY, p);
    }
}

} // namespace

static void perlinNoise2dFillUnpacked(float* out, std::int32_t countX, std::int32_t countY, std::int32_t strideX,
                                      bool accumulate, bool doublePrecision, std::int32_t mode, double modeA,
                                      double modeB, const std::uint8_t* perm, double x0, double y0, double stepX,
                                      double stepY, double offset, double amplitude) {
    // Maps any number outside 1 to 3 to plain, for example 7 or -1, so the switch sees enumerators
    // only.
    NoiseMode m = noiseModeOf(mode);
    if (doublePrecision) {
        // Only terrace reads the quotients formed here. For amplitude 0 and a nonzero modeA, t
        // becomes 0 * infinity, a NaN; its fraction fails the ramp test, and the finite level
        // times 0 / modeA is 0, so the result is still the offset.
        auto p = ShapeParams<double>::make(amplitude, offset, modeA, modeB);
        if (accumulate)
            dispatchFill<double, true>(m, perm, out, countX, countY, strideX, x0, y0, stepX, stepY, p);
        else
            dispatchFill<double, false>(m, perm, out, countX, countY, strideX, x0, y0, stepX, stepY, p);
    } else {
        // Rounded before the constants are formed, so the quotients and differences are float
        // results, not rounded double ones.
        auto p = ShapeParams<float>::make(float(amplitude), float(offset), float(modeA), float(modeB));
        // The origins stay double, but the rounded step shifts far samples: 0.1 as a float is
        // about 1.5e-9 too large, which is about 0.0015 at sample 1000000.
        float sx = float(stepX), sy = float(stepY);
        if (accumulate)
            dispatchFill<float, true>(m, perm, out, countX, countY, strideX, x0, y0, sx, sy, p);
        else
            dispatchFill<float, false>(m, perm, out, countX, countY, strideX, x0, y0, sx, sy, p);
    }
}

// Picks precision and store mode as the plain fill does; accumulate applies to the values and both
// derivatives alike.
static void perlinNoise2dGradFillUnpacked(float* values, float* valsDx, float* valsDy, std::int32_t countX,
                                          std::int32_t countY, std::int32_t strideX, bool accumulate,
                                          bool doublePrecision, std::int32_t mode, double modeA, double modeB,
                                          const std::uint8_t* perm, double x0, double y0, double stepX, double stepY,
                                          double offset, double amplitude) {
    NoiseMode m = noiseModeOf(mode);
    if (doublePrecision) {
        auto p = ShapeParams<double>::make(amplitude, offset, modeA, modeB);
        if (accumulate)
            dispatchGradFill<double, true>(m, perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, stepX,
                                           stepY, p);
        else
            dispatchGradFill<double, false>(m, perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, stepX,
                                            stepY, p);
    } else {
        auto p = ShapeParams<float>::make(float(amplitude), float(offset), float(modeA), float(modeB));
        float sx = float(stepX), sy = float(stepY);
        if (accumulate)
            dispatchGradFill<float, true>(m, perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, sx, sy, p);
        else
            dispatchGradFill<float, false>(m, perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, sx, sy, p);
    }
}

// The x axis runs over the rows of the map and y along its width, so shape.rows counts the x
// samples and shape.width the y samples. perm is read at indices 0 to 255.
void perlinNoise2dFill(MapShape shape, FloatMap2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                       const std::uint8_t* perm) {
    perlinNoise2dFillUnpacked(out.pData, shape.rows, shape.width, out.stride, form.accumulate, form.doublePrecision,
                              form.mode, form.modeA, form.modeB, perm, axes.x.origin, axes.y.origin, axes.x.step,
                              axes.y.step, form.offset, form.amplitude);
}

// None of the three arrays is optional: the kernels write values, dx and dy without testing the
// pointers.
void perlinNoise2dGradFill(MapShape shape, ValsGrads2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                           const std::uint8_t* perm) {
    perlinNoise2dGradFillUnpacked(out.pValues, out.pValsDx, out.pValsDy, shape.rows, shape.width, out.stride,
                                  form.accumulate, form.doublePrecision, form.mode, form.modeA, form.modeB, perm,
                                  axes.x.origin, axes.y.origin, axes.x.step, axes.y.step, form.offset, form.amplitude);
}

} // namespace Ostrem
