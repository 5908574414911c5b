package natives;

import harness.NativeMemory;
import java.util.Random;

/**
 * Straightforward double-precision noise written from the definitions, for the
 * noise tests: improved Perlin noise with its analytic gradient in 1D, 2D and
 * 3D, the shapings of the 2D and 3D fills, and value noise. Lattice cells come
 * from Math.floor and every sample point from origin + index * step, so the
 * fills' cell walk is checked, not copied.
 */
final class NoiseReference {
    private NoiseReference() {}

    static final double[][] GRADIENTS = {
        {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
        {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
        {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
    };

    /** A 512-byte table: a random permutation, then random gradient indices below 12. */
    static byte[] randomTable(long seed) {
        Random r = new Random(seed);
        byte[] t = new byte[512];
        for (int i = 0; i < 256; i++) t[i] = (byte) i;
        for (int i = 255; i > 0; i--) {
            int j = r.nextInt(i + 1);
            byte b = t[i]; t[i] = t[j]; t[j] = b;
        }
        for (int i = 256; i < 512; i++) t[i] = (byte) r.nextInt(12);
        return t;
    }

    static NativeMemory tableMemory(byte[] table) {
        NativeMemory m = NativeMemory.allocate(512, 16);
        m.putBytes(0, table);
        return m;
    }

    static int p(byte[] t, int i) { return t[i & 255] & 255; }
    static int q(byte[] t, int h) { return (t[256 + (h & 255)] & 255) % 12; }

    static double fade(double t) { return t * t * t * (t * (6 * t - 15) + 10); }
    static double fadeDerivative(double t) { return 30 * t * t * (t - 1) * (t - 1); }
    static double lerp(double w, double a, double b) { return a + w * (b - a); }

    static double perlin1d(byte[] t, double x) {
        int X = (int) Math.floor(x);
        double f = x - Math.floor(x);
        double g0 = (p(t, X) & 1) == 0 ? 1 : -1;
        double g1 = (p(t, X + 1) & 1) == 0 ? 1 : -1;
        return lerp(fade(f), g0 * f, g1 * (f - 1));
    }

    /** {n, dn/dx, dn/dy}. */
    static double[] perlin2d(byte[] t, double x, double y) {
        int X = (int) Math.floor(x), Y = (int) Math.floor(y);
        double fx = x - Math.floor(x), fy = y - Math.floor(y);
        int a = (p(t, X) + Y) & 255, b = (p(t, X + 1) + Y) & 255;
        double[] g00 = GRADIENTS[p(t, a) & 3], g01 = GRADIENTS[p(t, a + 1) & 3];
        double[] g10 = GRADIENTS[p(t, b) & 3], g11 = GRADIENTS[p(t, b + 1) & 3];
        double d00 = g00[0] * fx + g00[1] * fy, d10 = g10[0] * (fx - 1) + g10[1] * fy;
        double d01 = g01[0] * fx + g01[1] * (fy - 1), d11 = g11[0] * (fx - 1) + g11[1] * (fy - 1);
        double u = fade(fx), w = fade(fy), du = fadeDerivative(fx), dw = fadeDerivative(fy);
        double e0 = lerp(u, d00, d10), e1 = lerp(u, d01, d11);
        double e0x = lerp(u, g00[0], g10[0]) + du * (d10 - d00);
        double e1x = lerp(u, g01[0], g11[0]) + du * (d11 - d01);
        double e0y = lerp(u, g00[1], g10[1]), e1y = lerp(u, g01[1], g11[1]);
        return new double[] {lerp(w, e0, e1), lerp(w, e0x, e1x), lerp(w, e0y, e1y) + dw * (e1 - e0)};
    }

    /** {n, dn/dx, dn/dy, dn/dz}. */
    static double[] perlin3d(byte[] t, double x, double y, double z) {
        int X = (int) Math.floor(x), Y = (int) Math.floor(y), Z = (int) Math.floor(z);
        double[] f = {x - Math.floor(x), y - Math.floor(y), z - Math.floor(z)};
        int a = (p(t, X) + Y) & 255, b = (p(t, X + 1) + Y) & 255;
        int[] hash = new int[8];  // corner index i + 2j + 4k
        int aa = (p(t, a) + Z) & 255, ab = (p(t, a + 1) + Z) & 255;
        int ba = (p(t, b) + Z) & 255, bb = (p(t, b + 1) + Z) & 255;
        hash[0] = aa; hash[1] = ba; hash[2] = ab; hash[3] = bb;
        hash[4] = aa + 1; hash[5] = ba + 1; hash[6] = ab + 1; hash[7] = bb + 1;
        double[] u = new double[3], du = new double[3];
        for (int i = 0; i < 3; i++) { u[i] = fade(f[i]); du[i] = fadeDerivative(f[i]); }
        double value = 0;
        double[] grad = new double[3];
        // Trilinear blend written as a sum over corners of weight * dot product.
        for (int c = 0; c < 8; c++) {
            int[] bit = {c & 1, (c >> 1) & 1, (c >> 2) & 1};
            double[] g = GRADIENTS[q(t, hash[c])];
            double dot = 0;
            for (int i = 0; i < 3; i++) dot += g[i] * (f[i] - bit[i]);
            double[] wgt = new double[3], dwgt = new double[3];
            for (int i = 0; i < 3; i++) {
                wgt[i] = bit[i] == 1 ? u[i] : 1 - u[i];
                dwgt[i] = bit[i] == 1 ? du[i] : -du[i];
            }
            double wAll = wgt[0] * wgt[1] * wgt[2];
            value += wAll * dot;
            for (int i = 0; i < 3; i++) {
                double others = 1;
                for (int k = 0; k < 3; k++) if (k != i) others *= wgt[k];
                grad[i] += others * (dwgt[i] * dot + wgt[i] * g[i]);
            }
        }
        return new double[] {value, grad[0], grad[1], grad[2]};
    }

    // ---- shapings (mode 1 billow, 2 ridged, 3 terrace, otherwise plain) ----

    static double terraceLevel(double t, double modeB) {
        double k = (double) (long) t;  // toward zero
        double r = t - k;
        return k + (r >= modeB ? (r - modeB) / (1 - modeB) : 0);
    }

    static boolean onRamp(double t, double modeB) { return t - (double) (long) t >= modeB; }

    /** 2D fills: a = amplitude * n, offset after shaping. */
    static double shape2d(int mode, double a, double amplitude, double offset, double modeA, double modeB) {
        switch (mode) {
            case 1: return 2 * Math.abs(a) - amplitude + offset;
            case 2: return amplitude - 2 * Math.abs(a) + offset;
            case 3: return terraceLevel((a + amplitude) * modeA / amplitude, modeB) * amplitude / modeA - amplitude + offset;
            default: return a + offset;
        }
    }

    /** Factor on the unshaped derivative of the 2D shapings at a. */
    static double shape2dSlope(int mode, double a, double amplitude, double modeA, double modeB) {
        switch (mode) {
            case 1: return a >= 0 ? 2 : -2;
            case 2: return a >= 0 ? -2 : 2;
            case 3: return onRamp((a + amplitude) * modeA / amplitude, modeB) ? 1 / (1 - modeB) : 0;
            default: return 1;
        }
    }

    /** 3D fills: v = amplitude * n + offset, shaped with the offset inside. */
    static double shape3d(int mode, double v, double amplitude, double modeA, double modeB) {
        switch (mode) {
            case 1: return 2 * Math.abs(v) - amplitude;
            case 2: return amplitude - 2 * Math.abs(v);
            case 3: return terraceLevel((v + amplitude) * modeA / amplitude, modeB) * amplitude / modeA - amplitude;
            default: return v;
        }
    }

    // ---- value noise ----

    static double lattice(byte[] t, int h) { return p(t, h) * (2.0 / 255.0) - 1; }

    /** {n, dn/dx}. */
    static double[] value1d(byte[] t, double x) {
        int i = (int) Math.floor(x);
        double f = x - Math.floor(x);
        double a = lattice(t, i), b = lattice(t, i + 1);
        return new double[] {lerp(fade(f), a, b), fadeDerivative(f) * (b - a)};
    }

    /** {n, dn/dx, dn/dy}. */
    static double[] value2d(byte[] t, double x, double y) {
        int i = (int) Math.floor(x), j = (int) Math.floor(y);
        double fx = x - Math.floor(x), fy = y - Math.floor(y);
        int a = (j + p(t, i)) & 255, b = (j + p(t, i + 1)) & 255;
        double a00 = lattice(t, a), a01 = lattice(t, a + 1), a10 = lattice(t, b), a11 = lattice(t, b + 1);
        double u = fade(fx), w = fade(fy);
        double e0 = lerp(u, a00, a10), e1 = lerp(u, a01, a11);
        double dx = fadeDerivative(fx) * lerp(w, a10 - a00, a11 - a01);
        return new double[] {lerp(w, e0, e1), dx, fadeDerivative(fy) * (e1 - e0)};
    }

    static double value3d(byte[] t, double x, double y, double z) {
        int i = (int) Math.floor(x), j = (int) Math.floor(y), k = (int) Math.floor(z);
        double fx = x - Math.floor(x), fy = y - Math.floor(y), fz = z - Math.floor(z);
        int a = (j + p(t, i)) & 255, b = (j + p(t, i + 1)) & 255;
        int aa = (k + p(t, a)) & 255, ab = (k + p(t, a + 1)) & 255;
        int ba = (k + p(t, b)) & 255, bb = (k + p(t, b + 1)) & 255;
        double u = fade(fx), v = fade(fy), w = fade(fz);
        double z0 = lerp(v, lerp(u, lattice(t, aa), lattice(t, ba)), lerp(u, lattice(t, ab), lattice(t, bb)));
        double z1 = lerp(v, lerp(u, lattice(t, aa + 1), lattice(t, ba + 1)), lerp(u, lattice(t, ab + 1), lattice(t, bb + 1)));
        return lerp(w, z0, z1);
    }
}
