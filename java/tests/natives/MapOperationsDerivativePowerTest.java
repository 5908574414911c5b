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

/** powFloatsD: dispatch, the kernels, the square-root exponents, the general path and its mend. Maps: in = 0..2, out = 3..5. */
class MapOperationsDerivativePowerTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float[] IDENTITY = {1, 0, 1, 0};
    static final float[] AFFINE = {0.9f, 0.05f, 0.5f, 0.25f};
    static final float[] KERNELS = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 32, 64, 128, 256};
    static final float[] ROOTS = {0.25f, 0.5f, 0.75f};
    static final float[] GENERAL = {2.5f, -1.5f, 0.3f, 11, 0};
    static final float INF = Float.POSITIVE_INFINITY, NAN = Float.NaN;

    static Op powD(float power, int assignType, float[] affine) {
        return Op.triples("powFloatsD " + power + " assign " + assignType + " " + java.util.Arrays.toString(affine), 2, 1,
                          (r, w, a, rs, es) -> MapOperations.powFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3],
                                                                        (byte) assignType, power, affine[0], affine[1], affine[2],
                                                                        affine[3]));
    }

    static boolean integral(float p) { return p == Math.floor(p); }

    /**
     * Inputs of magnitude 0.8 .. 1.25 (u^256 stays finite and normal), of random sign for integral exponents; the
     * derivative channels, of magnitude slope / 2 .. slope, shrink with the exponent so that the finite
     * differences stay in the linear range and well above the rounding of the value.
     */
    static Data data(float p) {
        float slope = Math.min(1, 50 / Math.max(1, Math.abs(p)));
        return (m, i, j) -> {
            float u = unit(61, m, i, j);
            if (m % 3 != 0) return Float.floatToRawIntBits((unit(64, m, i, j) < 0.5f ? -slope : slope) * (0.5f + 0.5f * u));
            float v = 0.8f + 0.45f * u;
            return Float.floatToRawIntBits(integral(p) && unit(62, m, i, j) < 0.5f ? -v : v);
        };
    }

    @Test
    void finiteDifferencesOfEveryPathBranchAndAssignType() {
        List<Float> powers = new ArrayList<>();
        for (float[] set : new float[][] {KERNELS, ROOTS, GENERAL})
            for (float p : set) powers.add(p);
        for (float p : powers)
            for (int type = 0; type < 3; type++)
                for (float[] affine : new float[][] {IDENTITY, AFFINE}) finiteDifferences(powD(p, type, affine), data(p), (v, step) -> false);
    }

    @Test
    void traversalOfEveryPath() {
        // Kernels: the same arithmetic in blocks and loops. Square roots and the general path: the 4-lane power
        // against powf, within 4 units (or a few units of the terms where an assignType sum cancels).
        Tolerance functions = Tolerance.ulpsOrAbsolute(4, 64 * 0x1p-23);
        for (float p : KERNELS)
            for (int type = 0; type < 3; type++) checkAll(powD(p, type, type == 1 ? AFFINE : IDENTITY), data(p));
        for (float[] set : new float[][] {ROOTS, GENERAL})
            for (float p : set)
                for (int type = 0; type < 3; type++)
                    for (float[] affine : new float[][] {IDENTITY, AFFINE}) checkAll(powD(p, type, affine).blocks(functions), data(p));
        for (float p : new float[] {2.0000002f, 512, 0.50000006f, -1}) checkAll(powD(p, 0, IDENTITY).blocks(functions), data(p));
    }

    /** powFloats of one map into another, with the same shape, strides and parameters. */
    private static void powFloats(int rows, int width, long in, int inStride, long out, int outStride, int type, float p,
                                  float[] a) {
        MapOperations.powFloats(rows, width, in, inStride, out, outStride, (byte) type, p, a[0], a[1], a[2], a[3]);
    }

    /**
     * The square-root exponents write powFloats's value bit for bit: separate maps (flat with blocks and padded),
     * in place, and with out.dx on in.v (the value is read before anything is written).
     */
    @Test
    void squareRootValuesArePowFloatsBitForBit() {
        Data data = Data.signedMagnitude(63, 0, 20);
        for (float p : ROOTS)
            for (int type = 0; type < 3; type++)
                for (float[] affine : new float[][] {IDENTITY, AFFINE, {-0.5f, 3, 2, -1}})
                    for (int[] s : new int[][] {{5, 7}, {3, 1}, {4, 16}}) {
                        String what = "p = " + p + " assign " + type + " " + java.util.Arrays.toString(affine) + " " + s[0] + "x" + s[1];
                        for (boolean padded : new boolean[] {false, true}) {
                            Layout l = padded ? Layout.padded(s[0], s[1], 6) : Layout.flat(s[0], s[1], 6);
                            Layout inPlace = l.moved(3, 0, 0).moved(4, 1, 0).moved(5, 2, 0);
                            Layout dxOnV = l.moved(4, 0, 0);
                            for (Layout layout : new Layout[] {l, inPlace, dxOnV}) {
                                int[] init = layout.initial(data);
                                int[] after = run(powD(p, type, affine), layout, init);
                                // powFloats on the same input values into a fresh map of the same shape.
                                Layout values = padded ? Layout.padded(s[0], s[1], 2) : Layout.flat(s[0], s[1], 2);
                                Data inputs = (m, i, j) -> init[(int) layout.element(0, i, j)];
                                final int assign = type;
                                Op twin = new Op("powFloats", 2, 1, (r, w, a, rs, es) -> powFloats(r, w, a[0], rs[0], a[1], rs[1], assign, p, affine));
                                int[] twinOut = run(twin, values, values.initial(inputs));
                                for (int i = 0; i < s[0]; i++)
                                    for (int j = 0; j < s[1]; j++)
                                        assertEquals(show(twinOut[(int) values.element(1, i, j)]), show(after[(int) layout.element(3, i, j)]),
                                                     what + (padded ? " padded" : " flat") + " " + layout + " at (" + i + ", " + j + ")");
                            }
                        }
                    }
    }

    @Test
    void casesOfTheRules() {
        float[] in = {3, 0.5f, -2}, none = {7, 7, 7};
        // p = 2, assignType 1: (x^2 + x, (2x + 1) dx, (2x + 1) dy).
        float[] square = {12, 3.5f, -14};
        expectTriple("p = 2 assign 1", square, square, tripleEverywhere(powD(2, 1, IDENTITY), 4, in, none));
        // p = 3 affine (2, 0, 0.5, 0) at x = 1, dx = 1: value 4, d/dx 3 * 2^2 * 1 * 1.
        float[] cube = {4, 12, 0};
        expectTriple("p = 3 affine", cube, cube, tripleEverywhere(powD(3, 0, new float[] {2, 0, 0.5f, 0}), 4, new float[] {1, 1, 0}, none));
        // p = 11 at -1 on the general path: an integral p - 1 keeps the sign.
        float[] eleven = {-1, 11 * 0.5f, 11 * -2.0f};
        expectTriple("p = 11 at -1", eleven, eleven, tripleEverywhere(powD(11, 0, IDENTITY), 4, new float[] {-1, 0.5f, -2}, none));
        // p = 0.5 at 4 and at 0 (infinite slopes by the sign of the input derivative, NaN where it is 0).
        float[] root = {2, 0.25f, 0};
        expectTriple("p = 0.5 at 4", root, root, tripleEverywhere(powD(0.5f, 0, IDENTITY), 4, new float[] {4, 1, 0}, none));
        float[] atZero = {0, -INF, NAN};
        expectTriple("p = 0.5 at 0", atZero, atZero, tripleEverywhere(powD(0.5f, 0, IDENTITY), 4, new float[] {0, -1, 0}, none));
        // The exponent-1 copy: three channels, each element as it was.
        expectTriple("p = 1 copy", in, in, tripleEverywhere(powD(1, 0, IDENTITY), 4, in, none));
        // A non-integral exponent of a negative base: NaN in all three channels.
        float[] nan = {NAN, NAN, NAN};
        expectTriple("p = 2.5 at -2", nan, nan, tripleEverywhere(powD(2.5f, 0, IDENTITY), 4, new float[] {-2, 1, 1}, none));
    }

    /**
     * The element loops of the power-function paths, bit for bit: one w = powf(u, p - 1) per sample, P = w u (powf(u,
     * p) where that is not finite) and F = p w on the general path, powFloats's root chain and F = p w for the
     * square-root exponents; then y = P outScale + outOffset and g = (F S) d. powf itself is read back from
     * powFloats's element loop (strided maps) at p - 1 and p.
     */
    @Test
    void elementFormsOfThePowerFunctionPaths() {
        int rows = 4, width = 7, stride = width + 1, n = rows * stride;
        float[] special = {0, -0.0f, 1e-30f, INF, 1, NAN};
        for (float p : new float[] {2.5f, -1.5f, 0.3f, 0, 2.0000002f, 0.50000006f, 0.25f, 0.5f, 0.75f})
            for (float[] a : new float[][] {IDENTITY, AFFINE}) {
                boolean identity = a == IDENTITY, root = p == 0.25f || p == 0.5f || p == 0.75f;
                Data data = data(p);
                float[][] in = new float[3][n];
                for (int m = 0; m < 3; m++)
                    for (int k = 0; k < n; k++) in[m][k] = Float.intBitsToFloat(data.bits(m, k / stride, k % stride));
                for (int k = 0; k < special.length; k++) in[0][2 * k] = special[k];
                float[] u = new float[n];
                for (int k = 0; k < n; k++) u[k] = identity ? in[0][k] : a[0] * in[0][k] + a[1];
                float[] below = powfOf(rows, width, stride, u, p - 1), whole = powfOf(rows, width, stride, u, p);
                float[][] out = new float[3][n];
                try (NativeMemory v = floats(in[0]); NativeMemory dx = floats(in[1]); NativeMemory dy = floats(in[2]);
                     NativeMemory ov = filled(n, 7); NativeMemory odx = filled(n, 7); NativeMemory ody = filled(n, 7)) {
                    MapOperations.powFloatsD(rows, width, v.address(), dx.address(), dy.address(), stride, ov.address(), odx.address(),
                                             ody.address(), stride, (byte) 0, p, a[0], a[1], a[2], a[3]);
                    out = new float[][] {read(ov, n), read(odx, n), read(ody, n)};
                }
                float s = a[0] * a[2];
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) {
                        int k = i * stride + j;
                        float w = below[k], power = root ? whole[k] : w * u[k];
                        if (!Float.isFinite(power)) power = whole[k];
                        float slope = p == 0 ? 0 : p * w;
                        float[] want = {identity ? power : power * a[2] + a[3], 0, 0};
                        for (int c = 1; c <= 2; c++) want[c] = identity ? slope * in[c][k] : (slope * s) * in[c][k];
                        for (int c = 0; c < 3; c++)
                            if (!sameOrBothNaN(Float.floatToRawIntBits(want[c]), Float.floatToRawIntBits(out[c][k])))
                                assertBits(want[c], out[c][k], "p = " + p + " " + java.util.Arrays.toString(a) + " channel " + c + " at u = " + u[k]);
                    }
            }
    }

    /** powf(u, p) per element: powFloats's general path on strided maps (p itself must take that path). */
    private static float[] powfOf(int rows, int width, int stride, float[] u, float p) {
        int n = u.length;
        try (NativeMemory in = floats(u); NativeMemory out = filled(n, 7)) {
            powFloats(rows, width, in.address(), stride, out.address(), stride, 0, p, IDENTITY);
            return read(out, n);
        }
    }

    @Test
    void exponentOneInPlace() {
        // Same addresses, assignType 0, identity: nothing is read or written, whatever the strides.
        float[] v = new float[3 * 40];
        for (int k = 0; k < v.length; k++) v[k] = Float.intBitsToFloat(CANARY + k);
        try (NativeMemory m = floats(v)) {
            long a = m.address(), b = a + 160, c = a + 320;
            for (float[] identity : new float[][] {IDENTITY, {NAN, -0.0f, 1, NAN}})
                MapOperations.powFloatsD(4, 5, a, b, c, 5, a, b, c, 9, (byte) 0, 1, identity[0], identity[1], identity[2], identity[3]);
            for (int k = 0; k < v.length; k++) assertEquals(CANARY + k, m.getInt(4L * k), "element " + k);
        }
        // outOffset 2: every value grows by 2, the derivatives keep their content.
        for (int stride : new int[] {5, 6}) {
            float[] w = new float[3 * 4 * stride];
            for (int k = 0; k < w.length; k++) w[k] = 0.25f * k - 3;
            try (NativeMemory m = floats(w)) {
                long a = m.address(), b = a + 16L * stride, c = a + 32L * stride;
                MapOperations.powFloatsD(4, 5, a, b, c, stride, a, b, c, stride, (byte) 0, 1, 1, 0, 1, 2);
                for (int ch = 0; ch < 3; ch++)
                    for (int i = 0; i < 4; i++)
                        for (int j = 0; j < stride; j++) {
                            int k = ch * 4 * stride + i * stride + j;
                            float want = ch == 0 && j < 5 ? w[k] + 2 : w[k];
                            assertBits(want, m.getFloat(4L * k), "stride " + stride + " channel " + ch + " (" + i + ", " + j + ")");
                        }
            }
        }
    }

    /**
     * Where u^(p - 1) * u is not finite (u = +-0, +-inf, tiny u with p < 0) the value is u^p as powFloats writes it:
     * 0, 1 and inf exactly, other values within 2 units; p = 0 has zero derivatives everywhere.
     */
    @Test
    void generalPathValueWhereTheProductIsNotFinite() {
        for (float p : new float[] {0.3f, 0, -0.5f})
            for (float u : new float[] {0, -0.0f, INF, -INF, 1e-30f, 3, NAN})
                for (float[] affine : new float[][] {IDENTITY, {1, 0, 2, 0.5f}}) {
                    float[][] got = tripleEverywhere(powD(p, 0, affine), 4, new float[] {u, 1, -2}, new float[] {7, 7, 7});
                    float[] twin = new float[3];
                    int[][] shapes = {{1, 4, 4}, {1, 3, 3}, {3, 4, 5}};
                    for (int s = 0; s < 3; s++) {
                        int n = shapes[s][0] * shapes[s][2];
                        try (NativeMemory mi = filled(n, u); NativeMemory mo = filled(n, 7)) {
                            powFloats(shapes[s][0], shapes[s][1], mi.address(), shapes[s][2], mo.address(), shapes[s][2], 0, p, affine);
                            twin[s] = mo.getFloat(0);
                        }
                    }
                    for (int s = 0; s < 3; s++) {
                        String what = "p = " + p + " at " + u + " " + java.util.Arrays.toString(affine) + " path " + s;
                        float want = twin[s], v = got[s][0];
                        if (want == 0 || want == 1 || Float.isInfinite(want) || Float.isNaN(want)) assertEquals(show(Float.floatToRawIntBits(want)), show(Float.floatToRawIntBits(v)), what);
                        else assertTrue(ulpDistance(want, v) <= 2, what + ": " + want + " against " + v);
                        if (p == 0 && !Float.isNaN(u)) {
                            assertEquals(0.0f, Math.abs(got[s][1]), what + " dx");
                            assertEquals(0.0f, Math.abs(got[s][2]), what + " dy");
                        }
                    }
                }
        // The NaN input with p = 0 gives 1, as powFloats does.
        float[] one = {1, 0, 0};
        expectTriple("p = 0 at NaN", one, one, tripleEverywhere(powD(0, 0, IDENTITY), 4, new float[] {NAN, 0, 0}, new float[] {7, 7, 7}));
    }

    // ---- assignType: reported (not fatal), nothing written ----

    /** {power, line, in place?}: the kernel of each exponent reports its own line, the general path 940. */
    static final float[][] REPORTS = {
        {1, 815, 1}, {2, 816, 0}, {16, 825, 0}, {256, 829, 0}, {0.25f, 778, 0}, {0.5f, 779, 0}, {0.75f, 780, 0},
        {2.0000002f, 940, 0}, {11, 940, 0}, {512, 940, 0}, {0.50000006f, 940, 0}, {NAN, 940, 0}, {0x1p31f, 940, 0},
        {0, 940, 0}, {-1, 940, 0},
    };
    static final byte[] BAD_TYPES = {3, -1};

    /** Child JVM: every bad call on guarded triples; one line per call saying whether anything changed. */
    static void badAssignTypes() {
        Libraries.ostremar();
        for (float[] c : REPORTS)
            for (byte type : BAD_TYPES)
                for (int rows : new int[] {4, 0})
                    try (NativeMemory in = filled(3 * 32, 1.5f); NativeMemory out = filled(3 * 32, 7)) {
                        long i = in.address(), o = c[2] != 0 ? i : out.address();
                        MapOperations.powFloatsD(rows, 8, i, i + 128, i + 256, 8, o, o + 128, o + 256, 8, type, c[0], 1, 0, 1, 0);
                        boolean same = true;
                        for (int k = 0; k < 3 * 32; k++) same &= in.getFloat(4L * k) == 1.5f && out.getFloat(4L * k) == 7;
                        System.out.println((same ? "untouched " : "WRITTEN ") + c[0] + " " + type + " " + rows);
                    }
    }

    @Test
    void badAssignTypeIsReportedWithTheLineOfTheDispatchedPath() {
        DeathTest.Result r = DeathTest.run(MapOperationsDerivativePowerTest.class, "badAssignTypes");
        assertEquals(0, r.exitCode, "the report must not end the process\n" + r);
        assertFalse(r.stdout.contains("WRITTEN"), r.toString());
        List<String> reports = new ArrayList<>();
        for (String line : r.stderr.split("\n"))
            if (line.contains("Assertion")) reports.add(line);
        int perPower = BAD_TYPES.length * 2;
        assertEquals(REPORTS.length * perPower, reports.size(), r.toString());
        java.util.regex.Pattern format = java.util.regex.Pattern.compile(
            "^java: Jni/natives_MapOperations:(\\d+): .+: Assertion `\"'assignType' unrecognized\"' failed\\.$");
        for (int k = 0; k < reports.size(); k++) {
            java.util.regex.Matcher m = format.matcher(reports.get(k));
            assertTrue(m.matches(), "report " + k + ": " + reports.get(k));
            float[] c = REPORTS[k / perPower];
            assertEquals((int) c[1], Integer.parseInt(m.group(1)), "line reported for power " + c[0]);
        }
    }
}
