// Perlin 3D fills by the cell walk: the corner gradients once per lattice
// cell (kept per lattice plane z = const, so that neighbouring z cells share
// their common plane); per x sample the x-interpolated linear forms in
// (ty, tz) of each plane; per y sample their y-interpolation, one line in tz
// per plane already scaled by the amplitude (and, for the value, shifted by
// the offset); per z sample A + fade(tz) (B - A) from the cell's bottom and
// top planes, shaped and stored. The gradient form carries the
// x- and y-derivative forms the same way and differentiates the last blend
// for d/dz. One template instance per precision x store x mode.
#include "noise/PerlinNoise3dFill.h"

#include "noise/CellWalk.h"
#include "noise/NoiseShaping.h"
#include "noise/NoiseLattice.h"
#include "noise/PerlinNoise.h"

namespace Ostrem {
namespace {

// Hash prefixes of one x cell and of one (x, y) cell pair.
struct XHash {
    unsigned p0, p1; // P[X], P[X + 1]
};
// The z = cz corners (i, j) of cell pair (X, Y) hash to prefix[i + 2j] + cz:
// P[A], P[B], P[A + 1], P[B + 1].
struct XYHash {
    unsigned prefix[4];
};

inline XHash xHash(const std::uint8_t* perm, std::int32_t cx) {
    return XHash{perm[std::uint32_t(cx) & 255u], perm[(std::uint32_t(cx) + 1u) & 255u]};
}
inline XYHash xyHash(const std::uint8_t* perm, XHash h, std::int32_t cy) {
    unsigned A = (h.p0 + std::uint32_t(cy)) & 255u, B = (h.p1 + std::uint32_t(cy)) & 255u;
    return XYHash{{perm[A], perm[B], perm[(A + 1) & 255u], perm[(B + 1) & 255u]}};
}

// The z spans of one chunk see the lattice planes z = cell and z = cell + 1.
// A plane shared by two neighbouring cells (the top of one, the bottom of the
// next) is evaluated once: its corners, forms and lines are the same numbers
// for both cells.
inline constexpr int kZSpanChunk = 128;

template <class T> struct ZPlanes {
    int count = 0;
    std::int32_t cell[2 * kZSpanChunk];
    int lower[kZSpanChunk]; // plane index of span s's cell; its top is lower[s] + 1

    ZPlanes(const CellSpan<T>* spans, int n) {
        for (int s = 0; s < n; ++s) {
            if (count == 0 || cell[count - 1] != spans[s].cell) cell[count++] = spans[s].cell;
            lower[s] = count - 1;
            cell[count++] = std::int32_t(std::uint32_t(spans[s].cell) + 1u);
        }
    }
};

// Per-plane arithmetic, in two equivalent spellings: scalars of T (double
// kernels), and Float4 lanes (x, y, z, 0) for float kernels, where lane x
// carries the constant term and lanes y and z the slopes. Both perform the
// same operations on the same numbers per lane.
//
//   forms, per x sample:  form_j(ty, tz') = constant_j + (ty - j) slopeY_j + tz' slopeZ_j,
//                         the x-interpolation of the plane's corners (0, j) and (1, j)
//   line, per y sample:   at + tz' slope, the y-interpolation of the two forms
//   tz' is the offset from the plane: tz at the cell's bottom, tz - 1 at its top.
// PerlinGradients widened to double (exact: every component is 0 or +-1), so
// that a double kernel gathers a pointer rather than converting per corner.
alignas(32) constexpr double kGradients3dDouble[12][4] = {
    {1, 1, 0, 0},  {-1, 1, 0, 0},  {1, -1, 0, 0}, {-1, -1, 0, 0}, {1, 0, 1, 0},  {-1, 0, 1, 0},
    {1, 0, -1, 0}, {-1, 0, -1, 0}, {0, 1, 1, 0},  {0, -1, 1, 0},  {0, 1, -1, 0}, {0, -1, -1, 0},
};

inline const double* gradient3dDouble(const std::uint8_t* perm, unsigned h) {
    return kGradients3dDouble[PerlinGradientRemap[perm[kGradientIndexOffset + (h & 255u)]]];
}

template <class T> struct ScalarPlanes {
    static_assert(std::is_same_v<T, double>);
    // corner (i, j) at i + 2j: x[c] is g[c][0], y[c] is g[c][1], z[c] is g[c][2]
    struct Corners {
        const double* g[4];
    };
    struct Forms {
        T constant[2], slopeY[2], slopeZ[2];
    };
    struct Line {
        T at, slope;
    };

    static const double* gradient(const std::uint8_t* perm, unsigned h) { return gradient3dDouble(perm, h); }

    // Written in place: a returned Forms went through a stack copy whose wide
    // reload of narrow stores could not be forwarded.
    static void valueForms(const Corners& c, T tx, T u, Forms& f) {
        T tx1 = tx - T(1);
        for (int j = 0; j < 2; ++j) {
            const double *g0 = c.g[2 * j], *g1 = c.g[2 * j + 1];
            f.constant[j] = noiseLerp(u, g0[0] * tx, g1[0] * tx1);
            f.slopeY[j] = noiseLerp(u, g0[1], g1[1]);
            f.slopeZ[j] = noiseLerp(u, g0[2], g1[2]);
        }
    }

    // d/dx of the value forms: noiseLerp(u, c0.x, c1.x) + u' (c1 . (tx - 1, ...) - c0 . (tx, ...)).
    static void xDerivativeForms(const Corners& c, T tx, T u, T du, Forms& f) {
        T tx1 = tx - T(1);
        for (int j = 0; j < 2; ++j) {
            const double *g0 = c.g[2 * j], *g1 = c.g[2 * j + 1];
            f.constant[j] = noiseLerp(u, g0[0], g1[0]) + du * (g1[0] * tx1 - g0[0] * tx);
            f.slopeY[j] = du * (g1[1] - g0[1]);
            f.slopeZ[j] = du * (g1[2] - g0[2]);
        }
    }

    static T formAt(const Forms& f, T ty, int j) { return f.constant[j] + (ty - T(j)) * f.slopeY[j]; }

    static Line yLine(const Forms& f, T ty, T w, T scale) {
        return Line{scale * noiseLerp(w, formAt(f, ty, 0), formAt(f, ty, 1)),
                    scale * noiseLerp(w, f.slopeZ[0], f.slopeZ[1])};
    }
    static Line yLine(const Forms& f, T ty, T w, T scale, T shift) {
        Line l = yLine(f, ty, w, scale);
        l.at = l.at + shift;
        return l;
    }
    // d/dy: noiseLerp(w, slopeY_0, slopeY_1) + w' (form_1 - form_0).
    static Line yDerivativeLine(const Forms& f, T ty, T w, T dw, T scale) {
        return Line{scale * (noiseLerp(w, f.slopeY[0], f.slopeY[1]) + dw * (formAt(f, ty, 1) - formAt(f, ty, 0))),
                    scale * (dw * (f.slopeZ[1] - f.slopeZ[0]))};
    }

    template <class V> static V at(const Line& l) { return splatLane<V>(l.at); }
    template <class V> static V slope(const Line& l) { return splatLane<V>(l.slope); }
};

struct Float4Planes {
    struct Corners {
        const Float4* g[4]; // corner (i, j) at i + 2j
    };
    struct Forms {
        Float4 f[2]; // (constant, slopeY, slopeZ, 0) for j = 0, 1
    };
    using Line = Float4; // (at, -, slope, -)

