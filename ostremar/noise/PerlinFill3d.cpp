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
#include "noise/PerlinNoise.h"

namespace Ostrem {
namespace {

template <class T> inline T lerp(T w, T a, T b) { return a + w * (b - a); }

// Hash prefixes of one x cell and of one (x, y) cell pair.
struct XHash {
    unsigned p0, p1;  // P[X], P[X + 1]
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
    int lower[kZSpanChunk];  // plane index of span s's cell; its top is lower[s] + 1

    ZPlanes(const CellSpan<T>* spans, int n) {
        for (int s = 0; s < n; ++s) {
            if (count == 0 || cell[count - 1] != spans[s].cell) cell[count++] = spans[s].cell;
            lower[s] = count - 1;
            cell[count++] = std::int32_t(std::uint32_t(spans[s].cell) + 1u);
        }
    }
};

// Gradients of the four corners (i, j) of one plane, index i + 2j.
template <class T> struct PlaneCorners {
    T x[4], y[4], z[4];
};

template <class T>
inline void gatherPlaneCorners(const std::uint8_t* perm, const XYHash& h, const ZPlanes<T>& planes,
                               PlaneCorners<T>* out) {
    for (int p = 0; p < planes.count; ++p) {
        unsigned cz = std::uint32_t(planes.cell[p]);
        for (int c = 0; c < 4; ++c) {
            const Float4& g = perlinGradient3d(perm, h.prefix[c] + cz);
            out[p].x[c] = T(g[0]);
            out[p].y[c] = T(g[1]);
            out[p].z[c] = T(g[2]);
        }
    }
}

// The two x-interpolated forms of one plane at one x sample, for j = 0 and 1:
// form_j(ty, tz') = constant[j] + (ty - j) slopeY[j] + tz' slopeZ[j], with tz'
// the offset from the plane.
template <class T> struct PlaneForms {
    T constant[2], slopeY[2], slopeZ[2];
};

template <class T> inline PlaneForms<T> valueForms(const PlaneCorners<T>& c, T tx, T u) {
    PlaneForms<T> f;
    T tx1 = tx - T(1);
    for (int j = 0; j < 2; ++j) {
        int c0 = 2 * j, c1 = 2 * j + 1;  // corners (0, j) and (1, j)
        f.constant[j] = lerp(u, c.x[c0] * tx, c.x[c1] * tx1);
        f.slopeY[j] = lerp(u, c.y[c0], c.y[c1]);
        f.slopeZ[j] = lerp(u, c.z[c0], c.z[c1]);
    }
    return f;
}

// d/dx of the value forms: lerp(u, c0.x, c1.x) + u' (c1 . (tx - 1, ...) - c0 . (tx, ...)).
template <class T> inline PlaneForms<T> xDerivativeForms(const PlaneCorners<T>& c, T tx, T u, T du) {
    PlaneForms<T> f;
    T tx1 = tx - T(1);
    for (int j = 0; j < 2; ++j) {
        int c0 = 2 * j, c1 = 2 * j + 1;
        f.constant[j] = lerp(u, c.x[c0], c.x[c1]) + du * (c.x[c1] * tx1 - c.x[c0] * tx);
        f.slopeY[j] = du * (c.y[c1] - c.y[c0]);
        f.slopeZ[j] = du * (c.z[c1] - c.z[c0]);
    }
    return f;
}

template <class T> inline T formAt(const PlaneForms<T>& f, T ty, int j) {
    return f.constant[j] + (ty - T(j)) * f.slopeY[j];
}

// A line in the offset from its plane: at + tz' * slope.
template <class T> struct PlaneLine {
    T at, slope;
};

// y-interpolation of a plane's forms at ty, scaled (and shifted) once.
template <class T> inline PlaneLine<T> yInterpolate(const PlaneForms<T>& f, T ty, T w, T scale, T shift) {
    return PlaneLine<T>{scale * lerp(w, formAt(f, ty, 0), formAt(f, ty, 1)) + shift,
                        scale * lerp(w, f.slopeZ[0], f.slopeZ[1])};
}
template <class T> inline PlaneLine<T> yInterpolate(const PlaneForms<T>& f, T ty, T w, T scale) {
    return PlaneLine<T>{scale * lerp(w, formAt(f, ty, 0), formAt(f, ty, 1)), scale * lerp(w, f.slopeZ[0], f.slopeZ[1])};
}

// d/dy: lerp(w, slopeY_0, slopeY_1) + w' (form_1 - form_0).
template <class T> inline PlaneLine<T> yDerivativeLine(const PlaneForms<T>& f, T ty, T w, T dw, T scale) {
    return PlaneLine<T>{scale * (lerp(w, f.slopeY[0], f.slopeY[1]) + dw * (formAt(f, ty, 1) - formAt(f, ty, 0))),
                        scale * (dw * (f.slopeZ[1] - f.slopeZ[0]))};
}

// The lines of a cell's bottom (k = 0) and top (k = 1) planes, per lane.
template <class V, class T> struct LineLanes {
    V at0, slope0, at1, slope1;
    LineLanes(const PlaneLine<T>& bottom, const PlaneLine<T>& top)
        : at0(splatLane<V>(bottom.at)), slope0(splatLane<V>(bottom.slope)), at1(splatLane<V>(top.at)),
          slope1(splatLane<V>(top.slope)) {}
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
// never the product of empty cells) and calls
// cellPair(spanX, spanY, corners of every plane, planes, spansZ, nz).
template <class T, class CellPair> void forEachCellPair(const std::uint8_t* perm, const Axes3d<T>& a, CellPair&& cellPair) {
    CellSpan<T> xs[kCellSpanChunk], ys[kCellSpanChunk], zs[kZSpanChunk];
    PlaneCorners<T> corners[2 * kZSpanChunk];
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
                        gatherPlaneCorners(perm, xyHash(perm, hx, ys[iy].cell), planes, corners);
                        cellPair(xs[ix], ys[iy], corners, planes, zs, nz);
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
    PlaneForms<T> forms[2 * kZSpanChunk];
    PlaneLine<T> lines[2 * kZSpanChunk];
    forEachCellPair(perm, a, [&](const CellSpan<T>& sx, const CellSpan<T>& sy, const PlaneCorners<T>* corners,
                                 const ZPlanes<T>& planes, const CellSpan<T>* zs, int nz) {
        for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
            T tx = T(kx) * a.stepX + sx.origin;
            T u = fade(tx);
            for (int q = 0; q < planes.count; ++q) forms[q] = valueForms(corners[q], tx, u);
            for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                T ty = T(ky) * a.stepY + sy.origin;
                T w = fade(ty);
                for (int q = 0; q < planes.count; ++q) lines[q] = yInterpolate(forms[q], ty, w, p.amplitude, p.offset);
                float* row = out + (std::int64_t(kx) * a.countY + ky) * a.strideY;
                for (int s = 0; s < nz; ++s) {
                    const CellSpan<T>& sz = zs[s];
                    const PlaneLine<T>& bottom = lines[planes.lower[s]];
                    const PlaneLine<T>& top = lines[planes.lower[s] + 1];
                    forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                        using V = decltype(index);
                        V v = LineLanes<V, T>(bottom, top).blend(localCoordinate(index, a.stepZ, sz.origin));
                        putLane<Accumulate>(row + kz, shapeOffsetInside<M>(v, p));
                    });
                }
            }
        }
    });
}

