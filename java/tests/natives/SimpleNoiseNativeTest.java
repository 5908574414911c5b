package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class SimpleNoiseNativeTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float SENTINEL = -12345.5f;

    static float latticeFloat(byte[] t, int h) { return (t[h & 255] & 255) * (2f / 255f) - 1f; }

    static NativeMemory floats(long n, float value) {
        NativeMemory m = NativeMemory.allocate(4 * Math.max(1, n));
        for (long i = 0; i < Math.max(1, n); i++) m.putFloat(4 * i, value);
        return m;
    }

    static float[] all(NativeMemory m) { return m.getFloats(0, (int) (m.size() / 4)); }

    static void randomize(NativeMemory m, long seed) {
        Random r = new Random(seed);
        for (long i = 0; i < m.size() / 4; i++) m.putFloat(4 * i, (float) r.nextGaussian());
    }

    // ---- scalars ----

    @Test
    void latticePointsHoldTheTableValuesExactly() {
        byte[] t = NoiseReference.randomTable(101);
        try (NativeMemory m = NoiseReference.tableMemory(t)) {
            long a = m.address();
            for (int k = -300; k <= 300; k++) assertEquals(latticeFloat(t, k), SimpleNoiseNative.noise1d(a, k));
            assertEquals(latticeFloat(t, t[0] & 255), SimpleNoiseNative.noise2d(a, 0, 0));
            for (int i = -20; i <= 20; i += 3)
                for (int j = -20; j <= 20; j += 5) {
                    int h = (j + (t[i & 255] & 255)) & 255;
                    assertEquals(latticeFloat(t, h), SimpleNoiseNative.noise2d(a, i, j));
                    int k = i - j;
                    int hz = (k + (t[h] & 255)) & 255;
                    assertEquals(latticeFloat(t, hz), SimpleNoiseNative.noise3d(a, i, j, k));
                }
            // -0.25: cell -1 at t = 0.75, between P[255] and P[0]
            double w = NoiseReference.fade(0.75);
            assertEquals(latticeFloat(t, 255) + w * (latticeFloat(t, 0) - latticeFloat(t, 255)), SimpleNoiseNative.noise1d(a, -0.25f), 1e-6);
            // midpoint: the mean of the corners
            assertEquals((latticeFloat(t, 7) + latticeFloat(t, 8)) / 2, SimpleNoiseNative.noise1d(a, 7.5f), 1e-6);
        }
    }

    @Test
    void scalarsMatchTheReferenceAndStayInRange() {
        Random r = new Random(102);
        for (long seed = 103; seed < 106; seed++) {
            byte[] t = NoiseReference.randomTable(seed);
            try (NativeMemory m = NoiseReference.tableMemory(t)) {
                long a = m.address();
                for (int i = 0; i < 4000; i++) {
                    float x = (float) (r.nextDouble() * 600 - 300), y = (float) (r.nextDouble() * 600 - 300);
                    float z = (float) (r.nextDouble() * 600 - 300);
                    float v1 = SimpleNoiseNative.noise1d(a, x), v2 = SimpleNoiseNative.noise2d(a, x, y);
                    float v3 = SimpleNoiseNative.noise3d(a, x, y, z);
                    assertEquals(NoiseReference.value1d(t, x)[0], v1, 1e-5);
                    assertEquals(NoiseReference.value2d(t, x, y)[0], v2, 1e-5);
                    assertEquals(NoiseReference.value3d(t, x, y, z), v3, 1e-5);
                    for (float v : new float[] {v1, v2, v3}) assertTrue(v >= -1.000001f && v <= 1.000001f, "value " + v);
                    // period 256 where both points have the same fraction
                    float xs = x + 256, xb = xs - 256;
                    assertEquals(SimpleNoiseNative.noise3d(a, xb, y, z), SimpleNoiseNative.noise3d(a, xs, y, z), 1e-6);
                }
            }
        }
    }

    @Test
    void constantTablesAndTheUnreadSecondHalf() {
        Random r = new Random(107);
        byte[] zeros = new byte[512], full = new byte[512];
        java.util.Arrays.fill(full, (byte) 255);
        byte[] t = NoiseReference.randomTable(108), other = t.clone();
        for (int i = 256; i < 512; i++) other[i] = (byte) r.nextInt(256);
        try (NativeMemory z = NoiseReference.tableMemory(zeros); NativeMemory f = NoiseReference.tableMemory(full);
             NativeMemory a = NoiseReference.tableMemory(t); NativeMemory b = NoiseReference.tableMemory(other)) {
            for (int i = 0; i < 500; i++) {
                float x = (float) (r.nextDouble() * 100 - 50), y = (float) (r.nextDouble() * 100 - 50), w = (float) (r.nextDouble() * 100);
                assertEquals(-1f, SimpleNoiseNative.noise1d(z.address(), x));
                assertEquals(-1f, SimpleNoiseNative.noise2d(z.address(), x, y));
                assertEquals(-1f, SimpleNoiseNative.noise3d(z.address(), x, y, w));
                assertEquals(1f, SimpleNoiseNative.noise1d(f.address(), x));
                assertEquals(1f, SimpleNoiseNative.noise2d(f.address(), x, y));
                assertEquals(1f, SimpleNoiseNative.noise3d(f.address(), x, y, w));
                assertEquals(SimpleNoiseNative.noise3d(a.address(), x, y, w), SimpleNoiseNative.noise3d(b.address(), x, y, w));
                assertEquals(SimpleNoiseNative.noise2d(a.address(), x, y), SimpleNoiseNative.noise2d(b.address(), x, y));
            }
            for (boolean dbl : new boolean[] {false, true}) {
                try (NativeMemory o1 = floats(11 * 13 * 17, 0); NativeMemory o2 = floats(11 * 13 * 17, 0)) {
                    SimpleNoiseNative.noise3dFill(o1.address(), 11, 13, 17, 17, false, dbl, z.address(), 0.3, 0.2, 0.1, 0.37, 0.29, 0.21, 0.5, 2);
                    for (float v : all(o1)) assertEquals(-1.5f, v);
                    SimpleNoiseNative.noise3dFill(o1.address(), 11, 13, 17, 17, false, dbl, f.address(), 0.3, 0.2, 0.1, 0.37, 0.29, 0.21, 0.5, 2);
                    for (float v : all(o1)) assertEquals(2.5f, v);
                    SimpleNoiseNative.noise3dFill(o1.address(), 11, 13, 17, 17, false, dbl, a.address(), 0.3, 0.2, 0.1, 0.37, 0.29, 0.21, 0.5, 2);
                    SimpleNoiseNative.noise3dFill(o2.address(), 11, 13, 17, 17, false, dbl, b.address(), 0.3, 0.2, 0.1, 0.37, 0.29, 0.21, 0.5, 2);
                    assertArrayEquals(all(o1), all(o2));
                }
            }
        }
    }

    // ---- fills ----

    /** Runs one fill kind; outputs [values, d/dx, d/dy] share the layout. */
    interface Fill {
        void run(long[] out, boolean acc, boolean dbl, long perm, double[] origin, double[] step, double offset, double amp);
    }

    static final int C1 = 61, CX = 9, CY = 23, GAP = 3, CZ = 19;

    static final Fill FILL1D = (o, acc, dbl, p, org, s, off, amp) ->
        SimpleNoiseNative.noise1dFill(o[0], C1, 0x5A5A5A5A, acc, dbl, p, org[0], s[0], off, amp);
    static final Fill GRAD1D = (o, acc, dbl, p, org, s, off, amp) ->
        SimpleNoiseNative.noise1dGradFill(o[0], o[1], C1, -7, acc, dbl, p, org[0], s[0], off, amp);
    static final Fill FILL2D = (o, acc, dbl, p, org, s, off, amp) ->
        SimpleNoiseNative.noise2dFill(o[0], CX, CY, CY + GAP, acc, dbl, p, org[0], org[1], s[0], s[1], off, amp);
    static final Fill GRAD2D = (o, acc, dbl, p, org, s, off, amp) ->
        SimpleNoiseNative.noise2dGradFill(o[0], o[1], o[2], CX, CY, CY + GAP, acc, dbl, p, org[0], org[1], s[0], s[1], off, amp);
    static final Fill FILL3D = (o, acc, dbl, p, org, s, off, amp) ->
        SimpleNoiseNative.noise3dFill(o[0], 5, 6, CZ, CZ + GAP, acc, dbl, p, org[0], org[1], org[2], s[0], s[1], s[2], off, amp);

    static final Fill[] KINDS = {FILL1D, GRAD1D, FILL2D, GRAD2D, FILL3D};
    static final String[] NAMES = {"1d", "1d grad", "2d", "2d grad", "3d"};
    static final int ELEMENTS = 5 * 6 * (CZ + GAP) + CX * (CY + GAP) + C1;

    /** Expected [value, d/dx, d/dy] of element e, or null for an element outside the grid. */
    static double[] expected(int kind, int e, byte[] t, double[] o, double[] s, double off, double amp) {
        switch (kind) {
            case 0: case 1: {
                if (e >= C1) return null;
                double[] n = NoiseReference.value1d(t, o[0] + e * s[0]);
                return new double[] {amp * n[0] + off, amp * s[0] * n[1], 0};
            }
            case 2: case 3: {
                int kx = e / (CY + GAP), ky = e % (CY + GAP);
                if (kx >= CX || ky >= CY) return null;
                double[] n = NoiseReference.value2d(t, o[0] + kx * s[0], o[1] + ky * s[1]);
                return new double[] {amp * n[0] + off, amp * s[0] * n[1], amp * s[1] * n[2]};
            }
            default: {
                int row = e / (CZ + GAP), kz = e % (CZ + GAP), kx = row / 6, ky = row % 6;
                if (kx >= 5 || kz >= CZ) return null;
                double n = NoiseReference.value3d(t, o[0] + kx * s[0], o[1] + ky * s[1], o[2] + kz * s[2]);
                return new double[] {amp * n + off, 0, 0};
            }
        }
    }

    /** The three outputs of a kind as its arithmetic defines them, bit for bit; the sentinel where nothing is written. */
    static float[][] exact(int kind, byte[] t, boolean dbl, double[] o, double[] s, double off, double amp) {
        float[][] r = new float[3][ELEMENTS];
        for (float[] a : r) java.util.Arrays.fill(a, SENTINEL);
        boolean single = !dbl;
        switch (kind) {
            case 0: NoiseFillArithmetic.value1d(t, C1, single, o[0], s[0], off, amp, r[0], null); break;
            case 1: NoiseFillArithmetic.value1d(t, C1, single, o[0], s[0], off, amp, r[0], r[1]); break;
            case 2: NoiseFillArithmetic.value2d(t, CX, CY, CY + GAP, single, o[0], o[1], s[0], s[1], off, amp, r[0], null, null); break;
            case 3: NoiseFillArithmetic.value2d(t, CX, CY, CY + GAP, single, o[0], o[1], s[0], s[1], off, amp, r[0], r[1], r[2]); break;
            default: NoiseFillArithmetic.value3d(t, 5, 6, CZ, CZ + GAP, single, o[0], o[1], o[2], s[0], s[1], s[2], off, amp, r[0]);
        }
        return r;
    }

    static final class Outputs implements AutoCloseable {
        final NativeMemory[] m = {floats(ELEMENTS, SENTINEL), floats(ELEMENTS, SENTINEL), floats(ELEMENTS, SENTINEL)};
        long[] addresses() { return new long[] {m[0].address(), m[1].address(), m[2].address()}; }
        @Override public void close() { for (NativeMemory x : m) x.close(); }
    }

    @Test
    void fillsMatchTheReferenceForCellsOf1To17Samples() {
        byte[] t = NoiseReference.randomTable(110);
        Random r = new Random(111);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            for (int n = 1; n <= 17; n++) {
                double step = n % 3 == 0 ? 1.0 / n : 1.0 / (n + 0.37);
                double[] o = {r.nextDouble() * 40 - 20, r.nextDouble() * 40 - 20, r.nextDouble() * 40 - 20};
                double[] s = {step, step * 1.1, step * 0.9};
                double off = r.nextDouble() - 0.5, amp = 0.5 + r.nextDouble() * 2;
                for (int kind = 0; kind < KINDS.length; kind++)
                    for (boolean dbl : new boolean[] {false, true}) {
                        String where = NAMES[kind] + (dbl ? " double" : " float") + " n " + n;
                        double tol = (dbl ? 2e-6 : 2e-5) * amp;
                        try (Outputs out = new Outputs(); Outputs acc = new Outputs()) {
                            KINDS[kind].run(out.addresses(), false, dbl, perm.address(), o, s, off, amp);
                            boolean grad = kind == 1 || kind == 3;
                            for (int e = 0; e < ELEMENTS; e++) {
                                double[] want = expected(kind, e, t, o, s, off, amp);
                                if (want == null) {  // gaps and the rest untouched
                                    for (int k = 0; k < 3; k++) assertEquals(SENTINEL, out.m[k].getFloat(4L * e), where);
                                    continue;
                                }
                                assertEquals(want[0], out.m[0].getFloat(4L * e), tol, where + " value at " + e);
                                if (grad) {
                                    assertEquals(want[1], out.m[1].getFloat(4L * e), 4 * tol, where + " d/dx at " + e);
                                    if (kind == 3) assertEquals(want[2], out.m[2].getFloat(4L * e), 4 * tol, where + " d/dy at " + e);
                                }
                            }
                            // and bit for bit what the kind's arithmetic gives, sentinels included
                            float[][] bits = exact(kind, t, dbl, o, s, off, amp);
                            for (int k = 0; k < 3; k++) assertArrayEquals(bits[k], all(out.m[k]), where + " output " + k);
                            // accumulate onto random data: exactly the assigned floats added, in every output
                            for (int k = 0; k < 3; k++) randomize(acc.m[k], 1000 * n + k);
                            float[][] before = {all(acc.m[0]), all(acc.m[1]), all(acc.m[2])};
                            KINDS[kind].run(acc.addresses(), true, dbl, perm.address(), o, s, off, amp);
                            for (int k = 0; k < 3; k++) {
                                float[] assigned = all(out.m[k]), after = all(acc.m[k]);
                                for (int e = 0; e < ELEMENTS; e++) {
                                    boolean written = assigned[e] != SENTINEL;
                                    assertEquals(written ? before[k][e] + assigned[e] : before[k][e], after[e], where);
                                }
                            }
                        }
                    }
            }
        }
    }

    @Test
    void stepOneGivesLatticeValuesAndZeroDerivatives() {
        byte[] t = NoiseReference.randomTable(112);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Outputs out = new Outputs()) {
            for (boolean dbl : new boolean[] {false, true}) {
                GRAD1D.run(out.addresses(), false, dbl, perm.address(), new double[] {0}, new double[] {1}, 0.25, 1.5);
                for (int k = 0; k < C1; k++) {
                    assertEquals(1.5 * ((t[k & 255] & 255) * (2.0 / 255) - 1) + 0.25, out.m[0].getFloat(4L * k), 1e-6);
                    assertEquals(0f, out.m[1].getFloat(4L * k), 0f);
                }
                GRAD2D.run(out.addresses(), false, dbl, perm.address(), new double[] {-3, 250}, new double[] {1, 1}, 0.25, 1.5);
                for (int kx = 0; kx < CX; kx++)
                    for (int ky = 0; ky < CY; ky++) {
                        long e = 4L * (kx * (CY + GAP) + ky);
                        assertEquals(1.5 * NoiseReference.value2d(t, -3 + kx, 250 + ky)[0] + 0.25, out.m[0].getFloat(e), 1e-6);
                        assertEquals(0f, out.m[1].getFloat(e), 0f);
                        assertEquals(0f, out.m[2].getFloat(e), 0f);
                    }
            }
        }
    }

    @Test
    void worked1dWalksAndNegativeOrigins() {
        byte[] t = NoiseReference.randomTable(113);
        try (NativeMemory perm = NoiseReference.tableMemory(t); NativeMemory out = floats(8, SENTINEL)) {
            for (boolean dbl : new boolean[] {false, true}) {
                for (int k = 0; k < 8; k++) out.putFloat(4L * k, SENTINEL);
                // 0.3 + k * 2.5: cells 0, 2, 5 at 0.3, 0.8, 0.3
                SimpleNoiseNative.noise1dFill(out.address(), 3, 0, false, dbl, perm.address(), 0.3, 2.5, 0, 1);
                int[] cells = {0, 2, 5};
                double[] local = {0.3, 0.8, 0.3};
                for (int k = 0; k < 3; k++) {
                    double a = NoiseReference.lattice(t, cells[k]), b = NoiseReference.lattice(t, cells[k] + 1);
                    assertEquals(a + NoiseReference.fade(local[k]) * (b - a), out.getFloat(4L * k), 1e-6);
                }
                assertEquals(SENTINEL, out.getFloat(12));
                // -1.5 with step 1: cell -2 at 0.5, then -1, 0, ...
                SimpleNoiseNative.noise1dFill(out.address(), 4, 0, false, dbl, perm.address(), -1.5, 1, 0, 1);
                for (int k = 0; k < 4; k++) {
                    double a = NoiseReference.lattice(t, -2 + k), b = NoiseReference.lattice(t, -1 + k);
                    assertEquals((a + b) / 2, out.getFloat(4L * k), 1e-6);
                }
            }
        }
    }

    @Test
    void farOriginsAreBitEqual() {
        byte[] t = NoiseReference.randomTable(114);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Outputs far = new Outputs(); Outputs near = new Outputs()) {
            double big = 1 << 20;  // 0 modulo 256
            for (int kind = 0; kind < KINDS.length; kind++)
                for (boolean dbl : new boolean[] {false, true}) {
                    double[] s = {0.25, 0.375, 0.125};
                    KINDS[kind].run(far.addresses(), false, dbl, perm.address(), new double[] {big + 0.25, 1_000_000.5, -big + 3.75}, s, 0.1, 1);
                    KINDS[kind].run(near.addresses(), false, dbl, perm.address(), new double[] {0.25, 64.5, 3.75}, s, 0.1, 1);
                    for (int k = 0; k < 3; k++) assertArrayEquals(all(near.m[k]), all(far.m[k]), NAMES[kind]);
                }
        }
    }

    @Test
    void derivativeMapsFollowCentralDifferences() {
        byte[] t = NoiseReference.randomTable(115);
        double h = 1.0 / 256;
        try (NativeMemory perm = NoiseReference.tableMemory(t); Outputs out = new Outputs()) {
            for (boolean dbl : new boolean[] {true, false}) {
                double tol = dbl ? 2e-6 : 3e-5;
                GRAD1D.run(out.addresses(), false, dbl, perm.address(), new double[] {17.9}, new double[] {h}, 0.3, 2);
                for (int k = 1; k < C1 - 1; k++)
                    assertEquals((out.m[0].getFloat(4L * (k + 1)) - out.m[0].getFloat(4L * (k - 1))) / 2, out.m[1].getFloat(4L * k), tol);
                GRAD2D.run(out.addresses(), false, dbl, perm.address(), new double[] {-4.95, 8.97}, new double[] {h, h}, 0.3, 2);
                int st = CY + GAP;
                for (int kx = 1; kx < CX - 1; kx++)
                    for (int ky = 1; ky < CY - 1; ky++) {
                        float cx = (out.m[0].getFloat(4L * ((kx + 1) * st + ky)) - out.m[0].getFloat(4L * ((kx - 1) * st + ky))) / 2;
                        float cy = (out.m[0].getFloat(4L * (kx * st + ky + 1)) - out.m[0].getFloat(4L * (kx * st + ky - 1))) / 2;
                        assertEquals(cx, out.m[1].getFloat(4L * (kx * st + ky)), tol);
                        assertEquals(cy, out.m[2].getFloat(4L * (kx * st + ky)), tol);
                    }
            }
        }
    }

    @Test
    void accumulateTwiceEqualsDoubleAmplitudeAndTheUnreadArgumentIsIgnored() {
        byte[] t = NoiseReference.randomTable(116);
        Random r = new Random(117);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Outputs twice = new Outputs(); Outputs once = new Outputs()) {
            for (int kind = 0; kind < KINDS.length; kind++)
                for (boolean dbl : new boolean[] {false, true}) {
                    double[] o = {1.3, -2.7, 0.4}, s = {0.31, 0.17, 0.23};
                    for (NativeMemory m : twice.m) for (long i = 0; i < m.size() / 4; i++) m.putFloat(4 * i, 0);
                    for (NativeMemory m : once.m) for (long i = 0; i < m.size() / 4; i++) m.putFloat(4 * i, SENTINEL);
                    KINDS[kind].run(twice.addresses(), true, dbl, perm.address(), o, s, 0.2, 1.5);
                    KINDS[kind].run(twice.addresses(), true, dbl, perm.address(), o, s, 0.2, 1.5);
                    KINDS[kind].run(once.addresses(), false, dbl, perm.address(), o, s, 0.4, 3.0);
                    for (int k = 0; k < 3; k++) {
                        float[] a = all(twice.m[k]), b = all(once.m[k]);
                        for (int e = 0; e < a.length; e++) if (b[e] != SENTINEL) assertEquals(b[e], a[e], 1e-5, NAMES[kind]);
                    }
                }
            try (NativeMemory a = floats(C1, 0); NativeMemory b = floats(C1, 0); NativeMemory da = floats(C1, 0);
                 NativeMemory db = floats(C1, 0)) {
                for (boolean dbl : new boolean[] {false, true}) {
                    SimpleNoiseNative.noise1dFill(a.address(), C1, 0, false, dbl, perm.address(), 3.3, 0.21, 0.1, 1);
                    SimpleNoiseNative.noise1dGradFill(da.address(), db.address(), C1, 0, false, dbl, perm.address(), 3.3, 0.21, 0.1, 1);
                    float[] va = all(a), vda = all(da), vdb = all(db);
                    for (int i = 0; i < 5; i++) {
                        int junk = r.nextInt();
                        SimpleNoiseNative.noise1dFill(b.address(), C1, junk, false, dbl, perm.address(), 3.3, 0.21, 0.1, 1);
                        assertArrayEquals(va, all(b));
                        SimpleNoiseNative.noise1dGradFill(da.address(), db.address(), C1, junk, false, dbl, perm.address(), 3.3, 0.21, 0.1, 1);
                        assertArrayEquals(vda, all(da));
                        assertArrayEquals(vdb, all(db));
                    }
                }
            }
        }
    }

    @Test
    void largeStepsGiveTheSingleSampleValues() {
        // Origins 0.5 and integer steps put every sample at the middle of its
        // cell, exactly in float and double: each equals a fill of that one
        // sample. The carried remainder once drifted whole cells off here.
        byte[] t = NoiseReference.randomTable(120);
        try (NativeMemory perm = NoiseReference.tableMemory(t); NativeMemory all = floats(64, SENTINEL);
             NativeMemory one = floats(1, SENTINEL)) {
            for (boolean dbl : new boolean[] {false, true})
                for (double step : new double[] {1000, 3e4, 3e7}) {
                    if (!dbl && step > 1e5) continue;  // float coordinates are not exact that far out
                    long start = System.nanoTime();
                    SimpleNoiseNative.noise1dFill(all.address(), 64, 0, false, dbl, perm.address(), 0.5, step, 0, 1);
                    long millis = (System.nanoTime() - start) / 1_000_000;
                    assertTrue(millis < 500, "step " + step + " took " + millis + " ms");
                    for (int k = 0; k < 64; k++) {
                        SimpleNoiseNative.noise1dFill(one.address(), 1, 0, false, dbl, perm.address(), 0.5 + k * step, 1, 0, 1);
                        assertEquals(one.getFloat(0), all.getFloat(4L * k), (dbl ? "double" : "float") + " step " + step + " sample " + k);
                    }
                }
            // Where float coordinates are coarse they still stay in their cells.
            try (NativeMemory m = floats(64 * 64, SENTINEL)) {
                for (double step : new double[] {1e6, 3e7}) {
                    SimpleNoiseNative.noise1dFill(m.address(), 64, 0, false, false, perm.address(), 0.5, step, 0, 1);
                    for (int k = 0; k < 64; k++) assertTrue(Math.abs(m.getFloat(4L * k)) <= 1f, "step " + step + ": " + m.getFloat(4L * k));
                    SimpleNoiseNative.noise2dFill(m.address(), 64, 64, 64, false, false, perm.address(), 0.5, -3.25, step, 1e4, 0, 1);
                    SimpleNoiseNative.noise3dFill(m.address(), 16, 16, 16, 16, true, false, perm.address(), 0.5, 7.5, -1e3, 1e4, step, 3e3, 0, 1);
                    for (float v : all(m)) assertTrue(Math.abs(v) <= 2f, "step " + step + ": " + v);
                }
            }
        }
    }

    @Test
    void emptyFillsWriteNothingAndFaultInputsWriteEverything() {
        byte[] t = NoiseReference.randomTable(118);
        try (NativeMemory perm = NoiseReference.tableMemory(t); Outputs out = new Outputs()) {
            float[] before = all(out.m[0]);
            for (int kind = 0; kind < KINDS.length; kind++)
                for (boolean dbl : new boolean[] {false, true})
                    // Also a negative step whose last sample lies past -2^31,
                    // a positive one past 2^31, and infinities.
                    for (double bad : new double[] {0, -0.5, Double.NaN, 1e-12, -3e9, 3e9, Double.NEGATIVE_INFINITY,
                                                    Double.POSITIVE_INFINITY})
                        for (int axis = 0; axis < 3; axis++) {
                            double[] s = {0.3, 0.3, 0.3};
                            s[axis] = bad;
                            if ((kind < 2 && axis > 0) || (kind < 4 && axis > 1)) continue;  // axes the kind has
                            KINDS[kind].run(out.addresses(), false, dbl, perm.address(), new double[] {0.25, 0.5, 0.75}, s, 1, 1);
                            for (int k = 0; k < 3; k++) assertArrayEquals(before, all(out.m[k]), NAMES[kind] + " step " + bad);
                        }
            SimpleNoiseNative.noise1dFill(out.m[0].address(), 0, 0, false, false, perm.address(), 0.5, 0.1, 1, 1);
            SimpleNoiseNative.noise1dFill(out.m[0].address(), 1, 0, false, true, perm.address(), 0.5, -1, 1, 1);
            SimpleNoiseNative.noise2dFill(out.m[0].address(), 3, -1, 4, false, false, perm.address(), 0.5, 0.5, 0.1, 0.1, 1, 1);
            assertArrayEquals(before, all(out.m[0]));
        }
        // the rounding faults of the walk: every sample exactly once
        try (NativeMemory perm = NoiseReference.tableMemory(t); NativeMemory f = floats(2234, 0); NativeMemory d = floats(2023, 0)) {
            SimpleNoiseNative.noise1dFill(f.address(), 2234, 0, true, false, perm.address(), -607.19446295603393, 0.71571628, 1, 0);
            for (float v : all(f)) assertEquals(1f, v);
            SimpleNoiseNative.noise1dFill(d.address(), 2023, 0, true, true, perm.address(), -53386.000000000015, 26, 1, 0);
            for (float v : all(d)) assertEquals(1f, v);
            // and with the values the arithmetic gives, the cell past the walk's bounds included
            float[] want = new float[2234];
            NoiseFillArithmetic.value1d(t, 2234, true, -607.19446295603393, 0.71571628, 0.1, 1.3, want, null);
            SimpleNoiseNative.noise1dFill(f.address(), 2234, 0, false, false, perm.address(), -607.19446295603393, 0.71571628, 0.1, 1.3);
            assertArrayEquals(want, all(f));
            want = new float[2023];
            NoiseFillArithmetic.value1d(t, 2023, false, -53386.000000000015, 26, 0.1, 1.3, want, null);
            SimpleNoiseNative.noise1dFill(d.address(), 2023, 0, false, true, perm.address(), -53386.000000000015, 26, 0.1, 1.3);
            assertArrayEquals(want, all(d));
        }
    }
}