    static const Float4* gradient(const std::uint8_t* perm, unsigned h) { return &perlinGradient3d(perm, h); }

    // Lane x of a, the other lanes of b.
    static Float4 laneX(Float4 a, Float4 b) { return _mm_blend_ps(b.v, a.v, 1); }

    static void valueForms(const Corners& c, float tx, float u, Forms& f) {
        Float4 one = Float4::splat(1.0f), uu = Float4::splat(u);
        Float4 m0 = laneX(Float4::splat(tx), one), m1 = laneX(Float4::splat(tx - 1.0f), one);
        for (int j = 0; j < 2; ++j) {
            Float4 a = *c.g[2 * j] * m0, b = *c.g[2 * j + 1] * m1;
            f.f[j] = a + uu * (b - a);
        }
    }

    static void xDerivativeForms(const Corners& c, float tx, float u, float du, Forms& f) {
        Float4 uu = Float4::splat(u), dd = Float4::splat(du);
        Float4 tx0 = Float4::splat(tx), tx1 = Float4::splat(tx - 1.0f);
        for (int j = 0; j < 2; ++j) {
            Float4 g0 = *c.g[2 * j], g1 = *c.g[2 * j + 1];
            Float4 constant = (g0 + uu * (g1 - g0)) + dd * (g1 * tx1 - g0 * tx0);
            f.f[j] = laneX(constant, dd * (g1 - g0));
        }
    }