template <class T, bool Accumulate>
void gradFillKernel(const std::uint8_t* perm, float* values, float* valsDx, float* valsDy, float* valsDz,
                    const Axes3d<T>& a, T offset, T amplitude) {
    T ampStepX = amplitude * a.stepX, ampStepY = amplitude * a.stepY;
    PlaneForms<T> forms[2 * kZSpanChunk], formsDx[2 * kZSpanChunk];
    PlaneLine<T> value[2 * kZSpanChunk], lineDx[2 * kZSpanChunk], lineDy[2 * kZSpanChunk];
    forEachCellPair(perm, a, [&](const CellSpan<T>& sx, const CellSpan<T>& sy, const PlaneCorners<T>* corners,
                                 const ZPlanes<T>& planes, const CellSpan<T>* zs, int nz) {
        for (std::int32_t kx = sx.first; kx < sx.last; ++kx) {
            T tx = T(kx) * a.stepX + sx.origin;
            T u = fade(tx), du = fadeDerivative(tx);
            for (int q = 0; q < planes.count; ++q) {
                forms[q] = valueForms(corners[q], tx, u);
                formsDx[q] = xDerivativeForms(corners[q], tx, u, du);
            }
            for (std::int32_t ky = sy.first; ky < sy.last; ++ky) {
                T ty = T(ky) * a.stepY + sy.origin;
                T w = fade(ty), dw = fadeDerivative(ty);
                for (int q = 0; q < planes.count; ++q) {
                    value[q] = yInterpolate(forms[q], ty, w, amplitude, offset);
                    lineDx[q] = yInterpolate(formsDx[q], ty, w, ampStepX);
                    lineDy[q] = yDerivativeLine(forms[q], ty, w, dw, ampStepY);
                }
                std::int64_t rowOffset = (std::int64_t(kx) * a.countY + ky) * a.strideY;
                for (int s = 0; s < nz; ++s) {
                    const CellSpan<T>& sz = zs[s];
                    int lo = planes.lower[s], hi = lo + 1;
                    // Four runs in this order: a later volume at the same address wins.
                    forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                        using V = decltype(index);
                        putLane<Accumulate>(values + rowOffset + kz, LineLanes<V, T>(value[lo], value[hi])
                                                                         .blend(localCoordinate(index, a.stepZ, sz.origin)));
                    });
                    forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                        using V = decltype(index);
                        putLane<Accumulate>(valsDx + rowOffset + kz, LineLanes<V, T>(lineDx[lo], lineDx[hi])
                                                                         .blend(localCoordinate(index, a.stepZ, sz.origin)));
                    });
                    forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                        using V = decltype(index);
                        putLane<Accumulate>(valsDy + rowOffset + kz, LineLanes<V, T>(lineDy[lo], lineDy[hi])
                                                                         .blend(localCoordinate(index, a.stepZ, sz.origin)));
                    });
                    forEachSample<T>(sz.first, sz.last, [&](auto index, std::int32_t kz) {
                        using V = decltype(index);
                        LineLanes<V, T> l(value[lo], value[hi]);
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
