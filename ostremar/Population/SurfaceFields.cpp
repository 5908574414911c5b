// Surface noise, plane fields and centre of mass (see SurfaceFields.h).
//
// The noises are those of the scalar natives (Perlin, "Improving Noise",
// SIGGRAPH 2002, and the hashed value noise over the same table), evaluated in
// double precision with their exact partial derivatives: each derivative
// replaces the blend along its own axis by that blend's derivative,
// a' + t (b' - a') + t' (b - a), and applies the other two blends unchanged.
#include "Population/SurfaceFields.h"

#include "noise/PerlinNoise.h"

#include <algorithm>
#include <emmintrin.h>
#include <smmintrin.h>
#include <utility>

namespace Ostrem {

namespace {

// The lattice cell of a noise point and the eight corner hashes; corner c
// lies at (i + (c & 1), j + (c >> 1 & 1), k + (c >> 2)).
struct LatticeCell {
    std::int32_t i, j, k;
    bool operator==(const LatticeCell&) const = default;
};

inline void cornerHashes(const std::uint8_t* perm, const LatticeCell& cell, unsigned h[8]) {
    auto P = [perm](std::uint32_t v) -> std::uint32_t { return perm[v & 255u]; };
    const std::uint32_t A = (P(std::uint32_t(cell.i)) + std::uint32_t(cell.j)) & 255u;
    const std::uint32_t B = (P(std::uint32_t(cell.i) + 1u) + std::uint32_t(cell.j)) & 255u;
    const std::uint32_t k = std::uint32_t(cell.k);
    const std::uint32_t base[4] = {(P(A) + k) & 255u, (P(B) + k) & 255u, (P(A + 1u) + k) & 255u,
                                   (P(B + 1u) + k) & 255u};
    for (int c = 0; c < 4; ++c) {
        h[c] = base[c];
        h[c + 4] = base[c] + 1u; // the corner above in k; readers mask to 8 bits
    }
}

// Two noise points at once, one per lane of doubles; every lane runs the
// scalar arithmetic, so a point's result does not depend on its neighbour.
struct Pair {
    __m128d v;
    explicit Pair(__m128d v) : v(v) {}
    explicit Pair(double a) : v(_mm_set1_pd(a)) {}
    Pair(double a, double b) : v(_mm_setr_pd(a, b)) {}
    friend Pair operator+(Pair a, Pair b) { return Pair(_mm_add_pd(a.v, b.v)); }
    friend Pair operator-(Pair a, Pair b) { return Pair(_mm_sub_pd(a.v, b.v)); }
    friend Pair operator*(Pair a, Pair b) { return Pair(_mm_mul_pd(a.v, b.v)); }
};

struct NoiseSample {
    Pair n, d1, d2, d3; // value and partial derivatives along the noise's three coordinates
};

// Value noise: corner values P[h] * 2/255 - 1, trilinear blend with fades.
struct ValueCorners {
    double v[8];

    void fetch(const std::uint8_t* perm, const LatticeCell& cell) {
        unsigned h[8];
        cornerHashes(perm, cell, h);
        for (int c = 0; c < 8; ++c) v[c] = double(perm[h[c] & 255u]) * 0.00784313725490196 - 1.0;
    }

    [[gnu::always_inline]] NoiseSample evaluate(Pair f1, Pair f2, Pair f3) const {
        const Pair wx = fade(f1), wy = fade(f2), wz = fade(f3);
        const Pair dwx = fadeDerivative(f1), dwy = fadeDerivative(f2), dwz = fadeDerivative(f3);
        const Pair c0(v[0]), c1(v[1]), c2(v[2]), c3(v[3]), c4(v[4]), c5(v[5]), c6(v[6]), c7(v[7]);
        const Pair x00 = c0 + wx * (c1 - c0), x10 = c2 + wx * (c3 - c2);
        const Pair x01 = c4 + wx * (c5 - c4), x11 = c6 + wx * (c7 - c6);
        const Pair y0 = x00 + wy * (x10 - x00), y1 = x01 + wy * (x11 - x01);
        const Pair dx00 = dwx * (c1 - c0), dx10 = dwx * (c3 - c2);
        const Pair dx01 = dwx * (c5 - c4), dx11 = dwx * (c7 - c6);
        const Pair dy0 = dx00 + wy * (dx10 - dx00), dy1 = dx01 + wy * (dx11 - dx01);
        const Pair e0 = dwy * (x10 - x00), e1 = dwy * (x11 - x01);
        return {y0 + wz * (y1 - y0), dy0 + wz * (dy1 - dy0), e0 + wz * (e1 - e0), dwz * (y1 - y0)};
    }

