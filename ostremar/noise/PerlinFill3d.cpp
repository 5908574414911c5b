// Perlin 3D fills by the cell walk: the eight corner gradients once per
// lattice cell; per x sample the four x-interpolated linear forms in
// (ty, tz); per y sample their y-interpolation, two lines in tz already
// scaled by the amplitude (and, for the value, shifted by the offset); per z
// sample A + fade(tz) (B - A), shaped and stored. The gradient form carries the
// x- and y-derivative forms the same way and differentiates the last blend
// for d/dz. One template instance per precision x store x mode.
#include "noise/PerlinNoise3dFill.h"

#include "noise/CellWalk.h"
#include "noise/NoiseShaping.h"
#include "noise/PerlinNoise.h"

namespace Ostrem {
namespace {

template <class T> inline T lerp(T w, T a, T b) { return a + w * (b - a); }

// Corner gradients, corner (i, j, k) at index i + 2j + 4k.
template <class T> struct Corners3d {
    T x[8], y[8], z[8];
};

// Hash prefixes of one x cell and of one (x, y) cell pair.
struct XHash {
    unsigned p0, p1;  // P[X], P[X + 1]
};
struct XYHash {
    unsigned a0, a1, b0, b1;  // P[A], P[A + 1], P[B], P[B + 1]
};

inline XHash xHash(const std::uint8_t* perm, std::int32_t cx) {
    return XHash{perm[std::uint32_t(cx) & 255u], perm[(std::uint32_t(cx) + 1u) & 255u]};
}
inline XYHash xyHash(const std::uint8_t* perm, XHash h, std::int32_t cy) {
    unsigned A = (h.p0 + std::uint32_t(cy)) & 255u, B = (h.p1 + std::uint32_t(cy)) & 255u;
    return XYHash{perm[A], perm[(A + 1) & 255u], perm[B], perm[(B + 1) & 255u]};
}

template <class T> inline Corners3d<T> corners3d(const std::uint8_t* perm, XYHash h, std::int32_t cz) {
    unsigned z = std::uint32_t(cz);
    unsigned AA = (h.a0 + z) & 255u, AB = (h.a1 + z) & 255u, BA = (h.b0 + z) & 255u, BB = (h.b1 + z) & 255u;
    const unsigned hashes[8] = {AA, BA, AB, BB, AA + 1, BA + 1, AB + 1, BB + 1};
    Corners3d<T> c;
    for (int i = 0; i < 8; ++i) {
        const Float4& g = perlinGradient3d(perm, hashes[i]);
        c.x[i] = T(g[0]);
        c.y[i] = T(g[1]);
        c.z[i] = T(g[2]);
    }
    return c;
}

// The four x-interpolated forms of one x sample, pair (j, k) at index j + 2k:
// form(ty, tz) = constant + (ty - j) * slopeY + (tz - k) * slopeZ.
template <class T> struct XForms {
    T constant[4], slopeY[4], slopeZ[4];
};

template <class T> inline XForms<T> valueForms(const Corners3d<T>& c, T tx, T u) {
    XForms<T> f;
    T tx1 = tx - T(1);
    for (int jk = 0; jk < 4; ++jk) {
        int c0 = 2 * jk, c1 = 2 * jk + 1;  // corners (0, j, k) and (1, j, k)
        f.constant[jk] = lerp(u, c.x[c0] * tx, c.x[c1] * tx1);
        f.slopeY[jk] = lerp(u, c.y[c0], c.y[c1]);
        f.slopeZ[jk] = lerp(u, c.z[c0], c.z[c1]);
    }
    return f;
}

// d/dx of the value forms: lerp(u, c0.x, c1.x) + u' (c1 . (tx - 1, ...) - c0 . (tx, ...)).
template <class T> inline XForms<T> xDerivativeForms(const Corners3d<T>& c, T tx, T u, T du) {
    XForms<T> f;
    T tx1 = tx - T(1);
    for (int jk = 0; jk < 4; ++jk) {
        int c0 = 2 * jk, c1 = 2 * jk + 1;
        f.constant[jk] = lerp(u, c.x[c0], c.x[c1]) + du * (c.x[c1] * tx1 - c.x[c0] * tx);
        f.slopeY[jk] = du * (c.y[c1] - c.y[c0]);
        f.slopeZ[jk] = du * (c.z[c1] - c.z[c0]);
    }
    return f;
}

// A line in tz for k = 0 and k = 1: line_k(tz) = at_k + (tz - k) * slope_k.
template <class T> struct ZLines {
    T at0, slope0, at1, slope1;
};

// The forms of pair (j, k) evaluated at ty, for j = 0 and 1.
template <class T> inline T formAt(const XForms<T>& f, int jk, T ty, int j) {
    return f.constant[jk] + (ty - T(j)) * f.slopeY[jk];
}

template <class T> inline ZLines<T> yInterpolate(const XForms<T>& f, T ty, T w, T scale, T shift) {
    ZLines<T> l;
    l.at0 = scale * lerp(w, formAt(f, 0, ty, 0), formAt(f, 1, ty, 1)) + shift;
    l.slope0 = scale * lerp(w, f.slopeZ[0], f.slopeZ[1]);
    l.at1 = scale * lerp(w, formAt(f, 2, ty, 0), formAt(f, 3, ty, 1)) + shift;
    l.slope1 = scale * lerp(w, f.slopeZ[2], f.slopeZ[3]);
    return l;
}

// d/dy: lerp(w, slopeY_0k, slopeY_1k) + w' (form_1k - form_0k).
template <class T> inline ZLines<T> yDerivativeLines(const XForms<T>& f, T ty, T w, T dw, T scale) {
    ZLines<T> l;
    l.at0 = scale * (lerp(w, f.slopeY[0], f.slopeY[1]) + dw * (formAt(f, 1, ty, 1) - formAt(f, 0, ty, 0)));
    l.slope0 = scale * (dw * (f.slopeZ[1] - f.slopeZ[0]));
    l.at1 = scale * (lerp(w, f.slopeY[2], f.slopeY[3]) + dw * (formAt(f, 3, ty, 1) - formAt(f, 2, ty, 0)));
    l.slope1 = scale * (dw * (f.slopeZ[3] - f.slopeZ[2]));
    return l;
}

template <class V, class T> struct LineLanes {
    V at0, slope0, at1, slope1;
    explicit LineLanes(const ZLines<T>& l)
        : at0(splatLane<V>(l.at0)), slope0(splatLane<V>(l.slope0)), at1(splatLane<V>(l.at1)),
          slope1(splatLane<V>(l.slope1)) {}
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

template <class T> struct Axes3d {
    double x0, y0, z0;
    T stepX, stepY, stepZ;
    std::int32_t countX, countY, countZ, strideY;
};

// Walks the three axes (each axis's non-empty cells computed once per chunk,
// never the product of empty cells) and calls block(spanX, spanY, spanZ, corners).
template <class T, class Block> void forEachBlock(const std::uint8_t* perm, const Axes3d<T>& a, Block&& block) {
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk], zs[kCellSpanChunk];
    CellWalk<T> walkZ(a.z0, a.stepZ, a.countZ);
    while (int nz = walkZ.next(zs, kCellSpanChunk)) {
        CellWalk<T> walkY(a.y0, a.stepY, a.countY);
        while (int ny = walkY.next(ys, kCellSpanChunk)) {
            CellWalk<T> walkX(a.x0, a.stepX, a.countX);
            while (int nx = walkX.next(xs, kCellSpanChunk)) {
                for (int ix = 0; ix < nx; ++ix) {
                    XHash hx = xHash(perm, xs[ix].cell);
                    for (int iy = 0; iy < ny; ++iy) {
                        XYHash hxy = xyHash(perm, hx, ys[iy].cell);
                        for (int iz = 0; iz < nz; ++iz)
                            block(xs[ix], ys[iy], zs[iz], corners3d<T>(perm, hxy, zs[iz].cell));
                    }
                }
            }
        }
    }
}

template <class V, class T> inline V localCoordinate(V index, T step, T origin) {
    return index * splatLane<V>(step) + splatLane<V>(origin);
}

template <class T, bool Accumulate, NoiseMode M>
void fillKernel(const std::uint8_t* perm, float* out, const Axes3d<T>& a, const ShapeParams<T>& p) {
    forEachBlock(perm, a, [&](const CellSpan<T>& sx, const CellSpan<T>& sy, const CellSpan<T>& sz,
                              const Corners3d<T>& c) {
        for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
            T tx = T(kx) * a.stepX + sx.origin;
            XForms<T> forms = valueForms(c, tx, fade(tx));
            for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                T ty = T(ky) * a.stepY + sy.origin;
                ZLines<T> lines = yInterpolate(forms, ty, fade(ty), p.amplitude, p.offset);
                float* row = out + (std::int64_t(kx) * a.countY + ky) * a.strideY;
                forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                    using V = decltype(index);
                    LineLanes<V, T> l(lines);
                    V v = l.blend(localCoordinate(index, a.stepZ, sz.origin));
                    putLane<Accumulate>(row + kz, shapeOffsetInside<M>(v, p));
                });
            }
        }
    });
}

