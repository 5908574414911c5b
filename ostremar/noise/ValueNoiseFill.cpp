// Value-noise fills by the cell walk: corner values once per lattice cell,
// the x blend once per x sample, the y blend once per y sample, and an inner
// loop of one fade and one multiply-add per sample over the contiguous axis.
// One template instance per precision x store; the 1D kernels run eight (float)
// or four (double) samples per iteration where the cell owns that many.
#include "noise/ValueNoise.h"

#include "noise/CellWalk.h"
#include "noise/NoiseLattice.h"

namespace Ostrem {
namespace {

// Counts up to this keep every sample index k, and float(k) + 4 with k + 4 below
// the count, exact in float.
inline constexpr std::int32_t kSmallIndexCount = 1 << 24;

// Writes one row of value noise and, with Derivatives, a second row holding the change per sample
// index. A CellWalk splits the samples into spans that share a lattice cell, so the two lattice
// values are looked up per span and the sample loop merely evaluates the fade. SmallIndices may be
// set only when count is at most kSmallIndexCount.
template <class T, bool Accumulate, bool Derivatives, bool SmallIndices = false>
void fill1d(const std::uint8_t* perm, float* values, float* derivatives, std::int32_t count, double x0, T step,
            T offset, T amplitude) {
    // Short chunks, the walk running one chunk ahead of the samples, so that
    // its serial remainder chain of the next cells is under way while the
    // samples of these are computed.
    constexpr int kChunk = 4;
    // The two buffers swap roles: while one is being sampled, the other already holds the spans
    // that come next.
    CellSpan<T> chunks[2][kChunk];
    CellWalk<T> walk(x0, step, count);
    // The upper lattice value of a cell is the lower one of the next cell.
    unsigned nextCell = 0;
    // Seeding the pair with cell 0 and its real value keeps the reuse test below valid from the
    // first span, even when that span is cell 0.
    T nextA0 = latticeValue<T>(perm, 0);
    int current = 0;
    for (int n = walk.next(chunks[0], kChunk); n != 0;) {
        // Must fill the other buffer, since the spans of the current one are still to be sampled.
        // A result of 0 ends the loop after this chunk, so the walk is not asked again once it has
        // run out.
        int following = walk.next(chunks[current ^ 1], kChunk);
        const CellSpan<T>* spans = chunks[current];
        for (int i = 0; i < n; ++i) {
            const CellSpan<T> s = spans[i]; // a copy: the stores could alias the chunk
            unsigned h = std::uint32_t(s.cell);
            // The reuse hits when the walk moves up to the adjacent cell. A negative step or a
            // step that skips cells fails the comparison and looks the value up again, so the
            // result does not depend on the direction.
            T a0 = h == nextCell ? nextA0 : latticeValue<T>(perm, h);
            T a1 = latticeValue<T>(perm, h + 1);
            nextCell = h + 1;
            nextA0 = a1;
            // Amplitude and offset are folded in per cell, leaving base + fade * slope per sample.
            // Lattice values -1 and 1 with amplitude 2 and offset 3 give base 1 and slope 4;
            // halfway through the cell the fade is 0.5 and the output 3.
            T base = a0 * amplitude + offset;
            T slope = (a1 - a0) * amplitude;
            // The lambda runs for groups of samples as well as for single ones; V follows the type
            // of index, so one body serves both, and k is where the group is stored.
            forEachSampleGroup<T, 8, 4, SmallIndices>(s.first, s.last, [&](auto index, std::int32_t k) {
                using V = decltype(index);
                V w = fade(localCoordinate(index, step, s.origin));
                putLane<Accumulate>(values + k, w * splatLane<V>(slope) + splatLane<V>(base));
            });
            // A separate pass, so the plain instances never touch the derivatives pointer and may
            // be given null.
            if constexpr (Derivatives) {
                forEachSampleGroup<T, 8, 4, SmallIndices>(s.first, s.last, [&](auto index, std::int32_t k) {
                    using V = decltype(index);
                    // The offset drops out of the derivative and the step turns it into change per
                    // sample. Mid-cell the fade derivative is 1.875, so slope 4 and step 0.1 give
                    // 0.75; at both ends of a cell it is 0, so the derivative meets its neighbour
                    // without a jump.
                    V dw = fadeDerivative(localCoordinate(index, step, s.origin));
                    putLane<Accumulate>(derivatives + k, dw * splatLane<V>(slope) * splatLane<V>(step));
                });
            }
        }
        current ^= 1;
        n = following;
    }
}

// Fills a 2D map whose x samples lie strideX floats apart and whose y samples are contiguous. Each
// pair of an x span and a y span is one lattice cell: its four corners are looked up once, then
// each x sample in it reduces them to two edge values, and the inner loop blends those along y.
// The derivative pointers are used only with Derivatives set.
template <class T, bool Accumulate, bool Derivatives>
void fill2d(const std::uint8_t* perm, float* values, float* valsDx, float* valsDy, std::int32_t countX,
            std::int32_t countY, std::int32_t strideX, double x0, double y0, T stepX, T stepY, T offset, T amplitude) {
    // Every axis is decided before any is walked.
    if (!walkableAxis(x0, stepX, countX) || !walkableAxis(y0, stepY, countY)) return;
    // Fixed-size span buffers keep the fill free of heap allocation however many cells the map
    // crosses; longer axes are taken chunk by chunk.
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk];
    CellWalk<T> walkY(y0, stepY, countY);
    while (int ny = walkY.next(ys, kCellSpanChunk)) {
        // A walk is used up once it returns 0, so x needs a fresh one for each chunk of y spans.
        // Reusing the old one would leave the samples beyond the first y chunk unwritten.
        CellWalk<T> walkX(x0, stepX, countX);
        while (int nx = walkX.next(xs, kCellSpanChunk)) {
            for (int ix = 0; ix < nx; ++ix) {
                const CellSpan<T>& sx = xs[ix];
                // The x part of the hash depends on the column alone, so it is read before the y
                // loop. The mask follows the unsigned conversion, which sends cell -1 to entry 255
                // and its neighbour to entry 0.
                unsigned px0 = perm[std::uint32_t(sx.cell) & 255u], px1 = perm[(std::uint32_t(sx.cell) + 1u) & 255u];
                for (int iy = 0; iy < ny; ++iy) {
                    const CellSpan<T>& sy = ys[iy];
                    unsigned A = hashAdd(px0, sy.cell), B = hashAdd(px1, sy.cell);
                    // The first digit is the x side and the second the y side, so a01 comes from A
                    // + 1 and a10 from B.
                    T a00 = latticeValue<T>(perm, A), a01 = latticeValue<T>(perm, A + 1);
                    T a10 = latticeValue<T>(perm, B), a11 = latticeValue<T>(perm, B + 1);
                    for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
                        // origin shifts the product of index and step into the cell's own
                        // coordinate. With x0 = 0.25 and step 0.5, sample 2 lies at 1.25 in cell
                        // 1; an origin of -0.75 gives 1.0 - 0.75 = 0.25.
                        T tx = T(kx) * stepX + sx.origin;
                        T wx = fade(tx);
                        T e0 = (a00 + wx * (a10 - a00)) * amplitude;
                        // e1 is the difference between the upper and lower edge, not the upper
                        // edge itself. Edges of 0 and 1 with amplitude 2 give e0 = 0 and e1 = 2;
                        // with offset 3 the sample at half fade is 2 * 0.5 + 3 = 4.
                        T e1 = (a01 + wx * (a11 - a01)) * amplitude - e0;
                        T base = e0 + offset;
                        // Widened before multiplying, since row 50000 at a stride of 50000 is
                        // element 2.5 billion, past the int32 range.
                        std::int64_t rowOffset = std::int64_t(kx) * strideX;
                        float* row = values + rowOffset;
                        forEachSampleGroup<T, 4, 4>(sy.first, sy.last, [&](auto index, std::int32_t ky) {
                            using V = decltype(index);
                            V wy = fade(localCoordinate(index, stepY, sy.origin));
                            putLane<Accumulate>(row + ky, wy * splatLane<V>(e1) + splatLane<V>(base));
                        });
                        if constexpr (Derivatives) {
                            // The x derivative replaces the x fade by its slope and still blends
                            // the two edges with the y fade. It carries the amplitude itself
                            // because the corner values it multiplies are unscaled.
                            T gx = fadeDerivative(tx) * stepX * amplitude;
                            T lowEdge = (a10 - a00) * gx;
                            // As with e1, this holds upper minus lower, so the loop can add
                            // lowEdge. Corner differences of 2 below and 0 above with gx = 0.375
                            // give lowEdge 0.75 and edgeDiff -0.75, hence 0.375 at half fade.
                            T edgeDiff = ((a11 - a01) * gx) - lowEdge;
                            // e1 already contains the amplitude, so multiplying by it again here
                            // would square it.
                            T gy = e1 * stepY;
                            float* rowDx = valsDx + rowOffset;
                            float* rowDy = valsDy + rowOffset;
                            forEachSampleGroup<T, 4, 4>(sy.first, sy.last, [&](auto index, std::int32_t ky) {
                                using V = decltype(index);
                                V ty = localCoordinate(index, stepY, sy.origin);
                                putLane<Accumulate>(rowDx + ky,
                                                    fade(ty) * splatLane<V>(edgeDiff) + splatLane<V>(lowEdge));
                                putLane<Accumulate>(rowDy + ky, fadeDerivative(ty) * splatLane<V>(gy));
                            });
                        }
                    }
                }
            }
        }
    }
}