    [[gnu::always_inline]] NoiseSample evaluateOne(double f1, double f2, double f3) const {
        return evaluate(Pair(f1), Pair(f2), Pair(f3));
    }
};

// Perlin noise: corner gradients from the table's second half (indices of 12
// or more remapped), widened to double; blend of the corner dot products.
// The corners are kept as pairs k and k + 1 (lane = dk): `low` the corners at
// j, `high` those at j + 1, each at i (0) and i + 1 (1). A point evaluated
// alone runs its blends along x and y lane-wise on these pairs and only the
// one along z across lanes; two points evaluated together take a point per
// lane and read every corner component as a broadcast. Both run the same
// operations per point, so they agree bit for bit.
struct PerlinCorners {
    struct Pairs {
        __m128d x0, y0, z0, x1, y1, z1; // gradient components, corners at i and at i + 1
    };
    Pairs low, high;

    void fetch(const std::uint8_t* perm, const LatticeCell& cell) {
        unsigned h[8];
        cornerHashes(perm, cell, h);
        const Float4* g[8];
        for (int c = 0; c < 8; ++c) g[c] = &perlinGradient3d(perm, h[c]);
        // Corner c = di + 2 dj + 4 dk.
        auto pack = [&](Pairs& p, int c) {
            auto lanes = [&](int a, int b, int axis) {
                return _mm_setr_pd(double((*g[a])[axis]), double((*g[b])[axis]));
            };
            p.x0 = lanes(c, c + 4, 0), p.y0 = lanes(c, c + 4, 1), p.z0 = lanes(c, c + 4, 2);
            p.x1 = lanes(c + 1, c + 5, 0), p.y1 = lanes(c + 1, c + 5, 1), p.z1 = lanes(c + 1, c + 5, 2);
        };
        pack(low, 0);
        pack(high, 2);
    }

    [[gnu::always_inline]] NoiseSample evaluate(Pair f1, Pair f2, Pair f3) const {
        const Pair u = fade(f1), du = fadeDerivative(f1), v = fade(f2), dv = fadeDerivative(f2);
        const Pair w = fade(f3), dw = fadeDerivative(f3);
        const Pair one(1.0), f1m = f1 - one, f2m = f2 - one, f3m = f3 - one;
        // Along x between the corners at i and i + 1: the blended dot product,
        // its x derivative and the blended y and z gradient components.
        struct AlongX {
            Pair value, dx, gy, gz;
        };
        auto blendX = [&](const Pairs& p, int dk, Pair p2, Pair p3) __attribute__((always_inline)) {
            auto lane = [dk](const __m128d& pair) {
                return Pair(_mm_loaddup_pd(reinterpret_cast<const double*>(&pair) + dk));
            };
            const Pair x0 = lane(p.x0), y0 = lane(p.y0), z0 = lane(p.z0), x1 = lane(p.x1), y1 = lane(p.y1),
                       z1 = lane(p.z1);
            const Pair a = x0 * f1 + y0 * p2 + z0 * p3, b = x1 * f1m + y1 * p2 + z1 * p3;
            const Pair step = b - a;
            auto along = [&](Pair e0, Pair e1) { return e0 + u * (e1 - e0); };
            return AlongX{a + u * step, along(x0, x1) + du * step, along(y0, y1), along(z0, z1)};
        };
        // Along y, on the faces k (dk = 0) and k + 1.
        struct AlongY {
            Pair value, dx, dy, gz;
        };
        auto blendY = [&](int dk) __attribute__((always_inline)) {
            const Pair p3 = dk == 0 ? f3 : f3m;
            const AlongX lo = blendX(low, dk, f2, p3), hi = blendX(high, dk, f2m, p3);
            auto along = [&](Pair e0, Pair e1) { return e0 + v * (e1 - e0); };
            const Pair step = hi.value - lo.value;
            return AlongY{lo.value + v * step, along(lo.dx, hi.dx), along(lo.gy, hi.gy) + dv * step,
                          along(lo.gz, hi.gz)};
        };
        const AlongY k0 = blendY(0), k1 = blendY(1);
        auto along = [&](Pair e0, Pair e1) { return e0 + w * (e1 - e0); };
        const Pair step = k1.value - k0.value;
        return {k0.value + w * step, along(k0.dx, k1.dx), along(k0.dy, k1.dy), along(k0.gz, k1.gz) + dw * step};
    }