template <class T, bool Accumulate>
void gradFillKernel(const std::uint8_t* perm, float* values, float* valsDx, float* valsDy, float* valsDz,
                    const Axes3d<T>& a, T offset, T amplitude) {
    T ampStepX = amplitude * a.stepX, ampStepY = amplitude * a.stepY;
    forEachBlock(perm, a, [&](const CellSpan<T>& sx, const CellSpan<T>& sy, const CellSpan<T>& sz,
                              const Corners3d<T>& c) {
        for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
            T tx = T(kx) * a.stepX + sx.origin;
            T u = fade(tx), du = fadeDerivative(tx);
            XForms<T> forms = valueForms(c, tx, u);
            XForms<T> formsDx = xDerivativeForms(c, tx, u, du);
            for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                T ty = T(ky) * a.stepY + sy.origin;
                T w = fade(ty), dw = fadeDerivative(ty);
                ZLines<T> value = yInterpolate(forms, ty, w, amplitude, offset);
                ZLines<T> lineDx = yInterpolate(formsDx, ty, w, ampStepX, T(0));
                ZLines<T> lineDy = yDerivativeLines(forms, ty, w, dw, ampStepY);
                std::int64_t rowOffset = (std::int64_t(kx) * a.countY + ky) * a.strideY;
                // Four runs in this order: a later volume at the same address wins.
                forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                    using V = decltype(index);
                    putLane<Accumulate>(values + rowOffset + kz,
                                        LineLanes<V, T>(value).blend(localCoordinate(index, a.stepZ, sz.origin)));
                });
                forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                    using V = decltype(index);
                    putLane<Accumulate>(valsDx + rowOffset + kz,
                                        LineLanes<V, T>(lineDx).blend(localCoordinate(index, a.stepZ, sz.origin)));
                });
                forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                    using V = decltype(index);
                    putLane<Accumulate>(valsDy + rowOffset + kz,
                                        LineLanes<V, T>(lineDy).blend(localCoordinate(index, a.stepZ, sz.origin)));
                });
                forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                    using V = decltype(index);
                    LineLanes<V, T> l(value);
                    V tz = localCoordinate(index, a.stepZ, sz.origin);
                    V lo, hi;
                    l.ends(tz, lo, hi);
                    // stepZ (S0 + W (S1 - S0) + W' (L1 - L0)); the offset cancels in L1 - L0
                    V d = l.slope0 + fade(tz) * (l.slope1 - l.slope0) + fadeDerivative(tz) * (hi - lo);
                    putLane<Accumulate>(valsDz + rowOffset + kz, splatLane<V>(a.stepZ) * d);
                });
            }
        }
    });
}

