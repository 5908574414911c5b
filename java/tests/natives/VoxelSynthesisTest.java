package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** computeBlockIdsAndDensitiesFromPadded against a direct Java model. */
class VoxelSynthesisTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final class Out {
        short[] densities;
        byte[] ids;
        short[] paddedDensities;
    }

    static int padded(int w, int h, int d, int x, int y, int z) { return (x * (d + 2) + z) * (h + 2) + y; }

    /** Runs the native over the padded ids; the output arrays start filled with a sentinel. */
    static Out run(int w, int h, int d, int solid, byte[] paddedIds) {
        int pn = paddedIds.length, n = Math.max(0, w) * Math.max(0, h) * Math.max(0, d);
        try (NativeMemory bp = NativeMemory.allocate(pn + 1, 1); NativeMemory dp = NativeMemory.allocate(2L * pn + 2, 2);
             NativeMemory b = NativeMemory.allocate(n + 1, 1); NativeMemory ds = NativeMemory.allocate(2L * n + 2, 2)) {
            bp.putBytes(0, paddedIds);
            dp.fill((byte) 0x3C);
            b.fill((byte) 0x3C);
            ds.fill((byte) 0x3C);
            BlockViewNative.computeBlockIdsAndDensitiesFromPadded(w, h, d, (short) solid, bp.address(), dp.address(),
                                                                  b.address(), ds.address());
            // nothing past the ends
            assertEquals(0x3C3C, dp.getUnsignedShort(2L * pn));
            assertEquals(0x3C, b.getUnsignedByte(n));
            assertEquals(0x3C3C, ds.getUnsignedShort(2L * n));
            Out o = new Out();
            o.densities = ds.getShorts(0, n);
            o.ids = b.getBytes(0, n);
            o.paddedDensities = dp.getShorts(0, pn);
            return o;
        }
    }

    /** The model: 27-cell box average rounded toward zero; an air centre with density takes the box's largest id. */
    static Out model(int w, int h, int d, int solid, byte[] p) {
        Out o = new Out();
        o.paddedDensities = new short[p.length];
        for (int i = 0; i < p.length; i++) o.paddedDensities[i] = (short) (p[i] != 0 ? solid : 0);
        o.densities = new short[w * h * d];
        o.ids = new byte[w * h * d];
        for (int x = 0; x < w; x++)
            for (int z = 0; z < d; z++)
                for (int y = 0; y < h; y++) {
                    int sum = 0, max = 0;
                    for (int a = 0; a < 3; a++)
                        for (int b = 0; b < 3; b++)
                            for (int c = 0; c < 3; c++) {
                                int i = padded(w, h, d, x + a, y + b, z + c);
                                sum += o.paddedDensities[i] & 0xFFFF;
                                max = Math.max(max, p[i] & 0xFF);
                            }
                    int density = sum / 27;
                    int centre = p[padded(w, h, d, x + 1, y + 1, z + 1)] & 0xFF;
                    int out = (x * d + z) * h + y;
                    o.densities[out] = (short) density;
                    o.ids[out] = (byte) (density != 0 && centre == 0 ? max : centre);
                }
        return o;
    }

    static byte[] paddedOf(int w, int h, int d, int fill) {
        byte[] p = new byte[(w + 2) * (h + 2) * (d + 2)];
        Arrays.fill(p, (byte) fill);
        return p;
    }

    static void assertSame(Out want, Out got, String what) {
        assertArrayEquals(want.paddedDensities, got.paddedDensities, what + ": padded densities");
        assertArrayEquals(want.densities, got.densities, what + ": densities");
        assertArrayEquals(want.ids, got.ids, what + ": block ids");
    }

    @Test
    void edgeCases() {
        // all air
        Out o = run(3, 3, 3, 32767, paddedOf(3, 3, 3, 0));
        for (int i = 0; i < 27; i++) {
            assertEquals(0, o.densities[i]);
            assertEquals(0, o.ids[i]);
        }
        // one solid padded cell (2, 2, 2) with id 5, solidDensity 27: all 27 boxes hold it
        byte[] one = paddedOf(3, 3, 3, 0);
        one[padded(3, 3, 3, 2, 2, 2)] = 5;
        o = run(3, 3, 3, 27, one);
        for (int i = 0; i < 27; i++) {
            assertEquals(1, o.densities[i]);
            assertEquals(5, o.ids[i]);
        }
        // fully solid: the solid density itself, read unsigned, stored as int16
        o = run(3, 3, 3, 32767, paddedOf(3, 3, 3, 8));
        for (int i = 0; i < 27; i++) assertEquals(32767, o.densities[i]);
        o = run(3, 3, 3, 65535, paddedOf(3, 3, 3, 8));
        for (int i = 0; i < 27; i++) {
            assertEquals(-1, o.densities[i]);
            assertEquals(8, o.ids[i]);
        }
        // a solid centre keeps its id beside larger neighbours; an air centre takes the largest (unsigned)
        byte[] mixed = paddedOf(3, 3, 3, 9);
        mixed[padded(3, 3, 3, 2, 2, 2)] = 3;
        mixed[padded(3, 3, 3, 1, 1, 1)] = 0;
        mixed[padded(3, 3, 3, 0, 0, 0)] = (byte) 200;
        o = run(3, 3, 3, 1000, mixed);
        assertEquals(3, o.ids[(1 * 3 + 1) * 3 + 1]);
        assertEquals(200, o.ids[0] & 0xFF, "air centre (0,0,0) takes the box maximum");
        assertSame(model(3, 3, 3, 1000, mixed), o, "mixed");
        // small sums round toward zero: 26 / 27 is 0, and a zero density keeps the air id
        byte[] low = paddedOf(3, 3, 3, 0);
        low[padded(3, 3, 3, 0, 0, 0)] = 4;
        o = run(3, 3, 3, 26, low);
        assertEquals(0, o.densities[0]);
        assertEquals(0, o.ids[0]);
    }

    @Test
    void emptyExtentsWriteNoCellButStillFillThePaddedDensities() {
        for (int[] e : new int[][] {{0, 4, 3}, {3, 0, 2}, {2, 5, 0}}) {
            byte[] p = paddedOf(e[0], e[1], e[2], 0);
            for (int i = 0; i < p.length; i += 3) p[i] = 1;
            Out o = run(e[0], e[1], e[2], 500, p);
            assertEquals(0, o.densities.length);
            for (int i = 0; i < p.length; i++) assertEquals(i % 3 == 0 ? 500 : 0, o.paddedDensities[i]);
        }
    }

    @Test
    void randomBlocksMatchTheModel() {
        Random rnd = new Random(107);
        int[][] sizes = {{5, 7, 3}, {1, 1, 1}, {4, 300, 2}, {9, 33, 6}};  // 300: more than one column piece
        for (int[] s : sizes)
            for (double air : new double[] {0.2, 0.6, 0.95}) {
                byte[] p = new byte[(s[0] + 2) * (s[1] + 2) * (s[2] + 2)];
                for (int i = 0; i < p.length; i++) p[i] = rnd.nextDouble() < air ? 0 : (byte) (1 + rnd.nextInt(255));
                for (int solid : new int[] {1, 27, 4095, 32767, 65535}) {
                    Out want = model(s[0], s[1], s[2], solid, p);
                    assertSame(want, run(s[0], s[1], s[2], solid, p), Arrays.toString(s) + " air " + air + " solid " + solid);
                }
            }
    }

    static void nulls(String[] args) {
        Libraries.ostremar();
        int mask = Integer.parseInt(args[0]);  // bit i set: argument i is null
        try (NativeMemory m = NativeMemory.allocate(4096)) {
            long a = m.address();
            BlockViewNative.computeBlockIdsAndDensitiesFromPadded(1, 1, 1, (short) 1, (mask & 1) != 0 ? 0 : a,
                                                                  (mask & 2) != 0 ? 0 : a + 64, (mask & 4) != 0 ? 0 : a + 256,
                                                                  (mask & 8) != 0 ? 0 : a + 512);
        }
        System.out.println("survived " + mask);
    }

    @Test
    void nullArraysEndTheProcessInArgumentOrder() {
        String[] texts = {"blocks_padded_must_be_provided", "densities_padded_must_be_provided", "blocks_must_be_provided",
                          "densities_must_be_provided"};
        for (int i = 0; i < 4; i++)
            DeathTest.assertAssertion(DeathTest.run(VoxelSynthesisTest.class, "nulls", String.valueOf(1 << i)),
                                      "Population/VoxelSynthesisCache", 180 + i, texts[i]);
        DeathTest.assertAssertion(DeathTest.run(VoxelSynthesisTest.class, "nulls", "15"), "Population/VoxelSynthesisCache",
                                  180, texts[0]);
        DeathTest.assertAssertion(DeathTest.run(VoxelSynthesisTest.class, "nulls", "12"), "Population/VoxelSynthesisCache",
                                  182, texts[2]);
    }
}