    // One point, in the first lane of each result.
    [[gnu::always_inline]] NoiseSample evaluateOne(double f1, double f2, double f3) const {
        const __m128d u = _mm_set1_pd(fade(f1)), du = _mm_set1_pd(fadeDerivative(f1));
        const __m128d v = _mm_set1_pd(fade(f2)), dv = _mm_set1_pd(fadeDerivative(f2));
        const __m128d w = _mm_set1_pd(fade(f3));
        const double dw = fadeDerivative(f3);
        const __m128d p1 = _mm_set1_pd(f1), p1m = _mm_set1_pd(f1 - 1.0), p3 = _mm_setr_pd(f3, f3 - 1.0);
        struct AlongX {
            __m128d value, dx, gy, gz;
        };
        auto blendX = [&](const Pairs& p, __m128d p2) {
            const __m128d a = _mm_add_pd(_mm_add_pd(_mm_mul_pd(p.x0, p1), _mm_mul_pd(p.y0, p2)), _mm_mul_pd(p.z0, p3));
            const __m128d b = _mm_add_pd(_mm_add_pd(_mm_mul_pd(p.x1, p1m), _mm_mul_pd(p.y1, p2)), _mm_mul_pd(p.z1, p3));
            const __m128d step = _mm_sub_pd(b, a);
            auto along = [&](__m128d e0, __m128d e1) { return _mm_add_pd(e0, _mm_mul_pd(u, _mm_sub_pd(e1, e0))); };
            return AlongX{_mm_add_pd(a, _mm_mul_pd(u, step)), _mm_add_pd(along(p.x0, p.x1), _mm_mul_pd(du, step)),
                          along(p.y0, p.y1), along(p.z0, p.z1)};
        };
        const AlongX lo = blendX(low, _mm_set1_pd(f2)), hi = blendX(high, _mm_set1_pd(f2 - 1.0));
        // Along y, lane dk.
        auto alongY = [&](__m128d e0, __m128d e1) { return _mm_add_pd(e0, _mm_mul_pd(v, _mm_sub_pd(e1, e0))); };
        const __m128d stepY = _mm_sub_pd(hi.value, lo.value);
        const __m128d Y = _mm_add_pd(lo.value, _mm_mul_pd(v, stepY));
        const __m128d DX = alongY(lo.dx, hi.dx);
        const __m128d DY = _mm_add_pd(alongY(lo.gy, hi.gy), _mm_mul_pd(dv, stepY));
        const __m128d GZ = alongY(lo.gz, hi.gz);
        // Along z, across the lanes: (value, d1) and (d2, z part of d3).
        const __m128d first0 = _mm_unpacklo_pd(Y, DX), first1 = _mm_unpackhi_pd(Y, DX);
        const __m128d second0 = _mm_unpacklo_pd(DY, GZ), second1 = _mm_unpackhi_pd(DY, GZ);
        const __m128d stepZ = _mm_sub_pd(first1, first0);
        const __m128d first = _mm_add_pd(first0, _mm_mul_pd(w, stepZ));
        const __m128d second = _mm_add_pd(second0, _mm_mul_pd(w, _mm_sub_pd(second1, second0)));
        return {Pair(first), Pair(_mm_unpackhi_pd(first, first)), Pair(second),
                Pair(_mm_set_sd(_mm_cvtsd_f64(_mm_unpackhi_pd(second, second)) + dw * _mm_cvtsd_f64(stepZ)))};
    }
};

template <bool Accumulate> inline void put(float* p, float v) {
    if constexpr (Accumulate)
        *p += v;
    else
        *p = v;
}

// Two floats of a pair of doubles, stored or added.
template <bool Accumulate> inline void putPair(float* p, __m128d v) {
    __m128 f = _mm_cvtpd_ps(v);
    if constexpr (Accumulate) f = _mm_add_ps(f, _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(f));
}

// One walk over the list; the corners are fetched again only when the
// lattice cell changes (lists gathered in x, z, y order mostly stay in one).
// Two consecutive indices in the same lattice cell are evaluated together.
template <class Corners, bool Accumulate>
void surfaceNoise(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count,
                  const std::uint8_t* perm, const SurfaceNoiseFrame& frame) {
    if (count <= 0) return;
    const Pair amplitude(frame.amplitude), offset(frame.offset);
    const Pair scaleX(frame.stepX * frame.amplitude), scaleY(frame.stepY * frame.amplitude),
        scaleZ(frame.stepZ * frame.amplitude);
    struct Point {
        LatticeCell cell;
        double f1, f2, f3; // local coordinates in the cell
    };
    auto locate = [&](int m) {
        const SurfaceCell c = decodeSurfaceIndex(surfaceIndices[m]);
        const double p1 = frame.x0 + double(c.x) * frame.stepX;
        const double p2 = frame.z0 + double(c.z) * frame.stepZ;
        const double p3 = frame.y0 + double(c.y) * frame.stepY;
        const LatticeCell cell{latticeFloor(p1), latticeFloor(p2), latticeFloor(p3)};
        return Point{cell, p1 - double(cell.i), p2 - double(cell.j), p3 - double(cell.k)};
    };
    Corners corners;
    Point here = locate(0);
    corners.fetch(perm, here.cell);
    LatticeCell current = here.cell;
    for (int m = 0; m < count;) {
        if (!(here.cell == current)) {
            corners.fetch(perm, here.cell);
            current = here.cell;
        }
        const Point next = m + 1 < count ? locate(m + 1) : here;
        const bool both = m + 1 < count && next.cell == current;
        const NoiseSample s =
            both ? corners.evaluate(Pair(here.f1, next.f1), Pair(here.f2, next.f2), Pair(here.f3, next.f3))
                 : corners.evaluateOne(here.f1, here.f2, here.f3);
        const Pair values = s.n * amplitude + offset, dx = s.d1 * scaleX, dy = s.d3 * scaleY, dz = s.d2 * scaleZ;
        if (both) {
            putPair<Accumulate>(out.values + m, values.v);
            putPair<Accumulate>(out.dx + m, dx.v);
            putPair<Accumulate>(out.dy + m, dy.v);
            putPair<Accumulate>(out.dz + m, dz.v);
            m += 2;
            if (m < count) here = locate(m);
        } else {
            put<Accumulate>(out.values + m, float(_mm_cvtsd_f64(values.v)));
            put<Accumulate>(out.dx + m, float(_mm_cvtsd_f64(dx.v)));
            put<Accumulate>(out.dy + m, float(_mm_cvtsd_f64(dy.v)));
            put<Accumulate>(out.dz + m, float(_mm_cvtsd_f64(dz.v)));
            m += 1;
            here = next;
        }
    }
}

template <class Corners>
void surfaceNoise(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                  const std::uint8_t* perm, const SurfaceNoiseFrame& frame) {
    if (accumulate)
        surfaceNoise<Corners, true>(surfaceIndices, out, count, perm, frame);
    else
        surfaceNoise<Corners, false>(surfaceIndices, out, count, perm, frame);
}

template <bool Accumulate>
void surfacePlane(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, double a, double b,
                  double c, double d) {
    const float fa = float(a), fb = float(b), fc = float(c);
    const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b), vc = _mm_set1_pd(c), vd = _mm_set1_pd(d);
    int m = 0;
    for (; m + 2 <= count; m += 2) {
        const SurfaceCell p = decodeSurfaceIndex(surfaceIndices[m]), q = decodeSurfaceIndex(surfaceIndices[m + 1]);
        const __m128d x = _mm_setr_pd(p.x, q.x), y = _mm_setr_pd(p.y, q.y), z = _mm_setr_pd(p.z, q.z);
        // (x * a + y * b) + (z * c + d)
        const __m128d value =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, va), _mm_mul_pd(y, vb)), _mm_add_pd(_mm_mul_pd(z, vc), vd));
        putPair<Accumulate>(out.values + m, value);
        for (int k = 0; k < 2; ++k) {
            put<Accumulate>(out.dx + m + k, fa);
            put<Accumulate>(out.dy + m + k, fb);
            put<Accumulate>(out.dz + m + k, fc);
        }
    }
    for (; m < count; ++m) {
        const SurfaceCell p = decodeSurfaceIndex(surfaceIndices[m]);
        put<Accumulate>(out.values + m, float((double(p.x) * a + double(p.y) * b) + (double(p.z) * c + d)));
        put<Accumulate>(out.dx + m, fa);
        put<Accumulate>(out.dy + m, fb);
        put<Accumulate>(out.dz + m, fc);
    }
}

