package natives;

import static natives.IsosurfaceExtractionTestSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** createMarchingCubesMeshSeparate from the Java side, checked against createMarchingCubesMesh. */
class IsosurfaceExtractionSeparateTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final int WORDS = VERTEX_BYTES / 4;
    static final byte FILL = (byte) 0x6C;
    static final int NO_COLOR = 0xFFFFFF;

    /** One separate-output run, buffers sized for the worst case and pre-filled. */
    static final class Layered implements AutoCloseable {
        final NativeMemory[] buffers;
        final NativeMemory result;
        final int returned;

        Layered(Grid g, boolean split, short tagA, short tagB, float ox, float oy, float oz) {
            long cells = (long) (g.width - 1) * (g.height - 1) * (g.depth - 1);
            buffers = new NativeMemory[split ? 3 : 1];
            for (int j = 0; j < buffers.length; j++)
                buffers[j] = NativeMemory.allocate((split ? 15 : 45) * cells * VERTEX_BYTES + VERTEX_BYTES).fill(FILL);
            result = NativeMemory.allocate(RESULT_BYTES).fill((byte) 0x5A);
            returned = IsosurfaceExtractionNative.createMarchingCubesMeshSeparate(
                g.record, 32767, tagA, tagB, ox, oy, oz, buffers[0].address(),
                split ? buffers[1].address() : 0, split ? buffers[2].address() : 0, result.address());
            for (NativeMemory b : buffers) b.checkGuards();
            result.checkGuards();
        }

        Layered(Grid g, boolean split) { this(g, split, (short) 0, (short) 0, 0, 0, 0); }

        int count(int j) { return result.getInt(16 + 4 * j); }

        /** The records of buffer j, six words each, and the fill right after them untouched. */
        int[] records(int j) {
            int n = count(j);
            long next = (long) n * VERTEX_BYTES;
            for (int b = 0; b < VERTEX_BYTES; b++) assertEquals(FILL, buffers[j].getByte(next + b), "buffer " + j);
            return buffers[j].getInts(0, n * WORDS);
        }

        @Override
        public void close() {
            for (NativeMemory b : buffers) b.close();
            result.close();
        }
    }

    /** The distinct materials in order of first appearance. */
    static int[] copies(int[] m) {
        List<Integer> d = new ArrayList<>();
        for (int v : m)
            if (!d.contains(v)) d.add(v);
        return d.stream().mapToInt(Integer::intValue).toArray();
    }

    /** Weight in thirds of vertex k in the copy of material {@code d}, copy number j. */
    static int weight(int[] m, int k, int d, int j) { return (m[k] == d ? 2 : 0) + (j == 0 ? 1 : 0); }

    /**
     * Expected buffers built from the plain native's records (six words each):
     * per triangle its materials m0, m1, m2, then copy j in material Dj with
     * the weight table. Colour words are left at 0xFFFFFF.
     */
    static int[][] expectedFromPlain(int[] plain, boolean split) {
        List<List<Integer>> out = new ArrayList<>();
        for (int j = 0; j < 3; j++) out.add(new ArrayList<>());
        for (int t = 0; t < plain.length / (3 * WORDS); t++) {
            int materials = plain[3 * WORDS * t + 5] & 0xFFFFFF;
            int[] m = {materials & 0xFF, (materials >> 8) & 0xFF, materials >>> 16};
            int[] d = copies(m);
            for (int j = 0; j < d.length; j++)
                for (int k = 0; k < 3; k++) {
                    int base = WORDS * (3 * t + k);
                    List<Integer> to = out.get(split ? j : 0);
                    for (int w = 0; w < 4; w++) to.add(plain[base + w]);
                    to.add(plain[base + 4] | weight(m, k, d[j], j) << 30);
                    to.add(NO_COLOR | d[j] << 24);
                }
        }
        int[][] r = new int[3][];
        for (int j = 0; j < 3; j++) r[j] = out.get(j).stream().mapToInt(Integer::intValue).toArray();
        return r;
    }

    /** The sphere with its solid ids in three slanted bands along y, so that cells straddle two band edges. */
    static Grid bandedSphere() {
        Grid g = sphere(20, 9.3, 10.1, 9.7, 6);
        int[] ids = {3, 7, 200};  // 200 checks the unsigned comparisons
        for (int x = 0; x < g.width; x++)
            for (int y = 0; y < g.height; y++)
                for (int z = 0; z < g.depth; z++) {
                    if (g.density(x, y, z) < 16384) continue;
                    double s = y + 0.5 * x + 0.4 * z;
                    g.blockId(x, y, z, ids[s < 18 ? 0 : s < 19.2 ? 1 : 2]);
                }
        return g;
    }

    @Test
    void copiesMatchThePlainExtractionBitForBit() {
        short tagA = 0x1234, tagB = -1;
        for (boolean banded : new boolean[] {false, true}) {
            try (Grid g = banded ? bandedSphere() : sphere(20, 9.3, 10.1, 9.7, 6)) {
                int[] plain;
                byte[] plainResult;
                try (IsosurfaceExtractionTest.Mesh m =
                         new IsosurfaceExtractionTest.Mesh(g, 32767, tagA, tagB, 1, 2, 3, (byte) 0)) {
                    plain = m.vertices.getInts(0, 3 * m.triangles * WORDS);
                    plainResult = m.result.getBytes(0, RESULT_BYTES);
                }
                int triangles = plain.length / (3 * WORDS);
                int[] materialCounts = new int[4];
                int[] copyCounts = new int[triangles];
                for (int t = 0; t < triangles; t++) {
                    int materials = plain[3 * WORDS * t + 5];
                    copyCounts[t] = copies(new int[] {materials & 0xFF, (materials >> 8) & 0xFF,
                                                      (materials >> 16) & 0xFF}).length;
                    materialCounts[copyCounts[t]]++;
                }
                if (banded)
                    assertTrue(materialCounts[2] > 20 && materialCounts[3] > 5, "banded sphere mixes too little: " + java.util.Arrays.toString(materialCounts));
                else
                    assertEquals(triangles, materialCounts[1]);

                for (boolean colors : new boolean[] {false, true}) {
                    g.withColors(colors);
                    for (boolean split : new boolean[] {false, true}) {
                        String what = (banded ? "banded" : "plain") + (colors ? " coloured" : "") + (split ? " split" : "");
                        int[][] expected = expectedFromPlain(plain, split);
                        try (Layered l = new Layered(g, split, tagA, tagB, 1, 2, 3)) {
                            int[][] got = new int[3][];
                            for (int j = 0; j < 3; j++) {
                                assertEquals(expected[j].length / WORDS, l.count(j), what + " count " + j);
                                got[j] = j < l.buffers.length ? l.records(j) : new int[0];
                            }
                            // Colour bits are checked by the colour test; here only the material byte.
                            if (colors)
                                for (int j = 0; j < 3; j++)
                                    for (int i = 5; i < got[j].length; i += WORDS) got[j][i] |= NO_COLOR;
                            for (int j = 0; j < 3; j++)
                                assertArrayEquals(expected[j], got[j], what + " buffer " + j);
                            if (split) {
                                assertEquals(3 * triangles, l.count(0), what);
                                assertTrue(l.count(1) >= l.count(2), what);
                            }
                            assertEquals(l.count(2), l.returned, what + " return value");
                            // Active cells, index count, zero words and bounds as the plain native's.
                            byte[] r = l.result.getBytes(0, RESULT_BYTES);
                            for (int b = 0; b < RESULT_BYTES; b++)
                                if (b < 16 || b >= 28) assertEquals(plainResult[b], r[b], what + " result byte " + b);
                            // Weights add up to 3 at every vertex of every triangle.
                            assertWeightsAddUpToThree(got, copyCounts, split, what);
                        }
                    }
                }
            }
        }
    }

    /** Walks the copies of each triangle (counts from the plain run) and adds their weights per vertex. */
    static void assertWeightsAddUpToThree(int[][] got, int[] copyCounts, boolean split, String what) {
        int[] cursor = new int[3];
        for (int t = 0; t < copyCounts.length; t++) {
            int[] sum = new int[3];
            for (int j = 0; j < copyCounts[t]; j++) {
                int b = split ? j : 0;
                for (int k = 0; k < 3; k++) sum[k] += got[b][cursor[b] + WORDS * k + 4] >>> 30;
                cursor[b] += 3 * WORDS;
            }
            assertArrayEquals(new int[] {3, 3, 3}, sum, what + " weights of triangle " + t);
        }
        for (int j = 0; j < 3; j++) assertEquals(got[j].length, cursor[j], what + " records of buffer " + j);
    }

    /** Vertex colour of an edge point as the extraction defines it, from the corner densities and colours. */
    static int edgeColor(int densityA, int densityB, int colorA, int colorB) {
        float ua = densityA - 16384, ub = densityB - 16384;
        float t = Math.max(0f, Math.min(1f, ua / (ua - ub)));
        int word = 0;
        for (int c = 0; c < 3; c++) {
            float a = (colorA >>> (24 - 8 * c)) & 0xFF, b = (colorB >>> (24 - 8 * c)) & 0xFF;
            float v = (b - a) * t + a;
            int q = (int) Math.max(0f, Math.min(255f, (float) Math.floor(v + 0.5f)));
            word |= q << (8 * c);
        }
        return word;
    }

    /**
     * One-cell grids with random densities (never at the iso level), ids and
     * corner colours: every vertex's colour word, found by its edge (the edge
     * point in float equals its position bit for bit), in both modes.
     */
    @Test
    void vertexColoursFollowTheCornerColours() {
        Random rng = new Random(4711);
        record Row(String name, boolean gridColors, Integer uniform) {}
        Row[] rows = {new Row("no grid colours", false, null), new Row("uniform 0xFF0000FF", true, 0xFF0000FF),
                      new Row("random colours", true, null)};
        for (Row row : rows) {
            int vertices = 0;
            for (int trial = 0; trial < 150; trial++) {
                try (Grid g = new Grid(2, 2, 2)) {
                    int[] d = new int[8], c = new int[8];
                    for (int k = 0; k < 8; k++) {
                        int[] p = CORNERS[k];
                        d[k] = rng.nextInt(32767);
                        if (d[k] == 16384) d[k] = 16385;
                        c[k] = row.uniform != null ? row.uniform : rng.nextInt();
                        g.density(p[0], p[1], p[2], d[k]).color(p[0], p[1], p[2], c[k])
                         .blockId(p[0], p[1], p[2], rng.nextInt(3));
                    }
                    g.withColors(row.gridColors);
                    for (boolean split : new boolean[] {false, true}) {
                        try (Layered l = new Layered(g, split)) {
                            for (int j = 0; j < l.buffers.length; j++) {
                                int[] r = l.records(j);
                                for (int v = 0; v < r.length / WORDS; v++, vertices++) {
                                    int expected = NO_COLOR;
                                    if (row.gridColors) {
                                        int edge = edgeOf(d, r[v * WORDS + 1], r[v * WORDS + 2], r[v * WORDS + 3]);
                                        int a = EDGES[edge][0], b = EDGES[edge][1];
                                        expected = edgeColor(d[a], d[b], c[a], c[b]);
                                    }
                                    if (row.uniform != null) assertEquals(0x0000FF, expected);
                                    assertEquals(Integer.toHexString(expected),
                                                 Integer.toHexString(r[v * WORDS + 5] & 0xFFFFFF),
                                                 row.name + ", trial " + trial + ", vertex " + v);
                                }
                            }
                        }
                    }
                }
            }
            assertTrue(vertices > 1000, row.name);
        }
    }

    /** The crossed edge of the single cell whose edge point has these position bits. */
    static int edgeOf(int[] d, int xBits, int yBits, int zBits) {
        for (int e = 0; e < 12; e++) {
            int a = EDGES[e][0], b = EDGES[e][1];
            if ((d[a] >= 16384) == (d[b] >= 16384)) continue;
            float ua = d[a] - 16384, ub = d[b] - 16384;
            float t = Math.max(0f, Math.min(1f, ua / (ua - ub)));
            int[] bitsOf = new int[3];
            for (int i = 0; i < 3; i++) bitsOf[i] = bits((CORNERS[b][i] - CORNERS[a][i]) * t + CORNERS[a][i]);
            if (bitsOf[0] == xBits && bitsOf[1] == yBits && bitsOf[2] == zBits) return e;
        }
        throw new AssertionError("vertex on no crossed edge");
    }

    /**
     * Corner 0 solid with id 4 and corner 4 (above it) id 9: the one triangle
     * of edges 0, 8, 3 has materials 4, 9, 4.
     */
    @Test
    void triangleOfMaterialsFourNineFour() {
        try (Grid g = new Grid(2, 2, 2)) {
            g.density(0, 0, 0, 32767).blockId(0, 0, 0, 4).blockId(0, 1, 0, 9);
            float t0 = 16383f / 32767f, t3 = 1f - 16384f / 32767f;
            float[][] p = {{t0, 0, 0}, {0, t0, 0}, {0, 0, t3}};
            int[] copy0 = new int[3 * WORDS], copy1 = new int[3 * WORDS];
            int[] w0 = {3, 1, 3}, w1 = {0, 2, 0};
            for (int k = 0; k < 3; k++) {
                int[][] copies = {copy0, copy1};
                int[][] weights = {w0, w1};
                for (int j = 0; j < 2; j++) {
                    int o = k * WORDS;
                    copies[j][o] = 0x0002FFFE;  // tagA -2, tagB 2
                    for (int i = 0; i < 3; i++) copies[j][o + 1 + i] = bits(p[k][i]);
                    copies[j][o + 4] = 0x7FC00 | weights[j][k] << 30;
                    copies[j][o + 5] = NO_COLOR | (j == 0 ? 4 : 9) << 24;
                }
            }
            try (Layered one = new Layered(g, false, (short) -2, (short) 2, 0, 0, 0)) {
                int[] both = new int[6 * WORDS];
                System.arraycopy(copy0, 0, both, 0, copy0.length);
                System.arraycopy(copy1, 0, both, copy0.length, copy1.length);
                assertArrayEquals(both, one.records(0));
                assertEquals(0, one.returned);
                assertArrayEquals(new int[] {1, 0, 0, 0, 6, 0, 0, 0}, one.result.getInts(0, 8));
            }
            try (Layered three = new Layered(g, true, (short) -2, (short) 2, 0, 0, 0)) {
                assertArrayEquals(copy0, three.records(0));
                assertArrayEquals(copy1, three.records(1));
                assertArrayEquals(new int[0], three.records(2));
                assertEquals(0, three.returned);
                assertArrayEquals(new int[] {1, 0, 0, 0, 3, 3, 0, 0}, three.result.getInts(0, 8));
                assertArrayEquals(new float[] {0, 0, 0, 0, t0, t0, t3, 0}, three.result.getFloats(32, 8));
            }
        }
    }

    // ---- contract violations, each in a child JVM

    static void die(String[] args) {
        Libraries.ostremar();
        boolean flat = args[0].equals("flat");
        try (Grid g = flat ? new Grid(1, 2, 2) : new Grid(2, 2, 2);
             NativeMemory a = NativeMemory.allocate(45L * VERTEX_BYTES);
             NativeMemory b = NativeMemory.allocate(45L * VERTEX_BYTES);
             NativeMemory c = NativeMemory.allocate(45L * VERTEX_BYTES);
             NativeMemory result = NativeMemory.allocate(RESULT_BYTES)) {
            g.density(0, 0, 0, 32767);
            long[] buffers = {a.address(), b.address(), c.address()};
            for (int j = 0; j < 3 && !flat; j++)
                if (args[0].charAt(j) == '0') buffers[j] = 0;
            IsosurfaceExtractionNative.createMarchingCubesMeshSeparate(g.record, 32767, (short) 0, (short) 0, 0, 0, 0,
                                                                       buffers[0], buffers[1], buffers[2],
                                                                       result.address());
        }
        fail("returned from " + args[0]);
    }

    @Test
    void contractViolationsEndTheProcess() {
        String file = "Jni/natives_IsosurfaceExtractionNative";
        Object[][] rows = {
            {"000", file, 80, "pVerticesOut0 != nullptr"},
            {"011", file, 80, "pVerticesOut0 != nullptr"},
            {"101", file, 87, "pVerticesOut2 == nullptr"},
            {"110", file, 95, "pVerticesOut2 != nullptr"},
            {"flat", "Meshing/IsoExCore", 237, "grid.width >= 2 && grid.height >= 2 && grid.depth >= 2"},
        };
        for (Object[] r : rows)
            DeathTest.assertAssertion(DeathTest.run(IsosurfaceExtractionSeparateTest.class, "die", (String) r[0]),
                                      (String) r[1], (int) r[2], (String) r[3]);
    }
}
