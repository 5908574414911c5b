package natives;

import static natives.IsosurfaceExtractionTestSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** createSurfaceNetsMesh and createDualContouringMesh from the Java side. */
class IsosurfaceExtractionSurfaceNetsTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    /** Dual-contouring parameters; null runs surface nets. */
    static final class Dc {
        final int maxIterations;
        final float stepSize, errorThreshold, normalGroupCosine;

        Dc(int maxIterations, float stepSize, float errorThreshold, float normalGroupCosine) {
            this.maxIterations = maxIterations;
            this.stepSize = stepSize;
            this.errorThreshold = errorThreshold;
            this.normalGroupCosine = normalGroupCosine;
        }
    }

    /** One indexed extraction with buffers sized for the worst case. */
    static final class Mesh implements AutoCloseable {
        final NativeMemory sliceA, sliceB, vertices, indices, result;
        final int vertexCount, indexCount;

        Mesh(Grid g, Dc dc, byte sliceFill, short tagA, short tagB, float ox, float oy, float oz) {
            long cells = (long) (g.width - 1) * (g.height - 1) * (g.depth - 1);
            long slice = 24L * (g.depth - 1) * (g.height - 1);
            sliceA = NativeMemory.allocate(slice).fill(sliceFill);
            sliceB = NativeMemory.allocate(slice).fill((byte) ~sliceFill);
            vertices = NativeMemory.allocate(12 * cells * VERTEX_BYTES + VERTEX_BYTES);
            indices = NativeMemory.allocate(18 * cells * 2 + 2);
            result = NativeMemory.allocate(RESULT_BYTES).fill((byte) 0x5A);
            vertexCount = dc == null
                ? IsosurfaceExtractionNative.createSurfaceNetsMesh(g.record, 32767, tagA, tagB, ox, oy, oz,
                      sliceA.address(), sliceB.address(), vertices.address(), indices.address(), result.address())
                : IsosurfaceExtractionNative.createDualContouringMesh(g.record, 32767, tagA, tagB, ox, oy, oz,
                      dc.maxIterations, dc.stepSize, dc.errorThreshold, dc.normalGroupCosine, sliceA.address(),
                      sliceB.address(), vertices.address(), indices.address(), result.address());
            indexCount = result.getInt(4);
            for (NativeMemory m : new NativeMemory[] {sliceA, sliceB, vertices, indices, result}) m.checkGuards();
            assertEquals(vertexCount, result.getInt(16));
            assertEquals(0, result.getInt(20));
            assertEquals(0, result.getInt(24));
            assertEquals(0, result.getLong(8));
            assertEquals(0, result.getInt(28));
            assertEquals(0, indexCount % 6);
        }

        Mesh(Grid g, Dc dc) { this(g, dc, (byte) 0x7F, (short) 0, (short) 0, 0, 0, 0); }

        Vertex[] read() { return vertices(vertices, vertexCount); }

        int[] indices() {
            int[] r = new int[indexCount];
            for (int i = 0; i < indexCount; i++) r[i] = indices.getUnsignedShort(2L * i);
            return r;
        }

        @Override
        public void close() {
            for (NativeMemory m : new NativeMemory[] {sliceA, sliceB, vertices, indices, result}) m.close();
        }
    }

    /** The 3 x 3 x 3 grid with one solid point of block id 5 at the centre. */
    static Grid centreGrid() {
        Grid g = new Grid(3, 3, 3);
        g.density(1, 1, 1, 32767).blockId(1, 1, 1, 5);
        return g;
    }

    static final int[] WORKED_INDICES = {
        0, 2, 3, 3, 1, 0, 4, 5, 7, 7, 6, 4, 0, 4, 6, 6, 2, 0, 0, 1, 5, 5, 4, 0, 1, 3, 7, 7, 5, 1, 2, 6, 7, 7, 3, 2,
    };

    @Test
    void surfaceNetsWorkedExample() {
        try (Grid g = centreGrid(); Mesh m = new Mesh(g, null)) {
            assertEquals(8, m.vertexCount);
            assertArrayEquals(WORKED_INDICES, m.indices());
            Vertex[] v = m.read();
            int[][] cells = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
            for (int i = 0; i < 8; i++) {
                float[] p = {v[i].x, v[i].y, v[i].z};
                for (int a = 0; a < 3; a++)
                    assertEquals(cells[i][a] == 0 ? 0x3F5555AB : 0x3F95552B, bits(p[a]), "vertex " + i + " axis " + a);
                assertEquals(0xC007FC00, v[i].normalWord);
                assertEquals(0x05FFFFFF, v[i].materialWord);
            }
            int[] want = {8, 36, 0, 0, 8, 0, 0, 0, 0x3F5555AB, 0x3F5555AB, 0x3F5555AB, 0,
                          0x3F95552B, 0x3F95552B, 0x3F95552B, 0};
            assertArrayEquals(want, m.result.getInts(0, 16));
            assertFacesPointAway(v, m.indices(), new double[] {1, 1, 1});
        }
    }

    static void assertFacesPointAway(Vertex[] v, int[] idx, double[] centre) {
        for (int t = 0; t < idx.length; t += 3) {
            double[] p0 = v[idx[t]].position(), p1 = v[idx[t + 1]].position(), p2 = v[idx[t + 2]].position();
            double[] n = cross(sub(p1, p0), sub(p2, p0));
            double[] c = {(p0[0] + p1[0] + p2[0]) / 3, (p0[1] + p1[1] + p2[1]) / 3, (p0[2] + p1[2] + p2[2]) / 3};
            assertTrue(dot(n, sub(c, centre)) > 0, "triangle " + t / 3 + " faces inward");
        }
    }

    @Test
    void dualContouringWorkedExamples() {
        try (Grid g = centreGrid(); Mesh sn = new Mesh(g, null); Mesh one = new Mesh(g, new Dc(0, 0.3f, 0, 0.5f));
             Mesh split = new Mesh(g, new Dc(0, 0.3f, 0, 2))) {
            // One normal group per cell: exactly the surface-nets output.
            assertEquals(sn.vertexCount, one.vertexCount);
            assertArrayEquals(sn.vertices.getBytes(0, 24 * 8), one.vertices.getBytes(0, 24 * 8));
            assertArrayEquals(sn.indices(), one.indices());
            assertArrayEquals(sn.result.getBytes(0, RESULT_BYTES), one.result.getBytes(0, RESULT_BYTES));

            // normalGroupCosine 2: a group, and so a vertex, per crossing edge.
            assertEquals(24, split.vertexCount);
            assertArrayEquals(new int[] {1, 6, 9, 9, 4, 1, 12, 15, 21, 21, 18, 12, 2, 14, 20, 20, 8, 2, 0, 3, 16, 16,
                                         13, 0, 5, 11, 23, 23, 17, 5, 7, 19, 22, 22, 10, 7},
                              split.indices());
            Vertex[] s = split.read(), v = sn.read();
            for (int i = 0; i < 24; i++) {
                Vertex cell = v[i / 3];
                assertBits(cell.x, s[i].x, "x " + i);
                assertBits(cell.y, s[i].y, "y " + i);
                assertBits(cell.z, s[i].z, "z " + i);
                assertEquals(0x05FFFFFF, s[i].materialWord);
                assertEquals(0xC007FC00, s[i].normalWord);  // every edge normal is (0, 1, 0)
            }
            assertEquals(36, split.indexCount);
            assertEquals(8, split.result.getInt(0));
        }
    }

    @Test
    void uniformGridsWriteNothing() {
        for (int d : new int[] {0, 32767}) {
            try (Grid g = new Grid(4, 5, 3)) {
                g.fillDensity(d);
                for (Dc dc : new Dc[] {null, new Dc(8, 0.5f, 0, 0.7f)}) {
                    try (Mesh m = new Mesh(g, dc)) {
                        assertEquals(0, m.vertexCount);
                        assertEmptyResult(m.result);
                    }
                }
            }
        }
    }

    /** A solid point at a grid corner touches only bounding-box edges: no cell is active. */
    @Test
    void solidGridCornerGivesNothing() {
        try (Grid g = new Grid(3, 4, 5)) {
            g.density(0, 0, 0, 32767).density(2, 3, 4, 32767);
            try (Mesh m = new Mesh(g, null)) {
                assertEquals(0, m.vertexCount);
                assertEmptyResult(m.result);
            }
        }
    }

    static int[] identity(int n) {
        int[] r = new int[n];
        for (int i = 0; i < n; i++) r[i] = i;
        return r;
    }

    static double signedVolume(Vertex[] v, int[] idx) {
        double volume = 0;
        for (int t = 0; t < idx.length; t += 3)
            volume += dot(v[idx[t]].position(), cross(v[idx[t + 1]].position(), v[idx[t + 2]].position())) / 6;
        return volume;
    }

    @Test
    void sphereIsClosedManifoldAndMatchesMarchingCubesActiveCells() {
        try (Grid g = sphere(32, 15.7, 16.2, 15.4, 10)) {
            try (Mesh m = new Mesh(g, null, (byte) 0x00, (short) 9, (short) -9, 0, 0, 0);
                 Mesh garbage = new Mesh(g, null, (byte) 0xE3, (short) 9, (short) -9, 0, 0, 0)) {
                int[] idx = m.indices();
                assertTrue(idx.length > 6000);
                for (int i : idx) assertTrue(i < m.vertexCount);
                assertEquals(2, closedManifoldEuler(identity(m.vertexCount), idx));
                double volume = signedVolume(m.read(), idx);
                assertTrue(volume > 0.9 * 4.0 / 3.0 * Math.PI * 1000, "volume " + volume);
                assertEquals(m.vertexCount, m.result.getInt(0));  // one material: a vertex per active cell

                try (IsosurfaceExtractionTest.Mesh mc = new IsosurfaceExtractionTest.Mesh(g)) {
                    assertEquals(mc.result.getInt(0), m.result.getInt(0));
                }
                // Slice buffers are scratch: their contents on entry change nothing.
                assertEquals(m.vertexCount, garbage.vertexCount);
                assertArrayEquals(m.vertices.getBytes(0, 24 * m.vertexCount), garbage.vertices.getBytes(0, 24 * m.vertexCount));
                assertArrayEquals(idx, garbage.indices());
                assertArrayEquals(m.result.getBytes(0, RESULT_BYTES), garbage.result.getBytes(0, RESULT_BYTES));
                Vertex[] v = m.read();
                assertEquals(9, v[0].tagA);
                assertEquals(-9, v[v.length - 1].tagB);
            }
            g.withColors(true);
            try (Mesh m = new Mesh(g, null)) {
                // Colours fill bits 0-23: the grid's top three bytes reversed, averaged.
                for (Vertex v : m.read()) {
                    int c = v.materialWord;
                    assertEquals(0x01, c >>> 24);
                    assertEquals(0x20, (c >> 16) & 0xFF);
                    assertTrue((c & 0xFF) >= 0x80 && (c & 0xFF) <= 0x9F && ((c >> 8) & 0xFF) >= 0x40 && ((c >> 8) & 0xFF) <= 0x5F,
                               Integer.toHexString(c));
                }
            }
        }
    }

    /**
     * A solid 2 x 2 x 2 block of points in a 4 x 4 x 4 grid, the points of
     * x = 1 of block id 3 and those of x = 2 of id 7: the cells around the
     * block see both materials and split their vertex.
     */
    @Test
    void twoMaterialsSplitTheCellVertex() {
        try (Grid g = new Grid(4, 4, 4)) {
            for (int x = 1; x <= 2; x++)
                for (int y = 1; y <= 2; y++)
                    for (int z = 1; z <= 2; z++) g.density(x, y, z, 32767).blockId(x, y, z, x == 1 ? 3 : 7);
            try (Mesh m = new Mesh(g, null)) {
                Vertex[] v = m.read();
                int[] idx = m.indices();
                // The middle cells (x = 1) touch both halves: two vertices, same place, same normal.
                int pairs = 0;
                for (int i = 0; i + 1 < v.length; i++) {
                    if (v[i].x == v[i + 1].x && v[i].y == v[i + 1].y && v[i].z == v[i + 1].z) {
                        assertEquals(v[i].normalWord, v[i + 1].normalWord);
                        assertEquals(3 + 7, (v[i].materialWord >>> 24) + (v[i + 1].materialWord >>> 24));
                        assertTrue(v[i].x > 1 && v[i].x < 2, "only cells at x = 1 see both halves");
                        pairs++;
                    }
                }
                assertEquals(8, pairs);
                // Every quad over an edge along y or z picks the vertex of its solid end's material.
                for (int q = 0; q < idx.length; q += 6) {
                    int material = v[idx[q + 2]].materialWord >>> 24;
                    for (int k = 0; k < 6; k++) assertEquals(material, v[idx[q + k]].materialWord >>> 24, "quad " + q / 6);
                }
                assertEquals(2, closedManifoldEuler(weldByPosition(v), idx));
            }
        }
    }

    static int[] weldByPosition(Vertex[] v) {
        java.util.Map<String, Integer> ids = new java.util.HashMap<>();
        int[] r = new int[v.length];
        for (int i = 0; i < v.length; i++) {
            String key = bits(v[i].x) + "," + bits(v[i].y) + "," + bits(v[i].z);
            r[i] = ids.computeIfAbsent(key, k -> ids.size());
        }
        return r;
    }

    /**
     * Cell (1, 1, 1) of a 4 x 4 x 4 grid with corners 0 and 6 empty and the six
     * others solid, each of its own block id: six materials on its crossing
     * edges. The fifth and sixth join the fourth; every quad still finds a vertex.
     */
    @Test
    void sixMaterialCellKeepsEveryEdgeOwned() {
        try (Grid g = new Grid(4, 4, 4)) {
            int id = 10;
            for (int k = 0; k < 8; k++) {
                if (k == 0 || k == 6) continue;
                int[] c = CORNERS[k];
                g.density(1 + c[0], 1 + c[1], 1 + c[2], 32767).blockId(1 + c[0], 1 + c[1], 1 + c[2], id++);
            }
            for (Dc dc : new Dc[] {null, new Dc(0, 0, 0, 2), new Dc(4, 0.3f, 0, 0.5f)}) {
                try (Mesh m = new Mesh(g, dc, (byte) 0x7F, (short) 0, (short) 0, 0, 0, 0)) {
                    int[] idx = m.indices();
                    assertTrue(idx.length > 0);
                    for (int i : idx) assertTrue(i < m.vertexCount, "index " + i + " of " + m.vertexCount);
                    Vertex[] v = m.read();
                    int inCell = 0;
                    java.util.Set<Integer> materials = new java.util.TreeSet<>();
                    for (Vertex x : v)
                        if (x.x > 1 && x.x < 2 && x.y > 1 && x.y < 2 && x.z > 1 && x.z < 2) {
                            inCell++;
                            materials.add(x.materialWord >>> 24);
                        }
                    assertEquals(4, materials.size(), "materials of the centre cell");
                    assertTrue(dc != null || inCell == 4);
                    closedManifoldEuler(weldByPosition(v), idx);  // closed and consistently wound
                }
            }
        }
    }

    /** Densities below zero (and far below the level): quads only use vertices that exist. */
    @Test
    void negativeDensitiesNeverIndexPastTheVertices() {
        java.util.Random random = new java.util.Random(77);
        try (Grid g = new Grid(9, 11, 7)) {
            for (int i = 0; i < g.cells; i++) g.densities.putShort(2L * i, random.nextInt(65536) - 32768);
            for (Dc dc : new Dc[] {null, new Dc(3, 0.2f, 0, 0.8f)}) {
                try (Mesh m = new Mesh(g, dc, (byte) 0x7F, (short) 0, (short) 0, 0, 0, 0)) {
                    assertTrue(m.indexCount > 100);
                    for (int i : m.indices()) assertTrue(i < m.vertexCount, "index " + i + " of " + m.vertexCount);
                }
            }
        }
    }

    static void surfaceNetsOnFlatGrid() {
        Libraries.ostremar();
        try (Grid g = new Grid(3, 1, 3); Mesh m = new Mesh(g, null)) {
            fail("returned");
        }
    }

    static void dualContouringOnSingleCell() {
        Libraries.ostremar();
        try (Grid g = new Grid(2, 2, 2); Mesh m = new Mesh(g, new Dc(1, 0.1f, 0, 0.5f))) {
            fail("returned");
        }
    }

    @Test
    void extentAssertionsEndTheProcess() {
        DeathTest.assertAssertion(DeathTest.run(IsosurfaceExtractionSurfaceNetsTest.class, "surfaceNetsOnFlatGrid"),
                                  "Meshing/IsoExCore", 320, "grid.width >= 2 && grid.height >= 2 && grid.depth >= 2");
        DeathTest.assertAssertion(DeathTest.run(IsosurfaceExtractionSurfaceNetsTest.class, "dualContouringOnSingleCell"),
                                  "Meshing/IsoExCore", 321, "grid.width >= 3 || grid.height >= 3 || grid.depth >= 3");
    }
}