    // Lane x: constant_j + (ty - j) slopeY_j; the slopes unchanged.
    static Float4 formAt(Float4 form, float tyMinusJ) {
        return laneX(form + Float4::splat(tyMinusJ) * form.broadcast<1>(), form);
    }

    static Line yLine(const Forms& f, float ty, float w, float scale) {
        Float4 f0 = formAt(f.f[0], ty - 0.0f), f1 = formAt(f.f[1], ty - 1.0f);
        return Float4::splat(scale) * (f0 + Float4::splat(w) * (f1 - f0));
    }
    static Line yLine(const Forms& f, float ty, float w, float scale, float shift) {
        Float4 l = yLine(f, ty, w, scale);
        return laneX(l + Float4::splat(shift), l);
    }
    static Line yDerivativeLine(const Forms& f, float ty, float w, float dw, float scale) {
        Float4 f0 = formAt(f.f[0], ty - 0.0f), f1 = formAt(f.f[1], ty - 1.0f);
        Float4 y0 = f.f[0].broadcast<1>(), y1 = f.f[1].broadcast<1>();
        Float4 ww = Float4::splat(w), dd = Float4::splat(dw);
        Float4 difference = f1 - f0; // (form_1 - form_0, -, slopeZ_1 - slopeZ_0, -)
        Float4 l = laneX((y0 + ww * (y1 - y0)) + dd * difference, dd * difference);
        return Float4::splat(scale) * l;
    }

    template <class V> static V at(const Line& l) {
        if constexpr (std::is_same_v<V, Float4>)
            return l.broadcast<0>();
        else
            return l.x();
    }
    template <class V> static V slope(const Line& l) {
        if constexpr (std::is_same_v<V, Float4>)
            return l.broadcast<2>();
        else
            return l.z();
    }
};

// The double fill's spelling: a plane's two forms side by side, lane j of
// each Double2 holding form j, and a line as the Double2 (at, slope). Lane for lane
// the same operations on the same numbers as ScalarPlanes<double>.
struct Double2Planes {
    using Corners = ScalarPlanes<double>::Corners;
    struct Forms {
        Double2 constant, slopeY, slopeZ; // lane j: form j
    };
    using Line = Double2; // (at, slope)

    static const double* gradient(const std::uint8_t* perm, unsigned h) { return gradient3dDouble(perm, h); }

    // (corner (i, 0)[k], corner (i, 1)[k])
    static Double2 pair(const Corners& c, int i, int k) {
        return _mm_loadh_pd(_mm_load_sd(&c.g[i][k]), &c.g[i + 2][k]);
    }

    [[gnu::always_inline]] static void valueForms(const Corners& c, double tx, double u, Forms& f) {
        Double2 uu = _mm_set1_pd(u);
        Double2 a = pair(c, 0, 0) * _mm_set1_pd(tx), b = pair(c, 1, 0) * _mm_set1_pd(tx - 1.0);
        f.constant = a + uu * (b - a);
        Double2 y0 = pair(c, 0, 1), y1 = pair(c, 1, 1);
        f.slopeY = y0 + uu * (y1 - y0);
        Double2 z0 = pair(c, 0, 2), z1 = pair(c, 1, 2);
        f.slopeZ = z0 + uu * (z1 - z0);
    }

    static Line yLine(const Forms& f, double ty, double w, double scale, double shift) {
        Double2 formAt = f.constant + _mm_set_pd(ty - 1.0, ty - 0.0) * f.slopeY; // (form_0, form_1) at ty
        Double2 lo = _mm_unpacklo_pd(formAt, f.slopeZ), hi = _mm_unpackhi_pd(formAt, f.slopeZ);
        Double2 l = _mm_set1_pd(scale) * (lo + _mm_set1_pd(w) * (hi - lo));
        return _mm_add_sd(l, _mm_set_sd(shift)); // at + shift; the slope untouched
    }

