package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** mapFloatsCosineD, mapFloatsSineD, mapValsGrads2dExp and mapValsGrads2dAbs, in place on maps 0..2. */
class MapOperationsDerivativeTrigExpTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float[] IDENTITY = {1, 0, 1, 0};
    static final float NAN = Float.NaN;

    enum Fn {
        COS, SIN, EXP, ABS;

        void call(int rows, int width, long v, long dx, long dy, int stride, float rowSlope, float colSlope, float[] a) {
            switch (this) {
                case COS -> MapOperations.mapFloatsCosineD(rows, width, v, dx, dy, stride, rowSlope, colSlope, a[0], a[1], a[2], a[3]);
                case SIN -> MapOperations.mapFloatsSineD(rows, width, v, dx, dy, stride, rowSlope, colSlope, a[0], a[1], a[2], a[3]);
                case EXP -> MapOperations.mapValsGrads2dExp(rows, width, v, dx, dy, stride, a[0], a[1], a[2], a[3]);
                case ABS -> MapOperations.mapValsGrads2dAbs(rows, width, v, dx, dy, stride, a[0], a[1], a[2], a[3]);
            }
        }

        boolean hasRamp() { return this == COS || this == SIN; }
    }

    static Op op(Fn f, float rowSlope, float colSlope, float... affine) {
        Op op = Op.triples(f + " slopes " + rowSlope + "/" + colSlope + " affine " + java.util.Arrays.toString(affine), 1, 0,
                           (r, w, a, rs, es) -> f.call(r, w, a[0], a[1], a[2], rs[0], rowSlope, colSlope, affine));
        return f == Fn.ABS ? op.channels(v -> absolute(v, affine)) : op.blocks(Tolerance.ulps(4));
    }

    static boolean isIdentity(float[] a) {
        return (a[0] == 1 || Float.isNaN(a[0])) && (a[1] == 0 || Float.isNaN(a[1])) && (a[2] == 1 || Float.isNaN(a[2]))
            && (a[3] == 0 || Float.isNaN(a[3]));
    }

    /** The absolute value's element form: sign bit cleared, derivatives times the sign (+1 for u >= 0) and S. */
    static float[] absolute(float[] v, float[] a) {
        boolean identity = isIdentity(a);
        float u = identity ? v[0] : a[0] * v[0] + a[1];
        float magnitude = Float.intBitsToFloat(Float.floatToRawIntBits(u) & 0x7FFFFFFF);
        boolean nonNegative = u >= 0;
        if (identity) return new float[] {magnitude, nonNegative ? v[1] : -v[1], nonNegative ? v[2] : -v[2]};
        float s = a[0] * a[2], signed = nonNegative ? s : -s;
        return new float[] {magnitude * a[2] + a[3], signed * v[1], signed * v[2]};
    }

    /** Values in [-6, 6], derivatives in [-1, 1]. */
    static final Data DATA = (m, i, j) -> Float.floatToRawIntBits(m % 3 == 0 ? 12 * unit(71, m, i, j) - 6 : 2 * unit(71, m, i, j) - 1);

    @Test
    void traversalWithoutRamp() {
        for (Fn f : Fn.values()) {
            checkAll(op(f, 0, 0, IDENTITY), DATA);
            checkAll(op(f, 0, 0, 2, 0.5f, 3, 0), DATA);
            if (f.hasRamp()) checkAll(op(f, NAN, 0, IDENTITY), DATA);  // a NaN slope counts as 0: no ramp
        }
        checkAll(op(Fn.ABS, 0, 0, 1, -1, 1, 0), DATA);
        checkAll(op(Fn.EXP, 0, 0, 0.5f, -1, 2, 0), DATA);
    }

    /** A rows x width triple at the given stride (width: flat), holding an analytic field and its exact derivatives. */
    static final int SIDE = 24;

    static double field(double i, double j) { return 0.3 * Math.sin(0.03 * i + 0.04 * j) + 0.01 * i - 0.005 * j + 0.2; }
    static double fieldDi(double i, double j) { return 0.3 * 0.03 * Math.cos(0.03 * i + 0.04 * j) + 0.01; }
    static double fieldDj(double i, double j) { return 0.3 * 0.04 * Math.cos(0.03 * i + 0.04 * j) - 0.005; }

    /** The native on the field; returns {v, dx, dy} per element, and the argument u (Java double) for kink tests. */
    static float[][][] onField(Fn f, int stride, float rowSlope, float colSlope, float[] affine, double shift) {
        int n = SIDE * stride;
        float[][] init = new float[3][n];
        for (int i = 0; i < SIDE; i++)
            for (int j = 0; j < SIDE; j++) {
                init[0][i * stride + j] = (float) (field(i, j) + shift);
                init[1][i * stride + j] = (float) fieldDi(i, j);
                init[2][i * stride + j] = (float) fieldDj(i, j);
            }
        try (NativeMemory v = floats(init[0]); NativeMemory dx = floats(init[1]); NativeMemory dy = floats(init[2])) {
            f.call(SIDE, SIDE, v.address(), dx.address(), dy.address(), stride, rowSlope, colSlope, affine);
            float[][][] r = new float[SIDE][SIDE][];
            float[] rv = read(v, n), rx = read(dx, n), ry = read(dy, n);
            for (int i = 0; i < SIDE; i++)
                for (int j = 0; j < SIDE; j++) r[i][j] = new float[] {rv[i * stride + j], rx[i * stride + j], ry[i * stride + j]};
            return r;
        }
    }

    /**
     * Each written derivative against central differences of the written value along i and along j, on a smooth
     * field with exact derivative maps, with and without ramps (the ramp's slopes are derivatives of the output
     * too), in both branches, flat and padded. The absolute value skips elements whose neighbours change sign.
     */
    @Test
    void derivativesMatchCentralDifferencesOfTheOutput() {
        float[][] affines = {IDENTITY, {1.5f, 0.25f, 2, 0.5f}, {-0.75f, 0.1f, 1.25f, 0}};
        for (Fn f : Fn.values())
            for (float[] ramp : f.hasRamp() ? new float[][] {{0, 0}, {0.02f, -0.015f}, {0, 0.025f}} : new float[][] {{0, 0}})
                for (float[] a : affines)
                    for (int stride : new int[] {SIDE, SIDE + 1}) {
                        double shift = f == Fn.ABS ? -0.45 : 0;  // the absolute value's field crosses zero
                        float[][][] r = onField(f, stride, ramp[0], ramp[1], a, shift);
                        String what = f + " ramp " + ramp[0] + "/" + ramp[1] + " " + java.util.Arrays.toString(a) + " stride " + stride;
                        int checked = 0;
                        for (int i = 1; i < SIDE - 1; i++)
                            for (int j = 1; j < SIDE - 1; j++) {
                                if (f == Fn.ABS && crossesZero(a, i, j, shift)) continue;
                                double di = (r[i + 1][j][0] - (double) r[i - 1][j][0]) / 2;
                                double dj = (r[i][j + 1][0] - (double) r[i][j - 1][0]) / 2;
                                assertTrue(Math.abs(di - r[i][j][1]) <= 2e-4 + 2e-3 * Math.abs(di), what + " d/di at (" + i + ", " + j + "): "
                                           + r[i][j][1] + ", central difference " + di);
                                assertTrue(Math.abs(dj - r[i][j][2]) <= 2e-4 + 2e-3 * Math.abs(dj), what + " d/dj at (" + i + ", " + j + "): "
                                           + r[i][j][2] + ", central difference " + dj);
                                checked++;
                            }
                        assertTrue(checked > (SIDE - 2) * (SIDE - 2) / 2, what + ": only " + checked + " elements checked");
                    }
    }

    private static boolean crossesZero(float[] a, int i, int j, double shift) {
        boolean identity = isIdentity(a);
        int sign = 0;
        for (int[] d : new int[][] {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            double v = field(i + d[0], j + d[1]) + shift, u = identity ? v : a[0] * v + a[1];
            int s = u >= 0 ? 1 : -1;
            if (sign != 0 && s != sign) return true;
            sign = s;
        }
        return false;
    }

    @Test
    void casesOfTheRules() {
        // The sine with inScale 2 on (0, 1, 3): (0, 2, 6). The exponential: (1, 1, -1), and (3, 6, -6) with inScale 2,
        // outScale 3.
        float[] sine = {0, 2, 6};
        expectTriple("sine inScale 2", sine, sine, tripleEverywhere(op(Fn.SIN, 0, 0, 2, 0, 1, 0), 4, new float[] {0, 1, 3}), 4);
        float[] exp = {1, 1, -1}, scaled = {3, 6, -6};
        expectTriple("exp", exp, exp, tripleEverywhere(op(Fn.EXP, 0, 0, IDENTITY), 4, new float[] {0, 1, -1}), 4);
        expectTriple("exp affine", scaled, scaled, tripleEverywhere(op(Fn.EXP, 0, 0, 2, 0, 3, 0), 4, new float[] {0, 1, -1}), 4);
        // The absolute value: the sign of u (not of v), +1 at -0, -1 at NaN; the value's sign bit cleared.
        float[][] abs = {
            {-2, 1, 5, 2, -1, -5}, {0, 1, 5, 0, 1, 5}, {-0.0f, 1, 5, 0, 1, 5}, {NAN, 1, 5, NAN, -1, -5}, {3, -1, 2, 3, -1, 2},
        };
        for (float[] c : abs) {
            float[] want = {c[3], c[4], c[5]};
            expectTriple("abs " + c[0], want, want, tripleEverywhere(op(Fn.ABS, 0, 0, IDENTITY), 4, new float[] {c[0], c[1], c[2]}));
        }
        float[] offset = {0.5f, -1, -1};
        expectTriple("abs inOffset -1", offset, offset, tripleEverywhere(op(Fn.ABS, 0, 0, 1, -1, 1, 0), 4, new float[] {0.5f, 1, 1}));
        assertBits(0, tripleEverywhere(op(Fn.ABS, 0, 0, IDENTITY), 4, new float[] {-0.0f, 1, 5})[1][0], "abs of -0 is +0");
    }

    /**
     * The element forms, bit for bit, on the strided path: the argument w = (i rowSlope + v) + j colSlope, the
     * value f(u) outScale + outOffset, and the derivatives (f'(u) S) d without a ramp, ((d + slope) f'(u)) S with
     * one (no S in the identity form), e d S for the exponential. f(u) and f'(u) are read back from the identity
     * form without a ramp on a map holding u with unit derivatives (f'(u) * 1 is exact).
     */
    @Test
    void elementFormsGroupTheProductsAsWritten() {
        int rows = 5, width = 6, stride = width + 2, n = rows * stride;
        float[][] affines = {IDENTITY, {1.5f, 0.25f, 2, 0.5f}, {-0.75f, 0.1f, 1.25f, -3}};
        float[][] ramps = {{0, 0}, {0.3f, -0.2f}, {0, 0.7f}, {NAN, 0.45f}};
        for (Fn f : new Fn[] {Fn.COS, Fn.SIN, Fn.EXP})
            for (float[] ramp : f.hasRamp() ? ramps : new float[][] {{0, 0}})
                for (float[] a : affines) {
                    boolean identity = isIdentity(a), hasRamp = !(isZeroSlope(ramp[0]) && isZeroSlope(ramp[1]));
                    float[][] in = new float[3][n];
                    for (int m = 0; m < 3; m++)
                        for (int k = 0; k < n; k++) in[m][k] = Float.intBitsToFloat(DATA.bits(m, k / stride, k % stride));
                    float[][] out = callStrided(f, rows, width, stride, ramp, a, in);
                    float[] u = new float[n];
                    for (int i = 0; i < rows; i++)
                        for (int j = 0; j < width; j++) {
                            int k = i * stride + j;
                            float w = hasRamp ? (i * ramp[0] + in[0][k]) + j * ramp[1] : in[0][k];
                            u[k] = identity ? w : a[0] * w + a[1];
                        }
                    float[] unit = new float[n];
                    java.util.Arrays.fill(unit, 1);
                    float[][] fu = callStrided(f, rows, width, stride, new float[] {0, 0}, IDENTITY, new float[][] {u, unit, unit.clone()});
                    float s = a[0] * a[2];
                    String what = f + " ramp " + ramp[0] + "/" + ramp[1] + " " + java.util.Arrays.toString(a);
                    for (int i = 0; i < rows; i++)
                        for (int j = 0; j < width; j++) {
                            int k = i * stride + j;
                            float value = fu[0][k], slope = fu[1][k];
                            assertElement(identity ? value : value * a[2] + a[3], out[0][k], what + " v at (" + i + ", " + j + ")");
                            for (int c = 1; c <= 2; c++) {
                                float d = in[c][k], want;
                                if (hasRamp) {
                                    float sum = d + ramp[c - 1];
                                    want = identity ? sum * slope : (sum * slope) * s;
                                } else if (f == Fn.EXP) {
                                    want = identity ? slope * d : (slope * d) * s;
                                } else {
                                    want = identity ? slope * d : (slope * s) * d;
                                }
                                assertElement(want, out[c][k], what + " channel " + c + " at (" + i + ", " + j + ")");
                            }
                        }
                }
    }

    private static boolean isZeroSlope(float slope) { return slope == 0 || Float.isNaN(slope); }

    /** The same bits, or NaN for NaN (payloads are the processor's). */
    private static void assertElement(float expected, float actual, String what) {
        if (!sameOrBothNaN(Float.floatToRawIntBits(expected), Float.floatToRawIntBits(actual))) assertBits(expected, actual, what);
    }

    /** The native on a strided triple holding {@code in}; returns the three channels after the call. */
    private static float[][] callStrided(Fn f, int rows, int width, int stride, float[] ramp, float[] affine, float[][] in) {
        int n = in[0].length;
        try (NativeMemory v = floats(in[0]); NativeMemory dx = floats(in[1]); NativeMemory dy = floats(in[2])) {
            f.call(rows, width, v.address(), dx.address(), dy.address(), stride, ramp[0], ramp[1], affine);
            return new float[][] {read(v, n), read(dx, n), read(dy, n)};
        }
    }

    /**
     * The cosine ramp enters the argument: on zeros with rowSlope pi/2 the value at row i is cos(i pi/2), dx is
     * -sin(i pi/2) pi/2 and dy 0, where the value twin adds the ramp to the result (1 + i pi/2).
     */
    @Test
    void theRampIsInTheArgumentUnlikeTheTwin() {
        float half = (float) (Math.PI / 2);
        int rows = 5, width = 3;
        try (NativeMemory v = filled(rows * width, 0); NativeMemory dx = filled(rows * width, 0); NativeMemory dy = filled(rows * width, 0);
             NativeMemory twin = filled(rows * width, 0)) {
            MapOperations.mapFloatsCosineD(rows, width, v.address(), dx.address(), dy.address(), width, half, 0, 1, 0, 1, 0);
            MapOperations.mapFloatsCosine(rows, width, twin.address(), width, half, 0, 1, 0, 1, 0);
            for (int i = 0; i < rows; i++)
                for (int j = 0; j < width; j++) {
                    int k = i * width + j;
                    float u = i * half;
                    assertEquals(Math.cos(u), v.getFloat(4L * k), 1e-7, "value at (" + i + ", " + j + ")");
                    assertEquals(-Math.sin(u) * half, dx.getFloat(4L * k), 2e-7, "dx at (" + i + ", " + j + ")");
                    assertEquals(0, dy.getFloat(4L * k), 0.0, "dy at (" + i + ", " + j + ")");
                    assertBits(1 + u, twin.getFloat(4L * k), "twin at (" + i + ", " + j + ")");
                }
        }
        // With a ramp every path is element by element: a flat call equals a padded one bit for bit.
        for (Fn f : new Fn[] {Fn.COS, Fn.SIN})
            for (float[] a : new float[][] {IDENTITY, {2, 0.5f, 3, 0.25f}}) {
                float[][][] flat = onField(f, SIDE, 0.3f, -0.2f, a, 0), padded = onField(f, SIDE + 3, 0.3f, -0.2f, a, 0);
                for (int i = 0; i < SIDE; i++)
                    for (int j = 0; j < SIDE; j++)
                        for (int c = 0; c < 3; c++)
                            assertBits(padded[i][j][c], flat[i][j][c], f + " ramp flat vs padded at (" + i + ", " + j + ") channel " + c);
            }
    }
}