// Rows whose y * b comes from a table shared by every column of a call; taller
// columns form the product per element above it.
constexpr int kPlaneRows = 512;

template <bool Accumulate> inline void putQuad(float* p, __m128d low, __m128d high) {
    __m128 values = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    if constexpr (Accumulate) values = _mm_add_ps(values, _mm_loadu_ps(p));
    _mm_storeu_ps(p, values);
}

// Rows y0 .. sizeY - 1 of one column, with the product y * b per element.
template <bool Accumulate> void fillPlaneRows(float* column, int y0, int sizeY, double b, double t, double d) {
    const __m128d vb = _mm_set1_pd(b), vt = _mm_set1_pd(t), vd = _mm_set1_pd(d), four = _mm_set1_pd(4.0);
    __m128d y01 = _mm_setr_pd(y0, y0 + 1.0), y23 = _mm_setr_pd(y0 + 2.0, y0 + 3.0);
    int y = y0;
    for (; y + 4 <= sizeY; y += 4) {
        putQuad<Accumulate>(column + y, _mm_add_pd(_mm_add_pd(_mm_mul_pd(y01, vb), vt), vd),
                            _mm_add_pd(_mm_add_pd(_mm_mul_pd(y23, vb), vt), vd));
        y01 = _mm_add_pd(y01, four);
        y23 = _mm_add_pd(y23, four);
    }
    for (; y < sizeY; ++y) put<Accumulate>(column + y, float((double(y) * b + t) + d));
}

