package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** minFloats, maxFloats, mapFloatsMinConst, mapFloatsMaxConst, mapFloatsClampConst, sminFloats and smaxFloats. */
class MapOperationsMinMaxTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static Op min(boolean acc) {
        return new Op("minFloats" + (acc ? " accumulate" : ""), 3, 2,
                      (r, w, a, rs, es) -> MapOperations.minFloats(r, w, a[0], rs[0], a[1], rs[1], a[2], rs[2], acc))
            .model(v -> acc ? (v[0] < v[1] ? v[0] : v[1]) + v[2] : (v[1] < v[0] ? v[1] : v[0]));
    }

    static Op max(boolean acc) {
        return new Op("maxFloats" + (acc ? " accumulate" : ""), 3, 2,
                      (r, w, a, rs, es) -> MapOperations.maxFloats(r, w, a[0], rs[0], a[1], rs[1], a[2], rs[2], acc))
            .model(v -> acc ? (v[0] > v[1] ? v[0] : v[1]) + v[2] : (v[1] > v[0] ? v[1] : v[0]));
    }

    static Op minConst(float c) {
        return new Op("mapFloatsMinConst " + c, 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsMinConst(r, w, a[0], rs[0], c))
            .model(v -> c <= v[0] ? c : v[0]);
    }

    static Op maxConst(float c) {
        return new Op("mapFloatsMaxConst " + c, 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsMaxConst(r, w, a[0], rs[0], c))
            .model(v -> v[0] > c ? v[0] : c);
    }

    static Op clamp(float lo, float hi) {
        return new Op("mapFloatsClampConst " + lo + " " + hi, 1, 0,
                      (r, w, a, rs, es) -> MapOperations.mapFloatsClampConst(r, w, a[0], rs[0], lo, hi))
            .model(v -> v[0] >= lo ? (v[0] < hi ? v[0] : hi) : lo);
    }

    /** The element form written out: h = 0.5 + (0.5 * spread) * invK clamped, r = b + h * (d -/+ k * (1 - h)). */
    static float smooth(boolean maximum, float a, float b, float k) {
        float invK = 1.0f / k;
        float h = 0.5f + 0.5f * (maximum ? a - b : b - a) * invK;
        h = h >= 0 ? (h < 1 ? h : 1) : 0;
        float d = a - b, correction = k * (1 - h);
        return b + h * (maximum ? d + correction : d - correction);
    }

    static Op smooth(boolean maximum, float k, boolean acc) {
        return new Op((maximum ? "smaxFloats " : "sminFloats ") + k + (acc ? " accumulate" : ""), 3, 2, (r, w, a, rs, es) -> {
            if (maximum) MapOperations.smaxFloats(r, w, a[0], rs[0], a[1], rs[1], k, a[2], rs[2], acc);
            else MapOperations.sminFloats(r, w, a[0], rs[0], a[1], rs[1], k, a[2], rs[2], acc);
        }).model(v -> acc ? smooth(maximum, v[0], v[1], k) + v[2] : smooth(maximum, v[0], v[1], k));
    }

    @Test
    void traversalOfEveryNative() {
        Data data = Data.uniform(21, -3, 3);
        for (boolean acc : new boolean[] {false, true})
            for (Op op : new Op[] {min(acc), max(acc), smooth(false, 0.75f, acc), smooth(true, 1.5f, acc), smooth(false, -1, acc)})
                checkAll(op, data);
        for (Op op : new Op[] {minConst(0.5f), maxConst(-0.25f), clamp(-1, 1.5f), clamp(2, -2)}) checkAll(op, data);
    }

    // ---- NaN and signed zero: the comparison forms of each path ----

    static final float NAN = Float.NaN, PZ = 0.0f, NZ = -0.0f;

    /**
     * A two-map native on (a, b) in every element: a flat call of {@code block} elements (one vector block), a flat
     * call of block - 1 elements and a strided call (both element by element). With accumulate the output starts
     * at -0, which keeps every result's sign (r + -0 = r).
     */
    private static float[] twoMaps(Op op, int block, float a, float b, boolean acc) {
        float[] r = new float[3];
        int[][] shapes = {{1, block, block}, {1, block - 1, block - 1}, {3, 4, 5}};
        for (int s = 0; s < 3; s++) {
            int rows = shapes[s][0], width = shapes[s][1], stride = shapes[s][2], n = rows * stride;
            try (NativeMemory ma = filled(n, a); NativeMemory mb = filled(n, b); NativeMemory out = filled(n, acc ? NZ : 7)) {
                op.call.run(rows, width, new long[] {ma.address(), mb.address(), out.address()}, new int[] {stride, stride, stride},
                            new int[] {1, 1, 1});
                float[] v = read(out, n);
                r[s] = v[0];
                int last = (rows - 1) * stride + width - 1;
                assertEquals(Float.floatToRawIntBits(v[0]), Float.floatToRawIntBits(v[last]), op + " first and last element");
            }
        }
        return r;
    }

    private static float[] oneMap(Op op, int block, float x) {
        float[] r = new float[3];
        int[][] shapes = {{1, block, block}, {1, block - 1, block - 1}, {3, 4, 5}};
        for (int s = 0; s < 3; s++) {
            int rows = shapes[s][0], width = shapes[s][1], stride = shapes[s][2], n = rows * stride;
            try (NativeMemory m = filled(n, x)) {
                op.call.run(rows, width, new long[] {m.address()}, new int[] {stride}, new int[] {1});
                r[s] = m.getFloat(0);
            }
        }
        return r;
    }

    /** Exact bits, or any NaN where a NaN is expected (computed NaNs carry the processor's default pattern). */
    private static void expect(String what, float block, float loop, float[] got) {
        expectOne(block, got[0], what + " in a vector block");
        expectOne(loop, got[1], what + " in the flat tail loop");
        expectOne(loop, got[2], what + " on the strided path");
    }

    private static void expectOne(float want, float got, String what) {
        if (Float.isNaN(want)) assertTrue(Float.isNaN(got), what + ": " + got);
        else assertBits(want, got, what);
    }

    @Test
    void nanAndSignedZeroOfTwoMapSelections() {
        // {a, b, block min, loop min, block max, loop max} without accumulate
        float[][] assign = {
            {NAN, 1, 1, NAN, 1, NAN}, {1, NAN, NAN, 1, NAN, 1}, {NZ, PZ, PZ, NZ, PZ, NZ}, {PZ, NZ, NZ, PZ, NZ, PZ},
            {NAN, NAN, NAN, NAN, NAN, NAN}, {-1, 2, -1, -1, 2, 2},
        };
        for (float[] c : assign) {
            String what = "(" + c[0] + ", " + c[1] + ")";
            expect("minFloats " + what, c[2], c[3], twoMaps(min(false), 16, c[0], c[1], false));
            expect("maxFloats " + what, c[4], c[5], twoMaps(max(false), 16, c[0], c[1], false));
        }
        // With accumulate both paths use a < b ? a : b and a > b ? a : b.
        float[][] accumulate = {{NAN, 1, 1, 1}, {1, NAN, NAN, NAN}, {NZ, PZ, PZ, PZ}, {PZ, NZ, NZ, NZ}};
        for (float[] c : accumulate) {
            String what = "(" + c[0] + ", " + c[1] + ") accumulate";
            expect("minFloats " + what, c[2], c[2], twoMaps(min(true), 16, c[0], c[1], true));
            expect("maxFloats " + what, c[3], c[3], twoMaps(max(true), 16, c[0], c[1], true));
        }
    }

    @Test
    void nanAndSignedZeroOfConstantSelections() {
        // {x, c, block min, loop min, max (both paths)}
        float[][] cases = {
            {NAN, 1, 1, NAN, 1}, {1, NAN, NAN, 1, NAN}, {NZ, PZ, PZ, PZ, PZ}, {PZ, NZ, NZ, NZ, NZ}, {-2, 3, -2, -2, 3},
        };
        for (float[] c : cases) {
            String what = c[0] + " against " + c[1];
            expect("mapFloatsMinConst " + what, c[2], c[3], oneMap(minConst(c[1]), 16, c[0]));
            expect("mapFloatsMaxConst " + what, c[4], c[4], oneMap(maxConst(c[1]), 16, c[0]));
        }
        // {x, lo, hi, block, loop}
        float[][] clamps = {
            {NAN, 0, 1, NAN, 0}, {0.5f, NAN, 1, 0.5f, NAN}, {0.5f, 0, NAN, 0.5f, NAN}, {NZ, -1, PZ, NZ, PZ},
            {NZ, PZ, 1, NZ, NZ}, {PZ, NZ, 1, PZ, PZ}, {2, 0, 1, 1, 1}, {-2, 0, 1, 0, 0},
            // lo > hi: below lo gives lo, everything else hi.
            {4, 5, 3, 5, 5}, {6, 5, 3, 3, 3}, {5, 5, 3, 3, 3},
            // lo = hi: every element that is not NaN.
            {-7, 2, 2, 2, 2}, {9, 2, 2, 2, 2},
        };
        for (float[] c : clamps)
            expect("mapFloatsClampConst " + c[0] + " to " + c[1] + ".." + c[2], c[3], c[4], oneMap(clamp(c[1], c[2]), 8, c[0]));
    }

    @Test
    void smoothMinimumAndMaximum() {
        for (boolean acc : new boolean[] {false, true}) {
            // Equal inputs: the deepest point of the blend, k / 4 below (above) the minimum (maximum).
            expect("smin(0, 0, 1)", -0.25f, -0.25f, twoMaps(smooth(false, 1, acc), 8, 0, 0, acc));
            expect("smax(0, 0, 1)", 0.25f, 0.25f, twoMaps(smooth(true, 1, acc), 8, 0, 0, acc));
            // |a - b| >= k: the plain result.
            expect("smin(0, 2, 1)", 0, 0, twoMaps(smooth(false, 1, acc), 8, 0, 2, acc));
            expect("smax(0, 2, 1)", 2, 2, twoMaps(smooth(true, 1, acc), 8, 0, 2, acc));
            // k = +0: invK is infinite; a != b gives the plain minimum, a = b makes h NaN, which the loops clamp to 0
            // (result b) and the blocks pass on.
            expect("smin(1, 3, +0)", 1, 1, twoMaps(smooth(false, 0, acc), 8, 1, 3, acc));
            expect("smax(1, 3, +0)", 3, 3, twoMaps(smooth(true, 0, acc), 8, 1, 3, acc));
            expect("smin(2, 2, +0)", NAN, 2, twoMaps(smooth(false, 0, acc), 8, 2, 2, acc));
            expect("smax(2, 2, +0)", NAN, 2, twoMaps(smooth(true, 0, acc), 8, 2, 2, acc));
            // A NaN width poisons the correction term on both paths; a NaN input too.
            expect("smin(1, 3, NaN)", NAN, NAN, twoMaps(smooth(false, NAN, acc), 8, 1, 3, acc));
            expect("smax(0, 0, NaN)", NAN, NAN, twoMaps(smooth(true, NAN, acc), 8, 0, 0, acc));
        }
        // The blend stays within k / 4 of the plain result, below it for smin and above for smax.
        float k = 0.5f;
        for (float a = -1; a <= 1; a += 0.0625f)
            for (float b : new float[] {-0.3f, 0.1f, 0.7f}) {
                float lo = smooth(false, a, b, k), hi = smooth(true, a, b, k);
                assertTrue(lo <= Math.min(a, b) + 1e-6f && lo >= Math.min(a, b) - k / 4 - 1e-6f, "smin " + a + " " + b + " " + lo);
                assertTrue(hi >= Math.max(a, b) - 1e-6f && hi <= Math.max(a, b) + k / 4 + 1e-6f, "smax " + a + " " + b + " " + hi);
                assertBits(lo, twoMaps(smooth(false, k, false), 8, a, b, false)[0], "smin block " + a + " " + b);
            }
    }

    @Test
    void negativeWidthSwapsTheSmoothMinimumAndMaximum() {
        Data data = Data.uniform(22, -2, 2);
        for (int[] s : new int[][] {{4, 8}, {3, 5}}) {
            Layout l = Layout.flat(s[0], s[1], 3);
            int[] init = l.initial(data);
            assertSameBuffers(run(smooth(true, 0.8f, false), l, init), run(smooth(false, -0.8f, false), l, init), l, "smin -k = smax k");
            assertSameBuffers(run(smooth(false, 0.8f, true), l, init), run(smooth(true, -0.8f, true), l, init), l, "smax -k = smin k");
        }
    }

    @Test
    void accumulateInPlace() {
        float[] av = new float[20], bv = new float[20];
        for (int k = 0; k < 20; k++) {
            av[k] = 0.5f * k - 4;
            bv[k] = 3 - 0.25f * k;
        }
        try (NativeMemory a = floats(av); NativeMemory b = floats(bv)) {
            MapOperations.minFloats(4, 5, a.address(), 5, b.address(), 5, a.address(), 5, true);
            float[] r = read(a, 20);
            for (int k = 0; k < 20; k++) assertBits(Math.min(av[k], bv[k]) + av[k], r[k], "min element " + k);
        }
        try (NativeMemory a = floats(av); NativeMemory b = floats(bv)) {
            MapOperations.smaxFloats(4, 5, a.address(), 5, b.address(), 5, 2, b.address(), 5, true);
            float[] r = read(b, 20);
            for (int k = 0; k < 20; k++) assertBits(smooth(true, av[k], bv[k], 2) + bv[k], r[k], "smax element " + k);
        }
    }
}
