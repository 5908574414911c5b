package natives;

import static natives.IsosurfaceExtractionTestSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import java.util.HashSet;
import java.util.Set;
import natives.IsosurfaceExtractionSurfaceNetsTest.Dc;
import natives.IsosurfaceExtractionSurfaceNetsTest.Mesh;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The relaxation, clamping and normal groups of createDualContouringMesh. */
class IsosurfaceExtractionDualContouringTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    /** The centre-point grid with normals pointing away from the centre ((0, 1, 0) at the centre). */
    static Grid radialCentreGrid() {
        Grid g = IsosurfaceExtractionSurfaceNetsTest.centreGrid();
        for (int x = 0; x < 3; x++)
            for (int y = 0; y < 3; y++)
                for (int z = 0; z < 3; z++) {
                    double dx = x - 1, dy = y - 1, dz = z - 1, len = Math.sqrt(dx * dx + dy * dy + dz * dz);
                    if (len == 0) continue;
                    g.normal(x, y, z, (int) Math.round(dx / len * 32767), (int) Math.round(dy / len * 32767),
                             (int) Math.round(dz / len * 32767));
                }
        return g;
    }

    /**
     * Mass point and one relaxation step of cell (cx, cy, cz) in cell-local
     * coordinates, recomputed in double precision from the grid (one material,
     * so no interface plane): {p0, p1}.
     */
    static double[][] massPointAndOneStep(Grid g, int cx, int cy, int cz, double step) {
        int level = 16384;
        double[] sum = new double[3];
        java.util.List<double[]> planes = new java.util.ArrayList<>();
        for (int[] e : EDGES) {
            int[] a = CORNERS[e[0]], b = CORNERS[e[1]];
            int da = g.density(cx + a[0], cy + a[1], cz + a[2]) - level;
            int db = g.density(cx + b[0], cy + b[1], cz + b[2]) - level;
            if ((da >= 0) == (db >= 0)) continue;
            float t = (float) da / (float) (da - db);
            double[] x = new double[3], n = new double[3];
            double len = 0;
            for (int k = 0; k < 3; k++) {
                x[k] = a[k] + (b[k] - a[k]) * (double) t;
                n[k] = normalComponent(g, cx + a[0], cy + a[1], cz + a[2], k) * (1 - t)
                     + normalComponent(g, cx + b[0], cy + b[1], cz + b[2], k) * t;
                len += n[k] * n[k];
                sum[k] += x[k];
            }
            for (int k = 0; k < 3; k++) n[k] /= Math.sqrt(len);
            planes.add(new double[] {n[0], n[1], n[2], dot(n, x)});
        }
        double[] p0 = {sum[0] / planes.size(), sum[1] / planes.size(), sum[2] / planes.size()};
        double[] p1 = p0.clone();
        for (double[] pl : planes) {
            double r = pl[0] * p0[0] + pl[1] * p0[1] + pl[2] * p0[2] - pl[3];
            for (int k = 0; k < 3; k++) p1[k] -= step * r * pl[k];
        }
        return new double[][] {p0, p1};
    }

    static int normalComponent(Grid g, int x, int y, int z, int axis) {
        long o = 2L * g.index(x, y, z);
        return (axis == 0 ? g.normalsX : axis == 1 ? g.normalsY : g.normalsZ).getShort(o);
    }

    @Test
    void withoutIterationsPositionsAndQuadsEqualSurfaceNets() {
        try (Grid g = sphere(24, 11.3, 12.1, 11.8, 8); Mesh sn = new Mesh(g, null);
             Mesh dc = new Mesh(g, new Dc(0, 5f, 1e9f, 0.9999f))) {
            assertEquals(sn.indexCount, dc.indexCount);
            assertTrue(dc.vertexCount > sn.vertexCount, "tighter normal groups split vertices");
            Vertex[] a = sn.read(), b = dc.read();
            int[] ia = sn.indices(), ib = dc.indices();
            for (int i = 0; i < ia.length; i++) {
                assertBits(a[ia[i]].x, b[ib[i]].x, "x of index " + i);
                assertBits(a[ia[i]].y, b[ib[i]].y, "y of index " + i);
                assertBits(a[ia[i]].z, b[ib[i]].z, "z of index " + i);
            }
            assertArrayEquals(sn.result.getBytes(32, 32), dc.result.getBytes(32, 32));  // bounds
            assertEquals(sn.result.getInt(0), dc.result.getInt(0));
            assertEquals(sn.result.getInt(4), dc.result.getInt(4));
        }
    }

    @Test
    void oneIterationMakesExactlyOneStep() {
        try (Grid g = radialCentreGrid()) {
            float step = 0.5f;
            try (Mesh one = new Mesh(g, new Dc(1, step, 0, 0.5f)); Mesh oneHigh = new Mesh(g, new Dc(1, step, 1e30f, 0.5f));
                 Mesh eightHigh = new Mesh(g, new Dc(8, step, 1e30f, 0.5f));
                 Mesh two = new Mesh(g, new Dc(2, step, 0, 0.5f))) {
                byte[] v1 = one.vertices.getBytes(0, 24 * one.vertexCount);
                assertArrayEquals(v1, oneHigh.vertices.getBytes(0, 24 * oneHigh.vertexCount));
                assertArrayEquals(v1, eightHigh.vertices.getBytes(0, 24 * eightHigh.vertexCount));
                assertFalse(java.util.Arrays.equals(v1, two.vertices.getBytes(0, 24 * two.vertexCount)));

                Vertex[] v = one.read();
                assertEquals(8, v.length);
                int[][] cells = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
                for (int i = 0; i < 8; i++) {
                    double[][] p = massPointAndOneStep(g, cells[i][0], cells[i][1], cells[i][2], step);
                    double moved = Math.sqrt(dot(sub(p[1], p[0]), sub(p[1], p[0])));
                    assertTrue(moved > 0.02, "the step moves the point");
                    float[] got = {v[i].x - cells[i][0], v[i].y - cells[i][1], v[i].z - cells[i][2]};
                    for (int k = 0; k < 3; k++) assertEquals(p[1][k], got[k], 2e-3, "cell " + i + " axis " + k);
                }
            }
        }
    }

    @Test
    void relaxedPointsAreClampedToTheirCell() {
        try (Grid g = radialCentreGrid()) {
            float step = 20f;
            try (Mesh m = new Mesh(g, new Dc(1, step, 0, 0.5f))) {
                Vertex[] v = m.read();
                int[][] cells = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
                int clamped = 0;
                for (int i = 0; i < 8; i++) {
                    double[] p = massPointAndOneStep(g, cells[i][0], cells[i][1], cells[i][2], step)[1];
                    float[] got = {v[i].x, v[i].y, v[i].z};
                    for (int k = 0; k < 3; k++) {
                        float low = cells[i][k], high = cells[i][k] + 1;
                        if (p[k] < -0.05) {
                            assertEquals(low, got[k], "cell " + i + " axis " + k);
                            clamped++;
                        } else if (p[k] > 1.05) {
                            assertEquals(high, got[k], "cell " + i + " axis " + k);
                            clamped++;
                        } else {
                            assertTrue(got[k] >= low && got[k] <= high);
                        }
                    }
                }
                assertTrue(clamped >= 8, "clamped coordinates: " + clamped);
            }
        }
    }

    /**
     * A solid box off the lattice with the normal of its nearest face at every
     * grid point: relaxation pulls the vertex of the corner cell towards the
     * box's corner, which the surface-nets average cuts off.
     */
    @Test
    void boxCornerIsSharperThanSurfaceNets() {
        double[] lo = {3.3, 2.7, 3.1}, hi = {8.6, 9.4, 7.8};
        try (Grid g = new Grid(12, 13, 11)) {
            for (int x = 0; x < 12; x++)
                for (int y = 0; y < 13; y++)
                    for (int z = 0; z < 11; z++) {
                        double[] p = {x, y, z};
                        double outside = 0, inside = Double.MAX_VALUE, worst = -Double.MAX_VALUE;
                        int axis = 0, sign = 1;
                        for (int k = 0; k < 3; k++) {
                            double below = lo[k] - p[k], above = p[k] - hi[k], d = Math.max(below, above);
                            if (d > 0) outside += d * d;
                            inside = Math.min(inside, -d);
                            if (d > worst) {
                                worst = d;
                                axis = k;
                                sign = above >= below ? 1 : -1;
                            }
                        }
                        double sd = outside > 0 ? -Math.sqrt(outside) : inside;
                        long d = Math.max(0, Math.min(32767, Math.round(16384 + sd * 8000)));
                        if (d == 16384) d = 16385;
                        int[] n = new int[3];
                        n[axis] = 32767 * sign;
                        g.density(x, y, z, (int) d).normal(x, y, z, n[0], n[1], n[2]).blockId(x, y, z, 1);
                    }
            try (Mesh sn = new Mesh(g, null); Mesh dc = new Mesh(g, new Dc(32, 0.25f, 1e-8f, 0.9f))) {
                double snBest = nearest(sn.read(), hi), dcBest = nearest(dc.read(), hi);
                assertTrue(dcBest < 0.7 * snBest, "dual contouring " + dcBest + " vs surface nets " + snBest);
                for (Vertex v : dc.read()) assertTrue(Float.isFinite(v.x) && Float.isFinite(v.y) && Float.isFinite(v.z));
            }
        }
    }

    static double nearest(Vertex[] v, double[] corner) {
        double best = Double.MAX_VALUE;
        for (Vertex x : v) best = Math.min(best, Math.sqrt(dot(sub(x.position(), corner), sub(x.position(), corner))));
        return best;
    }

    /** Grids from block views carry no normals: the relaxation falls back to the mass point. */
    @Test
    void zeroNormalsKeepEveryPositionFinite() {
        try (Grid g = sphere(20, 9.6, 10.2, 9.1, 6)) {
            for (int i = 0; i < g.cells; i++) g.normal(i / (20 * 20), i % 20, (i / 20) % 20, 0, 0, 0);
            try (Mesh sn = new Mesh(g, null); Mesh dc = new Mesh(g, new Dc(8, 0.3f, 1e-6f, 0.5f))) {
                Vertex[] a = sn.read(), b = dc.read();
                int[] ia = sn.indices(), ib = dc.indices();
                assertEquals(ia.length, ib.length);
                for (int i = 0; i < ia.length; i++) {
                    Vertex x = b[ib[i]];
                    assertTrue(Float.isFinite(x.x) && Float.isFinite(x.y) && Float.isFinite(x.z), "index " + i);
                    assertBits(a[ia[i]].x, x.x, "x");
                    assertBits(a[ia[i]].y, x.y, "y");
                    assertBits(a[ia[i]].z, x.z, "z");
                    assertEquals(0xC0000000, x.normalWord);
                }
                for (int o = 32; o < 64; o += 4) assertTrue(Float.isFinite(dc.result.getFloat(o)));
            }
        }
    }

    static Set<String> positions(Vertex[] v) {
        Set<String> s = new HashSet<>();
        for (Vertex x : v) s.add(bits(x.x) + "," + bits(x.y) + "," + bits(x.z));
        return s;
    }

    /** Two materials meeting across a non-crossing edge add the interface plane to the relaxation. */
    @Test
    void materialInterfaceMovesTheRelaxedPoint() {
        try (Grid g = new Grid(4, 3, 3)) {
            // Cell (1, 0, 0): its crossing points average to x = 0.56 while the
            // edge between the two materials is halved by x = 0.5.
            g.density(1, 1, 1, 32767).density(2, 1, 1, 32767).density(2, 0, 1, 20000);
            g.blockId(1, 1, 1, 3).blockId(2, 1, 1, 3).blockId(2, 0, 1, 3);
            Set<String> sameRelaxed, sameMass;
            try (Mesh relaxed = new Mesh(g, new Dc(1, 0.5f, 0, 0.5f)); Mesh mass = new Mesh(g, new Dc(0, 0.5f, 0, 0.5f))) {
                sameRelaxed = positions(relaxed.read());
                sameMass = positions(mass.read());
            }
            g.blockId(2, 1, 1, 7).blockId(2, 0, 1, 7);
            try (Mesh relaxed = new Mesh(g, new Dc(1, 0.5f, 0, 0.5f)); Mesh mass = new Mesh(g, new Dc(0, 0.5f, 0, 0.5f))) {
                assertEquals(sameMass, positions(mass.read()));
                assertNotEquals(sameRelaxed, positions(relaxed.read()));
                assertTrue(relaxed.vertexCount > relaxed.result.getInt(0), "the middle cells split by material");
            }
        }
    }

    @Test
    void coloursMatchSurfaceNets() {
        try (Grid g = sphere(16, 7.6, 8.2, 7.1, 5)) {
            g.withColors(true);
            try (Mesh sn = new Mesh(g, null); Mesh dc = new Mesh(g, new Dc(4, 0.3f, 0, 0.5f))) {
                Vertex[] a = sn.read(), b = dc.read();
                int[] ia = sn.indices(), ib = dc.indices();
                for (int i = 0; i < ia.length; i++)
                    assertEquals(a[ia[i]].materialWord, b[ib[i]].materialWord, "index " + i);
            }
        }
    }
}