template <bool Accumulate>
void fillPlane(float* out, int sizeX, int sizeY, int sizeZ, int columnStride, double a, double b, double c, double d) {
    if (sizeX <= 0 || sizeY <= 0 || sizeZ <= 0) return;
    alignas(16) double yb[kPlaneRows];
    const int rows = std::min(sizeY, kPlaneRows) & ~3;
    for (int y = 0; y < rows; ++y) yb[y] = double(y) * b;
    const __m128d vd = _mm_set1_pd(d);
    for (int x = 0; x < sizeX; ++x) {
        const double xa = double(x) * a;
        for (int z = 0; z < sizeZ; ++z) {
            float* column = out + cellIndex(x, 0, z, sizeZ, columnStride);
            const double t = double(z) * c + xa;
            const __m128d vt = _mm_set1_pd(t);
            // (y * b + (z * c + x * a)) + d
            for (int y = 0; y < rows; y += 4)
                putQuad<Accumulate>(column + y, _mm_add_pd(_mm_add_pd(_mm_load_pd(yb + y), vt), vd),
                                    _mm_add_pd(_mm_add_pd(_mm_load_pd(yb + y + 2), vt), vd));
            if (rows < sizeY) fillPlaneRows<Accumulate>(column, rows, sizeY, b, t, d);
        }
    }
}

} // namespace

