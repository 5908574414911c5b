package natives;

import java.util.ArrayList;
import java.util.List;

/**
 * The fills' arithmetic operation by operation, in the order the fills define
 * it, in double and in float (Java float arithmetic is IEEE single precision,
 * so the float forms round exactly as the native float kernels do): the cell
 * walk with its carried remainder, the 2D Perlin fill values with their
 * shapings, and the value-noise fills with their derivatives. The noise tests
 * compare these bit for bit; NoiseReference stays the independent check of the
 * noise itself.
 */
final class NoiseFillArithmetic {
    private NoiseFillArithmetic() {}

    // ---- conversions as the hardware does them ----

    /** Truncation toward zero to int32; NaN and out-of-range values give Integer.MIN_VALUE. */
    static int truncate(double v) {
        if (Double.isNaN(v) || v >= 2147483648.0 || v <= -2147483649.0) return Integer.MIN_VALUE;
        return (int) v;
    }

    static int truncate(float v) { return truncate((double) v); }

    /** The lattice floor: the truncation, minus 1 when it lies above v (wrapping). */
    static int latticeFloor(double v) {
        int t = truncate(v);
        return (double) t > v ? t - 1 : t;
    }

    static int latticeFloor(float v) {
        int t = truncate(v);
        return (float) t > v ? t - 1 : t;
    }

    // ---- the cell walk ----

    /** Samples [first, last) of one axis lie in lattice cell `cell`; origin is (origin - cell) in the walk's precision. */
    record Span(int cell, int first, int last, double origin) {}

    /**
     * Cells floor(o) .. floor(o + (n - 1) s), d = inv - r, m = floor(d) + 1,
     * r = m - d; past the last cell the walk goes on while samples remain
     * (and while an empty cell still brings the next sample closer). A
     * negative m ends the walk. Only the non-empty cells are listed.
     */
    static List<Span> walk(double origin, double step, int count, boolean single) {
        List<Span> spans = new ArrayList<>();
        if (count <= 0) return spans;
        float stepF = (float) step;
        int cellStart = latticeFloor(origin);
        double span = single ? (double) ((float) (count - 1L) * stepF) : (double) (count - 1L) * step;
        long cellEnd = (long) latticeFloor(origin + span) + 1;
        double invD = 1 / step, remD = (origin - cellStart) * invD;
        float invF = 1f / stepF, remF = (float) ((origin - cellStart) / (double) stepF);
        boolean extend = (single ? stepF > 0 : step > 0) && cellEnd > cellStart;
        int first = 0;
        for (long c = cellStart;; c++) {
            boolean past = c >= cellEnd;
            if (past && !extend) break;
            int m;
            boolean closer;
            if (single) {
                float d = invF - remF;
                m = latticeFloor(d) + 1;
                float next = (float) m - d;
                closer = next < remF;
                remF = next;
            } else {
                double d = invD - remD;
                m = latticeFloor(d) + 1;
                double next = (double) m - d;
                closer = next < remD;
                remD = next;
            }
            if (m < 0) break;
            long end = (long) first + m;
            int last = end < count ? (int) end : count;
            int cell = (int) c;
            if (last > first) spans.add(new Span(cell, first, last, single ? (float) (origin - cell) : origin - cell));
            if (past && m == 0 && !closer) break;
            first = last;
            if (first >= count) break;
        }
        return spans;
    }

    // ---- shared pieces ----

    static int p(byte[] t, int i) { return t[i & 255] & 255; }

    static double fade(double t) { return ((6 * t - 15) * t + 10) * t * (t * t); }
    static float fade(float t) { return ((6f * t - 15f) * t + 10f) * t * (t * t); }
    static double fadeDerivative(double t) { double a = t * (t - 1); return 30 * (a * a); }
    static float fadeDerivative(float t) { float a = t * (t - 1f); return 30f * (a * a); }
    static double lerp(double w, double a, double b) { return a + w * (b - a); }
    static float lerp(float w, float a, float b) { return a + w * (b - a); }

    static final float[][] GRADIENTS_2D = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

    // ---- Perlin 2D fill values ----