template <class T, bool Accumulate>
void dispatchFill(NoiseMode mode, const std::uint8_t* perm, float* out, const Axes3d<T>& a, const ShapeParams<T>& p) {
    switch (mode) {
    case NoiseMode::Billow: return fillKernel<T, Accumulate, NoiseMode::Billow>(perm, out, a, p);
    case NoiseMode::Ridged: return fillKernel<T, Accumulate, NoiseMode::Ridged>(perm, out, a, p);
    case NoiseMode::Terrace: return fillKernel<T, Accumulate, NoiseMode::Terrace>(perm, out, a, p);
    case NoiseMode::Plain: return fillKernel<T, Accumulate, NoiseMode::Plain>(perm, out, a, p);
    }
}

} // namespace

void perlinNoise3dFillFloat(bool accumulate, std::int32_t mode, float modeA, float modeB, const std::uint8_t* perm,
                            float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                            std::int32_t strideY, double x0, double y0, double z0, float stepX, float stepY,
                            float stepZ, float offset, float amplitude) {
    Axes3d<float> a{x0, y0, z0, stepX, stepY, stepZ, countX, countY, countZ, strideY};
    auto p = ShapeParams<float>::make(amplitude, offset, modeA, modeB);
    if (accumulate) dispatchFill<float, true>(noiseModeOf(mode), perm, out, a, p);
    else dispatchFill<float, false>(noiseModeOf(mode), perm, out, a, p);
}