void surfaceSimpleNoise(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                        const std::uint8_t* perm, const SurfaceNoiseFrame& frame) {
    surfaceNoise<ValueCorners>(surfaceIndices, out, count, accumulate, perm, frame);
}

void surfacePerlinNoise(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                        const std::uint8_t* perm, const SurfaceNoiseFrame& frame) {
    surfaceNoise<PerlinCorners>(surfaceIndices, out, count, accumulate, perm, frame);
}

void surfacePlaneDistance(const SurfaceIndex* surfaceIndices, const SurfaceFieldOutput& out, int count, bool accumulate,
                          double a, double b, double c, double d) {
    if (accumulate)
        surfacePlane<true>(surfaceIndices, out, count, a, b, c, d);
    else
        surfacePlane<false>(surfaceIndices, out, count, a, b, c, d);
}

void fillPlaneDistance(float* out, int sizeX, int sizeY, int sizeZ, int columnStride, bool accumulate, double a,
                       double b, double c, double d) {
    if (accumulate)
        fillPlane<true>(out, sizeX, sizeY, sizeZ, columnStride, a, b, c, d);
    else
        fillPlane<false>(out, sizeX, sizeY, sizeZ, columnStride, a, b, c, d);
}

namespace {

// Columns of 8 to kShortColumn cells run biased: each density d is read as
// the signed d - 32768 (its top bit flipped), so one signed multiply-add of
// eight 16-bit lanes gives four pair sums, by ones for the mass and by y for
// the y moment. The bias comes back at the end as an exact count. Taller and
// shorter columns take the 64-bit path below it.
constexpr int kShortColumn = 256;
constexpr int kMaxSteps = kShortColumn / 8;

inline std::int64_t laneSumSigned(__m128i v) { // four signed 32-bit lanes
    const __m128i s = _mm_add_epi64(_mm_cvtepi32_epi64(v), _mm_cvtepi32_epi64(_mm_unpackhi_epi64(v, v)));
    return _mm_cvtsi128_si64(s) + _mm_extract_epi64(s, 1);
}

struct BiasedWeights {
    // y of every lane, eight per step; the last row is the tail step, the
    // column's last eight cells with the lanes of earlier steps set to 0.
    alignas(16) std::int16_t y[kMaxSteps + 1][8];
    alignas(16) std::int16_t tailOnes[8];
};

// Columns z0 .. z0 + n - 1 of one slice. `running` gathers the pair sums of
// every column so far, and `prefix` adds `running` once per column, so at the
// end the sum of j * s_j over the columns j of the run is n * mass - prefix.
struct BiasedRun {
    std::int64_t mass, momentY, momentZ;
};

template <int FixedSteps, bool Tail>
BiasedRun biasedRun(const std::int16_t* column, std::ptrdiff_t stride, int n, int height, int runtimeSteps,
                    const BiasedWeights& w) {
    const int steps = FixedSteps > 0 ? FixedSteps : runtimeSteps;
    const __m128i bias = _mm_set1_epi16(std::int16_t(0x8000)), ones = _mm_set1_epi16(1);
    const __m128i tailOnes = _mm_load_si128(reinterpret_cast<const __m128i*>(w.tailOnes));
    __m128i running = _mm_setzero_si128(), prefix = running, moment = running;
    auto add = [&](const std::int16_t* cells, __m128i massWeights, const std::int16_t* yWeights) {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)), bias);
        running = _mm_add_epi32(running, _mm_madd_epi16(v, massWeights));
        moment = _mm_add_epi32(moment, _mm_madd_epi16(v, _mm_load_si128(reinterpret_cast<const __m128i*>(yWeights))));
    };
    for (int j = 0; j < n; ++j, column += stride) {
        if constexpr (FixedSteps > 0) [&]<int... K>(std::integer_sequence<int, K...>) {
                (add(column + 8 * K, ones, w.y[K]), ...);
            }
        (std::make_integer_sequence<int, FixedSteps>{});
        else for (int k = 0; k < steps; ++k) add(column + 8 * k, ones, w.y[k]);
        if constexpr (Tail) add(column + height - 8, tailOnes, w.y[steps]);
        prefix = _mm_add_epi32(prefix, running);
    }
    const std::int64_t mass = laneSumSigned(running);
    return {mass, laneSumSigned(moment), std::int64_t(n) * mass - laneSumSigned(prefix)};
}

