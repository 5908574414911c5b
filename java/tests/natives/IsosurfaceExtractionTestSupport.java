package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.util.HashMap;
import java.util.Map;

/** Grids, buffers and mesh checks shared by the isosurface extraction tests. */
final class IsosurfaceExtractionTestSupport {
    private IsosurfaceExtractionTestSupport() {}

    static final int VERTEX_BYTES = 24;
    static final int RESULT_BYTES = 64;

    /** Corner offsets (x, y, z) in the extractors' numbering. */
    static final int[][] CORNERS = {
        {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1},
    };
    static final int[][] EDGES = {
        {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
    };

    /** A dense grid with all six arrays in native memory and its DensityGrid record. */
    static final class Grid implements AutoCloseable {
        final int width, height, depth, cells;
        final NativeMemory densities, normalsX, normalsY, normalsZ, blockIds, colors;
        final long record;

        Grid(int width, int height, int depth) {
            this.width = width;
            this.height = height;
            this.depth = depth;
            cells = width * height * depth;
            densities = NativeMemory.allocate(2L * cells);
            normalsX = NativeMemory.allocate(2L * cells);
            normalsY = NativeMemory.allocate(2L * cells);
            normalsZ = NativeMemory.allocate(2L * cells);
            blockIds = NativeMemory.allocate(cells);
            colors = NativeMemory.allocate(4L * cells);
            record = DensityGrid.mallocGrid();
            for (int i = 0; i < cells; i++) normalsY.putShort(2L * i, 32767);
            withColors(false);
        }

        Grid withColors(boolean on) {
            DensityGrid.setGrid(record, densities.address(), normalsX.address(), normalsY.address(),
                                normalsZ.address(), blockIds.address(), on ? colors.address() : 0, width, height,
                                depth, height, height, height, height);
            return this;
        }

        int index(int x, int y, int z) { return (x * depth + z) * height + y; }

        Grid density(int x, int y, int z, int d) { densities.putShort(2L * index(x, y, z), d); return this; }
        int density(int x, int y, int z) { return densities.getShort(2L * index(x, y, z)); }
        Grid blockId(int x, int y, int z, int id) { blockIds.putByte(index(x, y, z), id); return this; }
        Grid color(int x, int y, int z, int c) { colors.putInt(4L * index(x, y, z), c); return this; }
        Grid normal(int x, int y, int z, int nx, int ny, int nz) {
            long o = 2L * index(x, y, z);
            normalsX.putShort(o, nx);
            normalsY.putShort(o, ny);
            normalsZ.putShort(o, nz);
            return this;
        }
        Grid fillDensity(int d) { for (int i = 0; i < cells; i++) densities.putShort(2L * i, d); return this; }
        Grid fillBlockId(int id) { for (int i = 0; i < cells; i++) blockIds.putByte(i, id); return this; }

        @Override
        public void close() {
            DensityGrid.freeGrid(record);
            for (NativeMemory m : new NativeMemory[] {densities, normalsX, normalsY, normalsZ, blockIds, colors})
                m.close();
        }
    }

    /**
     * A solid sphere: density 16384 + (radius - distance) * slope, clamped to
     * 0..32767 and never exactly 16384 (so no edge point falls on a grid
     * point), outward normals, block id 1 inside and 0 outside.
     */
    static Grid sphere(int n, double cx, double cy, double cz, double radius) {
        Grid g = new Grid(n, n, n);
        for (int x = 0; x < n; x++)
            for (int y = 0; y < n; y++)
                for (int z = 0; z < n; z++) {
                    double dx = x - cx, dy = y - cy, dz = z - cz;
                    double dist = Math.sqrt(dx * dx + dy * dy + dz * dz);
                    long d = Math.round(16384 + (radius - dist) * 4000);
                    d = Math.max(0, Math.min(32767, d));
                    if (d == 16384) d = 16385;
                    g.density(x, y, z, (int) d);
                    g.normal(x, y, z, (int) Math.round(dx / dist * 32767), (int) Math.round(dy / dist * 32767),
                             (int) Math.round(dz / dist * 32767));
                    g.blockId(x, y, z, d >= 16384 ? 1 : 0);
                    g.color(x, y, z, 0x80402000 | (x << 24) | (y << 16));
                }
        return g;
    }

    /** One vertex record read back. */
    static final class Vertex {
        short tagA, tagB;
        float x, y, z;
        int normalWord, materialWord;

        static Vertex read(NativeMemory m, int i) {
            long o = (long) VERTEX_BYTES * i;
            Vertex v = new Vertex();
            v.tagA = m.getShort(o);
            v.tagB = m.getShort(o + 2);
            v.x = m.getFloat(o + 4);
            v.y = m.getFloat(o + 8);
            v.z = m.getFloat(o + 12);
            v.normalWord = m.getInt(o + 16);
            v.materialWord = m.getInt(o + 20);
            return v;
        }

        double[] position() { return new double[] {x, y, z}; }

        /** The packed normal's three components, -511..511. */
        int[] normal() {
            int[] n = new int[3];
            for (int i = 0; i < 3; i++) n[i] = ((normalWord >> (10 * i)) & 0x3FF) << 22 >> 22;
            return n;
        }
    }

    static Vertex[] vertices(NativeMemory m, int count) {
        Vertex[] v = new Vertex[count];
        for (int i = 0; i < count; i++) v[i] = Vertex.read(m, i);
        return v;
    }

    static int bits(float f) { return Float.floatToRawIntBits(f); }

    static void assertBits(float expected, float actual, String what) {
        assertEquals(Integer.toHexString(bits(expected)), Integer.toHexString(bits(actual)), what);
    }

    static void assertEmptyResult(NativeMemory result) {
        for (int o = 0; o < 32; o += 4) assertEquals(0, result.getInt(o), "result word " + o);
        for (int i = 0; i < 3; i++) {
            assertEquals(Float.POSITIVE_INFINITY, result.getFloat(32 + 4 * i));
            assertEquals(Float.NEGATIVE_INFINITY, result.getFloat(48 + 4 * i));
        }
        assertEquals(0, result.getInt(44));
        assertEquals(0, result.getInt(60));
    }

    static double[] sub(double[] a, double[] b) { return new double[] {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
    static double dot(double[] a, double[] b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static double[] cross(double[] a, double[] b) {
        return new double[] {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }

    /**
     * Checks that the triangles (vertex numbers, three per triangle) over the
     * welded vertex ids form a closed, consistently oriented 2-manifold: every
     * directed edge occurs once and its reverse occurs too. Returns V - E + F.
     */
    static int closedManifoldEuler(int[] weldedIds, int[] triangles) {
        Map<Long, Integer> directed = new HashMap<>();
        int faces = 0;
        for (int t = 0; t + 2 < triangles.length; t += 3) {
            int a = weldedIds[triangles[t]], b = weldedIds[triangles[t + 1]], c = weldedIds[triangles[t + 2]];
            if (a == b || b == c || c == a) continue;  // a collapsed triangle adds no edge
            faces++;
            for (long e : new long[] {key(a, b), key(b, c), key(c, a)}) directed.merge(e, 1, Integer::sum);
        }
        java.util.Set<Integer> used = new java.util.HashSet<>();
        for (Map.Entry<Long, Integer> e : directed.entrySet()) {
            int a = (int) (e.getKey() >>> 32), b = (int) (long) e.getKey();
            assertEquals(1, (int) e.getValue(), "edge " + a + "-" + b + " used twice in one direction");
            assertTrue(directed.containsKey(key(b, a)), "open edge " + a + "-" + b);
            used.add(a);
            used.add(b);
        }
        return used.size() - directed.size() / 2 + faces;
    }

    private static long key(int a, int b) { return ((long) a << 32) | (b & 0xFFFFFFFFL); }
}
