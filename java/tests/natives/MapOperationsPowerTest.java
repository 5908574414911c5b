package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** powFloats: exponent dispatch, the fixed-exponent kernels, the general path and assignType. */
class MapOperationsPowerTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float[] IDENTITY = {1, 0, 1, 0};
    static final float[] FIXED = {0.25f, 0.5f, 0.75f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 32, 64, 128, 256};

    static Op pow(float power, int assignType, float[] affine) {
        Op op = new Op("powFloats " + power + " assign " + assignType + " " + java.util.Arrays.toString(affine), 2, 1,
                       (r, w, a, rs, es) -> MapOperations.powFloats(r, w, a[0], rs[0], a[1], rs[1], (byte) assignType, power,
                                                                    affine[0], affine[1], affine[2], affine[3]));
        if (isFixed(power)) op.model(v -> assign(assignType, v[0], affineChain(power, v[0], affine)));
        else op.blocks(Tolerance.ulps(3));
        return op;
    }

    static boolean isFixed(float p) {
        for (float f : FIXED) if (f == p) return true;
        return false;
    }

    static float sq(float u, int times) {
        for (int k = 0; k < times; k++) u = u * u;
        return u;
    }

    /** The product chains of the kernels, in Java float arithmetic (IEEE single, one rounding per operation). */
    static float chain(float p, float u) {
        float q = u * u, c = q * u, s = (float) Math.sqrt(u);
        switch ((int) (p * 4)) {
            case 1: return (float) Math.sqrt(s);
            case 2: return s;
            case 3: return (float) Math.sqrt(s) * s;
            case 4: return u;
            case 8: return q;
            case 12: return c;
            case 16: return q * q;
            case 20: return (q * q) * u;
            case 24: return c * c;
            case 28: return (c * c) * u;
            case 32: return sq(q * q, 1);
            case 36: return (c * c) * c;
            case 40: return (sq(q, 2)) * q;
            case 64: return sq(u, 4);
            case 128: return sq(u, 5);
            case 256: return sq(u, 6);
            case 512: return sq(u, 7);
            case 1024: return sq(u, 8);
            default: throw new IllegalArgumentException("no chain for " + p);
        }
    }

    static boolean isIdentity(float[] a) {
        return (a[0] == 1 || Float.isNaN(a[0])) && (a[1] == 0 || Float.isNaN(a[1])) && (a[2] == 1 || Float.isNaN(a[2]))
            && (a[3] == 0 || Float.isNaN(a[3]));
    }

    static float affineChain(float p, float x, float[] a) {
        if (isIdentity(a)) return chain(p, x);
        return chain(p, a[0] * x + a[1]) * a[2] + a[3];
    }

    static float assign(int type, float x, float y) {
        return type == 0 ? y : type == 1 ? x + y : x * y;
    }

    @Test
    void traversalOfEveryKernelBranchAndAssignType() {
        Data data = Data.uniform(41, 0.5f, 1.25f);
        float[] affine = {1.25f, -0.125f, 0.5f, 0.25f};
        for (float p : FIXED) {
            checkAll(pow(p, 0, IDENTITY), data);
            checkAll(pow(p, 2, affine), data);
        }
        for (float p : new float[] {1, 2, 3, 10, 16, 32, 0.5f, 2.5f})
            for (int type = 0; type < 3; type++)
                for (float[] a : new float[][] {IDENTITY, affine}) checkAll(pow(p, type, a), data);
        for (float p : new float[] {0, -1, 11, 512, 0.50000006f}) checkAll(pow(p, 1, IDENTITY), data);
    }

    /**
     * On the element path (strided rows) each fixed kernel is its product
     * chain bit for bit, on inputs chosen where the correctly rounded power
     * differs from the chain (so a call to a power function would show).
     */
    @Test
    void fixedKernelsAreTheirProductChains() {
        for (float p : FIXED) {
            if (p == 1 || p == 0.5f || p == 2) continue;  // one operation or none: every rounding agrees
            float[] x = new float[64];
            int found = 0;
            for (int k = 0; found < 64 && k < 1_000_000; k++) {
                float v = 0.9f + 0.2f * unit(42, (int) (p * 4), 0, k);
                if (chain(p, v) != (float) Math.pow(v, p)) x[found++] = v;
            }
            assertEquals(64, found, "inputs where pow rounds differently from the chain, p = " + p);
            // Dense (flat path, blocks for all 64) and with stride 9 (element path).
            for (int stride : new int[] {8, 9}) {
                float[] laid = new float[8 * stride];
                for (int k = 0; k < 64; k++) laid[(k / 8) * stride + k % 8] = x[k];
                try (NativeMemory in = floats(laid); NativeMemory out = filled(8 * stride, 0)) {
                    MapOperations.powFloats(8, 8, in.address(), stride, out.address(), stride, (byte) 0, p, 1, 0, 1, 0);
                    for (int k = 0; k < 64; k++)
                        assertBits(chain(p, x[k]), out.getFloat(4L * ((k / 8) * stride + k % 8)),
                                   "p = " + p + " stride " + stride + " element " + k);
                }
            }
        }
    }

    /** powFloats on n copies of x (flat blocks for n = 16, strided rows otherwise); returns the first element. */
    private static float[] power(float x, float p, int type, float[] affine) {
        float[] r = new float[2];
        int[][] shapes = {{1, 16, 16}, {4, 4, 5}};
        for (int s = 0; s < 2; s++) {
            int rows = shapes[s][0], width = shapes[s][1], stride = shapes[s][2], n = rows * stride;
            try (NativeMemory in = filled(n, x); NativeMemory out = filled(n, 100)) {
                MapOperations.powFloats(rows, width, in.address(), stride, out.address(), stride, (byte) type, p, affine[0],
                                        affine[1], affine[2], affine[3]);
                r[s] = out.getFloat(0);
                assertEquals(Float.floatToRawIntBits(r[s]), Float.floatToRawIntBits(out.getFloat(4L * ((rows - 1) * stride + width - 1))));
            }
        }
        return r;
    }

    private static void expectPower(float want, float x, float p, int type, float[] affine) {
        float[] got = power(x, p, type, affine);
        String what = "x = " + x + ", p = " + p + ", assign " + type + ", " + java.util.Arrays.toString(affine);
        for (int s = 0; s < 2; s++) {
            if (Float.isNaN(want)) assertTrue(Float.isNaN(got[s]), what + ": " + got[s]);
            else assertBits(want, got[s], what + (s == 0 ? " flat" : " strided"));
        }
    }

    @Test
    void powerValues() {
        float inf = Float.POSITIVE_INFINITY, nan = Float.NaN;
        expectPower(9, -3, 2, 0, IDENTITY);
        expectPower(-8, -2, 3, 0, IDENTITY);
        float[] affine = {2, 1, 0.5f, -1};
        expectPower(12.5f, 1, 3, 0, affine);
        expectPower(61.5f, 2, 3, 0, affine);
        expectPower(123, 2, 3, 2, affine);
        expectPower(63.5f, 2, 3, 1, affine);
        expectPower(nan, -1, 0.5f, 0, IDENTITY);
        expectPower(2, 16, 0.25f, 0, IDENTITY);
        expectPower(8, 16, 0.75f, 0, IDENTITY);
        expectPower(inf, 2, 256, 0, IDENTITY);
        expectPower(0, 0.5f, 256, 0, IDENTITY);
        // Exponent 0: 1 for every base in the identity branch, zero, NaN and infinity included.
        for (float x : new float[] {0, -0.0f, 5, -5, nan, inf}) expectPower(1, x, 0, 0, IDENTITY);
        expectPower(3.5f, 7, 0, 0, new float[] {2, 1, 3, 0.5f});
        // Exponent -1 through the power function: 1 / x, infinity at 0.
        expectPower(0.25f, 4, -1, 0, IDENTITY);
        expectPower(inf, 0, -1, 0, IDENTITY);
        // Non-integral exponent of a negative base: NaN.
        expectPower(nan, -2, 2.5f, 0, IDENTITY);
        // Exponent 1 in the identity branch: assignType 1 writes x + x, 2 writes x * x.
        expectPower(-6, -3, 1, 1, IDENTITY);
        expectPower(9, -3, 1, 2, IDENTITY);
        // assignType 1 with separate maps: x + y from the input, whatever out held (100).
        expectPower(4 + 16, 4, 2, 1, IDENTITY);
    }

    /** powFloats of every element of in on a flat 1 x n call into a separate map. */
    private static float[] powerFlat(float[] in, float p, int type, float[] affine) {
        int n = in.length;
        try (NativeMemory mi = floats(in); NativeMemory mo = filled(n, 0)) {
            MapOperations.powFloats(1, n, mi.address(), n, mo.address(), n, (byte) type, p, affine[0], affine[1], affine[2],
                                    affine[3]);
            return read(mo, n);
        }
    }

    /**
     * The general path's blocks are 4 in both branches and for every assignType: on a base where the 4-lane
     * power and powf round differently, a flat run of 3 is all powf and a flat run of 5 is one block and one powf.
     */
    @Test
    void generalPathBlocksStartAtFourElements() {
        int n = 4096;
        float[] x = new float[n];
        for (int k = 0; k < n; k++) x[k] = 0.5f + 1.5f * unit(43, 0, 0, k);
        for (float p : new float[] {2.5f, -1.7f})
            for (float[] affine : new float[][] {IDENTITY, {1.25f, -0.125f, 0.5f, 0.25f}})
                for (int type = 0; type < 3; type++) {
                    float[] blocks = powerFlat(x, p, type, affine);
                    int pick = -1;
                    for (int k = 0; k < n && pick < 0; k++)
                        if (Float.floatToRawIntBits(blocks[k]) != Float.floatToRawIntBits(powerFlat(new float[] {x[k]}, p, type, affine)[0]))
                            pick = k;
                    String what = "p = " + p + ", assign " + type + ", " + java.util.Arrays.toString(affine);
                    assertTrue(pick >= 0, what + ": no base where the block and element powers differ");
                    float v = x[pick], block = blocks[pick], single = powerFlat(new float[] {v}, p, type, affine)[0];
                    float[] three = powerFlat(new float[] {v, v, v}, p, type, affine);
                    for (int k = 0; k < 3; k++) assertBits(single, three[k], what + " of " + v + ", n = 3, element " + k);
                    float[] five = powerFlat(new float[] {v, v, v, v, v}, p, type, affine);
                    for (int k = 0; k < 4; k++) assertBits(block, five[k], what + " of " + v + ", n = 5, block element " + k);
                    assertBits(single, five[4], what + " of " + v + ", n = 5, tail element");
                }
    }

    @Test
    void exponentOneCopiesOrDoesNothing() {
        // Separate maps: the input copied, each map with its own stride.
        try (NativeMemory in = floats(1, 2, 3, 4, 5, 6, 7, 8, 9); NativeMemory out = filled(12, -1)) {
            MapOperations.powFloats(3, 2, in.address(), 3, out.address(), 4, (byte) 0, 1, 1, 0, 1, 0);
            assertArrayEquals(new float[] {1, 2, -1, -1, 4, 5, -1, -1, 7, 8, -1, -1}, read(out, 12));
        }
        // The same address, assignType 0, identity parameters (NaN ones too): nothing read or written, whatever the
        // strides, so an unwritable gap or a canary stays as it was.
        for (float[] identity : new float[][] {IDENTITY, {Float.NaN, -0.0f, 1, Float.NaN}}) {
            float[] v = new float[40];
            for (int k = 0; k < 40; k++) v[k] = Float.intBitsToFloat(CANARY + k);
            try (NativeMemory m = floats(v)) {
                MapOperations.powFloats(4, 5, m.address(), 5, m.address(), 9, (byte) 0, 1, identity[0], identity[1], identity[2], identity[3]);
                MapOperations.powFloats(4, 5, m.address(), 5, m.address(), 5, (byte) 0, 1, identity[0], identity[1], identity[2], identity[3]);
                for (int k = 0; k < 40; k++) assertEquals(CANARY + k, m.getInt(4L * k), "element " + k);
            }
        }
        // With outOffset 0.5 the affine branch runs: every element grows by 0.5.
        try (NativeMemory m = floats(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17)) {
            MapOperations.powFloats(1, 17, m.address(), 17, m.address(), 17, (byte) 0, 1, 1, 0, 1, 0.5f);
            for (int k = 0; k < 17; k++) assertEquals(k + 1.5f, m.getFloat(4L * k));
        }
    }

    // ---- assignType: reported (not fatal), nothing written ----

    /** {power, line}: the kernel of each exponent reports its own line, the general path 880. */
    static final float[][] REPORTS = {
        {2, 782}, {0.5f, 779}, {2.5f, 880}, {1, 781}, {0.25f, 778}, {0.75f, 780}, {3, 783}, {10, 790}, {16, 791},
        {32, 792}, {256, 795}, {0.50000006f, 880}, {11, 880}, {512, 880}, {Float.NaN, 880}, {0x1p31f, 880},
        {-0x1p31f, 880}, {0, 880},
    };
    static final byte[] BAD_TYPES = {3, -1, 127, -128};

    /** Child JVM: every bad call on guarded maps; prints one line per call saying whether anything changed. */
    static void badAssignTypes() {
        Libraries.ostremar();
        for (float[] c : REPORTS)
            for (byte type : BAD_TYPES)
                for (int rows : new int[] {4, 0}) {
                    boolean inPlace = type == 3 && c[0] == 1;  // the exponent-1 shortcut needs assignType 0
                    try (NativeMemory in = filled(32, 1.5f); NativeMemory out = filled(32, 7)) {
                        long o = inPlace ? in.address() : out.address();
                        MapOperations.powFloats(rows, 8, in.address(), 8, o, 8, type, c[0], 1, 0, 1, type == -1 ? 0.5f : 0);
                        boolean same = true;
                        for (int k = 0; k < 32; k++) same &= in.getFloat(4L * k) == 1.5f && out.getFloat(4L * k) == 7;
                        System.out.println((same ? "untouched " : "WRITTEN ") + c[0] + " " + type + " " + rows);
                    }
                }
    }

    @Test
    void badAssignTypeIsReportedAndWritesNothing() {
        DeathTest.Result r = DeathTest.run(MapOperationsPowerTest.class, "badAssignTypes");
        assertEquals(0, r.exitCode, "the report must not end the process\n" + r);
        assertFalse(r.stdout.contains("WRITTEN"), r.toString());
        List<String> reports = new ArrayList<>();
        for (String line : r.stderr.split("\n"))
            if (line.contains("Assertion")) reports.add(line);
        List<Integer> expected = new ArrayList<>();
        for (float[] c : REPORTS)
            for (int k = 0; k < BAD_TYPES.length * 2; k++) expected.add((int) c[1]);
        assertEquals(expected.size(), reports.size(), r.toString());
        java.util.regex.Pattern format = java.util.regex.Pattern.compile(
            "^java: Jni/natives_MapOperations:(\\d+): .+: Assertion `\"'assignType' unrecognized\"' failed\\.$");
        for (int k = 0; k < reports.size(); k++) {
            java.util.regex.Matcher m = format.matcher(reports.get(k));
            assertTrue(m.matches(), "report " + k + ": " + reports.get(k));
            float power = REPORTS[k / (BAD_TYPES.length * 2)][0];
            assertEquals(expected.get(k), Integer.valueOf(m.group(1)), "line reported for power " + power);
        }
    }
}
