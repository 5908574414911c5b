package natives;

import static natives.IsosurfaceExtractionTestSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** createMarchingCubesMesh from the Java side. */
class IsosurfaceExtractionTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    /** One marching-cubes run with buffers sized for the worst case. */
    static final class Mesh implements AutoCloseable {
        final NativeMemory vertices, result;
        final int triangles;

        Mesh(Grid g, int densityScale, short tagA, short tagB, float ox, float oy, float oz, byte fill) {
            long cells = (long) (g.width - 1) * (g.height - 1) * (g.depth - 1);
            vertices = NativeMemory.allocate(15 * cells * VERTEX_BYTES + VERTEX_BYTES);
            vertices.fill(fill);
            result = NativeMemory.allocate(RESULT_BYTES).fill((byte) 0x5A);
            triangles = IsosurfaceExtractionNative.createMarchingCubesMesh(
                g.record, densityScale, tagA, tagB, ox, oy, oz, vertices.address(), 0x1234567L, result.address());
            vertices.checkGuards();
            result.checkGuards();
        }

        Mesh(Grid g) { this(g, 32767, (short) 0, (short) 0, 0, 0, 0, (byte) 0); }

        Vertex[] read() { return vertices(vertices, 3 * triangles); }

        @Override
        public void close() {
            vertices.close();
            result.close();
        }
    }

    @Test
    void workedExampleGivesExactBitsAndResultBytes() {
        try (Grid g = new Grid(2, 2, 2)) {
            g.density(0, 0, 0, 32767);
            try (Mesh m = new Mesh(g)) {
                assertEquals(1, m.triangles);
                Vertex[] v = m.read();
                float t0 = 16383f / 32767f, t3 = 16384f / 32767f;
                float[][] expected = {{t0, 0, 0}, {0, t0, 0}, {0, 0, -t3 + 1f}};
                for (int k = 0; k < 3; k++) {
                    assertBits(expected[k][0], v[k].x, "x of vertex " + k);
                    assertBits(expected[k][1], v[k].y, "y of vertex " + k);
                    assertBits(expected[k][2], v[k].z, "z of vertex " + k);
                    assertEquals(0x7FC00, v[k].normalWord);
                    assertEquals(k << 24, v[k].materialWord);
                }
                assertEquals(0x3EFFFE00, bits(t0));  // 0.49998
                int[] words = m.result.getInts(0, 16);
                int[] want = {1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, bits(t0), bits(t0), bits(-t3 + 1f), 0};
                assertArrayEquals(want, words);
                // Nothing after the three records.
                assertEquals(0, m.vertices.getLong(3L * VERTEX_BYTES));
            }
        }
    }

    @Test
    void uniformGridsWriteNothing() {
        for (int d : new int[] {0, 16383, 16384, 32767, -5}) {
            try (Grid g = new Grid(4, 5, 3)) {
                g.fillDensity(d);
                try (Mesh m = new Mesh(g, 32767, (short) 1, (short) 2, 0, 0, 0, (byte) 0x77)) {
                    assertEquals(0, m.triangles);
                    assertEmptyResult(m.result);
                    for (long o = 0; o < m.vertices.size(); o += 8) assertEquals(0x7777777777777777L, m.vertices.getLong(o));
                }
            }
        }
    }

    @Test
    void cellsOfLowerXComeFirstAndTagsAndOffsetReachEveryVertex() {
        try (Grid g = new Grid(3, 2, 2)) {
            g.density(0, 0, 0, 32767).density(2, 1, 1, 32767);  // case 1 in cell x = 0, case 64 in cell x = 1
            try (Mesh m = new Mesh(g, 32767, (short) 0x1234, (short) -1, 10, 20, 30, (byte) 0)) {
                assertEquals(2, m.triangles);
                Vertex[] v = m.read();
                for (int k = 0; k < 6; k++) {
                    assertEquals(0x1234, v[k].tagA);
                    assertEquals(-1, v[k].tagB);
                    assertTrue(k < 3 ? v[k].x < 11 : v[k].x > 11, "vertex " + k + " at x " + v[k].x);
                    assertTrue(v[k].y >= 20 && v[k].y <= 21 && v[k].z >= 30 && v[k].z <= 31);
                }
                assertEquals(2, m.result.getInt(0));
                assertEquals(6, m.result.getInt(16));
                assertEquals(10f, m.result.getFloat(32));
                assertEquals(12f, m.result.getFloat(48));
            }
        }
    }

    /** Case 61 writes five triangles, each with its own three edge materials. */
    @Test
    void fiveTrianglesCarryTheirOwnMaterials() {
        int[] row = {5, 7, 0, 5, 0, 9, 7, 11, 0, 1, 0, 10, 11, 10, 0};
        try (Grid g = new Grid(2, 2, 2)) {
            int[] ids = new int[8];
            for (int k = 0; k < 8; k++) {
                int[] c = CORNERS[k];
                ids[k] = k == 6 ? 200 : 10 + 3 * k;  // 200 checks the unsigned comparison
                g.blockId(c[0], c[1], c[2], ids[k]);
                if (((61 >> k) & 1) != 0) g.density(c[0], c[1], c[2], 30000);
            }
            try (Mesh m = new Mesh(g)) {
                assertEquals(5, m.triangles);
                Vertex[] v = m.read();
                for (int t = 0; t < 5; t++) {
                    int materials = 0;
                    for (int k = 0; k < 3; k++) {
                        int[] e = EDGES[row[3 * t + k]];
                        materials |= Math.max(ids[e[0]], ids[e[1]]) << (8 * k);
                    }
                    for (int k = 0; k < 3; k++)
                        assertEquals(Integer.toHexString(materials | k << 24),
                                     Integer.toHexString(v[3 * t + k].materialWord), "triangle " + t);
                }
            }
        }
    }

    @Test
    void coloursDoNotChangeTheOutput() {
        try (Grid g = sphere(20, 9.3, 10.1, 9.7, 6)) {
            try (Mesh plain = new Mesh(g, 32767, (short) 3, (short) 4, 1, 2, 3, (byte) 0x11)) {
                g.withColors(true);
                try (Mesh colored = new Mesh(g, 32767, (short) 3, (short) 4, 1, 2, 3, (byte) 0x11)) {
                    assertTrue(plain.triangles > 100);
                    assertEquals(plain.triangles, colored.triangles);
                    assertArrayEquals(plain.vertices.getBytes(0, (int) plain.vertices.size()),
                                      colored.vertices.getBytes(0, (int) colored.vertices.size()));
                    assertArrayEquals(plain.result.getBytes(0, RESULT_BYTES), colored.result.getBytes(0, RESULT_BYTES));
                }
            }
        }
    }

    /**
     * Welds each vertex by the grid edge it lies on: two coordinates are whole
     * numbers and the third lies strictly between two (no density equals the
     * iso level in these grids).
     */
    static int[] weldByGridEdge(Vertex[] v) {
        Map<String, Integer> ids = new HashMap<>();
        int[] welded = new int[v.length];
        for (int i = 0; i < v.length; i++) {
            float[] p = {v[i].x, v[i].y, v[i].z};
            int axis = -1;
            for (int a = 0; a < 3; a++)
                if (p[a] != Math.floor(p[a])) {
                    assertEquals(-1, axis, "vertex off the grid edges");
                    axis = a;
                }
            assertNotEquals(-1, axis, "vertex on a grid point");
            String key = (int) Math.floor(p[0]) + "," + (int) Math.floor(p[1]) + "," + (int) Math.floor(p[2]) + "/" + axis;
            welded[i] = ids.computeIfAbsent(key, k -> ids.size());
        }
        return welded;
    }

    @Test
    void sphereIsClosedManifoldOutwardWithTheRightVolume() {
        double cx = 15.7, cy = 16.2, cz = 15.4, r = 10;
        try (Grid g = sphere(32, cx, cy, cz, r); Mesh m = new Mesh(g)) {
            Vertex[] v = m.read();
            int[] triangles = new int[v.length];
            for (int i = 0; i < v.length; i++) triangles[i] = i;
            assertEquals(2, closedManifoldEuler(weldByGridEdge(v), triangles));

            double[] c = {cx, cy, cz};
            double volume = 0;
            for (int t = 0; t < m.triangles; t++) {
                double[] p0 = v[3 * t].position(), p1 = v[3 * t + 1].position(), p2 = v[3 * t + 2].position();
                double[] n = cross(sub(p1, p0), sub(p2, p0));
                double[] centroid = {(p0[0] + p1[0] + p2[0]) / 3 - cx, (p0[1] + p1[1] + p2[1]) / 3 - cy,
                                     (p0[2] + p1[2] + p2[2]) / 3 - cz};
                assertTrue(dot(n, centroid) > 0, "triangle " + t + " faces inward");
                volume += dot(sub(p0, c), cross(sub(p1, c), sub(p2, c))) / 6;
                for (int k = 0; k < 3; k++) {
                    int[] pn = v[3 * t + k].normal();
                    double[] radial = sub(v[3 * t + k].position(), c);
                    assertTrue(dot(new double[] {pn[0], pn[1], pn[2]}, radial) > 0.9 * 511 * Math.sqrt(dot(radial, radial)),
                               "normal of vertex " + (3 * t + k) + " not outward");
                }
            }
            double exact = 4.0 / 3.0 * Math.PI * r * r * r;
            assertEquals(exact, volume, 0.01 * exact);
            assertEquals(v.length, m.result.getInt(16));
            assertTrue(m.result.getFloat(32) > cx - r - 1 && m.result.getFloat(48) < cx + r + 1);
        }
    }

    /**
     * A slab solid below 4.5 along one axis of a 6 x 9 x 12 grid: the surface
     * lies across that axis only, spans the other two, and faces +axis.
     */
    @Test
    void axisAlignedSlabsFollowTheirAxis() {
        int[] dims = {6, 9, 12};
        float t = 16383f / 32767f;
        for (int axis = 0; axis < 3; axis++) {
            try (Grid g = new Grid(dims[0], dims[1], dims[2])) {
                for (int x = 0; x < dims[0]; x++)
                    for (int y = 0; y < dims[1]; y++)
                        for (int z = 0; z < dims[2]; z++) {
                            int[] p = {x, y, z};
                            g.density(x, y, z, p[axis] <= 4 ? 32767 : 0);
                            int[] n = new int[3];
                            n[axis] = 32767;
                            g.normal(x, y, z, n[0], n[1], n[2]);
                        }
                try (Mesh m = new Mesh(g)) {
                    int u = (axis + 1) % 3, w = (axis + 2) % 3;
                    assertEquals(2 * (dims[u] - 1) * (dims[w] - 1), m.triangles, "axis " + axis);
                    Vertex[] v = m.read();
                    int expectedNormal = 511 << (10 * axis);
                    for (Vertex vertex : v) {
                        // 4 + t, or 4 + (1 - t') on edges that run downwards: equal up to rounding.
                        assertEquals(4 + t, new float[] {vertex.x, vertex.y, vertex.z}[axis], 1e-6, "axis " + axis);
                        assertEquals(expectedNormal, vertex.normalWord);
                    }
                    for (int k = 0; k < m.triangles; k++) {
                        double[] n = cross(sub(v[3 * k + 1].position(), v[3 * k].position()),
                                           sub(v[3 * k + 2].position(), v[3 * k].position()));
                        assertTrue(n[axis] > 0 && Math.abs(n[u]) < 1e-4 * n[axis] && Math.abs(n[w]) < 1e-4 * n[axis],
                                   "triangle " + k + " of axis " + axis);
                    }
                    float[] min = m.result.getFloats(32, 3), max = m.result.getFloats(48, 3);
                    assertEquals(0f, min[u]);
                    assertEquals(dims[u] - 1, max[u]);
                    assertEquals(0f, min[w]);
                    assertEquals(dims[w] - 1, max[w]);
                }
            }
        }
    }

    static void extractFromFlatGrid() {
        Libraries.ostremar();
        try (Grid g = new Grid(4, 1, 4); Mesh m = new Mesh(g)) {
            fail("returned from an extent below 2");
        }
    }

    @Test
    void extentBelowTwoEndsTheProcess() {
        DeathTest.assertAssertion(DeathTest.run(IsosurfaceExtractionTest.class, "extractFromFlatGrid"),
                                  "Meshing/IsoExCore", 237, "grid.width >= 2 && grid.height >= 2 && grid.depth >= 2");
    }
}