template <int FixedSteps, bool Tail> void biasedSums(const DensityGrid& grid, std::uint64_t sums[4]) {
    const int height = grid.height, depth = grid.depth, steps = height / 8;
    const std::int64_t k = steps + (Tail ? 1 : 0);
    BiasedWeights w{};
    for (int s = 0; s < steps; ++s)
        for (int l = 0; l < 8; ++l) w.y[s][l] = std::int16_t(8 * s + l);
    for (int l = 0; l < 8; ++l) {
        const int y = height - 8 + l;
        const bool fresh = y >= 8 * steps;
        w.y[steps][l] = std::int16_t(fresh ? y : 0);
        w.tailOnes[l] = fresh ? 1 : 0;
    }
    // Runs short enough that no 32-bit lane can overflow: a pair sum lies
    // within +-65536, so `running` within +-65536 k n and `prefix` within
    // +-65536 k n (n + 1) / 2; a lane of the y moment gathers at most
    // 32768 (8 k^2 + 5 k) per column.
    int run = 1;
    while ((run + 1) * (run + 2) * k < 65536 && (run + 1) * (8 * k * k + 5 * k) < 65536) ++run;

    const std::uint64_t columnBias = 32768u * std::uint64_t(height);
    const std::uint64_t yBias = 32768u * (std::uint64_t(height) * std::uint64_t(height - 1) / 2);
    std::uint64_t total = 0, sumX = 0, sumY = 0, sumZ = 0;
    for (int x = 0; x < grid.width; ++x) {
        std::int64_t mass = 0, momentY = 0, momentZ = 0;
        for (int z0 = 0; z0 < depth; z0 += run) {
            const int n = std::min(run, depth - z0);
            const BiasedRun r =
                biasedRun<FixedSteps, Tail>(grid.pDensities + cellIndex(x, 0, z0, depth, grid.densitiesStride),
                                            grid.densitiesStride, n, height, steps, w);
            mass += r.mass;
            momentY += r.momentY;
            momentZ += r.momentZ + std::int64_t(z0) * r.mass;
        }
        // Back to unsigned densities: every cell of the slice carried -32768.
        const std::uint64_t slice = std::uint64_t(mass) + std::uint64_t(depth) * columnBias;
        total += slice;
        sumX += slice * std::uint64_t(x);
        sumY += std::uint64_t(momentY) + std::uint64_t(depth) * yBias;
        sumZ += std::uint64_t(momentZ) + columnBias * (std::uint64_t(depth) * std::uint64_t(depth - 1) / 2);
    }
    sums[0] = total, sums[1] = sumX, sums[2] = sumY, sums[3] = sumZ;
}

template <bool Tail> void biasedSums(const DensityGrid& grid, std::uint64_t sums[4]) {
    switch (grid.height / 8) {
    case 1:
        return biasedSums<1, Tail>(grid, sums);
    case 2:
        return biasedSums<2, Tail>(grid, sums);
    case 3:
        return biasedSums<3, Tail>(grid, sums);
    case 4:
        return biasedSums<4, Tail>(grid, sums);
    default:
        return biasedSums<0, Tail>(grid, sums);
    }
}