    template <class V> static V at(const Line& l) {
        if constexpr (std::is_same_v<V, Double2>)
            return _mm_unpacklo_pd(l, l);
        else
            return l[0];
    }
    template <class V> static V slope(const Line& l) {
        if constexpr (std::is_same_v<V, Double2>)
            return _mm_unpackhi_pd(l, l);
        else
            return l[1];
    }
};

template <class T> using PlanesOf = std::conditional_t<std::is_same_v<T, float>, Float4Planes, ScalarPlanes<T>>;
template <class T> using FillPlanesOf = std::conditional_t<std::is_same_v<T, float>, Float4Planes, Double2Planes>;

// The lines of a cell's bottom (k = 0) and top (k = 1) planes, per lane.
template <class V, class Planes> struct LineLanes {
    V at0, slope0, at1, slope1;
    LineLanes(const typename Planes::Line& bottom, const typename Planes::Line& top)
        : at0(Planes::template at<V>(bottom)), slope0(Planes::template slope<V>(bottom)),
          at1(Planes::template at<V>(top)), slope1(Planes::template slope<V>(top)) {}
    void ends(V tz, V& a, V& b) const {
        a = at0 + tz * slope0;
        b = at1 + (tz - splatLane<V>(1)) * slope1;
    }
    V blend(V tz) const {
        V a, b;
        ends(tz, a, b);
        return a + (b - a) * fade(tz);
    }
};

// Four neighbouring z cells of one sample each, as the lanes of one Float4:
// lane l takes span s + l, its bottom and top lines and its local origin.
struct SingleSampleCells {
    LineLanes<Float4, Float4Planes> lanes;
    Float4 tz;

    static Float4 columnX(const Float4* l, const int* at) { // (l[at[0]].x, .., l[at[3]].x)
        __m128 a = _mm_unpacklo_ps(l[at[0]].v, l[at[1]].v), b = _mm_unpacklo_ps(l[at[2]].v, l[at[3]].v);
        return _mm_movelh_ps(a, b);
    }
    static Float4 columnZ(const Float4* l, const int* at) {
        __m128 a = _mm_unpackhi_ps(l[at[0]].v, l[at[1]].v), b = _mm_unpackhi_ps(l[at[2]].v, l[at[3]].v);
        return _mm_movelh_ps(a, b);
    }

    SingleSampleCells(const Float4* lines, const int* lower, const CellSpan<float>* spans, float step)
        : lanes(makeLanes(lines, lower)),
          tz(sampleIndexLane<Float4>(spans[0].first) * Float4::splat(step) +
             Float4(spans[0].origin, spans[1].origin, spans[2].origin, spans[3].origin)) {}

    static LineLanes<Float4, Float4Planes> makeLanes(const Float4* lines, const int* lower) {
        const int top[4] = {lower[0] + 1, lower[1] + 1, lower[2] + 1, lower[3] + 1};
        LineLanes<Float4, Float4Planes> l(lines[0], lines[0]);
        l.at0 = columnX(lines, lower);
        l.slope0 = columnZ(lines, lower);
        l.at1 = columnX(lines, top);
        l.slope1 = columnZ(lines, top);
        return l;
    }

    // Spans s .. s + 3 hold one sample each, at consecutive indices.
    static bool fit(const CellSpan<float>* spans, int s, int n) {
        return s + 4 <= n && spans[s + 3].last - spans[s].first == 4;
    }
};

// The double form: two neighbouring z cells of one sample each as the lanes
// of one Double2.
struct SingleSamplePairs {
    LineLanes<Double2, Double2Planes> lanes;
    Double2 tz;

    using Line = Double2Planes::Line;
    static Double2 load(const Line& l) { return l; } // (at, slope)

    SingleSamplePairs(const Line* lines, const int* lower, const CellSpan<double>* spans, double step)
        : lanes(lines[0], lines[0]), tz(sampleIndexLane<Double2>(spans[0].first) * _mm_set1_pd(step) +
                                        _mm_set_pd(spans[1].origin, spans[0].origin)) {
        Double2 b0 = load(lines[lower[0]]), b1 = load(lines[lower[1]]);
        Double2 t0 = load(lines[lower[0] + 1]), t1 = load(lines[lower[1] + 1]);
        lanes.at0 = _mm_unpacklo_pd(b0, b1);
        lanes.slope0 = _mm_unpackhi_pd(b0, b1);
        lanes.at1 = _mm_unpacklo_pd(t0, t1);
        lanes.slope1 = _mm_unpackhi_pd(t0, t1);
    }