// Extends the 2D scheme by one axis: spans of x, y and z meet in one lattice cell, whose eight
// corners are looked up once. They are reduced to four edges per x sample, to two face values per
// y sample, and the inner loop blends those along the contiguous z axis. If one axis is rejected,
// the volume is left untouched.
template <class T, bool Accumulate>
void fill3d(const std::uint8_t* perm, float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
            std::int32_t strideY, double x0, double y0, double z0, T stepX, T stepY, T stepZ, T offset, T amplitude) {
    // Every axis is decided before any is walked.
    if (!walkableAxis(x0, stepX, countX) || !walkableAxis(y0, stepY, countY) || !walkableAxis(z0, stepZ, countZ))
        return;
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk], zs[kCellSpanChunk];
    // z is walked outermost and its spans are held in zs while the y and x walks run through the
    // whole plane; both of those restart for each chunk outside them.
    CellWalk<T> walkZ(z0, stepZ, countZ);
    while (int nz = walkZ.next(zs, kCellSpanChunk)) {
        CellWalk<T> walkY(y0, stepY, countY);
        while (int ny = walkY.next(ys, kCellSpanChunk)) {
            CellWalk<T> walkX(x0, stepX, countX);
            while (int nx = walkX.next(xs, kCellSpanChunk)) {
                for (int ix = 0; ix < nx; ++ix) {
                    const CellSpan<T>& sx = xs[ix];
                    unsigned px0 = perm[std::uint32_t(sx.cell) & 255u],
                             px1 = perm[(std::uint32_t(sx.cell) + 1u) & 255u];
                    for (int iy = 0; iy < ny; ++iy) {
                        const CellSpan<T>& sy = ys[iy];
                        unsigned A = hashAdd(px0, sy.cell), B = hashAdd(px1, sy.cell);
                        // These bytes depend on the x and y cells alone, so a column of z cells
                        // shares them. A + 1 and B + 1 are masked because they index the table
                        // directly and can be 256.
                        unsigned pa0 = perm[A], pa1 = perm[(A + 1) & 255u], pb0 = perm[B], pb1 = perm[(B + 1) & 255u];
                        for (int iz = 0; iz < nz; ++iz) {
                            const CellSpan<T>& sz = zs[iz];
                            unsigned AA = hashAdd(pa0, sz.cell), AB = hashAdd(pa1, sz.cell);
                            unsigned BA = hashAdd(pb0, sz.cell), BB = hashAdd(pb1, sz.cell);
                            // Digits are in x, y, z order: the second letter of the hash picks the
                            // y side and the added 1 the upper z side, so a010 comes from AB and
                            // a001 from AA + 1.
                            T a000 = latticeValue<T>(perm, AA), a001 = latticeValue<T>(perm, AA + 1);
                            T a010 = latticeValue<T>(perm, AB), a011 = latticeValue<T>(perm, AB + 1);
                            T a100 = latticeValue<T>(perm, BA), a101 = latticeValue<T>(perm, BA + 1);
                            T a110 = latticeValue<T>(perm, BB), a111 = latticeValue<T>(perm, BB + 1);
                            for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
                                T wx = fade(T(kx) * stepX + sx.origin);
                                T p00 = a000 + wx * (a100 - a000);
                                T p01 = a001 + wx * (a101 - a001);
                                // The p terms are the edges at the lower y side and the q terms
                                // the rise from there to the upper one, so the y loop needs one
                                // multiply-add per z side.
                                T q00 = (a010 + wx * (a110 - a010)) - p00;
                                T q01 = (a011 + wx * (a111 - a011)) - p01;
                                for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                                    T wy = fade(T(ky) * stepY + sy.origin);
                                    T low = p00 + wy * q00;
                                    T base = low * amplitude + offset;
                                    // The amplitude enters here, after the y blend, so p and q
                                    // must stay unscaled. Faces of -1 and 1 with amplitude 2 and
                                    // offset 3 give base 1 and rise 4, and 3 at half fade.
                                    T rise = ((p01 + wy * q01) - low) * amplitude;
                                    // countY is the count of the whole volume, not of the current
                                    // chunk. With countY 10 and strideY 16, kx = 2 and ky = 3
                                    // start at (20 + 3) * 16 = 368; the cast keeps the whole
                                    // product in 64 bits.
                                    float* row = out + (std::int64_t(kx) * countY + ky) * strideY;
                                    forEachSampleGroup<T, 4, 4>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                                        using V = decltype(index);
                                        V wz = fade(localCoordinate(index, stepZ, sz.origin));
                                        putLane<Accumulate>(row + kz, wz * splatLane<V>(rise) + splatLane<V>(base));
                                    });
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// Chooses the 1D kernel once per call: precision, store and, for float, the
// small-index form that is exact below kSmallIndexCount samples.
template <bool Derivatives>
void dispatch1d(float* values, float* derivatives, std::int32_t count, bool accumulate, bool doublePrecision,
                const std::uint8_t* perm, double x0, double step, double offset, double amplitude) {
    // Double needs no small-index variant: the int32 sample indices are exact in it.
    if (doublePrecision) {
        if (accumulate)
            fill1d<double, true, Derivatives>(perm, values, derivatives, count, x0, step, offset, amplitude);
        else
            fill1d<double, false, Derivatives>(perm, values, derivatives, count, x0, step, offset, amplitude);
        return;
    }
    // Step, offset and amplitude are rounded once, before the kernel runs; x0 is passed on as
    // double so that a distant origin keeps its precision.
    float s = float(step), o = float(offset), a = float(amplitude);
    bool small = count <= kSmallIndexCount;
    if (accumulate) {
        if (small)
            fill1d<float, true, Derivatives, true>(perm, values, derivatives, count, x0, s, o, a);
        else
            fill1d<float, true, Derivatives>(perm, values, derivatives, count, x0, s, o, a);
    } else {
        if (small)
            fill1d<float, false, Derivatives, true>(perm, values, derivatives, count, x0, s, o, a);
        else
            fill1d<float, false, Derivatives>(perm, values, derivatives, count, x0, s, o, a);
    }
}

} // namespace

// The null derivative pointer is fine because the false instance compiles the derivative pass out.
static void valueNoise1dFillUnpacked(float* out, std::int32_t count, bool accumulate, bool doublePrecision,
                                     const std::uint8_t* perm, double x0, double step, double offset,
                                     double amplitude) {
    dispatch1d<false>(out, nullptr, count, accumulate, doublePrecision, perm, x0, step, offset, amplitude);
}

static void valueNoise1dGradFillUnpacked(float* outValues, float* outDerivatives, std::int32_t count, bool accumulate,
                                         bool doublePrecision, const std::uint8_t* perm, double x0, double step,
                                         double offset, double amplitude) {
    dispatch1d<true>(outValues, outDerivatives, count, accumulate, doublePrecision, perm, x0, step, offset, amplitude);
}

// Picks one of four fill2d instances. Accumulate and precision are template arguments, so neither
// is tested inside the sample loops.
static void valueNoise2dFillUnpacked(float* out, std::int32_t countX, std::int32_t countY, std::int32_t strideX,
                                     bool accumulate, bool doublePrecision, const std::uint8_t* perm, double x0,
                                     double y0, double stepX, double stepY, double offset, double amplitude) {
    if (doublePrecision) {
        if (accumulate)
            fill2d<double, true, false>(perm, out, nullptr, nullptr, countX, countY, strideX, x0, y0, stepX, stepY,
                                        offset, amplitude);
        else
            fill2d<double, false, false>(perm, out, nullptr, nullptr, countX, countY, strideX, x0, y0, stepX, stepY,
                                         offset, amplitude);
    } else {
        float sx = float(stepX), sy = float(stepY), o = float(offset), a = float(amplitude);
        if (accumulate)
            fill2d<float, true, false>(perm, out, nullptr, nullptr, countX, countY, strideX, x0, y0, sx, sy, o, a);
        else
            fill2d<float, false, false>(perm, out, nullptr, nullptr, countX, countY, strideX, x0, y0, sx, sy, o, a);
    }
}

// Same selection as the plain 2D fill, with Derivatives set, so the three output pointers must be
// valid; they share one stride.
static void valueNoise2dGradFillUnpacked(float* values, float* valsDx, float* valsDy, std::int32_t countX,
                                         std::int32_t countY, std::int32_t strideX, bool accumulate,
                                         bool doublePrecision, const std::uint8_t* perm, double x0, double y0,
                                         double stepX, double stepY, double offset, double amplitude) {
    if (doublePrecision) {
        if (accumulate)
            fill2d<double, true, true>(perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, stepX, stepY,
                                       offset, amplitude);
        else
            fill2d<double, false, true>(perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, stepX, stepY,
                                        offset, amplitude);
    } else {
        float sx = float(stepX), sy = float(stepY), o = float(offset), a = float(amplitude);
        if (accumulate)
            fill2d<float, true, true>(perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, sx, sy, o, a);
        else
            fill2d<float, false, true>(perm, values, valsDx, valsDy, countX, countY, strideX, x0, y0, sx, sy, o, a);
    }
}

// Both precisions write float samples; the choice affects the arithmetic before the store, and the
// three origins stay double in either case.
static void valueNoise3dFillUnpacked(float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                                     std::int32_t strideY, bool accumulate, bool doublePrecision,
                                     const std::uint8_t* perm, double x0, double y0, double z0, double stepX,
                                     double stepY, double stepZ, double offset, double amplitude) {
    if (doublePrecision) {
        if (accumulate)
            fill3d<double, true>(perm, out, countX, countY, countZ, strideY, x0, y0, z0, stepX, stepY, stepZ, offset,
                                 amplitude);
        else
            fill3d<double, false>(perm, out, countX, countY, countZ, strideY, x0, y0, z0, stepX, stepY, stepZ, offset,
                                  amplitude);
    } else {
        float sx = float(stepX), sy = float(stepY), sz = float(stepZ), o = float(offset), a = float(amplitude);
        if (accumulate)
            fill3d<float, true>(perm, out, countX, countY, countZ, strideY, x0, y0, z0, sx, sy, sz, o, a);
        else
            fill3d<float, false>(perm, out, countX, countY, countZ, strideY, x0, y0, z0, sx, sy, sz, o, a);
    }
}

void valueNoise1dFill(float* out, std::int32_t count, SampleAxis x, const NoiseFillForm& form,
                      const std::uint8_t* perm) {
    valueNoise1dFillUnpacked(out, count, form.accumulate, form.doublePrecision, perm, x.origin, x.step, form.offset,
                             form.amplitude);
}

void valueNoise1dGradFill(float* outValues, float* outDerivatives, std::int32_t count, SampleAxis x,
                          const NoiseFillForm& form, const std::uint8_t* perm) {
    valueNoise1dGradFillUnpacked(outValues, outDerivatives, count, form.accumulate, form.doublePrecision, perm,
                                 x.origin, x.step, form.offset, form.amplitude);
}

// The x axis runs down the rows and the y axis along the contiguous width, so shape.rows becomes
// countX and out.stride the distance between successive x samples. Swapping them would transpose
// the noise.
void valueNoise2dFill(MapShape shape, FloatMap2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                      const std::uint8_t* perm) {
    valueNoise2dFillUnpacked(out.pData, shape.rows, shape.width, out.stride, form.accumulate, form.doublePrecision,
                             perm, axes.x.origin, axes.y.origin, axes.x.step, axes.y.step, form.offset, form.amplitude);
}

// Uses the same axis mapping as valueNoise2dFill: pValsDx receives the change from one row to the
// next and pValsDy the change along a row.
void valueNoise2dGradFill(MapShape shape, ValsGrads2d out, const SampleAxes2d& axes, const NoiseFillForm& form,
                          const std::uint8_t* perm) {
    valueNoise2dGradFillUnpacked(out.pValues, out.pValsDx, out.pValsDy, shape.rows, shape.width, out.stride,
                                 form.accumulate, form.doublePrecision, perm, axes.x.origin, axes.y.origin, axes.x.step,
                                 axes.y.step, form.offset, form.amplitude);
}

// Unlike the 2D map, the planes have no stride of their own: their distance is countY * strideY,
// so padding is possible at the end of a z row but not between planes.
void valueNoise3dFill(const FloatVolume3d& out, const SampleAxes3d& axes, const NoiseFillForm& form,
                      const std::uint8_t* perm) {
    valueNoise3dFillUnpacked(out.base, out.countX, out.countY, out.countZ, out.strideY, form.accumulate,
                             form.doublePrecision, perm, axes.x.origin, axes.y.origin, axes.z.origin, axes.x.step,
                             axes.y.step, axes.z.step, form.offset, form.amplitude);
}

} // namespace Ostrem