    /**
     * One 2D Perlin sample of a fill: a = amplitude * noise by the fill's
     * factorisation, then shaped. gradientFill picks the grouping of the
     * gradient fill's value map (billow 2|a| + (offset - amplitude), ridged
     * (amplitude + offset) - 2|a|) over the plain fill's left-to-right one.
     * Results: value (as stored), a, and the terrace fraction r.
     */
    record Sample2d(float value, double a, double fraction) {}

    interface Sink2d { void put(int kx, int ky, Sample2d s); }

    static void perlin2dFill(byte[] t, int countX, int countY, boolean single, boolean gradientFill, int mode,
                             double modeA, double modeB, double x0, double y0, double stepX, double stepY,
                             double offset, double amplitude, Sink2d sink) {
        List<Span> xs = walk(x0, stepX, countX, single), ys = walk(y0, stepY, countY, single);
        if (mode < 0 || mode > 3) mode = 0;
        for (Span sx : xs)
            for (Span sy : ys) {
                int A = (p(t, sx.cell) + sy.cell) & 255, B = (p(t, sx.cell + 1) + sy.cell) & 255;
                float[] g00 = GRADIENTS_2D[p(t, A) & 3], g01 = GRADIENTS_2D[p(t, A + 1) & 3];
                float[] g10 = GRADIENTS_2D[p(t, B) & 3], g11 = GRADIENTS_2D[p(t, B + 1) & 3];
                for (int kx = sx.first; kx < sx.last; kx++)
                    for (int ky = sy.first; ky < sy.last; ky++)
                        sink.put(kx, ky, single
                            ? sample2dFloat(g00, g01, g10, g11, kx, ky, sx, sy, gradientFill, mode, (float) modeA,
                                            (float) modeB, (float) stepX, (float) stepY, (float) offset, (float) amplitude)
                            : sample2dDouble(g00, g01, g10, g11, kx, ky, sx, sy, gradientFill, mode, modeA, modeB,
                                             stepX, stepY, offset, amplitude));
            }
    }

    static Sample2d sample2dDouble(float[] g00, float[] g01, float[] g10, float[] g11, int kx, int ky, Span sx, Span sy,
                                   boolean gradientFill, int mode, double modeA, double modeB, double stepX,
                                   double stepY, double offset, double amp) {
        double fx = kx * stepX + sx.origin, u = fade(fx), fx1 = fx - 1;
        double c0 = amp * lerp(u, g00[0] * fx, g10[0] * fx1), s0 = amp * lerp(u, g00[1], g10[1]);
        double c1 = amp * lerp(u, g01[0] * fx, g11[0] * fx1), s1 = amp * lerp(u, g01[1], g11[1]);
        double fy = ky * stepY + sy.origin;
        double row0 = c0 + s0 * fy, row1 = c1 + s1 * (fy - 1);
        double a = row0 + fade(fy) * (row1 - row0);
        double v, fraction = 0;
        switch (mode) {
            case 1: v = gradientFill ? 2 * Math.abs(a) + (offset - amp) : 2 * Math.abs(a) - amp + offset; break;
            case 2: v = gradientFill ? (amp + offset) - 2 * Math.abs(a) : amp - 2 * Math.abs(a) + offset; break;
            case 3: {
                double q = (a + amp) * (modeA / amp);
                double k = truncate(q);
                fraction = q - k;
                double s = fraction >= modeB ? (fraction - modeB) * (1 / (1 - modeB)) : 0;
                v = (k + s) * (amp / modeA) - amp + offset;
                break;
            }
            default: v = a + offset;
        }
        return new Sample2d((float) v, a, fraction);
    }

    static Sample2d sample2dFloat(float[] g00, float[] g01, float[] g10, float[] g11, int kx, int ky, Span sx, Span sy,
                                  boolean gradientFill, int mode, float modeA, float modeB, float stepX, float stepY,
                                  float offset, float amp) {
        float fx = (float) kx * stepX + (float) sx.origin, u = fade(fx), fx1 = fx - 1f;
        float c0 = amp * lerp(u, g00[0] * fx, g10[0] * fx1), s0 = amp * lerp(u, g00[1], g10[1]);
        float c1 = amp * lerp(u, g01[0] * fx, g11[0] * fx1), s1 = amp * lerp(u, g01[1], g11[1]);
        float fy = (float) ky * stepY + (float) sy.origin;
        float row0 = c0 + s0 * fy, row1 = c1 + s1 * (fy - 1f);
        float a = row0 + fade(fy) * (row1 - row0);
        float v, fraction = 0;
        switch (mode) {
            case 1: v = gradientFill ? 2f * Math.abs(a) + (offset - amp) : 2f * Math.abs(a) - amp + offset; break;
            case 2: v = gradientFill ? (amp + offset) - 2f * Math.abs(a) : amp - 2f * Math.abs(a) + offset; break;
            case 3: {
                float q = (a + amp) * (modeA / amp);
                float k = (float) truncate(q);
                fraction = q - k;
                float s = fraction >= modeB ? (fraction - modeB) * (1f / (1f - modeB)) : 0f;
                v = (k + s) * (amp / modeA) - amp + offset;
                break;
            }
            default: v = a + offset;
        }
        return new Sample2d(v, a, fraction);
    }