    // Spans s and s + 1 hold one sample each, at consecutive indices.
    static bool fit(const CellSpan<double>* spans, int s, int n) {
        return s + 2 <= n && spans[s + 1].last - spans[s].first == 2;
    }
};

template <class T> struct Axes3d {
    double x0, y0, z0;
    T stepX, stepY, stepZ;
    std::int32_t countX, countY, countZ, strideY;
};

// Walks the three axes (each axis's non-empty cells computed once per chunk,
// never the product of empty cells) and calls
// cellPair(spanX, spanY, corners of every plane, planes, spansZ, nz).
template <class Planes, class T, class CellPair>
void forEachCellPair(const std::uint8_t* perm, const Axes3d<T>& a, CellPair&& cellPair) {
    // Every axis is decided before any is walked.
    if (!walkableAxis(a.x0, a.stepX, a.countX) || !walkableAxis(a.y0, a.stepY, a.countY) ||
        !walkableAxis(a.z0, a.stepZ, a.countZ))
        return;
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk], zs[kZSpanChunk];
    typename Planes::Corners corners[2 * kZSpanChunk];
    CellWalk<T> walkZ(a.z0, a.stepZ, a.countZ);
    while (int nz = walkZ.next(zs, kZSpanChunk)) {
        ZPlanes<T> planes(zs, nz);
        CellWalk<T> walkY(a.y0, a.stepY, a.countY);
        while (int ny = walkY.next(ys, kCellSpanChunk)) {
            CellWalk<T> walkX(a.x0, a.stepX, a.countX);
            while (int nx = walkX.next(xs, kCellSpanChunk)) {
                for (int ix = 0; ix < nx; ++ix) {
                    XHash hx = xHash(perm, xs[ix].cell);
                    for (int iy = 0; iy < ny; ++iy) {
                        XYHash hxy = xyHash(perm, hx, ys[iy].cell);
                        unsigned h2 = hxy.prefix[2], h3 = hxy.prefix[3];
                        // The y = cell + 1 corners of the previous y cell are this
                        // cell's y = cell corners when the two cells are neighbours
                        // (the same lattice points, so the same gradients).
                        if (iy > 0 && std::uint32_t(ys[iy].cell) == std::uint32_t(ys[iy - 1].cell) + 1u) {
                            for (int q = 0; q < planes.count; ++q) {
                                auto& c = corners[q];
                                unsigned cell = std::uint32_t(planes.cell[q]);
                                c.g[0] = c.g[2];
                                c.g[1] = c.g[3];
                                c.g[2] = Planes::gradient(perm, h2 + cell);
                                c.g[3] = Planes::gradient(perm, h3 + cell);
                            }
                        } else {
                            unsigned h0 = hxy.prefix[0], h1 = hxy.prefix[1];
                            for (int q = 0; q < planes.count; ++q) {
                                auto& c = corners[q];
                                unsigned cell = std::uint32_t(planes.cell[q]);
                                c.g[0] = Planes::gradient(perm, h0 + cell);
                                c.g[1] = Planes::gradient(perm, h1 + cell);
                                c.g[2] = Planes::gradient(perm, h2 + cell);
                                c.g[3] = Planes::gradient(perm, h3 + cell);
                            }
                        }
                        cellPair(xs[ix], ys[iy], corners, planes, zs, nz);
                    }
                }
            }
        }
    }
}

template <class T, bool Accumulate, NoiseMode M>
void fillKernel(const std::uint8_t* perm, float* out, const Axes3d<T>& axes, const ShapeParams<T>& shape) {
    using Planes = FillPlanesOf<T>;
    // Local copies: the float stores could alias the caller's ones, which would
    // be reloaded after every store.
    const Axes3d<T>& a = axes;
    const ShapeParams<T> p = shape;
    typename Planes::Forms forms[2 * kZSpanChunk];
    typename Planes::Line lines[2 * kZSpanChunk];
    forEachCellPair<Planes>(
        perm, a,
        [&](const CellSpan<T>& sx, const CellSpan<T>& sy, const typename Planes::Corners* corners,
            const ZPlanes<T>& planes, const CellSpan<T>* zs, int nz) {
            auto zRow = [&](float* row) {
                for (int s = 0; s < nz; ++s) {
                    if constexpr (std::is_same_v<T, float>) {
                        // Steps of about 1 and more: one sample per cell, four cells a vector.
                        while (SingleSampleCells::fit(zs, s, nz)) {
                            SingleSampleCells c(lines, planes.lower + s, zs + s, a.stepZ);
                            putLane<Accumulate>(row + zs[s].first, shapeOffsetInside<M>(c.lanes.blend(c.tz), p));
                            s += 4;
                        }
                        if (s == nz) break;
                    } else {
                        while (SingleSamplePairs::fit(zs, s, nz)) {
                            SingleSamplePairs c(lines, planes.lower + s, zs + s, a.stepZ);
                            putLane<Accumulate>(row + zs[s].first, shapeOffsetInside<M>(c.lanes.blend(c.tz), p));
                            s += 2;
                        }
                        if (s == nz) break;
                    }
                    const CellSpan<T>& sz = zs[s];
                    const auto& bottom = lines[planes.lower[s]];
                    const auto& top = lines[planes.lower[s] + 1];
                    using Wide = std::conditional_t<std::is_same_v<T, float>, Float4, Double2>;
                    // Formed once per span, not per sample (the stores could alias the lines).
                    const LineLanes<Wide, Planes> wide(bottom, top);
                    const T stepZ = a.stepZ, originZ = sz.origin;
                    forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                        using V = decltype(index);
                        V v;
                        if constexpr (std::is_same_v<V, T>) // the tail
                            v = LineLanes<T, Planes>(bottom, top).blend(localCoordinate(index, stepZ, originZ));
                        else
                            v = wide.blend(localCoordinate(index, stepZ, originZ));
                        putLane<Accumulate>(row + kz, shapeOffsetInside<M>(v, p));
                    });
                }
            };
            for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
                T tx = T(kx) * a.stepX + sx.origin;
                T u = fade(tx);
                if (std::is_same_v<T, double> && sy.last - sy.first == 1) {
                    // One y sample (steps of about 1 and more): each plane's forms
                    // go straight into its line, without a round trip through memory
                    // (measured faster in double only).
                    std::int32_t ky = sy.first;
                    T ty = T(ky) * a.stepY + sy.origin;
                    T w = fade(ty);
                    for (int q = 0; q < planes.count; ++q) {
                        typename Planes::Forms f;
                        Planes::valueForms(corners[q], tx, u, f);
                        lines[q] = Planes::yLine(f, ty, w, p.amplitude, p.offset);
                    }
                    zRow(out + (std::int64_t(kx) * a.countY + ky) * a.strideY);
                    continue;
                }
                for (int q = 0; q < planes.count; ++q) Planes::valueForms(corners[q], tx, u, forms[q]);
                for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                    T ty = T(ky) * a.stepY + sy.origin;
                    T w = fade(ty);
                    for (int q = 0; q < planes.count; ++q)
                        lines[q] = Planes::yLine(forms[q], ty, w, p.amplitude, p.offset);
                    zRow(out + (std::int64_t(kx) * a.countY + ky) * a.strideY);
                }
            }
        });
}

