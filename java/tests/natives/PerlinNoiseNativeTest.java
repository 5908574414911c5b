package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PerlinNoiseNativeTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final int[] MODES = {0, 1, 2, 3, 7};
    static final float SENTINEL = -12345.5f;

    // ---- scalar natives ----

    @Test
    void latticePointsAreZero() {
        for (long seed = 1; seed <= 4; seed++) {
            byte[] t = NoiseReference.randomTable(seed);
            try (NativeMemory m = NoiseReference.tableMemory(t)) {
                for (int x = -300; x <= 300; x += 7)
                    for (int y = -260; y <= 260; y += 13) {
                        assertEquals(0f, PerlinNoiseNative.noise1d(m.address(), x), 0f);
                        assertEquals(0f, PerlinNoiseNative.noise2d(m.address(), x, y), 0f);
                        assertEquals(0f, PerlinNoiseNative.noise3d(m.address(), x, y, x - y), 0f);
                    }
            }
        }
    }

    @Test
    void oneDimensionalParityAndCellsOfNegativeCoordinates() {
        byte[] t = NoiseReference.randomTable(9);
        try (NativeMemory m = NoiseReference.tableMemory(t)) {
            int[][] parities = {{2, 5, 1}, {3, 4, -1}, {2, 4, 0}, {7, 9, 0}};  // P[0], P[1], sign at 0.5
            for (int[] c : parities) {
                m.putByte(0, c[0]).putByte(1, c[1]);
                assertEquals(0.5f * c[2], PerlinNoiseNative.noise1d(m.address(), 0.5f));
            }
            // -0.5 lies in cell -1 (P[255], P[0]) at 0.5; -0.0 in cell 0 at 0.
            m.putByte(255, 4).putByte(0, 3);
            assertEquals(0.5f, PerlinNoiseNative.noise1d(m.address(), -0.5f));
            m.putByte(255, 5).putByte(0, 2);
            assertEquals(-0.5f, PerlinNoiseNative.noise1d(m.address(), -0.5f));
            assertEquals(0f, PerlinNoiseNative.noise1d(m.address(), -0.0f), 0f);
            assertEquals(0f, PerlinNoiseNative.noise2d(m.address(), -0.0f, -0.0f), 0f);
            byte[] now = m.getBytes(0, 512);
            for (float x : new float[] {-0.25f, -0.75f, -1.5f, -255.5f})
                assertEquals(NoiseReference.perlin1d(now, x), PerlinNoiseNative.noise1d(m.address(), x), 1e-6);
            float[] ys = {-0.5f, -0.0f, 0.25f};
            for (float y : ys) {
                assertEquals(NoiseReference.perlin2d(now, -0.5, y)[0], PerlinNoiseNative.noise2d(m.address(), -0.5f, y), 1e-6);
                assertEquals(NoiseReference.perlin3d(now, y, -0.5, -0.25)[0],
                             PerlinNoiseNative.noise3d(m.address(), y, -0.5f, -0.25f), 1e-6);
            }
        }
    }

    @Test
    void scalarsMatchTheReferenceOnRandomTables() {
        Random r = new Random(77);
        for (long seed = 10; seed < 16; seed++) {
            byte[] t = NoiseReference.randomTable(seed);
            try (NativeMemory m = NoiseReference.tableMemory(t)) {
                for (int i = 0; i < 4000; i++) {
                    float x = (float) (r.nextDouble() * 600 - 300), y = (float) (r.nextDouble() * 600 - 300);
                    float z = (float) (r.nextDouble() * 600 - 300);
                    assertEquals(NoiseReference.perlin1d(t, x), PerlinNoiseNative.noise1d(m.address(), x), 1e-5);
                    assertEquals(NoiseReference.perlin2d(t, x, y)[0], PerlinNoiseNative.noise2d(m.address(), x, y), 1e-5);
                    assertEquals(NoiseReference.perlin3d(t, x, y, z)[0], PerlinNoiseNative.noise3d(m.address(), x, y, z), 1e-5);
                }
            }
        }
    }

    @Test
    void periodIs256OnEveryAxis() {
        Random r = new Random(5);
        byte[] t = NoiseReference.randomTable(21);
        try (NativeMemory m = NoiseReference.tableMemory(t)) {
            long a = m.address();
            for (int i = 0; i < 2000; i++) {
                float x = (float) (r.nextDouble() * 256), y = (float) (r.nextDouble() * 256), z = (float) (r.nextDouble() * 256);
                float xs = x + 256, ys = y - 256, zs = z + 512;
                // the shifted coordinates are rounded; compare at the shifted points' own fractions
                float xb = xs - 256, yb = ys + 256, zb = zs - 512;
                assertEquals(PerlinNoiseNative.noise1d(a, xb), PerlinNoiseNative.noise1d(a, xs), 1e-6);
                assertEquals(PerlinNoiseNative.noise2d(a, xb, yb), PerlinNoiseNative.noise2d(a, xs, ys), 1e-6);
                assertEquals(PerlinNoiseNative.noise3d(a, xb, yb, zb), PerlinNoiseNative.noise3d(a, xs, ys, zs), 1e-6);
                assertEquals(PerlinNoiseNative.noise3d(a, x, y, z), PerlinNoiseNative.noise3d(a, xs, ys, zs), 2e-4);
            }
        }
    }

    @Test
    void degenerateTables() {
        Random r = new Random(8);
        byte[] t = NoiseReference.randomTable(31);
        try (NativeMemory m = NoiseReference.tableMemory(t); NativeMemory z = NoiseReference.tableMemory(t)) {
            // Every Q byte 0: gradient (1, 1, 0) everywhere, whatever the permutation.
            for (int i = 256; i < 512; i++) m.putByte(i, 0);
            for (int i = 0; i < 256; i++) z.putByte(i, (i * 37 + 11) & 255);
            for (int i = 256; i < 512; i++) z.putByte(i, 0);
            // Identity permutation: the 2D gradient index is (X + Y) & 3.
            try (NativeMemory id = NoiseReference.tableMemory(t)) {
                for (int i = 0; i < 256; i++) id.putByte(i, i);
                for (int i = 0; i < 500; i++) {
                    float x = (float) (r.nextDouble() * 64 - 32), y = (float) (r.nextDouble() * 64 - 32);
                    float w = (float) (r.nextDouble() * 64 - 32);
                    assertEquals(PerlinNoiseNative.noise3d(m.address(), x, y, w), PerlinNoiseNative.noise3d(z.address(), x, y, w));
                    assertEquals(PerlinNoiseNative.noise2d(id.address(), x, y),
                                 PerlinNoiseNative.noise2d(id.address(), x + 1, y - 1), 1e-5);
                }
            }
        }
    }

    @Test
    void gradientIndicesOf12OrMoreAreReducedModulo12() {
        Random r = new Random(3);
        byte[] t = NoiseReference.randomTable(41);
        byte[] wide = t.clone();
        for (int i = 256; i < 512; i++) wide[i] = (byte) ((t[i] & 255) + 12 * (1 + r.nextInt(20)));
        try (NativeMemory m = NoiseReference.tableMemory(t); NativeMemory w = NoiseReference.tableMemory(wide)) {
            for (int i = 0; i < 3000; i++) {
                float x = (float) (r.nextDouble() * 512 - 256), y = (float) (r.nextDouble() * 512 - 256);
                float z = (float) (r.nextDouble() * 512 - 256);
                assertEquals(PerlinNoiseNative.noise3d(m.address(), x, y, z), PerlinNoiseNative.noise3d(w.address(), x, y, z));
            }
            for (int i = 256; i < 512; i++) w.putByte(i, 252 + (i & 3));  // the largest bytes
            for (int i = 0; i < 200; i++) {
                float v = PerlinNoiseNative.noise3d(w.address(), i * 0.37f, i * 0.11f, -i * 0.23f);
                assertTrue(Math.abs(v) <= 1.5f, "value " + v);
            }
        }
    }

    // ---- 2D fills ----

    /** Output maps of countX rows with a gap of two floats per row, filled with a sentinel. */
    static final class Maps implements AutoCloseable {
        final int countX, countY, stride;
        final NativeMemory v, dx, dy;

        Maps(int countX, int countY, int gap) {
            this.countX = countX; this.countY = countY; this.stride = countY + gap;
            long n = Math.max(1, (long) (countX - 1) * stride + countY + gap);
            v = NativeMemory.allocate(4 * n); dx = NativeMemory.allocate(4 * n); dy = NativeMemory.allocate(4 * n);
            for (long i = 0; i < n; i++) { v.putFloat(4 * i, SENTINEL); dx.putFloat(4 * i, SENTINEL); dy.putFloat(4 * i, SENTINEL); }
        }

        long index(int kx, int ky) { return (long) kx * stride + ky; }
        float value(int kx, int ky) { return v.getFloat(4 * index(kx, ky)); }
        float dX(int kx, int ky) { return dx.getFloat(4 * index(kx, ky)); }
        float dY(int kx, int ky) { return dy.getFloat(4 * index(kx, ky)); }

        void randomize(long seed) {
            Random r = new Random(seed);
            for (long i = 0; i < v.size() / 4; i++) {
                v.putFloat(4 * i, (float) r.nextGaussian()); dx.putFloat(4 * i, (float) r.nextGaussian());
                dy.putFloat(4 * i, (float) r.nextGaussian());
            }
        }

        void fill(boolean grad, boolean acc, boolean dbl, int mode, double modeA, double modeB, long perm,
                  double x0, double y0, double sx, double sy, double offset, double amp) {
            if (grad)
                PerlinNoiseNative.noise2dGradFill(v.address(), dx.address(), dy.address(), countX, countY, stride, acc, dbl,
                                                  mode, modeA, modeB, perm, x0, y0, sx, sy, offset, amp);
            else
                PerlinNoiseNative.noise2dFill(v.address(), countX, countY, stride, acc, dbl, mode, modeA, modeB, perm, x0, y0,
                                              sx, sy, offset, amp);
        }

        /** Gap elements still hold the sentinel. */
        void assertGapsUntouched(boolean grad) {
            for (int kx = 0; kx < countX; kx++)
                for (int g = countY; g < stride; g++) {
                    long o = 4 * index(kx, g);
                    assertEquals(SENTINEL, v.getFloat(o));
                    if (grad) { assertEquals(SENTINEL, dx.getFloat(o)); assertEquals(SENTINEL, dy.getFloat(o)); }
                }
        }

        float[] all(NativeMemory m) { return m.getFloats(0, (int) (m.size() / 4)); }

        @Override public void close() { v.close(); dx.close(); dy.close(); }
    }

    /** One case of the fill table. */
    record Case(int mode, double modeA, double modeB, double x0, double y0, double stepX, double stepY, double offset,
                double amp) {}

    static final Case[] CASES = {
        new Case(0, 0, 0, 0.5, -3.25, 0.125, 0.0625, 0.25, 1.5),
        new Case(1, 0, 0, -17.75, 40.5, 0.25, 0.375, -0.5, 2.0),
        new Case(2, 0, 0, 300.125, -0.0, 0.5, 0.09375, 1.0, 0.75),
        new Case(3, 2.0, 0.25, 5.5, 5.5, 0.1875, 0.125, 0.5, 1.25),
        new Case(3, 3.0, 0.0, -9.0, 2.0, 0.0625, 0.25, 0.0, 1.0),
        new Case(7, 0, 0, 1.0, -2.0, 1.5, 2.25, 0.125, -1.0),
        new Case(0, 0, 0, -1.0, -1.0, 1.0, 1.0, 0.5, 1.0),
        new Case(1, 0, 0, 123.0, 7.0, 3.0, 5.0, 0.0, 0.5),
    };

    static void checkAgainstReference(Maps m, byte[] t, Case c, boolean grad, boolean dbl) {
        double tol = (dbl ? 2e-6 : 2e-5) * Math.abs(c.amp) + 1e-6 * Math.abs(c.offset);
        for (int kx = 0; kx < m.countX; kx++)
            for (int ky = 0; ky < m.countY; ky++) {
                double x = c.x0 + kx * c.stepX, y = c.y0 + ky * c.stepY;
                double[] n = NoiseReference.perlin2d(t, x, y);
                double a = c.amp * n[0];
                double want = NoiseReference.shape2d(c.mode, a, c.amp, c.offset, c.modeA, c.modeB);
                String where = "mode " + c.mode + (dbl ? " double" : " float") + " at " + kx + "," + ky;
                // near a terrace step (modeB > 0) or a kink the value is continuous; the slope is not
                assertEquals(want, m.value(kx, ky), tol, where);
                if (!grad) continue;
                boolean kink = c.mode == 1 || c.mode == 2 ? Math.abs(a) < 1e-4 * Math.abs(c.amp) : false;
                if (c.mode == 3) {
                    double q = (a + c.amp) * c.modeA / c.amp;
                    double r = q - (long) q;
                    kink = Math.abs(r - c.modeB) < 1e-4 || r < 1e-4 || r > 1 - 1e-4;
                }
                if (kink) continue;
                double slope = NoiseReference.shape2dSlope(c.mode, a, c.amp, c.modeA, c.modeB);
                double dtol = tol * 4 * Math.max(1, Math.max(c.stepX, c.stepY)) * (c.mode == 3 ? 1 / (1 - c.modeB) : 1);
                assertEquals(slope * c.amp * c.stepX * n[1], m.dX(kx, ky), dtol, "dx " + where);
                assertEquals(slope * c.amp * c.stepY * n[2], m.dY(kx, ky), dtol, "dy " + where);
            }
    }

    @Test
    void fillsMatchTheReferenceForEveryKernel() {
        byte[] t = NoiseReference.randomTable(51);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            for (Case c : CASES)
                for (boolean grad : new boolean[] {false, true})
                    for (boolean dbl : new boolean[] {false, true}) {
                        try (Maps m = new Maps(23, 37, 2)) {
                            m.fill(grad, false, dbl, c.mode, c.modeA, c.modeB, perm.address(), c.x0, c.y0, c.stepX, c.stepY,
                                   c.offset, c.amp);
                            checkAgainstReference(m, t, c, grad, dbl);
                            m.assertGapsUntouched(grad);
                            // Accumulating onto random data adds exactly the assigned floats.
                            float[] v = m.all(m.v), dx = m.all(m.dx), dy = m.all(m.dy);
                            try (Maps acc = new Maps(23, 37, 2)) {
                                acc.randomize(c.hashCode());
                                float[] v0 = acc.all(acc.v), dx0 = acc.all(acc.dx), dy0 = acc.all(acc.dy);
                                acc.fill(grad, true, dbl, c.mode, c.modeA, c.modeB, perm.address(), c.x0, c.y0, c.stepX,
                                         c.stepY, c.offset, c.amp);
                                for (int kx = 0; kx < 23; kx++)
                                    for (int ky = 0; ky < 39; ky++) {
                                        int i = (int) m.index(kx, ky);
                                        if (i >= v.length) continue;
                                        boolean inGrid = ky < 37;
                                        assertEquals(inGrid ? v0[i] + v[i] : v0[i], acc.all(acc.v)[i]);
                                        if (grad) {
                                            assertEquals(inGrid ? dx0[i] + dx[i] : dx0[i], acc.dx.getFloat(4L * i));
                                            assertEquals(inGrid ? dy0[i] + dy[i] : dy0[i], acc.dy.getFloat(4L * i));
                                        }
                                    }
                            }
                            // The value map of the gradient fill is the plain fill's.
                            if (grad) {
                                try (Maps plain = new Maps(23, 37, 2)) {
                                    plain.fill(false, false, dbl, c.mode, c.modeA, c.modeB, perm.address(), c.x0, c.y0,
                                               c.stepX, c.stepY, c.offset, c.amp);
                                    // bit for bit but for the grouping of billow's and ridged's constant part
                                    float[] pv = plain.all(plain.v);
                                    boolean sameGrouping = c.mode != 1 && c.mode != 2;
                                    for (int i = 0; i < v.length; i++)
                                        if (sameGrouping) assertEquals(pv[i], v[i]);
                                        else assertEquals(pv[i], v[i], 1e-6);
                                }
                            }
                        }
                    }
        }
    }

    /** Cases whose offsets and amplitudes are not dyadic, so that the grouping of the shapings shows in the last bit. */
    static final Case[] INEXACT_CASES = {
        new Case(1, 0, 0, 0.3, -2.7, 0.11, 0.07, 0.1, 1.3),
        new Case(2, 0, 0, -5.9, 11.3, 0.13, 0.09, 0.7, 0.3),
        new Case(3, 2.5, 0.3, 1.7, 0.4, 0.07, 0.11, 0.1, 1.3),
        new Case(3, 1.0, 1.5, 1.7, 0.4, 0.07, 0.11, -0.3, 0.9),
        new Case(0, 0, 0, 0.9, 3.3, 0.17, 0.05, 0.3, 0.7),
    };

    @Test
    void fillValuesFollowTheirArithmeticBitForBit() {
        byte[] t = NoiseReference.randomTable(62);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            for (Case[] cases : new Case[][] {CASES, INEXACT_CASES})
                for (Case c : cases)
                    for (boolean grad : new boolean[] {false, true})
                        for (boolean dbl : new boolean[] {false, true}) {
                            try (Maps m = new Maps(23, 37, 2)) {
                                m.fill(grad, false, dbl, c.mode, c.modeA, c.modeB, perm.address(), c.x0, c.y0, c.stepX,
                                       c.stepY, c.offset, c.amp);
                                int[] seen = {0};
                                NoiseFillArithmetic.perlin2dFill(t, 23, 37, !dbl, grad, c.mode, c.modeA, c.modeB, c.x0,
                                    c.y0, c.stepX, c.stepY, c.offset, c.amp, (kx, ky, sample) -> {
                                        seen[0]++;
                                        assertEquals(sample.value(), m.value(kx, ky), "mode " + c.mode + (grad ? " gradient" : "")
                                                     + (dbl ? " double" : " float") + " at " + kx + "," + ky);
                                    });
                                assertEquals(23 * 37, seen[0]);
                            }
                        }
        }
    }

    /** Billow, ridged and terrace derivatives: exactly 2 sigma, -2 sigma or 1/(1 - modeB) times the plain ones, 0 on flats. */
    @Test
    void shapedDerivativesAreExactMultiplesOfThePlainOnes() {
        byte[] t = NoiseReference.randomTable(63);
        double modeA = 2.5, modeB = 0.3;
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps plain = new Maps(29, 31, 1);
             Maps shaped = new Maps(29, 31, 1)) {
            // amplitude 0 gives zero derivatives, whose sign the product by -2 sigma must keep
            for (double amp : new double[] {1.3, 0.0})
                for (boolean dbl : new boolean[] {false, true}) {
                    double x0 = -3.3, y0 = 7.9, sx = 0.09, sy = 0.13, offset = 0.1;
                    plain.fill(true, false, dbl, 0, 0, 0, perm.address(), x0, y0, sx, sy, offset, amp);
                    for (int mode = 1; mode <= (amp == 0 ? 2 : 3); mode++) {
                        final int md = mode;
                        shaped.fill(true, false, dbl, mode, modeA, modeB, perm.address(), x0, y0, sx, sy, offset, amp);
                        NoiseFillArithmetic.perlin2dFill(t, 29, 31, !dbl, true, mode, modeA, modeB, x0, y0, sx, sy, offset,
                            amp, (kx, ky, sample) -> {
                                String where = "mode " + md + (dbl ? " double" : " float") + " amp " + amp + " at " + kx + "," + ky;
                                float px = plain.dX(kx, ky), py = plain.dY(kx, ky);
                                if (md == 3) {
                                    if (sample.fraction() >= (dbl ? modeB : (float) modeB)) {
                                        float w = 1f - (float) modeB;
                                        // the float kernel divides its own float derivative
                                        if (!dbl) {
                                            assertEquals(px / w, shaped.dX(kx, ky), where);
                                            assertEquals(py / w, shaped.dY(kx, ky), where);
                                        } else {
                                            assertEquals(px / (1 - modeB), shaped.dX(kx, ky), 1e-6 * Math.abs(px), where);
                                            assertEquals(py / (1 - modeB), shaped.dY(kx, ky), 1e-6 * Math.abs(py), where);
                                        }
                                    } else {
                                        assertEquals(0f, shaped.dX(kx, ky), where);
                                        assertEquals(0f, shaped.dY(kx, ky), where);
                                    }
                                    return;
                                }
                                float sigma = sample.a() >= 0 ? 1f : -1f;
                                float factor = md == 1 ? 2f * sigma : -2f * sigma;
                                assertEquals(factor * px, shaped.dX(kx, ky), where);
                                assertEquals(factor * py, shaped.dY(kx, ky), where);
                            });
                    }
                }
        }
    }

    @Test
    void floatKernelsFollowTheDoubleOnesOnFloatExactSteps() {
        byte[] t = NoiseReference.randomTable(52);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps f = new Maps(64, 64, 0); Maps d = new Maps(64, 64, 0)) {
            for (int mode : new int[] {0, 1, 2}) {
                for (double amp : new double[] {1, 37.5}) {
                    f.fill(true, false, false, mode, 0, 0, perm.address(), -77.3, 12.9, 1 / 64.0, 0.375, 0.5, amp);
                    d.fill(true, false, true, mode, 0, 0, perm.address(), -77.3, 12.9, 1 / 64.0, 0.375, 0.5, amp);
                    for (int kx = 0; kx < 64; kx++)
                        for (int ky = 0; ky < 64; ky++)
                            assertEquals(d.value(kx, ky), f.value(kx, ky), 2e-5 * amp, "mode " + mode);
                }
            }
        }
    }

    @Test
    void assignThenNegatedAccumulateLeavesZero() {
        byte[] t = NoiseReference.randomTable(53);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps m = new Maps(31, 29, 3)) {
            for (boolean dbl : new boolean[] {false, true}) {
                m.fill(true, false, dbl, 0, 0, 0, perm.address(), 3.3, -8.7, 0.21, 0.13, 0.0, 1.0);
                m.fill(true, true, dbl, 0, 0, 0, perm.address(), 3.3, -8.7, 0.21, 0.13, 0.0, -1.0);
                for (int kx = 0; kx < 31; kx++)
                    for (int ky = 0; ky < 29; ky++) {
                        assertEquals(0f, m.value(kx, ky), 0f);
                        assertEquals(0f, m.dX(kx, ky), 0f);
                        assertEquals(0f, m.dY(kx, ky), 0f);
                    }
                m.assertGapsUntouched(true);
            }
        }
    }

    @Test
    void farOriginIsBitEqualToTheNearOne() {
        byte[] t = NoiseReference.randomTable(54);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps far = new Maps(40, 40, 1); Maps near = new Maps(40, 40, 1)) {
            for (boolean dbl : new boolean[] {false, true})
                for (int mode : new int[] {0, 3}) {
                    far.fill(true, false, dbl, mode, 2, 0.3, perm.address(), 1_000_000.25, -1_000_000.75 + 512, 0.5, 0.25, 0.1, 1);
                    near.fill(true, false, dbl, mode, 2, 0.3, perm.address(), 64.25, -999_488.75 + 1_000_192, 0.5, 0.25, 0.1, 1);
                    assertArrayEquals(near.all(near.v), far.all(far.v));
                    assertArrayEquals(near.all(near.dx), far.all(far.dx));
                    assertArrayEquals(near.all(near.dy), far.all(far.dy));
                }
        }
    }

    @Test
    void latticePointsAndOneSample() {
        byte[] t = NoiseReference.randomTable(55);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps m = new Maps(9, 11, 0)) {
            for (boolean dbl : new boolean[] {false, true}) {
                m.fill(true, false, dbl, 0, 0, 0, perm.address(), -4, 250, 1, 1, 0.75, 2);
                for (int kx = 0; kx < 9; kx++)
                    for (int ky = 0; ky < 11; ky++) {
                        assertEquals(0.75f, m.value(kx, ky));
                        assertEquals(2f, Math.abs(m.dX(kx, ky)));
                        assertEquals(2f, Math.abs(m.dY(kx, ky)));
                        double[] n = NoiseReference.perlin2d(t, -4 + kx, 250 + ky);
                        assertEquals(2 * n[1], m.dX(kx, ky));
                        assertEquals(2 * n[2], m.dY(kx, ky));
                    }
                // billow and ridged at n = 0 (a = -0.0 counts as positive)
                float[] dx = m.all(m.dx), dy = m.all(m.dy);
                m.fill(true, false, dbl, 1, 0, 0, perm.address(), -4, 250, 1, 1, 0.75, 2);
                for (int i = 0; i < 99; i++) {
                    assertEquals(0.75f - 2, m.v.getFloat(4L * i));
                    assertEquals(2 * dx[i], m.dx.getFloat(4L * i));
                    assertEquals(2 * dy[i], m.dy.getFloat(4L * i));
                }
                m.fill(true, false, dbl, 2, 0, 0, perm.address(), -4, 250, 1, 1, 0.75, 2);
                for (int i = 0; i < 99; i++) {
                    assertEquals(0.75f + 2, m.v.getFloat(4L * i));
                    assertEquals(-2 * dx[i], m.dx.getFloat(4L * i));
                    assertEquals(-2 * dy[i], m.dy.getFloat(4L * i));
                }
            }
            try (Maps one = new Maps(3, 3, 0)) {
                PerlinNoiseNative.noise2dFill(one.v.address(), 1, 1, 3, false, false, 0, 0, 0, perm.address(), 0.3, 0.6, 1, 1, 0, 1);
                assertEquals(NoiseReference.perlin2d(t, 0.3, 0.6)[0], one.value(0, 0), 1e-5);
                for (int i = 1; i < 9; i++) assertEquals(SENTINEL, one.v.getFloat(4L * i));
            }
        }
    }

    @Test
    void terraceCases() {
        byte[] t = NoiseReference.randomTable(56);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps m = new Maps(30, 30, 0); Maps p = new Maps(30, 30, 0)) {
            for (boolean dbl : new boolean[] {false, true}) {
                // modeB = 0: no flats, the plain fill back.
                m.fill(true, false, dbl, 3, 4, 0, perm.address(), 0.3, 0.7, 0.11, 0.13, 0.5, 1.5);
                p.fill(true, false, dbl, 0, 0, 0, perm.address(), 0.3, 0.7, 0.11, 0.13, 0.5, 1.5);
                for (int i = 0; i < 900; i++) {
                    assertEquals(p.v.getFloat(4L * i), m.v.getFloat(4L * i), 1e-5);
                    assertEquals(p.dx.getFloat(4L * i), m.dx.getFloat(4L * i), 1e-5);
                    assertEquals(p.dy.getFloat(4L * i), m.dy.getFloat(4L * i), 1e-5);
                }
                // modeA 1, modeB 0.5: flat at -amp + offset below n = -0.5, flat at offset on [0, 0.5).
                m.fill(true, false, dbl, 3, 1, 0.5, perm.address(), 0.3, 0.7, 0.11, 0.13, 0.5, 1.5);
                for (int i = 0; i < 900; i++) {
                    double n = p.v.getFloat(4L * i) - 0.5;  // amp * noise
                    double noise = n / 1.5;
                    float v = m.v.getFloat(4L * i);
                    if (noise < -0.5 - 1e-4) { assertEquals(-1.0f, v, 1e-5); assertEquals(0f, m.dx.getFloat(4L * i), 0f); }
                    else if (noise > 1e-4 && noise < 0.5 - 1e-4) { assertEquals(0.5f, v, 1e-5); assertEquals(0f, m.dy.getFloat(4L * i), 0f); }
                    else if (noise > -0.5 + 1e-4 && noise < -1e-4) assertEquals(-1.0 + (noise + 0.5) * 2 * 1.5, v, 1e-4);
                }
                // modeB >= 1: every step flat, no NaN, derivatives exactly 0.
                for (double b : new double[] {1.0, 1.5}) {
                    m.fill(true, false, dbl, 3, 2, b, perm.address(), 0.3, 0.7, 0.11, 0.13, 0.5, 1.5);
                    for (int i = 0; i < 900; i++) {
                        float v = m.v.getFloat(4L * i);
                        double level = (v - 0.5 + 1.5) / (1.5 / 2);
                        assertEquals(Math.rint(level), level, 1e-4, "value " + v);
                        assertEquals(0f, m.dx.getFloat(4L * i), 0f);
                        assertEquals(0f, m.dy.getFloat(4L * i), 0f);
                    }
                    m.fill(false, false, dbl, 3, 2, b, perm.address(), 0.3, 0.7, 0.11, 0.13, 0.5, 1.5);
                    for (int i = 0; i < 900; i++) assertFalse(Float.isNaN(m.v.getFloat(4L * i)));
                }
            }
        }
    }

    @Test
    void derivativesFollowCentralDifferencesAndTheStep() {
        byte[] t = NoiseReference.randomTable(57);
        double h = 1.0 / 512;
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps m = new Maps(96, 96, 0)) {
            for (boolean dbl : new boolean[] {true, false})
                for (int mode : new int[] {0, 1, 2}) {
                    m.fill(true, false, dbl, mode, 0, 0, perm.address(), 12.1, -7.3, h, h, 0.2, 3);
                    for (int kx = 1; kx < 95; kx++)
                        for (int ky = 1; ky < 95; ky++) {
                            double cx = (m.value(kx + 1, ky) - m.value(kx - 1, ky)) / 2;
                            double cy = (m.value(kx, ky + 1) - m.value(kx, ky - 1)) / 2;
                            if (mode != 0 && Math.abs(m.value(kx, ky) - (mode == 1 ? -2.8 : 3.2)) < 0.05) continue;  // kink
                            assertEquals(cx, m.dX(kx, ky), dbl ? 2e-6 : 3e-5);
                            assertEquals(cy, m.dY(kx, ky), dbl ? 2e-6 : 3e-5);
                        }
                }
            // Same span at half the step: half the x derivative at the shared points.
            try (Maps coarse = new Maps(20, 16, 0); Maps fine = new Maps(39, 16, 0)) {
                for (boolean dbl : new boolean[] {true, false}) {
                    coarse.fill(true, false, dbl, 0, 0, 0, perm.address(), 3.3, 1.1, 0.25, 0.2, 0, 2);
                    fine.fill(true, false, dbl, 0, 0, 0, perm.address(), 3.3, 1.1, 0.125, 0.2, 0, 2);
                    for (int kx = 0; kx < 20; kx++)
                        for (int ky = 0; ky < 16; ky++) {
                            assertEquals(coarse.dX(kx, ky) / 2, fine.dX(2 * kx, ky), 1e-5);
                            assertEquals(coarse.dY(kx, ky), fine.dY(2 * kx, ky), 1e-5);
                            assertEquals(coarse.value(kx, ky), fine.value(2 * kx, ky), 1e-5);
                        }
                }
            }
        }
    }

    // ---- the cell walk, seen through the fills ----

    /** Fills with amplitude 0 and offset 1 onto zeros: each element counts its writes. */
    static void assertEverySampleOnce(long perm, int countX, int countY, boolean dbl, double x0, double y0, double sx, double sy) {
        try (Maps m = new Maps(countX, countY, 1)) {
            for (long i = 0; i < m.v.size() / 4; i++) { m.v.putFloat(4 * i, 0); m.dx.putFloat(4 * i, 0); m.dy.putFloat(4 * i, 0); }
            for (boolean grad : new boolean[] {false, true}) {
                m.fill(grad, true, dbl, 0, 0, 0, perm, x0, y0, sx, sy, 1, 0);
                for (int kx = 0; kx < countX; kx++)
                    for (int ky = 0; ky < countY; ky++)
                        assertEquals(grad ? 2f : 1f, m.value(kx, ky), "sample " + kx + "," + ky + " x0 " + x0 + " step " + sx);
                for (int kx = 0; kx < countX; kx++) assertEquals(0f, m.v.getFloat(4 * m.index(kx, countY)));
            }
        }
    }

    @Test
    void walkFaultInputsWriteEverySampleOnce() {
        byte[] t = NoiseReference.randomTable(58);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            // float: on both axes
            assertEverySampleOnce(perm.address(), 2234, 1, false, -607.19446295603393, 0.5, 0.71571628, 1);
            assertEverySampleOnce(perm.address(), 1, 2234, false, 0.5, -607.19446295603393, 1, 0.71571628);
            // double
            assertEverySampleOnce(perm.address(), 2023, 2, true, -53386.000000000015, 0.5, 26, 1);
            assertEverySampleOnce(perm.address(), 2, 2023, true, 0.5, -53386.000000000015, 1, 26);
        }
    }

    @Test
    void walkRandomAxesWriteEverySampleOnce() {
        byte[] t = NoiseReference.randomTable(59);
        Random r = new Random(60);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            for (int i = 0; i < 60; i++) {
                int cx = 1 + r.nextInt(90), cy = 1 + r.nextInt(90);
                double sx = Math.pow(2, r.nextDouble() * 10 - 6) * (r.nextBoolean() ? 1 : 1 + 1e-9);
                double sy = Math.pow(2, r.nextDouble() * 10 - 6);
                double x0 = (r.nextDouble() - 0.5) * 2e5, y0 = Math.rint((r.nextDouble() - 0.5) * 2e4) - 1e-9;
                assertEverySampleOnce(perm.address(), cx, cy, r.nextBoolean(), x0, y0, sx, sy);
            }
        }
    }

    @Test
    void emptyWalksWriteNothing() {
        byte[] t = NoiseReference.randomTable(61);
        double inf = Double.POSITIVE_INFINITY;
        // Also negative steps whose last sample lies past -2^31 (decided before
        // any cell is walked), positive ones past 2^31, and infinities.
        double[][] steps = {{0, 0.5}, {0.5, 0}, {-0.5, 0.5}, {0.5, -0.5}, {Double.NaN, 0.5}, {0.5, Double.NaN}, {1e-12, 0.5},
                            {-1e9, 0.5}, {0.5, -1e9}, {1e9, 0.5}, {-inf, 0.5}, {0.5, -inf}, {inf, 0.5}, {0.5, inf}};
        long start = System.nanoTime();
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps m = new Maps(6, 6, 1)) {
            float[] before = m.all(m.v);
            for (boolean grad : new boolean[] {false, true})
                for (boolean dbl : new boolean[] {false, true}) {
                    for (double[] s : steps) m.fill(grad, false, dbl, 0, 0, 0, perm.address(), 0.25, 0.75, s[0], s[1], 1, 1);
                    // a negative step with a single sample, and empty counts
                    PerlinNoiseNative.noise2dFill(m.v.address(), 1, 1, 7, false, dbl, 0, 0, 0, perm.address(), 0.25, 0.75, -1, 1, 1, 1);
                    PerlinNoiseNative.noise2dFill(m.v.address(), 1, 1, 7, false, dbl, 0, 0, 0, perm.address(), 0.25, 0.75, 1, -1, 1, 1);
                    PerlinNoiseNative.noise2dFill(m.v.address(), 0, 6, 7, false, dbl, 0, 0, 0, perm.address(), 0.25, 0.75, 1, 1, 1, 1);
                    PerlinNoiseNative.noise2dFill(m.v.address(), 6, -2, 7, false, dbl, 0, 0, 0, perm.address(), 0.25, 0.75, 1, 1, 1, 1);
                    // The 3D fills, on each axis.
                    for (int axis = 0; axis < 3; axis++)
                        for (double bad : new double[] {-1e9, -inf, inf}) {
                            double[] st = {0.5, 0.5, 0.5};
                            st[axis] = bad;
                            PerlinNoiseNative.noise3dFill(m.v.address(), 2, 2, 2, 2, false, dbl, 0, 0, 0, perm.address(), 0.25, 0.5, 0.75,
                                    st[0], st[1], st[2], 1, 1);
                            PerlinNoiseNative.noise3dGradFill(m.v.address(), m.dx.address(), m.dy.address(), m.v.address() + 16, 2, 2, 2, 2,
                                    false, dbl, 0, 0, 0, perm.address(), 0.25, 0.5, 0.75, st[0], st[1], st[2], 1, 1);
                        }
                    assertArrayEquals(before, m.all(m.v));
                    assertArrayEquals(before, m.all(m.dx));
                    assertArrayEquals(before, m.all(m.dy));
                }
        }
        long millis = (System.nanoTime() - start) / 1_000_000;
        assertTrue(millis < 2000, "empty fills took " + millis + " ms");
    }

    @Test
    void largeStepsStayInTheNoiseRange() {
        // Float fills whose samples lie 1e4 and more cells apart: every
        // sample's coordinate stays in its cell, so the values stay in range.
        byte[] t = NoiseReference.randomTable(62);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Maps m = new Maps(64, 16, 0)) {
            for (double stepX : new double[] {1e4, 1e6, 3e7})
                for (boolean grad : new boolean[] {false, true}) {
                    m.fill(grad, false, false, 0, 0, 0, perm.address(), 0.3, -2.6, stepX, 0.37, 0, 1);
                    for (float v : m.all(m.v)) assertTrue(Math.abs(v) <= 1.5f, "stepX " + stepX + ": " + v);
                    PerlinNoiseNative.noise3dFill(m.v.address(), 8, 8, 16, 16, false, false, 0, 0, 0, perm.address(), 0.3, 0.6,
                            -2.6, stepX, 0.37, 1e4, 0, 1);
                    for (int i = 0; i < 8 * 8 * 16; i++) assertTrue(Math.abs(m.v.getFloat(4L * i)) <= 1.5f, "3D stepX " + stepX);
                }
        }
    }
}