    // ---- value-noise fills ----

    static double lattice(byte[] t, int h) { return p(t, h) * (2.0 / 255.0) - 1.0; }
    static float latticeF(byte[] t, int h) { return (float) p(t, h) * (2f / 255f) - 1f; }

    /** 1D: out[k] (and derivative[k] when given) as the fill stores them. */
    static void value1d(byte[] t, int count, boolean single, double x0, double step, double offset, double amp,
                        float[] out, float[] derivative) {
        for (Span s : walk(x0, step, count, single)) {
            if (single) {
                float st = (float) step, o = (float) offset, a = (float) amp;
                float a0 = latticeF(t, s.cell), a1 = latticeF(t, s.cell + 1);
                float base = a0 * a + o, slope = (a1 - a0) * a;
                for (int k = s.first; k < s.last; k++) {
                    float x = (float) k * st + (float) s.origin;
                    out[k] = fade(x) * slope + base;
                    if (derivative != null) derivative[k] = fadeDerivative(x) * slope * st;
                }
            } else {
                double a0 = lattice(t, s.cell), a1 = lattice(t, s.cell + 1);
                double base = a0 * amp + offset, slope = (a1 - a0) * amp;
                for (int k = s.first; k < s.last; k++) {
                    double x = k * step + s.origin;
                    out[k] = (float) (fade(x) * slope + base);
                    if (derivative != null) derivative[k] = (float) (fadeDerivative(x) * slope * step);
                }
            }
        }
    }

    /** 2D: element kx * stride + ky of values (and dx, dy when given). */
    static void value2d(byte[] t, int countX, int countY, int stride, boolean single, double x0, double y0,
                        double stepX, double stepY, double offset, double amp, float[] values, float[] dx, float[] dy) {
        for (Span sx : walk(x0, stepX, countX, single))
            for (Span sy : walk(y0, stepY, countY, single)) {
                int A = (sy.cell + p(t, sx.cell)) & 255, B = (sy.cell + p(t, sx.cell + 1)) & 255;
                for (int kx = sx.first; kx < sx.last; kx++)
                    for (int ky = sy.first; ky < sy.last; ky++) {
                        int e = kx * stride + ky;
                        if (single) {
                            float sX = (float) stepX, sY = (float) stepY, o = (float) offset, a = (float) amp;
                            float a00 = latticeF(t, A), a01 = latticeF(t, A + 1), a10 = latticeF(t, B), a11 = latticeF(t, B + 1);
                            float tx = (float) kx * sX + (float) sx.origin, ty = (float) ky * sY + (float) sy.origin;
                            float wx = fade(tx);
                            float e0 = (a00 + wx * (a10 - a00)) * a;
                            float e1 = (a01 + wx * (a11 - a01)) * a - e0;
                            float base = e0 + o;
                            values[e] = fade(ty) * e1 + base;
                            if (dx == null) continue;
                            float gx = fadeDerivative(tx) * sX * a;
                            float lowEdge = (a10 - a00) * gx, edgeDiff = ((a11 - a01) * gx) - lowEdge, gy = e1 * sY;
                            dx[e] = fade(ty) * edgeDiff + lowEdge;
                            dy[e] = fadeDerivative(ty) * gy;
                        } else {
                            double a00 = lattice(t, A), a01 = lattice(t, A + 1), a10 = lattice(t, B), a11 = lattice(t, B + 1);
                            double tx = kx * stepX + sx.origin, ty = ky * stepY + sy.origin;
                            double wx = fade(tx);
                            double e0 = (a00 + wx * (a10 - a00)) * amp;
                            double e1 = (a01 + wx * (a11 - a01)) * amp - e0;
                            double base = e0 + offset;
                            values[e] = (float) (fade(ty) * e1 + base);
                            if (dx == null) continue;
                            double gx = fadeDerivative(tx) * stepX * amp;
                            double lowEdge = (a10 - a00) * gx, edgeDiff = ((a11 - a01) * gx) - lowEdge, gy = e1 * stepY;
                            dx[e] = (float) (fade(ty) * edgeDiff + lowEdge);
                            dy[e] = (float) (fadeDerivative(ty) * gy);
                        }
                    }
            }
    }