template <class T, bool Accumulate>
void gradFillKernel(const std::uint8_t* perm, float* values, float* valsDx, float* valsDy, float* valsDz,
                    const Axes3d<T>& a, T offset, T amplitude) {
    using Planes = PlanesOf<T>;
    T ampStepX = amplitude * a.stepX, ampStepY = amplitude * a.stepY;
    typename Planes::Forms forms[2 * kZSpanChunk], formsDx[2 * kZSpanChunk];
    typename Planes::Line value[2 * kZSpanChunk], lineDx[2 * kZSpanChunk], lineDy[2 * kZSpanChunk];
    forEachCellPair<Planes>(
        perm, a,
        [&](const CellSpan<T>& sx, const CellSpan<T>& sy, const typename Planes::Corners* corners,
            const ZPlanes<T>& planes, const CellSpan<T>* zs, int nz) {
            for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
                T tx = T(kx) * a.stepX + sx.origin;
                T u = fade(tx), du = fadeDerivative(tx);
                for (int q = 0; q < planes.count; ++q) {
                    Planes::valueForms(corners[q], tx, u, forms[q]);
                    Planes::xDerivativeForms(corners[q], tx, u, du, formsDx[q]);
                }
                for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                    T ty = T(ky) * a.stepY + sy.origin;
                    T w = fade(ty), dw = fadeDerivative(ty);
                    for (int q = 0; q < planes.count; ++q) {
                        value[q] = Planes::yLine(forms[q], ty, w, amplitude, offset);
                        lineDx[q] = Planes::yLine(formsDx[q], ty, w, ampStepX);
                        lineDy[q] = Planes::yDerivativeLine(forms[q], ty, w, dw, ampStepY);
                    }
                    std::int64_t rowOffset = (std::int64_t(kx) * a.countY + ky) * a.strideY;
                    for (int s = 0; s < nz; ++s) {
                        if constexpr (std::is_same_v<T, float>) {
                            while (SingleSampleCells::fit(zs, s, nz)) {
                                const int* lower = planes.lower + s;
                                SingleSampleCells v(value, lower, zs + s, a.stepZ);
                                std::int64_t e = rowOffset + zs[s].first;
                                putLane<Accumulate>(values + e, v.lanes.blend(v.tz));
                                SingleSampleCells x(lineDx, lower, zs + s, a.stepZ);
                                putLane<Accumulate>(valsDx + e, x.lanes.blend(x.tz));
                                SingleSampleCells y(lineDy, lower, zs + s, a.stepZ);
                                putLane<Accumulate>(valsDy + e, y.lanes.blend(y.tz));
                                Float4 bottom, top;
                                v.lanes.ends(v.tz, bottom, top);
                                Float4 d = v.lanes.slope0 + fade(v.tz) * (v.lanes.slope1 - v.lanes.slope0) +
                                           fadeDerivative(v.tz) * (top - bottom);
                                putLane<Accumulate>(valsDz + e, Float4::splat(a.stepZ) * d);
                                s += 4;
                            }
                            if (s == nz) break;
                        }
                        const CellSpan<T>& sz = zs[s];
                        int lo = planes.lower[s], hi = lo + 1;
                        // Four runs in this order: a later volume at the same address wins.
                        forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                            using V = decltype(index);
                            putLane<Accumulate>(values + rowOffset + kz,
                                                LineLanes<V, Planes>(value[lo], value[hi])
                                                    .blend(localCoordinate(index, a.stepZ, sz.origin)));
                        });
                        forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                            using V = decltype(index);
                            putLane<Accumulate>(valsDx + rowOffset + kz,
                                                LineLanes<V, Planes>(lineDx[lo], lineDx[hi])
                                                    .blend(localCoordinate(index, a.stepZ, sz.origin)));
                        });
                        forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                            using V = decltype(index);
                            putLane<Accumulate>(valsDy + rowOffset + kz,
                                                LineLanes<V, Planes>(lineDy[lo], lineDy[hi])
                                                    .blend(localCoordinate(index, a.stepZ, sz.origin)));
                        });
                        forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                            using V = decltype(index);
                            LineLanes<V, Planes> l(value[lo], value[hi]);
                            V tz = localCoordinate(index, a.stepZ, sz.origin);
                            V bottom, top;
                            l.ends(tz, bottom, top);
                            // stepZ (S0 + W (S1 - S0) + W' (L1 - L0)); the offset cancels in L1 - L0
                            V d = l.slope0 + fade(tz) * (l.slope1 - l.slope0) + fadeDerivative(tz) * (top - bottom);
                            putLane<Accumulate>(valsDz + rowOffset + kz, splatLane<V>(a.stepZ) * d);
                        });
                    }
                }
            }
        });
}

