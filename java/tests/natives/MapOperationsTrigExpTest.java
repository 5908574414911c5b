package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.function.DoubleUnaryOperator;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** mapFloatsCosine, mapFloatsSine and mapFloatsExp. */
class MapOperationsTrigExpTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    enum Fn {
        COS(Math::cos), SIN(Math::sin), EXP(Math::exp);

        final DoubleUnaryOperator reference;

        Fn(DoubleUnaryOperator reference) { this.reference = reference; }

        void call(int rows, int width, long map, int stride, float rowSlope, float colSlope, float[] affine) {
            switch (this) {
                case COS -> MapOperations.mapFloatsCosine(rows, width, map, stride, rowSlope, colSlope, affine[0], affine[1], affine[2], affine[3]);
                case SIN -> MapOperations.mapFloatsSine(rows, width, map, stride, rowSlope, colSlope, affine[0], affine[1], affine[2], affine[3]);
                case EXP -> {
                    if (rowSlope != 0 || colSlope != 0) throw new IllegalArgumentException("exp has no ramp");
                    MapOperations.mapFloatsExp(rows, width, map, stride, affine[0], affine[1], affine[2], affine[3]);
                }
            }
        }
    }

    static final float[] IDENTITY = {1, 0, 1, 0};

    static Op op(Fn f, float rowSlope, float colSlope, float... affine) {
        return new Op(f + " slopes " + rowSlope + "/" + colSlope + " affine " + java.util.Arrays.toString(affine), 1, 0,
                      (r, w, a, rs, es) -> f.call(r, w, a[0], rs[0], rowSlope, colSlope, affine))
            .blocks(Tolerance.ulps(3));
    }

    /** The element function of the native itself: a 1 x 1 call never uses a block. */
    static float element(Fn f, float x, float... affine) {
        if (affine.length == 0) affine = IDENTITY;
        try (NativeMemory m = floats(x)) {
            f.call(1, 1, m.address(), 1, 0, 0, affine);
            return m.getFloat(0);
        }
    }

    @Test
    void traversalWithoutRamp() {
        Data data = Data.uniform(31, -6, 6);
        for (Fn f : Fn.values()) {
            checkAll(op(f, 0, 0, IDENTITY), data);
            checkAll(op(f, 0, 0, 2, 0.5f, 3, 0), data);
            // NaN slopes count as zero: no ramp.
            checkAll(op(f == Fn.EXP ? Fn.COS : f, Float.NaN, 0, IDENTITY), data);
        }
        checkAll(op(Fn.EXP, 0, 0, 0.5f, -1, 2, 1), data);
    }

    /** Block results (flat runs of 4-lane blocks) within 1 ulp of the double-precision function. */
    @Test
    void blocksWithinOneUlpOfDouble() {
        int n = 1 << 16;
        for (Fn f : Fn.values()) {
            float range = f == Fn.EXP ? 80 : 200;
            float[] x = new float[n];
            for (int k = 0; k < n; k++) x[k] = (unit(32, f.ordinal(), 0, k) * 2 - 1) * range;
            try (NativeMemory m = floats(x)) {
                f.call(1, n, m.address(), n, 0, 0, IDENTITY);
                float[] y = read(m, n);
                double worst = 0;
                for (int k = 0; k < n; k++) {
                    double ref = f.reference.applyAsDouble(x[k]);
                    double err = Math.abs(y[k] - ref) / Math.ulp((float) ref);
                    worst = Math.max(worst, err);
                    assertTrue(err <= 1.0, f + "(" + x[k] + ") = " + y[k] + ", double " + ref + ": " + err + " ulp");
                }
                assertTrue(worst > 0, f + ": suspiciously exact");
            }
        }
    }

    @Test
    void shortFlatRunsAndStridedRowsUseTheElementFunction() {
        for (Fn f : Fn.values()) {
            float[] x = {0.3f, -2.7f, 5.1f};
            try (NativeMemory m = floats(x)) {
                f.call(1, 3, m.address(), 3, 0, 0, IDENTITY);
                for (int k = 0; k < 3; k++) assertBits(element(f, x[k]), m.getFloat(4L * k), f + " element " + k);
            }
        }
    }

    @Test
    void rampOnZeros() {
        // cos(0) = 1 plus i * rowSlope + j * colSlope, also with outScale 2: the ramp is not scaled.
        for (float[] affine : new float[][] {IDENTITY, {1, 0, 2, 0}}) {
            float base = affine[2];
            for (int stride : new int[] {6, 9}) {
                try (NativeMemory m = filled(4 * stride, 0)) {
                    MapOperations.mapFloatsCosine(4, 6, m.address(), stride, 1, 10, affine[0], affine[1], affine[2], affine[3]);
                    for (int i = 0; i < 4; i++)
                        for (int j = 0; j < stride; j++)
                            assertEquals(j < 6 ? base + i + 10 * j : 0, m.getFloat(4L * (i * stride + j)), "(" + i + ", " + j + ")");
                }
            }
        }
    }

    /**
     * The ramp's exact grouping, element by element also on dense maps:
     * identity (f(x) + ri) + j * colSlope, affine (f(u) * outScale + outOffset) + (j * colSlope + ri),
     * with ri = i * rowSlope; f from 1 x 1 calls.
     */
    @Test
    void rampGroupingOnDenseAndStridedMaps() {
        int rows = 5, width = 24;
        float rowSlope = 0.37f, colSlope = -1.13f;
        for (Fn f : new Fn[] {Fn.COS, Fn.SIN})
            for (float[] affine : new float[][] {IDENTITY, {1.7f, -0.4f, 2.5f, 0.75f}})
                for (int stride : new int[] {width, width + 3}) {
                    float[] x = new float[rows * stride];
                    for (int k = 0; k < x.length; k++) x[k] = (unit(33, 0, 0, k) - 0.5f) * 40;
                    try (NativeMemory m = floats(x)) {
                        f.call(rows, width, m.address(), stride, rowSlope, colSlope, affine);
                        boolean identity = affine == IDENTITY;
                        for (int i = 0; i < rows; i++)
                            for (int j = 0; j < width; j++) {
                                float xi = x[i * stride + j], ri = i * rowSlope;
                                float want = identity ? (element(f, xi) + ri) + j * colSlope
                                                      : element(f, xi, affine) + (j * colSlope + ri);
                                assertBits(want, m.getFloat(4L * (i * stride + j)), f + " stride " + stride + " (" + i + ", " + j + ")");
                            }
                    }
                }
    }

    @Test
    void nanSlopes() {
        float[] x = new float[32];
        for (int k = 0; k < 32; k++) x[k] = 0.25f * k;
        for (Fn f : new Fn[] {Fn.COS, Fn.SIN}) {
            try (NativeMemory plain = floats(x); NativeMemory m = floats(x)) {
                f.call(4, 8, plain.address(), 8, 0, 0, IDENTITY);
                // A NaN slope with the other 0 is no ramp at all: the same (block) results.
                for (float[] slopes : new float[][] {{Float.NaN, 0}, {0, Float.NaN}, {Float.NaN, -0.0f}}) {
                    m.putFloats(0, x);
                    f.call(4, 8, m.address(), 8, slopes[0], slopes[1], IDENTITY);
                    assertArrayEquals(read(plain, 32), read(m, 32), f + " slopes " + slopes[0] + ", " + slopes[1]);
                }
                // With the other slope not 0 the ramp runs, and its NaN reaches every element.
                for (float[] slopes : new float[][] {{Float.NaN, 1}, {1, Float.NaN}}) {
                    m.putFloats(0, x);
                    f.call(4, 8, m.address(), 8, slopes[0], slopes[1], IDENTITY);
                    for (float v : read(m, 32)) assertTrue(Float.isNaN(v), f + " slopes " + slopes[0] + ", " + slopes[1]);
                }
            }
        }
    }

    /**
     * The 4-lane functions take over at n = 4, in both branches: on an input where the block function and the
     * element function round differently, a flat run of 3 is all element results and a flat run of 5 is one
     * block of 4 and one element.
     */
    @Test
    void vectorBlocksStartAtFourElements() {
        int n = 4096;
        for (Fn f : Fn.values())
            for (float[] affine : new float[][] {IDENTITY, {1.5f, 0.25f, 2, -1}}) {
                float[] x = new float[n];
                for (int k = 0; k < n; k++) x[k] = (unit(34, f.ordinal(), 0, k) - 0.5f) * 20;
                float[] blocks;
                try (NativeMemory m = floats(x)) {
                    f.call(1, n, m.address(), n, 0, 0, affine);
                    blocks = read(m, n);
                }
                int pick = -1;
                for (int k = 0; k < n && pick < 0; k++)
                    if (Float.floatToRawIntBits(blocks[k]) != Float.floatToRawIntBits(element(f, x[k], affine))) pick = k;
                assertTrue(pick >= 0, f + ": no input where the block and element functions differ");
                float v = x[pick], block = blocks[pick], single = element(f, v, affine);
                String what = f + " " + java.util.Arrays.toString(affine) + " of " + v;
                try (NativeMemory m = filled(5, v)) {
                    f.call(1, 3, m.address(), 3, 0, 0, affine);
                    for (int k = 0; k < 3; k++) assertBits(single, m.getFloat(4L * k), what + ", n = 3, element " + k);
                }
                try (NativeMemory m = filled(5, v)) {
                    f.call(1, 5, m.address(), 5, 0, 0, affine);
                    for (int k = 0; k < 4; k++) assertBits(block, m.getFloat(4L * k), what + ", n = 5, block element " + k);
                    assertBits(single, m.getFloat(16), what + ", n = 5, tail element");
                }
            }
    }

    @Test
    void identityTestAndAffineBranch() {
        float x = 0.8f;
        for (Fn f : Fn.values()) {
            float plain = element(f, x);
            // -0 offsets and NaN parameters pass the identity test: g(x), not NaN.
            assertBits(plain, element(f, x, 1, -0.0f, 1, -0.0f), f + " -0 offsets");
            assertBits(plain, element(f, x, Float.NaN, 0, 1, 0), f + " NaN inScale");
            assertBits(plain, element(f, x, 1, Float.NaN, Float.NaN, Float.NaN), f + " NaN parameters");
            // 1e-30 fails it: the affine branch, where the NaN inScale then counts.
            assertTrue(Float.isNaN(element(f, x, Float.NaN, 1e-30f, 1, 0)), f + " affine with NaN inScale");
        }
        // exp with inScale 0 and inOffset 0 gives outScale + outOffset everywhere, blocks included.
        for (int n : new int[] {3, 16}) {
            try (NativeMemory m = floats(new float[n])) {
                for (int k = 0; k < n; k++) m.putFloat(4L * k, k - 5.5f);
                MapOperations.mapFloatsExp(1, n, m.address(), n, 0, 0, 3, 0.5f);
                for (float v : read(m, n)) assertEquals(3.5f, v);
            }
        }
    }
}