    /** 3D: element (kx * countY + ky) * stride + kz. */
    static void value3d(byte[] t, int countX, int countY, int countZ, int stride, boolean single, double x0, double y0,
                        double z0, double stepX, double stepY, double stepZ, double offset, double amp, float[] out) {
        List<Span> zs = walk(z0, stepZ, countZ, single);
        for (Span sx : walk(x0, stepX, countX, single))
            for (Span sy : walk(y0, stepY, countY, single))
                for (Span sz : zs) {
                    int A = (sy.cell + p(t, sx.cell)) & 255, B = (sy.cell + p(t, sx.cell + 1)) & 255;
                    int AA = (sz.cell + p(t, A)) & 255, AB = (sz.cell + p(t, A + 1)) & 255;
                    int BA = (sz.cell + p(t, B)) & 255, BB = (sz.cell + p(t, B + 1)) & 255;
                    int[] h = {AA, AA + 1, AB, AB + 1, BA, BA + 1, BB, BB + 1};  // a000 a001 a010 a011 a100 a101 a110 a111
                    for (int kx = sx.first; kx < sx.last; kx++)
                        for (int ky = sy.first; ky < sy.last; ky++)
                            for (int kz = sz.first; kz < sz.last; kz++) {
                                int e = (kx * countY + ky) * stride + kz;
                                if (single) {
                                    float[] c = new float[8];
                                    for (int i = 0; i < 8; i++) c[i] = latticeF(t, h[i]);
                                    float a = (float) amp, o = (float) offset;
                                    float wx = fade((float) kx * (float) stepX + (float) sx.origin);
                                    float p00 = c[0] + wx * (c[4] - c[0]), p01 = c[1] + wx * (c[5] - c[1]);
                                    float q00 = (c[2] + wx * (c[6] - c[2])) - p00, q01 = (c[3] + wx * (c[7] - c[3])) - p01;
                                    float wy = fade((float) ky * (float) stepY + (float) sy.origin);
                                    float base = (p00 + wy * q00) * a + o;
                                    float rise = ((p01 + wy * q01) - (p00 + wy * q00)) * a;
                                    out[e] = fade((float) kz * (float) stepZ + (float) sz.origin) * rise + base;
                                } else {
                                    double[] c = new double[8];
                                    for (int i = 0; i < 8; i++) c[i] = lattice(t, h[i]);
                                    double wx = fade(kx * stepX + sx.origin);
                                    double p00 = c[0] + wx * (c[4] - c[0]), p01 = c[1] + wx * (c[5] - c[1]);
                                    double q00 = (c[2] + wx * (c[6] - c[2])) - p00, q01 = (c[3] + wx * (c[7] - c[3])) - p01;
                                    double wy = fade(ky * stepY + sy.origin);
                                    double base = (p00 + wy * q00) * amp + offset;
                                    double rise = ((p01 + wy * q01) - (p00 + wy * q00)) * amp;
                                    out[e] = (float) (fade(kz * stepZ + sz.origin) * rise + base);
                                }
                            }
                }
    }

    // ---- Perlin 3D shapings of a float-kernel value v (offset inside) ----

    static float shape3dFloat(int mode, float v, float amp, float modeA, float modeB) {
        switch (mode) {
            case 1: return 2f * Math.abs(v) - amp;
            case 2: return amp - 2f * Math.abs(v);
            case 3: {
                float q = (v + amp) * (modeA / amp);
                float i = (float) truncate(q);
                float f = q - i;
                float rho = f >= modeB ? (f - modeB) * (1f / (1f - modeB)) : 0f;
                return (i + rho) * (amp / modeA) - amp;
            }
            default: return v;
        }
    }
}