template <class T, bool Accumulate>
void dispatchFill(NoiseMode mode, const std::uint8_t* perm, float* out, const Axes3d<T>& a, const ShapeParams<T>& p) {
    switch (mode) {
    case NoiseMode::Billow:
        return fillKernel<T, Accumulate, NoiseMode::Billow>(perm, out, a, p);
    case NoiseMode::Ridged:
        return fillKernel<T, Accumulate, NoiseMode::Ridged>(perm, out, a, p);
    case NoiseMode::Terrace:
        return fillKernel<T, Accumulate, NoiseMode::Terrace>(perm, out, a, p);
    case NoiseMode::Plain:
        return fillKernel<T, Accumulate, NoiseMode::Plain>(perm, out, a, p);
    }
}

} // namespace

void perlinNoise3dFillFloat(bool accumulate, std::int32_t mode, float modeA, float modeB, const std::uint8_t* perm,
                            float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                            std::int32_t strideY, double x0, double y0, double z0, float stepX, float stepY,
                            float stepZ, float offset, float amplitude) {
    Axes3d<float> a{x0, y0, z0, stepX, stepY, stepZ, countX, countY, countZ, strideY};
    auto p = ShapeParams<float>::make(amplitude, offset, modeA, modeB);
    if (accumulate)
        dispatchFill<float, true>(noiseModeOf(mode), perm, out, a, p);
    else
        dispatchFill<float, false>(noiseModeOf(mode), perm, out, a, p);
}

