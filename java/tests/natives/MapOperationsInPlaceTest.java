package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** mapFloatsAdd, mapFloatsMul, mapFloatsMadd, mapFloatsNegate and fillFloats. */
class MapOperationsInPlaceTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static Op add(float c) {
        return new Op("mapFloatsAdd " + c, 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsAdd(r, w, a[0], rs[0], c))
            .model(v -> c + v[0]);
    }

    static Op mul(float c) {
        return new Op("mapFloatsMul " + c, 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsMul(r, w, a[0], rs[0], c))
            .model(v -> c * v[0]);
    }

    static Op madd(float scale, float offset) {
        return new Op("mapFloatsMadd " + scale + " " + offset, 1, 0,
                      (r, w, a, rs, es) -> MapOperations.mapFloatsMadd(r, w, a[0], rs[0], scale, offset))
            .model(v -> scale * v[0] + offset);
    }

    static final Op NEGATE = new Op("mapFloatsNegate", 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsNegate(r, w, a[0], rs[0]))
        .model(v -> -v[0]);

    static Op fill(float value) {
        return new Op("fillFloats " + value, 1, 0, (r, w, a, rs, es) -> MapOperations.fillFloats(r, w, a[0], rs[0], es[0], value))
            .model(v -> value);
    }

    @Test
    void traversalOfEveryNative() {
        Data data = Data.uniform(1, -8, 8);
        for (Op op : new Op[] {add(1.5f), add(-0.0f), mul(-2.25f), mul(0.0f), madd(2, 1), madd(1, 0), madd(-0.5f, 3), NEGATE,
                               fill(4.5f)})
            checkAll(op, data);
    }

    /** Edge patterns (zeros, infinities, NaN payloads, denormals), in blocks (first 32) and in the tail (last 8), and on the strided path. */
    static final int[] EDGE_PATTERNS = {0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7FC12345,
                                  0xFFD54321, 0x7F800001, 0xFFBFFFFF, 0x00000001, 0x807FFFFF, 0x7F7FFFFF, 0x3F800000,
                                  0xBF800000, 0x12345678};

    private static int[] edgePatterns(int n) {
        int[] v = new int[n];
        for (int k = 0; k < n; k++) v[k] = EDGE_PATTERNS[k % EDGE_PATTERNS.length];
        return v;
    }

    /** Runs a one-map native on the given patterns as a flat 1 x n map and as n rows of 1 with stride 3. */
    private static int[][] flatAndStrided(Op op, int[] bits) {
        int n = bits.length;
        Layout flat = Layout.flat(1, n, 1), strided = Layout.withStride(n, 1, 1, 3);
        Data data = (m, i, j) -> bits[i + j];
        return new int[][] {run(op, flat, flat.initial(data)), run(op, strided, strided.initial(data))};
    }

    @Test
    void negateFlipsOnlyTheSignBitOfEveryPattern() {
        int[] bits = edgePatterns(40);
        Layout flat = Layout.flat(1, 40, 1), strided = Layout.withStride(40, 1, 1, 3);
        int[][] once = flatAndStrided(NEGATE, bits);
        for (int k = 0; k < 40; k++) {
            int want = bits[k] ^ 0x80000000;
            assertEquals(show(want), show(once[0][(int) flat.element(0, 0, k)]), "flat element " + k);
            assertEquals(show(want), show(once[1][(int) strided.element(0, k, 0)]), "strided element " + k);
        }
        // Twice restores every pattern, NaN payloads and signalling NaNs included.
        int[] twice = run(NEGATE, flat, once[0]);
        for (int k = 0; k < 40; k++) assertEquals(show(bits[k]), show(twice[(int) flat.element(0, 0, k)]), "element " + k);
    }

    @Test
    void fillStoresTheExactPatternInEveryForm() {
        for (int pattern : new int[] {0x80000000, 0x7FA12345, 0xFFC0FFEE, 0x00000001}) {
            float value = Float.intBitsToFloat(pattern);
            Op op = new Op("fillFloats", 1, 0, (r, w, a, rs, es) -> MapOperations.fillFloats(r, w, a[0], rs[0], es[0], value));
            // Dense fill, per-row fill, element by element.
            for (Layout l : new Layout[] {Layout.flat(3, 7, 1), Layout.padded(3, 7, 1),
                                          Layout.separate(3, 7, new int[] {20}, new int[] {2})}) {
                int[] init = l.initial(Data.uniform(2, -1, 1));
                int[] after = run(op, l, init);
                assertOnlyOutputWritten(op, l, init, after, "fill " + l);
                for (int i = 0; i < 3; i++)
                    for (int j = 0; j < 7; j++)
                        assertEquals(show(pattern), show(after[(int) l.element(0, i, j)]), l + " (" + i + ", " + j + ")");
            }
        }
    }

    /** Which of the first 40 elements a fill call writes. */
    private static boolean[] written(int rows, int width, int rowStride, int elemStride, long firstElement) {
        try (NativeMemory m = filled(40, 1.0f)) {
            MapOperations.fillFloats(rows, width, m.at(4 * firstElement), rowStride, elemStride, 9.0f);
            boolean[] w = new boolean[40];
            for (int k = 0; k < 40; k++) w[k] = m.getFloat(4L * k) == 9.0f;
            return w;
        }
    }

    private static void assertWrites(boolean[] w, int... elements) {
        boolean[] want = new boolean[w.length];
        for (int e : elements) want[e] = true;
        assertArrayEquals(want, w);
    }

    @Test
    void fillAddressesElementsByRowAndElementStride() {
        assertWrites(written(2, 3, 10, 2, 0), 0, 2, 4, 10, 12, 14);
        // rowStride = width but elemStride 2: element by element, not the dense fill.
        assertWrites(written(2, 3, 3, 2, 0), 0, 2, 4, 3, 5, 7);
        // elemStride 0: element (i, 0) of each row only.
        assertWrites(written(3, 4, 5, 0, 0), 0, 5, 10);
        // Negative element stride walks each row backwards from (i, 0).
        assertWrites(written(2, 3, 10, -1, 2), 2, 1, 0, 12, 11, 10);
        // Element stride 1 with a wider row stride: one fill per row.
        assertWrites(written(3, 2, 7, 1, 0), 0, 1, 7, 8, 14, 15);
        assertWrites(written(0, 3, 3, 1, 0));
        assertWrites(written(2, 0, 10, 2, 0));
        assertWrites(written(-2, 3, 10, 2, 0));
    }

    @Test
    void fillElementStrideFormsAgainstTheReference() {
        Op op = fill(-7.0f);
        Data data = Data.uniform(3, 0, 1);
        for (int[] strides : new int[][] {{12, 2}, {3, 2}, {5, 0}, {9, -1}, {0, 1}, {-8, 1}, {-20, 3}}) {
            Layout l = Layout.separate(3, 4, new int[] {strides[0]}, new int[] {strides[1]});
            int[] init = l.initial(data);
            assertSameBuffers(runElementwise(op, l, init), run(op, l, init), l, "fill strides " + strides[0] + "," + strides[1]);
        }
    }

    @Test
    void constantArithmeticOnEdgeValues() {
        float inf = Float.POSITIVE_INFINITY;
        // {native, input, expected} on the blocks (flat 32) and the element path.
        Object[][] cases = {
            {madd(2, 1), 3f, 7f}, {madd(2, 1), -0.5f, 0f},
            // Scale 1 and offset 0 still compute: -0 * 1 + 0 is +0.
            {madd(1, 0), -0.0f, 0.0f}, {madd(1, 0), 2.5f, 2.5f},
            {mul(0), inf, Float.NaN}, {mul(0), -3f, -0.0f}, {mul(0), 3f, 0.0f},
            {add(-0.0f), 0.0f, 0.0f}, {add(-0.0f), -0.0f, -0.0f}, {add(-0.0f), -5f, -5f}, {add(-0.0f), inf, inf},
            {add(0.0f), -0.0f, 0.0f},
        };
        for (Object[] c : cases) {
            Op op = (Op) c[0];
            float x = (float) c[1], want = (float) c[2];
            int[] bits = new int[32];
            java.util.Arrays.fill(bits, Float.floatToRawIntBits(x));
            int[][] r = flatAndStrided(op, bits);
            Layout flat = Layout.flat(1, 32, 1), strided = Layout.withStride(32, 1, 1, 3);
            for (int k : new int[] {0, 31}) {
                String what = op + " on " + x;
                int flatBits = r[0][(int) flat.element(0, 0, k)], stridedBits = r[1][(int) strided.element(0, k, 0)];
                if (Float.isNaN(want)) {
                    assertTrue(Float.isNaN(Float.intBitsToFloat(flatBits)), what + " flat " + k + ": " + show(flatBits));
                    assertTrue(Float.isNaN(Float.intBitsToFloat(stridedBits)), what + " strided " + k + ": " + show(stridedBits));
                } else {
                    assertEquals(show(Float.floatToRawIntBits(want)), show(flatBits), what + " flat " + k);
                    assertEquals(show(Float.floatToRawIntBits(want)), show(stridedBits), what + " strided " + k);
                }
            }
        }
    }
}
