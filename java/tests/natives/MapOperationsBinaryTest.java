package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** addFloats, subFloats, mulFloats, divFloats, lerpFloats and lerpFloatsConstWeight. */
class MapOperationsBinaryTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final Op ADD = new Op("addFloats", 2, 0,
                                 (r, w, a, rs, es) -> MapOperations.addFloats(r, w, a[0], rs[0], es[0], a[1], rs[1], es[1]))
        .model(v -> v[1] + v[0]);
    static final Op SUB = new Op("subFloats", 2, 0,
                                 (r, w, a, rs, es) -> MapOperations.subFloats(r, w, a[0], rs[0], es[0], a[1], rs[1], es[1]))
        .model(v -> v[0] - v[1]);

    static Op mul(boolean acc) {
        return new Op("mulFloats" + (acc ? " accumulate" : ""), 3, 2,
                      (r, w, a, rs, es) -> MapOperations.mulFloats(r, w, a[0], rs[0], a[1], rs[1], a[2], rs[2], acc))
            .model(v -> acc ? v[0] * v[1] + v[2] : v[0] * v[1]);
    }

    static Op div(boolean acc) {
        return new Op("divFloats" + (acc ? " accumulate" : ""), 3, 2,
                      (r, w, a, rs, es) -> MapOperations.divFloats(r, w, a[0], rs[0], a[1], rs[1], a[2], rs[2], acc))
            .model(v -> acc ? v[0] / v[1] + v[2] : v[0] / v[1])
            .blocks(Tolerance.ulps(7));
    }

    static Op lerp(boolean acc) {
        return new Op("lerpFloats" + (acc ? " accumulate" : ""), 4, 3,
                      (r, w, a, rs, es) -> MapOperations.lerpFloats(r, w, a[0], rs[0], a[1], rs[1], a[2], rs[2], a[3], rs[3], acc))
            .model(v -> acc ? (v[1] - v[0]) * v[2] + v[0] + v[3] : (v[1] - v[0]) * v[2] + v[0]);
    }

    static Op lerpConst(float t, boolean acc) {
        return new Op("lerpFloatsConstWeight " + t + (acc ? " accumulate" : ""), 3, 2,
                      (r, w, a, rs, es) -> MapOperations.lerpFloatsConstWeight(r, w, a[0], rs[0], a[1], rs[1], t, a[2], rs[2], acc))
            .model(v -> acc ? (v[1] - v[0]) * t + v[0] + v[2] : (v[1] - v[0]) * t + v[0]);
    }

    @Test
    void traversalOfEveryNative() {
        Data data = Data.uniform(11, -4, 4);
        for (Op op : new Op[] {ADD, SUB, mul(false), mul(true), lerp(false), lerp(true), lerpConst(0.3f, false),
                               lerpConst(-1.5f, true)})
            checkAll(op, data);
        // Divisors kept away from 0 and, with accumulate, no cancellation, so
        // that block quotients stay within a few units of the exact ones.
        checkAll(div(false), Data.signedMagnitude(12, 0.01f, 100f));
        checkAll(div(true), Data.uniform(13, 0.5f, 2f));
    }

    @Test
    void elementStridedAddAndSub() {
        Data data = Data.uniform(14, -4, 4);
        // {dst row stride, dst element stride, src row stride, src element stride} for 2 x 3 maps
        int[][] cases = {{3, 2, 3, 1}, {7, 2, 3, 1}, {3, 1, 10, 3}, {9, -1, 4, 1}, {6, 2, -4, -1}, {1, 0, 3, 1}, {3, 1, 0, 0}};
        for (Op op : new Op[] {ADD, SUB})
            for (int[] c : cases) {
                Layout l = Layout.separate(2, 3, new int[] {c[0], c[2]}, new int[] {c[1], c[3]});
                int[] init = l.initial(data);
                int[] after = run(op, l, init);
                String what = op + " strides " + java.util.Arrays.toString(c);
                assertOnlyOutputWritten(op, l, init, after, what);
                assertSameBuffers(runElementwise(op, l, init), after, l, what);
            }
        // dst elemStride 2 with rowStride = width: every second element of each row, dst - src.
        try (NativeMemory dst = floats(5, 0, 6, 10, 7, 20, 0, 30, 0, 0, 0, 0); NativeMemory src = floats(2, 1, 1, 1, 1, 1)) {
            MapOperations.subFloats(2, 3, dst.address(), 3, 2, src.address(), 3, 1);
            assertArrayEquals(new float[] {3, 0, 5, 9, 6, 19, 0, 29, 0, 0, 0, 0}, read(dst, 12));
        }
    }

    /** divFloats of a over b (every element equal) on a rows x width call with the given stride. */
    private static float[] divide(int rows, int width, int stride, float a, float b, boolean acc) {
        int n = rows * stride;
        try (NativeMemory ma = filled(n, a); NativeMemory mb = filled(n, b); NativeMemory out = filled(n, 0)) {
            MapOperations.divFloats(rows, width, ma.address(), stride, mb.address(), stride, out.address(), stride, acc);
            return read(out, n);
        }
    }

    @Test
    void blockThresholdsDecideZeroDivisors() {
        float inf = Float.POSITIVE_INFINITY;
        // Without accumulate: n = 15 is element by element, n = 16 one block.
        for (float q : divide(3, 5, 5, 1, 0, false)) assertEquals(inf, q);
        for (float q : divide(3, 5, 5, 0, 0, false)) assertTrue(Float.isNaN(q));
        for (float q : divide(4, 4, 4, 1, 0, false)) assertTrue(Float.isNaN(q));
        float[] seventeen = divide(1, 17, 17, 1, 0, false);
        for (int k = 0; k < 16; k++) assertTrue(Float.isNaN(seventeen[k]), "block element " + k);
        assertEquals(inf, seventeen[16], "tail element");
        // The strided path never uses blocks.
        float[] strided = divide(4, 4, 5, 1, 0, false);
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) assertEquals(inf, strided[i * 5 + j]);
        // With accumulate the block is 8.
        for (float q : divide(1, 7, 7, 1, 0, true)) assertEquals(inf, q);
        for (float q : divide(1, 8, 8, 1, 0, true)) assertTrue(Float.isNaN(q));
        for (float q : divide(4, 2, 2, 1, 0, true)) assertTrue(Float.isNaN(q));
    }

    @Test
    void zeroDenormalAndInfiniteDivisorsInBlocksAndLoops() {
        float inf = Float.POSITIVE_INFINITY, nan = Float.NaN;
        float denormal = 1e-40f, huge = 0x1p127f;
        // {a, b, block quotient, loop quotient}
        float[][] cases = {
            {1, 0, nan, inf}, {1, -0.0f, nan, -inf}, {-1, 0, nan, -inf}, {0, 0, nan, nan},
            {1, denormal, nan, inf}, {1, -denormal, nan, -inf}, {1e-10f, denormal, nan, 1e-10f / denormal},
            {1, inf, nan, 0}, {1, -inf, nan, -0.0f}, {inf, inf, nan, nan},
            {1, huge, 0, 0x1p-127f}, {-3, huge, -0.0f, -3 / huge}, {inf, huge, nan, inf},
        };
        for (float[] c : cases) {
            String what = c[0] + " / " + c[1];
            float[] block = divide(1, 16, 16, c[0], c[1], false);
            float[] loop = divide(1, 15, 15, c[0], c[1], false);
            float[] blockAcc = divide(1, 8, 8, c[0], c[1], true);
            float[] loopAcc = divide(3, 4, 5, c[0], c[1], true);
            for (int k = 0; k < 8; k++) {
                assertQuotient(c[2], block[k], what + " block");
                assertQuotient(c[2] + 0.0f, blockAcc[k], what + " block, accumulate onto 0");
                assertQuotient(c[3], loop[k], what + " loop");
                assertQuotient(c[3] + 0.0f, loopAcc[(k / 4) * 5 + k % 4], what + " strided, accumulate onto 0");
            }
        }
    }

    private static void assertQuotient(float want, float got, String what) {
        if (Float.isNaN(want)) assertTrue(Float.isNaN(got), what + ": " + got);
        else assertBits(want, got, what);
    }

    /**
     * 10^6 random pairs over 40 binary orders of magnitude: block quotients
     * against the true quotient. After one Newton step the reciprocal is off by
     * at most e^2 + 3u (e = 1.5 * 2^-12 the estimate's bound, u = 2^-24 the
     * rounding of its three operations), and the product with a adds u: at most
     * 6.25u relative. The element path over the same pairs is exact.
     */
    @Test
    void blockQuotientsWithinTheRefinedReciprocalBound() {
        int rows = 1000, width = 1000, n = rows * width;
        Random rnd = new Random(2026);
        float[] a = new float[n], b = new float[n];
        for (int k = 0; k < n; k++) {
            a[k] = randomMagnitude(rnd);
            b[k] = randomMagnitude(rnd);
        }
        try (NativeMemory ma = floats(a); NativeMemory mb = floats(b); NativeMemory out = filled(n, 0)) {
            MapOperations.divFloats(rows, width, ma.address(), width, mb.address(), width, out.address(), width, false);
            float[] q = read(out, n);
            double worst = 0;
            int inexact = 0;
            for (int k = 0; k < n; k++) {
                double exact = (double) a[k] / (double) b[k];
                double rel = Math.abs(q[k] - exact) / Math.abs(exact);
                worst = Math.max(worst, rel);
                if (q[k] != a[k] / b[k]) inexact++;
            }
            assertTrue(worst <= 6.25 * 0x1p-24, "worst relative error " + worst / 0x1p-24 + " u");
            assertTrue(inexact > 0, "blocks were not used: every quotient exact");
            // Element path (row stride 1001 over the same memory, 999 x 1000 elements): exact.
            MapOperations.divFloats(rows - 1, width, ma.address(), width + 1, mb.address(), width + 1, out.address(), width + 1, false);
            float[] e = read(out, n);
            for (int i = 0; i < rows - 1; i++)
                for (int j = 0; j < width; j++) {
                    int k = i * (width + 1) + j;
                    assertBits(a[k] / b[k], e[k], "element path " + i + ", " + j);
                }
        }
    }

    private static float randomMagnitude(Random rnd) {
        float m = Math.scalb(1 + rnd.nextFloat(), rnd.nextInt(41) - 20);
        return rnd.nextBoolean() ? -m : m;
    }

    @Test
    void quotientsWhenTheOutputIsAnInputAreExact() {
        float third = 1.0f / 3.0f;
        try (NativeMemory a = filled(16, 1); NativeMemory b = filled(16, 3)) {
            MapOperations.divFloats(4, 4, a.address(), 4, b.address(), 4, b.address(), 4, false);
            for (float q : read(b, 16)) assertBits(third, q, "out = b");
        }
        // The same map as both inputs still takes the blocks when out is separate: 0 / 0 in a block is NaN either
        // way, but x / 0 shows the block: NaN instead of infinity.
        try (NativeMemory a = filled(16, 0); NativeMemory out = filled(16, 5)) {
            MapOperations.divFloats(4, 4, a.address(), 4, a.address(), 4, out.address(), 4, false);
            for (float q : read(out, 16)) assertTrue(Float.isNaN(q));
        }
    }

    /**
     * The overlap test at its boundary, on 16 quotients 1 / 0 (NaN in a block, infinity element by element):
     * out starting at b's last element (or ending at b's first) overlaps and goes element by element in
     * ascending order; out starting one element past b's last (or ending one before b's first) is disjoint and
     * takes the block.
     */
    @Test
    void overlapBoundaryIsTheLastElementOfEachRun() {
        float inf = Float.POSITIVE_INFINITY;
        int n = 16;
        // {out offset from b in elements, expected out}; null = a block (every quotient NaN)
        Object[][] cases = {
            {15, expectedTouchingAfter(n)}, {-15, filledArray(n, inf)}, {16, null}, {-16, null},
        };
        for (Object[] c : cases) {
            int shift = (int) c[0];
            float[] want = (float[]) c[1];
            try (NativeMemory a = filled(n, 1); NativeMemory mem = filled(3 * n, 0)) {
                long b = mem.at(4L * n), out = b + 4L * shift;
                MapOperations.divFloats(1, n, a.address(), n, b, n, out, n, false);
                float[] got = read(mem, 3 * n);
                for (int k = 0; k < n; k++) {
                    float q = got[n + shift + k];
                    if (want == null) assertTrue(Float.isNaN(q), "out = b + " + shift + ", element " + k + ": " + q);
                    else assertBits(want[k], q, "out = b + " + shift + ", element " + k);
                }
            }
        }
    }

    /** out = b + 15 element by element: out[0] = 1 / 0 lands on b[15], so the last quotient is 1 / inf. */
    private static float[] expectedTouchingAfter(int n) {
        float[] r = filledArray(n, Float.POSITIVE_INFINITY);
        r[n - 1] = 0;
        return r;
    }

    private static float[] filledArray(int n, float v) {
        float[] r = new float[n];
        java.util.Arrays.fill(r, v);
        return r;
    }

    @Test
    void accumulateInPlace() {
        // out = a with accumulate: a * b + a, the same as separate maps.
        float[] av = new float[32], bv = new float[32];
        for (int k = 0; k < 32; k++) {
            av[k] = 0.25f * k - 3;
            bv[k] = 1.5f - 0.125f * k;
        }
        try (NativeMemory a = floats(av); NativeMemory b = floats(bv)) {
            MapOperations.mulFloats(4, 8, a.address(), 8, b.address(), 8, a.address(), 8, true);
            float[] r = read(a, 32);
            for (int k = 0; k < 32; k++) assertBits(av[k] * bv[k] + av[k], r[k], "element " + k);
        }
        try (NativeMemory a = floats(av); NativeMemory b = floats(bv)) {
            MapOperations.divFloats(4, 8, a.address(), 8, b.address(), 8, b.address(), 8, true);
            float[] r = read(b, 32);
            for (int k = 0; k < 32; k++) assertBits(av[k] / bv[k] + bv[k], r[k], "element " + k);
        }
    }

    @Test
    void interpolationValues() {
        // t = 0 gives a; t = 1 gives (b - a) + a, which for a = 1e8, b = 1 is 0.
        for (int n : new int[] {16, 15}) {
            try (NativeMemory a = filled(n, 1e8f); NativeMemory b = filled(n, 1); NativeMemory t = filled(n, 1);
                 NativeMemory out = filled(n, 7)) {
                MapOperations.lerpFloats(1, n, a.address(), n, b.address(), n, t.address(), n, out.address(), n, false);
                for (float v : read(out, n)) assertBits(0, v, "t = 1, n = " + n);
                MapOperations.lerpFloatsConstWeight(1, n, a.address(), n, b.address(), n, 0, out.address(), n, false);
                for (float v : read(out, n)) assertBits(1e8f, v, "t = 0, n = " + n);
            }
            try (NativeMemory a = filled(n, 2); NativeMemory b = filled(n, 4); NativeMemory out = filled(n, 10)) {
                MapOperations.lerpFloatsConstWeight(1, n, a.address(), n, b.address(), n, 0.5f, out.address(), n, true);
                for (float v : read(out, n)) assertBits(13, v, "accumulate, n = " + n);
                MapOperations.lerpFloatsConstWeight(1, n, a.address(), n, b.address(), n, 0.5f, out.address(), n, false);
                for (float v : read(out, n)) assertBits(3, v, "n = " + n);
            }
        }
        // The weight map as the output: each element reads its weight before writing.
        try (NativeMemory a = filled(16, 2); NativeMemory b = filled(16, 6); NativeMemory t = floats(
                 0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f, 0.5f, 0.75f, 1, 0)) {
            MapOperations.lerpFloats(4, 4, a.address(), 4, b.address(), 4, t.address(), 4, t.address(), 4, false);
            assertArrayEquals(new float[] {2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 2}, read(t, 16));
        }
    }

    @Test
    void subtractsSourceFromDestination() {
        for (int n : new int[] {1, 16}) {
            try (NativeMemory dst = filled(n, 5); NativeMemory src = filled(n, 2)) {
                MapOperations.subFloats(1, n, dst.address(), n, 1, src.address(), n, 1);
                for (float v : read(dst, n)) assertEquals(3, v);
                MapOperations.addFloats(1, n, dst.address(), n, 1, src.address(), n, 1);
                for (float v : read(dst, n)) assertEquals(5, v);
            }
        }
    }
}