void perlinNoise3dFillDouble(bool accumulate, std::int32_t mode, double modeA, double modeB, const std::uint8_t* perm,
                             float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                             std::int32_t strideY, double x0, double y0, double z0, double stepX, double stepY,
                             double stepZ, double offset, double amplitude) {
    Axes3d<double> a{x0, y0, z0, stepX, stepY, stepZ, countX, countY, countZ, strideY};
    auto p = ShapeParams<double>::make(amplitude, offset, modeA, modeB);
    if (accumulate)
        dispatchFill<double, true>(noiseModeOf(mode), perm, out, a, p);
    else
        dispatchFill<double, false>(noiseModeOf(mode), perm, out, a, p);
}

static void perlinNoise3dFillUnpacked(float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                                      std::int32_t strideY, bool accumulate, bool doublePrecision, std::int32_t mode,
                                      double modeA, double modeB, const std::uint8_t* perm, double x0, double y0,
                                      double z0, double stepX, double stepY, double stepZ, double offset,
                                      double amplitude) {
    if (doublePrecision)
        perlinNoise3dFillDouble(accumulate, mode, modeA, modeB, perm, out, countX, countY, countZ, strideY, x0, y0, z0,
                                stepX, stepY, stepZ, offset, amplitude);
    else
        perlinNoise3dFillFloat(accumulate, mode, float(modeA), float(modeB), perm, out, countX, countY, countZ, strideY,
                               x0, y0, z0, float(stepX), float(stepY), float(stepZ), float(offset), float(amplitude));
}

static void perlinNoise3dGradFillUnpacked(float* values, float* valsDx, float* valsDy, float* valsDz,
                                          std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                                          std::int32_t strideY, bool accumulate, bool doublePrecision,
                                          const std::uint8_t* perm, double x0, double y0, double z0, double stepX,
                                          double stepY, double stepZ, double offset, double amplitude) {
    if (doublePrecision) {
        Axes3d<double> a{x0, y0, z0, stepX, stepY, stepZ, countX, countY, countZ, strideY};
        if (accumulate)
            gradFillKernel<double, true>(perm, values, valsDx, valsDy, valsDz, a, offset, amplitude);
        else
            gradFillKernel<double, false>(perm, values, valsDx, valsDy, valsDz, a, offset, amplitude);
    } else {
        Axes3d<float> a{x0, y0, z0, float(stepX), float(stepY), float(stepZ), countX, countY, countZ, strideY};
        if (accumulate)
            gradFillKernel<float, true>(perm, values, valsDx, valsDy, valsDz, a, float(offset), float(amplitude));
        else
            gradFillKernel<float, false>(perm, values, valsDx, valsDy, valsDz, a, float(offset), float(amplitude));
    }
}

void perlinNoise3dFill(const FloatVolume3d& out, const SampleAxes3d& axes, const NoiseFillForm& form,
                       const std::uint8_t* perm) {
    perlinNoise3dFillUnpacked(out.base, out.countX, out.countY, out.countZ, out.strideY, form.accumulate,
                              form.doublePrecision, form.mode, form.modeA, form.modeB, perm, axes.x.origin,
                              axes.y.origin, axes.z.origin, axes.x.step, axes.y.step, axes.z.step, form.offset,
                              form.amplitude);
}

void perlinNoise3dGradFill(const VolumeGrads3d& out, const SampleAxes3d& axes, const NoiseFillForm& form,
                           const std::uint8_t* perm) {
    const FloatVolume3d& v = out.values;
    perlinNoise3dGradFillUnpacked(v.base, out.pDx, out.pDy, out.pDz, v.countX, v.countY, v.countZ, v.strideY,
                                  form.accumulate, form.doublePrecision, perm, axes.x.origin, axes.y.origin,
                                  axes.z.origin, axes.x.step, axes.y.step, axes.z.step, form.offset, form.amplitude);
}

} // namespace Ostrem
