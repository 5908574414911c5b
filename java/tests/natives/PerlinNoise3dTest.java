package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PerlinNoise3dTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float SENTINEL = -12345.5f;

    /** Four volumes of one layout with `gap` untouched floats after each z row, holding the sentinel. */
    static final class Volumes implements AutoCloseable {
        final int cx, cy, cz, stride;
        final NativeMemory v, dx, dy, dz;

        Volumes(int cx, int cy, int cz, int gap) {
            this.cx = cx; this.cy = cy; this.cz = cz; this.stride = cz + gap;
            long n = Math.max(1, (long) cx * cy * stride);
            v = block(n); dx = block(n); dy = block(n); dz = block(n);
        }

        static NativeMemory block(long n) {
            NativeMemory m = NativeMemory.allocate(4 * n);
            for (long i = 0; i < n; i++) m.putFloat(4 * i, SENTINEL);
            return m;
        }

        long index(int kx, int ky, int kz) { return ((long) kx * cy + ky) * stride + kz; }
        float get(NativeMemory m, int kx, int ky, int kz) { return m.getFloat(4 * index(kx, ky, kz)); }
        float[] all(NativeMemory m) { return m.getFloats(0, (int) (m.size() / 4)); }

        void set(float value) {
            for (NativeMemory m : new NativeMemory[] {v, dx, dy, dz})
                for (long i = 0; i < m.size() / 4; i++) m.putFloat(4 * i, value);
        }

        void randomize(long seed) {
            Random r = new Random(seed);
            for (NativeMemory m : new NativeMemory[] {v, dx, dy, dz})
                for (long i = 0; i < m.size() / 4; i++) m.putFloat(4 * i, (float) r.nextGaussian());
        }

        void fill(boolean acc, boolean dbl, int mode, double modeA, double modeB, long perm, double[] o, double[] s,
                  double offset, double amp) {
            PerlinNoiseNative.noise3dFill(v.address(), cx, cy, cz, stride, acc, dbl, mode, modeA, modeB, perm, o[0], o[1],
                                          o[2], s[0], s[1], s[2], offset, amp);
        }

        void gradFill(boolean acc, boolean dbl, int mode, long perm, double[] o, double[] s, double offset, double amp) {
            PerlinNoiseNative.noise3dGradFill(v.address(), dx.address(), dy.address(), dz.address(), cx, cy, cz, stride, acc,
                                              dbl, mode, 2.5, 0.5, perm, o[0], o[1], o[2], s[0], s[1], s[2], offset, amp);
        }

        void assertGapsUntouched() {
            for (int kx = 0; kx < cx; kx++)
                for (int ky = 0; ky < cy; ky++)
                    for (int g = cz; g < stride; g++)
                        for (NativeMemory m : new NativeMemory[] {v, dx, dy, dz}) assertEquals(SENTINEL, get(m, kx, ky, g));
        }

        @Override public void close() { v.close(); dx.close(); dy.close(); dz.close(); }
    }

    record Case(int mode, double modeA, double modeB, double[] origin, double[] step, double offset, double amp) {}

    static final Case[] CASES = {
        new Case(0, 0, 0, new double[] {0.5, -3.25, 7.125}, new double[] {0.125, 0.0625, 0.09375}, 0.25, 1.5),
        new Case(1, 0, 0, new double[] {-17.75, 40.5, -0.0}, new double[] {0.25, 0.375, 0.125}, -0.3, 2.0),
        new Case(2, 0, 0, new double[] {300.125, -1.5, 2.25}, new double[] {0.5, 0.1875, 0.0625}, 0.4, 0.75),
        new Case(3, 2.0, 0.25, new double[] {5.5, 5.5, -5.5}, new double[] {0.1875, 0.125, 0.25}, 0.5, 1.25),
        new Case(3, 3.0, 0.0, new double[] {-9.0, 2.0, 1.0}, new double[] {0.0625, 0.25, 0.125}, -0.2, 1.0),
        new Case(7, 0, 0, new double[] {1.0, -2.0, 3.0}, new double[] {1.5, 2.25, 0.75}, 0.125, -1.0),
        new Case(1, 0, 0, new double[] {123.0, 7.0, -3.0}, new double[] {3.0, 5.0, 1.0}, 0.6, 0.5),
    };

    static double[] point(Case c, int kx, int ky, int kz) {
        return new double[] {c.origin[0] + kx * c.step[0], c.origin[1] + ky * c.step[1], c.origin[2] + kz * c.step[2]};
    }

    @Test
    void fillsMatchTheReferenceForEveryKernel() {
        byte[] t = NoiseReference.randomTable(71);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            for (Case c : CASES)
                for (boolean dbl : new boolean[] {false, true}) {
                    double tol = (dbl ? 2e-6 : 2e-5) * Math.abs(c.amp) + 1e-6 * Math.abs(c.offset);
                    try (Volumes m = new Volumes(7, 9, 13, 3); Volumes acc = new Volumes(7, 9, 13, 3)) {
                        m.fill(false, dbl, c.mode, c.modeA, c.modeB, perm.address(), c.origin, c.step, c.offset, c.amp);
                        m.assertGapsUntouched();
                        for (int kx = 0; kx < 7; kx++)
                            for (int ky = 0; ky < 9; ky++)
                                for (int kz = 0; kz < 13; kz++) {
                                    double[] p = point(c, kx, ky, kz);
                                    double n = NoiseReference.perlin3d(t, p[0], p[1], p[2])[0];
                                    double want = NoiseReference.shape3d(c.mode, c.amp * n + c.offset, c.amp, c.modeA, c.modeB);
                                    assertEquals(want, m.get(m.v, kx, ky, kz), tol,
                                                 "mode " + c.mode + (dbl ? " double " : " float ") + kx + "," + ky + "," + kz);
                                }
                        // Accumulating onto random data adds exactly the assigned floats; gaps keep theirs.
                        acc.randomize(c.mode * 31 + (dbl ? 1 : 0));
                        float[] before = acc.all(acc.v), assigned = m.all(m.v);
                        acc.fill(true, dbl, c.mode, c.modeA, c.modeB, perm.address(), c.origin, c.step, c.offset, c.amp);
                        float[] after = acc.all(acc.v);
                        for (int i = 0; i < after.length; i++) {
                            boolean inGrid = i % m.stride < m.cz;
                            assertEquals(inGrid ? before[i] + assigned[i] : before[i], after[i]);
                        }
                    }
                }
        }
    }

    @Test
    void gradientFillsMatchTheReference() {
        byte[] t = NoiseReference.randomTable(72);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            for (Case c : CASES)
                for (boolean dbl : new boolean[] {false, true}) {
                    double tol = (dbl ? 2e-6 : 2e-5) * Math.abs(c.amp) + 1e-6 * Math.abs(c.offset);
                    try (Volumes m = new Volumes(6, 7, 11, 2); Volumes plain = new Volumes(6, 7, 11, 2);
                         Volumes acc = new Volumes(6, 7, 11, 2)) {
                        m.gradFill(false, dbl, c.mode, perm.address(), c.origin, c.step, c.offset, c.amp);
                        m.assertGapsUntouched();
                        plain.fill(false, dbl, 0, 0, 0, perm.address(), c.origin, c.step, c.offset, c.amp);
                        for (int kx = 0; kx < 6; kx++)
                            for (int ky = 0; ky < 7; ky++)
                                for (int kz = 0; kz < 11; kz++) {
                                    double[] p = point(c, kx, ky, kz);
                                    double[] n = NoiseReference.perlin3d(t, p[0], p[1], p[2]);
                                    String where = (dbl ? "double " : "float ") + kx + "," + ky + "," + kz;
                                    assertEquals(c.amp * n[0] + c.offset, m.get(m.v, kx, ky, kz), tol, where);
                                    assertEquals(plain.get(plain.v, kx, ky, kz), m.get(m.v, kx, ky, kz), tol, where);
                                    NativeMemory[] d = {m.dx, m.dy, m.dz};
                                    for (int axis = 0; axis < 3; axis++)
                                        assertEquals(c.amp * c.step[axis] * n[1 + axis], m.get(d[axis], kx, ky, kz),
                                                     4 * tol * Math.max(1, c.step[axis]), "axis " + axis + " " + where);
                                }
                        // The mode arguments are not read: billow gives the same four volumes.
                        try (Volumes b = new Volumes(6, 7, 11, 2)) {
                            b.gradFill(false, dbl, 1, perm.address(), c.origin, c.step, c.offset, c.amp);
                            assertArrayEquals(m.all(m.v), b.all(b.v));
                            assertArrayEquals(m.all(m.dz), b.all(b.dz));
                        }
                        // Accumulate adds to all four volumes.
                        acc.randomize(77);
                        float[][] before = {acc.all(acc.v), acc.all(acc.dx), acc.all(acc.dy), acc.all(acc.dz)};
                        float[][] assigned = {m.all(m.v), m.all(m.dx), m.all(m.dy), m.all(m.dz)};
                        acc.gradFill(true, dbl, 0, perm.address(), c.origin, c.step, c.offset, c.amp);
                        float[][] after = {acc.all(acc.v), acc.all(acc.dx), acc.all(acc.dy), acc.all(acc.dz)};
                        for (int k = 0; k < 4; k++)
                            for (int i = 0; i < after[k].length; i++) {
                                boolean inGrid = i % m.stride < m.cz;
                                assertEquals(inGrid ? before[k][i] + assigned[k][i] : before[k][i], after[k][i]);
                            }
                    }
                }
        }
    }

    @Test
    void derivativesFollowCentralDifferencesOnAllAxes() {
        byte[] t = NoiseReference.randomTable(73);
        double h = 1.0 / 256;
        try (NativeMemory perm = NoiseReference.tableMemory(t); Volumes m = new Volumes(24, 24, 24, 0)) {
            for (boolean dbl : new boolean[] {true, false}) {
                m.gradFill(false, dbl, 0, perm.address(), new double[] {3.9, -12.1, 40.6}, new double[] {h, h, h}, 0.3, 2);
                for (int kx = 1; kx < 23; kx++)
                    for (int ky = 1; ky < 23; ky++)
                        for (int kz = 1; kz < 23; kz++) {
                            double cx = (m.get(m.v, kx + 1, ky, kz) - m.get(m.v, kx - 1, ky, kz)) / 2;
                            double cy = (m.get(m.v, kx, ky + 1, kz) - m.get(m.v, kx, ky - 1, kz)) / 2;
                            double cz = (m.get(m.v, kx, ky, kz + 1) - m.get(m.v, kx, ky, kz - 1)) / 2;
                            double tol = dbl ? 2e-6 : 3e-5;
                            assertEquals(cx, m.get(m.dx, kx, ky, kz), tol);
                            assertEquals(cy, m.get(m.dy, kx, ky, kz), tol);
                            assertEquals(cz, m.get(m.dz, kx, ky, kz), tol);
                        }
            }
        }
        // Twice the x step over half the samples: twice dx, the rest unchanged.
        try (NativeMemory perm = NoiseReference.tableMemory(t); Volumes fine = new Volumes(17, 5, 9, 0);
             Volumes coarse = new Volumes(9, 5, 9, 0)) {
            for (boolean dbl : new boolean[] {true, false}) {
                double[] o = {1.3, 2.2, -3.1};
                fine.gradFill(false, dbl, 0, perm.address(), o, new double[] {0.125, 0.25, 0.2}, 0.1, 1.5);
                coarse.gradFill(false, dbl, 0, perm.address(), o, new double[] {0.25, 0.25, 0.2}, 0.1, 1.5);
                for (int kx = 0; kx < 9; kx++)
                    for (int ky = 0; ky < 5; ky++)
                        for (int kz = 0; kz < 9; kz++) {
                            assertEquals(2 * fine.get(fine.dx, 2 * kx, ky, kz), coarse.get(coarse.dx, kx, ky, kz), 1e-5);
                            assertEquals(fine.get(fine.v, 2 * kx, ky, kz), coarse.get(coarse.v, kx, ky, kz), 1e-5);
                            assertEquals(fine.get(fine.dy, 2 * kx, ky, kz), coarse.get(coarse.dy, kx, ky, kz), 1e-5);
                            assertEquals(fine.get(fine.dz, 2 * kx, ky, kz), coarse.get(coarse.dz, kx, ky, kz), 1e-5);
                        }
            }
        }
    }

    @Test
    void farOriginIsBitEqualToTheNearOne() {
        byte[] t = NoiseReference.randomTable(74);
        double[] s = {0.5, 0.25, 0.375};
        try (NativeMemory perm = NoiseReference.tableMemory(t); Volumes far = new Volumes(8, 8, 16, 1);
             Volumes near = new Volumes(8, 8, 16, 1)) {
            for (boolean dbl : new boolean[] {false, true}) {
                for (int mode : new int[] {0, 2, 3}) {
                    far.fill(false, dbl, mode, 2, 0.3, perm.address(), new double[] {1_000_000.25, -1_000_000.75, 2_000_000.5}, s, 0.1, 1);
                    near.fill(false, dbl, mode, 2, 0.3, perm.address(), new double[] {64.25, 191.25, 128.5}, s, 0.1, 1);
                    assertArrayEquals(near.all(near.v), far.all(far.v));
                }
                far.gradFill(false, dbl, 0, perm.address(), new double[] {1_000_000.25, -1_000_000.75, 2_000_000.5}, s, 0.1, 1);
                near.gradFill(false, dbl, 0, perm.address(), new double[] {64.25, 191.25, 128.5}, s, 0.1, 1);
                assertArrayEquals(near.all(near.v), far.all(far.v));
                assertArrayEquals(near.all(near.dx), far.all(far.dx));
                assertArrayEquals(near.all(near.dy), far.all(far.dy));
                assertArrayEquals(near.all(near.dz), far.all(far.dz));
            }
        }
    }

    @Test
    void offsetInsideTheShapingAtLatticePoints() {
        byte[] t = NoiseReference.randomTable(75);
        double[] zero = {0, 0, 0}, one = {1, 1, 1};
        try (NativeMemory perm = NoiseReference.tableMemory(t); Volumes m = new Volumes(4, 5, 6, 0)) {
            for (boolean dbl : new boolean[] {false, true}) {
                double offset = -0.3, amp = 2;
                float[] want = {(float) offset, (float) (2 * Math.abs(offset) - amp), (float) (amp - 2 * Math.abs(offset))};
                for (int mode = 0; mode < 3; mode++) {
                    m.fill(false, dbl, mode, 0, 0, perm.address(), zero, one, offset, amp);
                    for (float f : m.all(m.v)) assertEquals(want[mode], f, 1e-6f, "mode " + mode);
                }
                // terrace: q = (v + amp) * modeA / amp; offset -1.75, amp 1, modeA 2: q = -1.5 -> level -1 (toward zero)
                m.fill(false, dbl, 3, 2, 0.25, perm.address(), zero, one, -1.75, 1);
                for (float f : m.all(m.v)) assertEquals(-1 * 0.5 - 1, f, 1e-6f);
                // modeB >= 1: all flat at level i
                m.fill(false, dbl, 3, 2, 1.0, perm.address(), zero, one, 0.3, 1);
                for (float f : m.all(m.v)) assertEquals(2 * 0.5 - 1, f, 1e-6f);  // q = 2.6 -> 2
                // modeB = 0 gives back v
                try (Volumes p = new Volumes(4, 5, 6, 0)) {
                    double[] o = {0.3, 0.6, 0.9}, s = {0.21, 0.17, 0.13};
                    m.fill(false, dbl, 3, 3, 0, perm.address(), o, s, 0.2, 1.5);
                    p.fill(false, dbl, 0, 0, 0, perm.address(), o, s, 0.2, 1.5);
                    float[] a = m.all(m.v), b = p.all(p.v);
                    for (int i = 0; i < a.length; i++) assertEquals(b[i], a[i], 1e-5f);
                    // billow and ridged keep the offset inside the absolute value
                    m.fill(false, dbl, 1, 0, 0, perm.address(), o, s, 0.2, 1.5);
                    float[] bl = m.all(m.v);
                    m.fill(false, dbl, 2, 0, 0, perm.address(), o, s, 0.2, 1.5);
                    float[] rg = m.all(m.v);
                    m.fill(false, dbl, 3, 2.5, 0.3, perm.address(), o, s, 0.2, 1.5);
                    float[] tr = m.all(m.v);
                    for (int i = 0; i < a.length; i++) {
                        assertEquals(2 * Math.abs(b[i]) - 1.5, bl[i], 1e-5);
                        assertEquals(1.5 - 2 * Math.abs(b[i]), rg[i], 1e-5);
                        if (dbl) continue;
                        // the float kernel's plain value is v itself: its shapings follow bit for bit
                        assertEquals(NoiseFillArithmetic.shape3dFloat(1, b[i], 1.5f, 0, 0), bl[i]);
                        assertEquals(NoiseFillArithmetic.shape3dFloat(2, b[i], 1.5f, 0, 0), rg[i]);
                        assertEquals(NoiseFillArithmetic.shape3dFloat(3, b[i], 1.5f, 2.5f, 0.3f), tr[i]);
                    }
                }
            }
        }
    }

    @Test
    void gradientFillAtLatticePointsAndSharedAddresses() {
        byte[] t = NoiseReference.randomTable(76);
        for (int i = 256; i < 512; i++) t[i] = 0;  // gradient (1, 1, 0) everywhere
        double[] zero = {0, 0, 0}, one = {1, 1, 1};
        try (NativeMemory perm = NoiseReference.tableMemory(t); Volumes m = new Volumes(3, 4, 5, 1)) {
            for (boolean dbl : new boolean[] {false, true}) {
                m.gradFill(false, dbl, 0, perm.address(), zero, one, 0.5, 3);
                for (int kx = 0; kx < 3; kx++)
                    for (int ky = 0; ky < 4; ky++)
                        for (int kz = 0; kz < 5; kz++) {
                            assertEquals(0.5f, m.get(m.v, kx, ky, kz));
                            assertEquals(3f, m.get(m.dx, kx, ky, kz));
                            assertEquals(3f, m.get(m.dy, kx, ky, kz));
                            assertEquals(0f, m.get(m.dz, kx, ky, kz), 0f);
                        }
                // outDy and outDz at one address: the later (d/dz) stays.
                byte[] r = NoiseReference.randomTable(77);
                try (NativeMemory p2 = NoiseReference.tableMemory(r); Volumes sep = new Volumes(3, 4, 5, 1)) {
                    double[] o = {0.3, 0.6, 0.9}, s = {0.21, 0.17, 0.13};
                    sep.gradFill(false, dbl, 0, p2.address(), o, s, 0.5, 3);
                    PerlinNoiseNative.noise3dGradFill(m.v.address(), m.dx.address(), m.dy.address(), m.dy.address(), 3, 4, 5,
                                                      6, false, dbl, 0, 0, 0, p2.address(), o[0], o[1], o[2], s[0], s[1], s[2],
                                                      0.5, 3);
                    assertArrayEquals(sep.all(sep.dz), m.all(m.dy));
                    assertArrayEquals(sep.all(sep.dx), m.all(m.dx));
                }
            }
        }
    }

    /** amplitude 0, offset 1, accumulating onto zeros: every element counts its writes. */
    static void assertEveryElementOnce(long perm, int cx, int cy, int cz, boolean dbl, double[] o, double[] s) {
        try (Volumes m = new Volumes(cx, cy, cz, 1)) {
            m.set(0);
            m.fill(true, dbl, 0, 0, 0, perm, o, s, 1, 0);
            m.gradFill(true, dbl, 0, perm, o, s, 1, 0);
            for (int kx = 0; kx < cx; kx++)
                for (int ky = 0; ky < cy; ky++) {
                    for (int kz = 0; kz < cz; kz++) {
                        assertEquals(2f, m.get(m.v, kx, ky, kz), "element " + kx + "," + ky + "," + kz);
                        assertEquals(0f, m.get(m.dx, kx, ky, kz));
                    }
                    assertEquals(0f, m.get(m.v, kx, ky, cz));
                }
        }
    }

    @Test
    void walkFaultInputsWriteEveryElement() {
        byte[] t = NoiseReference.randomTable(78);
        double fo = -607.19446295603393, fs = 0.71571628, dox = -53386.000000000015, ds = 26;
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            // contiguous axis
            assertEveryElementOnce(perm.address(), 1, 2, 2234, false, new double[] {0.5, 0.5, fo}, new double[] {1, 1, fs});
            assertEveryElementOnce(perm.address(), 2, 1, 2023, true, new double[] {0.5, 0.5, dox}, new double[] {1, 1, ds});
            // outer axes
            assertEveryElementOnce(perm.address(), 2234, 1, 2, false, new double[] {fo, 0.5, 0.5}, new double[] {fs, 1, 1});
            assertEveryElementOnce(perm.address(), 1, 2023, 2, true, new double[] {0.5, dox, 0.5}, new double[] {1, ds, 1});
            Random r = new Random(79);
            for (int i = 0; i < 30; i++) {
                double[] o = new double[3], s = new double[3];
                for (int a = 0; a < 3; a++) {
                    o[a] = (r.nextDouble() - 0.5) * 1e5;
                    s[a] = Math.pow(2, r.nextDouble() * 8 - 5);
                }
                assertEveryElementOnce(perm.address(), 1 + r.nextInt(20), 1 + r.nextInt(20), 1 + r.nextInt(40),
                                       r.nextBoolean(), o, s);
            }
        }
    }

    @Test
    void emptyFillsWriteNothing() {
        byte[] t = NoiseReference.randomTable(80);
        double[] o = {0.25, 0.5, 0.75};
        double[][] steps = {{0, 1, 1}, {1, -1, 1}, {1, 1, Double.NaN}, {1e-12, 1, 1}, {1, 1, -0.5}};
        try (NativeMemory perm = NoiseReference.tableMemory(t); Volumes m = new Volumes(3, 3, 3, 1)) {
            float[] before = m.all(m.v);
            for (boolean dbl : new boolean[] {false, true}) {
                for (double[] s : steps) {
                    m.fill(false, dbl, 0, 0, 0, perm.address(), o, s, 1, 1);
                    m.gradFill(false, dbl, 0, perm.address(), o, s, 1, 1);
                }
                for (int[] c : new int[][] {{0, 3, 3}, {3, -1, 3}, {3, 3, 0}}) {
                    PerlinNoiseNative.noise3dFill(m.v.address(), c[0], c[1], c[2], 4, false, dbl, 0, 0, 0, perm.address(),
                                                  0.1, 0.2, 0.3, 0.5, 0.5, 0.5, 1, 1);
                    PerlinNoiseNative.noise3dGradFill(m.v.address(), m.dx.address(), m.dy.address(), m.dz.address(), c[0],
                                                      c[1], c[2], 4, false, dbl, 0, 0, 0, perm.address(), 0.1, 0.2, 0.3,
                                                      0.5, 0.5, 0.5, 1, 1);
                }
                assertArrayEquals(before, m.all(m.v));
                assertArrayEquals(before, m.all(m.dx));
                assertArrayEquals(before, m.all(m.dz));
            }
        }
    }

    @Test
    void largeStepsWalkEachAxisOnce() {
        byte[] t = NoiseReference.randomTable(81);
        try (NativeMemory perm = NoiseReference.tableMemory(t)) {
            long start = System.nanoTime();
            assertEveryElementOnce(perm.address(), 32, 32, 32, false, new double[] {0.5, 0.25, 0.75}, new double[] {16, 16, 16});
            assertEveryElementOnce(perm.address(), 64, 64, 64, true, new double[] {0.5, 0.25, 0.75}, new double[] {64, 64, 64});
            double seconds = (System.nanoTime() - start) * 1e-9;
            assertTrue(seconds < 1.0, "took " + seconds + " s");
        }
    }

    @Test
    void gradientIndicesOf12OrMoreAreReducedModulo12() {
        byte[] t = NoiseReference.randomTable(82);
        byte[] wide = t.clone();
        for (int i = 256; i < 512; i++) wide[i] = (byte) ((t[i] & 255) + 12 * (1 + (i % 20)));
        double[] o = {3.3, -2.1, 9.4}, s = {0.3, 0.2, 0.1};
        try (NativeMemory a = NoiseReference.tableMemory(t); NativeMemory b = NoiseReference.tableMemory(wide);
             Volumes m = new Volumes(8, 8, 8, 0); Volumes w = new Volumes(8, 8, 8, 0)) {
            for (boolean dbl : new boolean[] {false, true}) {
                m.gradFill(false, dbl, 0, a.address(), o, s, 0, 1);
                w.gradFill(false, dbl, 0, b.address(), o, s, 0, 1);
                assertArrayEquals(m.all(m.v), w.all(w.v));
                assertArrayEquals(m.all(m.dz), w.all(w.dz));
                m.fill(false, dbl, 1, 0, 0, a.address(), o, s, 0, 1);
                w.fill(false, dbl, 1, 0, 0, b.address(), o, s, 0, 1);
                assertArrayEquals(m.all(m.v), w.all(w.v));
            }
        }
    }
}