void perlinNoise3dFillDouble(bool accumulate, std::int32_t mode, double modeA, double modeB, const std::uint8_t* perm,
                             float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                             std::int32_t strideY, double x0, double y0, double z0, double stepX, double stepY,
                             double stepZ, double offset, double amplitude) {
    Axes3d<double> a{x0, y0, z0, stepX, stepY, stepZ, countX, countY, countZ, strideY};
    auto p = ShapeParams<double>::make(amplitude, offset, modeA, modeB);
    if (accumulate) dispatchFill<double, true>(noiseModeOf(mode), perm, out, a, p);
    else dispatchFill<double, false>(noiseModeOf(mode), perm, out, a, p);
}

void perlinNoise3dFill(float* out, std::int32_t countX, std::int32_t countY, std::int32_t countZ,
                       std::int32_t strideY, bool accumulate, bool doublePrecision, std::int32_t mode, double modeA,
                       double modeB, const std::uint8_t* perm, double x0, double y0, double z0, double stepX,
                       double stepY, double stepZ, double offset, double amplitude) {
    if (doublePrecision)
        perlinNoise3dFillDouble(accumulate, mode, modeA, modeB, perm, out, countX, countY, countZ, strideY, x0, y0, z0,
                                stepX, stepY, stepZ, offset, amplitude);
    else
        perlinNoise3dFillFloat(accumulate, mode, float(modeA), float(modeB), perm, out, countX, countY, countZ, strideY,
                               x0, y0, z0, float(stepX), float(stepY), float(stepZ), float(offset), float(amplitude));
}

void perlinNoise3dGradFill(float* values, float* valsDx, float* valsDy, float* valsDz, std::int32_t countX,
                           std::int32_t countY, std::int32_t countZ, std::int32_t strideY, bool accumulate,
                           bool doublePrecision, const std::uint8_t* perm, double x0, double y0, double z0,
                           double stepX, double stepY, double stepZ, double offset, double amplitude) {
    if (doublePrecision) {
        Axes3d<double> a{x0, y0, z0, stepX, stepY, stepZ, countX, countY, countZ, strideY};
        if (accumulate) gradFillKernel<double, true>(perm, values, valsDx, valsDy, valsDz, a, offset, amplitude);
        else gradFillKernel<double, false>(perm, values, valsDx, valsDy, valsDz, a, offset, amplitude);
    } else {
        Axes3d<float> a{x0, y0, z0, float(stepX), float(stepY), float(stepZ), countX, countY, countZ, strideY};
        if (accumulate) gradFillKernel<float, true>(perm, values, valsDx, valsDy, valsDz, a, float(offset), float(amplitude));
        else gradFillKernel<float, false>(perm, values, valsDx, valsDy, valsDz, a, float(offset), float(amplitude));
    }
}

} // namespace Ostrem