// Mass and y moment of one column in 64-bit lanes, eight densities a step.
inline void wideColumnSums(const std::uint16_t* d, int height, std::uint64_t& mass, std::uint64_t& moment) {
    const __m128i zero = _mm_setzero_si128(), eight = _mm_set1_epi32(8);
    __m128i yLow = _mm_setr_epi32(0, 1, 2, 3), yHigh = _mm_setr_epi32(4, 5, 6, 7);
    __m128i massLanes = zero, momentLanes = zero;
    int y = 0;
    for (; y + 8 <= height; y += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + y));
        const __m128i low = _mm_cvtepu16_epi32(v), high = _mm_unpackhi_epi16(v, zero);
        const __m128i pairs = _mm_add_epi32(low, high); // at most 2 * 65535 per lane
        massLanes =
            _mm_add_epi64(massLanes, _mm_add_epi64(_mm_unpacklo_epi32(pairs, zero), _mm_unpackhi_epi32(pairs, zero)));
        // y * d in 64 bits: even lanes, then odd lanes shifted down.
        const __m128i products = _mm_add_epi64(
            _mm_add_epi64(_mm_mul_epu32(low, yLow), _mm_mul_epu32(_mm_srli_epi64(low, 32), _mm_srli_epi64(yLow, 32))),
            _mm_add_epi64(_mm_mul_epu32(high, yHigh),
                          _mm_mul_epu32(_mm_srli_epi64(high, 32), _mm_srli_epi64(yHigh, 32))));
        momentLanes = _mm_add_epi64(momentLanes, products);
        yLow = _mm_add_epi32(yLow, eight);
        yHigh = _mm_add_epi32(yHigh, eight);
    }
    mass = std::uint64_t(_mm_cvtsi128_si64(massLanes)) + std::uint64_t(_mm_extract_epi64(massLanes, 1));
    moment = std::uint64_t(_mm_cvtsi128_si64(momentLanes)) + std::uint64_t(_mm_extract_epi64(momentLanes, 1));
    for (; y < height; ++y) {
        mass += d[y];
        moment += std::uint64_t(y) * d[y];
    }
}

void wideSums(const DensityGrid& grid, std::uint64_t sums[4]) {
    std::uint64_t total = 0, sumX = 0, sumY = 0, sumZ = 0;
    for (int x = 0; x < grid.width; ++x)
        for (int z = 0; z < grid.depth; ++z) {
            const std::uint16_t* d = reinterpret_cast<const std::uint16_t*>(
                grid.pDensities + cellIndex(x, 0, z, grid.depth, grid.densitiesStride));
            std::uint64_t column, columnY;
            wideColumnSums(d, grid.height, column, columnY);
            total += column;
            sumY += columnY;
            sumX += column * std::uint64_t(x);
            sumZ += column * std::uint64_t(z);
        }
    sums[0] = total, sums[1] = sumX, sums[2] = sumY, sums[3] = sumZ;
}

} // namespace

std::int32_t computeCenterOfMass(const DensityGrid& grid, float out[4]) {
    // 64-bit sums: a solid 32^3 grid already passes 2^32.
    std::uint64_t sums[4];
    if (grid.width <= 0 || grid.depth <= 0 || grid.height < 8 || grid.height > kShortColumn)
        wideSums(grid, sums);
    else if (grid.height % 8 != 0)
        biasedSums<true>(grid, sums);
    else
        biasedSums<false>(grid, sums);
    const std::uint64_t total = sums[0];
    const double k = 1.0 / double(total);
    out[0] = float(double(sums[1]) * k);
    out[1] = float(double(sums[2]) * k);
    out[2] = float(double(sums[3]) * k);
    out[3] = float(total);
    return std::int32_t(std::uint32_t(total));
}

} // namespace Ostrem
