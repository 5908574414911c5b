package natives;

import static natives.VoxelGridSupport.SENTINEL;
import static natives.VoxelGridSupport.SENTINEL_SHORT;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Random;
import natives.VoxelGridSupport.Grid;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** gatherSurfaceIndices and the three per-cell writers. */
class VoxelOperationsSurfaceIndicesTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final short LIST_SENTINEL = (short) 0xBEEF;

    static int index(int x, int y, int z) { return y | z << 5 | x << 10; }

    /** A float field over a grid's cells, cell (x, y, z) at (x * depth + z) * stride + y. */
    static final class Field implements AutoCloseable {
        final int width, height, depth, stride;
        final NativeMemory memory;

        Field(int width, int height, int depth, int stride) {
            this.width = width;
            this.height = height;
            this.depth = depth;
            this.stride = stride;
            long columns = Math.max(1L, (long) width * depth);
            memory = NativeMemory.allocate(4 * ((columns - 1) * stride + Math.max(height, 1))).fill((byte) 0x7F);
        }

        long at(int x, int y, int z) { return 4 * (((long) x * depth + z) * stride + y); }
        float get(int x, int y, int z) { return memory.getFloat(at(x, y, z)); }
        Field set(int x, int y, int z, float v) { memory.putFloat(at(x, y, z), v); return this; }
        Field fill(float v) {
            for (int x = 0; x < width; x++)
                for (int z = 0; z < depth; z++)
                    for (int y = 0; y < height; y++) set(x, y, z, v);
            return this;
        }

        @Override
        public void close() { memory.close(); }
    }

    /** One gather into a list of capacity + 1 entries pre-filled with a sentinel. */
    static final class Gathered implements AutoCloseable {
        final NativeMemory list;
        final int returned;

        Gathered(Grid g, Field f, float valueScale, int capacity) {
            list = NativeMemory.allocate(2L * (Math.max(capacity, 0) + 1));
            for (long o = 0; o < list.size(); o += 2) list.putShort(o, LIST_SENTINEL);
            returned = VoxelOperations.gatherSurfaceIndices(g.handle, f.memory.address(), f.stride, valueScale,
                                                            list.address(), capacity);
            list.checkGuards();
        }

        int[] entries(int n) {
            int[] r = new int[n];
            for (int i = 0; i < n; i++) r[i] = list.getUnsignedShort(2L * i);
            return r;
        }

        @Override
        public void close() { list.close(); }
    }

    static boolean inside(float v) { return v >= 0; }  // false for NaN

    /** The block scan written from its definition, duplicates dropped by a hash set. */
    static int[] expectedList(Field f) {
        LinkedHashSet<Integer> list = new LinkedHashSet<>();
        for (int x = 1; x < f.width; x++)
            for (int z = 1; z < f.depth; z++)
                for (int y = 0; y + 1 < f.height; y++) {
                    int[][] cells = {{x - 1, y, z - 1}, {x - 1, y + 1, z - 1}, {x - 1, y, z}, {x - 1, y + 1, z},
                                     {x, y, z - 1}, {x, y + 1, z - 1}, {x, y, z}, {x, y + 1, z}};
                    int in = 0;
                    for (int[] c : cells)
                        if (inside(f.get(c[0], c[1], c[2]))) in++;
                    if (in == 0 || in == 8) continue;
                    for (int[] c : cells) list.add(index(c[0], c[1], c[2]));
                }
        return list.stream().mapToInt(Integer::intValue).toArray();
    }

    /** Densities of valueScale * value and the upward normal in every cell, gaps untouched. */
    static void assertDensityPass(Grid g, Field f, float valueScale) {
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++)
                for (int y = 0; y < g.height; y++) {
                    String at = "(" + x + ", " + y + ", " + z + ")";
                    assertEquals(VoxelGridSupport.densityFromDistance(valueScale * f.get(x, y, z)),
                                 g.density(x, y, z), "density " + at);
                    assertArrayEquals(new short[] {0, 32767, 0}, g.normal(x, y, z), "normal " + at);
                    assertEquals(SENTINEL, g.blockId(x, y, z), "block id " + at);
                }
        g.assertGapsUntouched();
    }

    @Test
    void oneNegativeCornerListsTheWholeBlock() {
        int[] expected = {0, 1, 32, 33, 1024, 1025, 1056, 1057};
        for (int capacity : new int[] {8, 7}) {
            try (Grid g = new Grid(2, 2, 2); Field f = new Field(2, 2, 2, 2).fill(1f).set(1, 1, 1, -1f);
                 Gathered l = new Gathered(g, f, 1f, capacity)) {
                assertEquals(capacity == 8 ? 8 : -1, l.returned, "capacity " + capacity);
                assertArrayEquals(java.util.Arrays.copyOf(expected, capacity), l.entries(capacity));
                assertEquals(LIST_SENTINEL, l.list.getShort(2L * capacity), "slot after capacity " + capacity);
                assertDensityPass(g, f, 1f);
            }
        }
    }

    /**
     * Full-size 64 x 32 x 32 fields, random signs at three ratios with NaNs and
     * exact zeros, field and grid strides above the height; the list is then
     * gathered again with capacity one short of its length.
     */
    @Test
    void randomFieldsMatchTheBlockScan() {
        Random rng = new Random(31);
        for (double negative : new double[] {0.5, 0.03, 0.97}) {
            try (Grid g = new Grid(64, 32, 32, 35, 33, 32, 32, true); Field f = new Field(64, 32, 32, 37)) {
                for (int x = 0; x < 64; x++)
                    for (int z = 0; z < 32; z++)
                        for (int y = 0; y < 32; y++) {
                            double r = rng.nextDouble();
                            float v = r < 0.02 ? Float.NaN : r < 0.05 ? 0f
                                      : (float) ((rng.nextDouble() < negative ? -1 : 1) * rng.nextDouble() * 3);
                            f.set(x, y, z, v);
                        }
                int[] expected = expectedList(f);
                assertTrue(expected.length > 500, "ratio " + negative + ": " + expected.length);
                try (Gathered l = new Gathered(g, f, 0.7f, 65536)) {
                    assertEquals(expected.length, l.returned, "ratio " + negative);
                    assertArrayEquals(expected, l.entries(expected.length), "ratio " + negative);
                    assertEquals(LIST_SENTINEL, l.list.getShort(2L * expected.length));
                    assertDensityPass(g, f, 0.7f);
                }
                try (Gathered l = new Gathered(g, f, 0.7f, expected.length - 1)) {
                    assertEquals(-1, l.returned);
                    assertArrayEquals(java.util.Arrays.copyOf(expected, expected.length - 1),
                                      l.entries(expected.length - 1));
                }
            }
        }
    }

    @Test
    void gridsWithoutBlocksOrSignChangesGiveEmptyLists() {
        int[][] extents = {{1, 5, 5}, {5, 1, 5}, {5, 5, 1}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}};
        float[] fills = {Float.NaN, Float.NaN, Float.NaN, 0f, 1f, -1f, Float.NaN};
        Random rng = new Random(5);
        for (int row = 0; row < extents.length; row++) {
            int[] e = extents[row];
            try (Grid g = new Grid(e[0], e[1], e[2]); Field f = new Field(e[0], e[1], e[2], e[1])) {
                f.fill(fills[row]);
                if (row < 3)  // mixed signs, but no 2 x 2 x 2 block to hold them
                    for (int x = 0; x < e[0]; x++)
                        for (int z = 0; z < e[2]; z++)
                            for (int y = 0; y < e[1]; y++) f.set(x, y, z, rng.nextBoolean() ? 1f : -1f);
                try (Gathered l = new Gathered(g, f, 1f, 100)) {
                    assertEquals(0, l.returned, "row " + row);
                    assertEquals(LIST_SENTINEL, l.list.getShort(0));
                    assertDensityPass(g, f, 1f);
                }
            }
        }
        // The value is scaled before it is encoded; capacity below 0 counts as 0.
        try (Grid g = new Grid(2, 2, 2); Field f = new Field(2, 2, 2, 2).fill(0.25f).set(0, 0, 0, 0f).set(1, 1, 1, -1f);
             Gathered l = new Gathered(g, f, 2f, -3)) {
            assertEquals(-1, l.returned);
            assertEquals(LIST_SENTINEL, l.list.getShort(0));
            assertEquals(24575, g.density(1, 0, 0));
            assertEquals(16383, g.density(0, 0, 0));
        }
    }

    static void gatherOversized(String[] args) {
        Libraries.ostremar();
        int w = Integer.parseInt(args[0]), h = Integer.parseInt(args[1]), d = Integer.parseInt(args[2]);
        try (Grid g = new Grid(w, h, d); Field f = new Field(w, h, d, h).fill(1f); Gathered l = new Gathered(g, f, 1f, 10)) {
            fail("returned " + l.returned);
        }
    }

    @Test
    void gridsBeyondTheIndexLimitsEndTheProcess() {
        for (String[] extents : new String[][] {{"65", "2", "2"}, {"2", "2", "33"}, {"2", "33", "2"}})
            DeathTest.assertAssertion(DeathTest.run(VoxelOperationsSurfaceIndicesTest.class, "gatherOversized", extents),
                                      "Jni/natives_VoxelOperations", 470,
                                      "grid.width <= 64 && grid.height <= 32 && grid.depth <= 32");
    }

    // ---- writers

    static NativeMemory indexList(int[] indices) {
        NativeMemory m = NativeMemory.allocate(2L * Math.max(indices.length, 1));
        for (int i = 0; i < indices.length; i++) m.putShort(2L * i, indices[i]);
        return m;
    }

    static NativeMemory floats(float... v) {
        NativeMemory m = NativeMemory.allocate(4L * Math.max(v.length, 1));
        m.putFloats(0, v);
        return m;
    }

    @Test
    void gradientsBecomeNegatedUnitNormals() {
        float[][] gradients = {{0, -2, 0}, {0, 0, 0}, {3, 4, 0}, {-5, 0, 0}};
        short[][] normals = {{0, 32767, 0}, {0, 0, 0}, {-19660, -26214, 0}, {32767, 0, 0}};
        int[] cells = {index(1, 2, 3), index(0, 0, 0), index(4, 5, 1), index(2, 6, 0)};
        try (Grid g = new Grid(5, 7, 4); NativeMemory list = indexList(cells);
             NativeMemory gx = floats(column(gradients, 0)); NativeMemory gy = floats(column(gradients, 1));
             NativeMemory gz = floats(column(gradients, 2))) {
            VoxelOperations.writeSurfaceIndicesGradients(g.handle, list.address(), gx.address(), gy.address(),
                                                         gz.address(), cells.length);
            for (int x = 0; x < 5; x++)
                for (int z = 0; z < 4; z++)
                    for (int y = 0; y < 7; y++) {
                        int listed = indexOf(cells, index(x, y, z));
                        short[] want = listed >= 0 ? normals[listed]
                                                   : new short[] {SENTINEL_SHORT, SENTINEL_SHORT, SENTINEL_SHORT};
                        assertArrayEquals(want, g.normal(x, y, z), "(" + x + ", " + y + ", " + z + ")");
                        assertEquals(SENTINEL_SHORT, g.density(x, y, z));
                    }
        }
    }

    static float[] column(float[][] rows, int c) {
        float[] r = new float[rows.length];
        for (int i = 0; i < rows.length; i++) r[i] = rows[i][c];
        return r;
    }

    static int indexOf(int[] a, int v) {
        for (int i = 0; i < a.length; i++)
            if (a[i] == v) return i;
        return -1;
    }

    /** Random cells of a dense grid in random order get their ids and colours; counts <= 0 write nothing. */
    @Test
    void idsAndColoursLandAtTheDecodedCells() {
        Random rng = new Random(17);
        try (Grid g = new Grid(6, 9, 7)) {
            List<Integer> all = new ArrayList<>();
            for (int x = 0; x < 6; x++)
                for (int z = 0; z < 7; z++)
                    for (int y = 0; y < 9; y++)
                        if (rng.nextInt(3) == 0) all.add(index(x, y, z));
            Collections.shuffle(all, rng);
            int[] cells = all.stream().mapToInt(Integer::intValue).toArray();
            try (NativeMemory list = indexList(cells); NativeMemory ids = NativeMemory.allocate(cells.length);
                 NativeMemory colors = NativeMemory.allocate(4L * cells.length)) {
                for (int i = 0; i < cells.length; i++) {
                    ids.putByte(i, 1 + rng.nextInt(250));
                    colors.putInt(4L * i, rng.nextInt());
                }
                for (int count : new int[] {0, -1}) {
                    VoxelOperations.writeSurfaceIndicesBlockIds(g.handle, list.address(), ids.address(), count);
                    VoxelOperations.writeSurfaceIndicesColors(g.handle, list.address(), colors.address(), count);
                }
                g.assertUntouched();
                VoxelOperations.writeSurfaceIndicesBlockIds(g.handle, list.address(), ids.address(), cells.length);
                VoxelOperations.writeSurfaceIndicesColors(g.handle, list.address(), colors.address(), cells.length);
                for (int x = 0; x < 6; x++)
                    for (int z = 0; z < 7; z++)
                        for (int y = 0; y < 9; y++) {
                            int i = indexOf(cells, index(x, y, z));
                            String at = "(" + x + ", " + y + ", " + z + ")";
                            assertEquals(i >= 0 ? ids.getByte(i) : SENTINEL, g.blockId(x, y, z), "id " + at);
                            int sentinelWord = 0x5A5A5A5A;
                            assertEquals(i >= 0 ? colors.getInt(4L * i) : sentinelWord, g.color(x, y, z), "colour " + at);
                            assertEquals(SENTINEL_SHORT, g.density(x, y, z));
                            assertEquals(SENTINEL_SHORT, g.normalY(x, y, z));
                        }
            }
        }
    }

    static void colorsWithout(String[] args) {
        Libraries.ostremar();
        boolean gridColors = args[0].equals("gridColors"), argument = args[1].equals("argument");
        try (Grid g = new Grid(2, 2, 2, 2, 2, 2, 2, gridColors); NativeMemory list = indexList(new int[] {1});
             NativeMemory colors = NativeMemory.allocate(4)) {
            VoxelOperations.writeSurfaceIndicesColors(g.handle, list.address(), argument ? colors.address() : 0, 1);
        }
        fail("returned");
    }

    @Test
    void colourWriterNeedsBothColourArrays() {
        String file = "Jni/natives_VoxelOperations";
        Object[][] rows = {
            {"noGridColors", "argument", 506, "grid.pColors != nullptr"},
            {"gridColors", "noArgument", 507, "pColors != nullptr"},
            {"noGridColors", "noArgument", 506, "grid.pColors != nullptr"},
        };
        for (Object[] r : rows)
            DeathTest.assertAssertion(DeathTest.run(VoxelOperationsSurfaceIndicesTest.class, "colorsWithout",
                                                    (String) r[0], (String) r[1]),
                                      file, (int) r[2], (String) r[3]);
    }
}
