package natives;

import static natives.VoxelGridSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import natives.IsosurfaceExtractionTestSupport.Vertex;
import natives.VoxelGridSupport.Grid;
import natives.VoxelOperationsShapesTest.Snapshot;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** writeOrientedBox, plain and inverted, against a per-cell brute force of the rounded box, and meshed. */
class VoxelOperationsOrientedBoxTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte ID = 11;
    static final int COLOUR = 0x5EEDCAFE;

    /** Centre, axes (rows), half extents and blend radius. */
    record Box(String what, float[] centre, float[][] axes, float[] half, float r) {
        void write(Grid g, byte id, int colour, boolean inverted) {
            VoxelOperations.writeOrientedBox(g.handle, half[0], half[1], half[2], axes[0][0], axes[0][1], axes[0][2],
                    axes[1][0], axes[1][1], axes[1][2], axes[2][0], axes[2][1], axes[2][2], centre[0], centre[1],
                    centre[2], r, id, colour, inverted);
        }

        /** Local coordinates of cell (x, y, z), in double (exact for quarter-cell values on grid axes). */
        float[] local(int x, int y, int z) {
            float[] p = new float[3];
            for (int i = 0; i < 3; i++)
                p[i] = (float) (axes[i][0] * ((double) x - centre[0]) + axes[i][1] * ((double) y - centre[1])
                                + axes[i][2] * ((double) z - centre[2]));
            return p;
        }
    }

    static final float[][] GRID_AXES = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    /** The axes of a rotation by the angles (degrees) about x, then y, then z: the columns of Rz Ry Rx. */
    static float[][] turned(double ax, double ay, double az) {
        double a = Math.toRadians(ax), b = Math.toRadians(ay), c = Math.toRadians(az);
        double[][] rx = {{1, 0, 0}, {0, Math.cos(a), -Math.sin(a)}, {0, Math.sin(a), Math.cos(a)}};
        double[][] ry = {{Math.cos(b), 0, Math.sin(b)}, {0, 1, 0}, {-Math.sin(b), 0, Math.cos(b)}};
        double[][] rz = {{Math.cos(c), -Math.sin(c), 0}, {Math.sin(c), Math.cos(c), 0}, {0, 0, 1}};
        double[][] m = mul(rz, mul(ry, rx));
        float[][] axes = new float[3][3];
        for (int i = 0; i < 3; i++)
            for (int k = 0; k < 3; k++) axes[i][k] = (float) m[k][i];
        return axes;
    }

    static double[][] mul(double[][] p, double[][] q) {
        double[][] m = new double[3][3];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                for (int k = 0; k < 3; k++) m[i][j] += p[i][k] * q[k][j];
        return m;
    }

    static float smoothMin(float a, float b, float k) { return VoxelOperationsShapesTest.smoothMin(a, b, k); }

    /** What one cell of the box is by the per-cell rules. */
    static final class Cell {
        boolean near;    // less than one cell outside each pair of faces
        float d;         // the rounded inside distance
        short density;   // the candidate, with the variant's sign
        short[] normal;  // packed, or the flat normal outside the ramp
    }

    static double[] blend(float a, float b, double[] ga, double[] gb, float k) {
        double h = (b - a) * 0.5 / k + 0.5;
        if (!(h > 0)) return gb;
        if (h >= 1) return ga;
        return new double[] {gb[0] + h * (ga[0] - gb[0]), gb[1] + h * (ga[1] - gb[1]), gb[2] + h * (ga[2] - gb[2])};
    }

    static Cell cell(Box b, int x, int y, int z, float s) {
        float[] p = b.local(x, y, z);
        float[] dist = new float[3];
        double[][] faces = new double[3][];
        Cell c = new Cell();
        c.near = true;
        for (int i = 0; i < 3; i++) {
            float plus = b.half[i] + p[i], minus = b.half[i] - p[i];
            dist[i] = Math.min(plus, minus);
            c.near &= dist[i] > -1f;
            double sign = minus < plus ? 1 : -1;
            faces[i] = new double[] {sign * b.axes[i][0], sign * b.axes[i][1], sign * b.axes[i][2]};
        }
        float dxy = smoothMin(dist[0], dist[1], b.r);
        c.d = smoothMin(dxy, dist[2], b.r);
        c.density = densityFromDistance(s * c.d);
        c.normal = new short[] {0, 32767, 0};
        if (s * c.d >= -1f && s * c.d <= 1f) {
            double[] g = blend(dxy, dist[2], blend(dist[0], dist[1], faces[0], faces[1], b.r), faces[2], b.r);
            double len = Math.sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
            for (int i = 0; i < 3; i++) c.normal[i] = (short) Math.round(s * g[i] / len * 32767);
        }
        return c;
    }

    /**
     * Every cell against the per-cell rules and the combination rule. exact: densities equal; else within 1,
     * and outer-ramp cells (d <= -0.6) that the scan does not reach may be left untouched (plain) or filled
     * whole (inverted). Inverted grids must hold no density 0 (adding) or 32767 (removing): there the inner
     * run, which the inverted write leaves untouched, and the per-cell rule agree.
     */
    static void assertBox(Grid g, Snapshot before, Box b, byte id, boolean inverted, boolean exact) {
        boolean adds = id != 0;
        float s = adds != inverted ? 1f : -1f;
        int reached = 0;
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++)
                for (int y = 0; y < g.height; y++) {
                    String at = b.what + " " + (adds ? "add" : "remove") + (inverted ? " inverted" : "") + " ("
                                + x + ", " + y + ", " + z + ")";
                    Cell c = cell(b, x, y, z, s);
                    int stored = before.density(x, y, z) & 0xFFFF, cand = c.density & 0xFFFF;
                    boolean unchanged = g.density(x, y, z) == before.density(x, y, z)
                                        && java.util.Arrays.equals(g.normal(x, y, z), before.normal(x, y, z))
                                        && g.blockId(x, y, z) == before.blockId(x, y, z)
                                        && (!g.colorsPassed || g.color(x, y, z) == before.color(x, y, z));
                    boolean filled = g.density(x, y, z) == (adds ? 32767 : 0)
                                     && java.util.Arrays.equals(g.normal(x, y, z), new short[] {0, 32767, 0})
                                     && g.blockId(x, y, z) == id;
                    if (!exact && c.d <= -0.6f && (inverted ? filled : unchanged)) continue;  // not scanned
                    if (!exact && Math.abs(cand - stored) <= 1 && unchanged) continue;
                    boolean passes = (inverted || c.near) && (adds ? cand >= stored : cand <= stored);
                    if (!passes) {
                        assertTrue(unchanged, "untouched " + at);
                        continue;
                    }
                    reached++;
                    assertEquals(cand, g.density(x, y, z) & 0xFFFF, exact ? 0 : 1, "density " + at);
                    short[] n = g.normal(x, y, z);
                    for (int i = 0; i < 3; i++)
                        assertTrue(Math.abs(n[i] - c.normal[i]) <= 16,
                                   "normal " + at + " lane " + i + ": " + n[i] + " for " + c.normal[i]);
                    boolean idSide = inverted ? c.d < 0 : c.d >= 0;
                    assertEquals(idSide ? id : before.blockId(x, y, z), g.blockId(x, y, z), "block id " + at);
                    if (g.colorsPassed)
                        assertEquals(adds ? COLOUR : before.color(x, y, z), g.color(x, y, z), "colour " + at);
                }
        assertTrue(reached > 50, b.what + ": cells written " + reached);
        g.assertGapsUntouched();
    }

    /** Random contents; with interior set, no density is 0 or 32767. */
    static Grid prefilled(int w, int h, int d, boolean colours, long seed, boolean interior) {
        Grid g = VoxelOperationsShapesTest.prefilled(w, h, d, colours, seed);
        if (interior)
            for (int x = 0; x < w; x++)
                for (int z = 0; z < d; z++)
                    for (int y = 0; y < h; y++) {
                        int v = g.density(x, y, z);
                        if (v == 0 || v == 32767)
                            g.densities.putShort(2 * g.index(x, y, z, g.densitiesStride), v == 0 ? 1 : 32766);
                    }
        return g;
    }

    static final Box[] ALIGNED = {
        new Box("aligned sharp", new float[] {7.25f, 6.5f, 8.75f}, GRID_AXES, new float[] {4.5f, 3.25f, 5f}, 0f),
        new Box("aligned rounded", new float[] {8.5f, 7.75f, 7.5f}, GRID_AXES, new float[] {5.25f, 4f, 3.75f}, 1.5f),
        new Box("aligned off the grid", new float[] {1.25f, 12.25f, 14.75f}, GRID_AXES, new float[] {3f, 3.5f, 4.25f}, 1f),
        // Swapped and negated grid axes: the faces' order and signs differ, the solid does not.
        new Box("aligned, axes permuted", new float[] {8.25f, 7.5f, 8.25f},
                new float[][] {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}, new float[] {3.5f, 5f, 2.75f}, 2f),
    };

    static final Box[] TURNED = {
        new Box("turned about x", new float[] {8.3f, 7.6f, 8.1f}, turned(30, 0, 0), new float[] {4.5f, 3.5f, 5f}, 1f),
        new Box("turned about y", new float[] {8.1f, 7.7f, 7.9f}, turned(0, 37, 0), new float[] {5f, 4f, 3f}, 1.5f),
        new Box("turned about z", new float[] {7.8f, 8.2f, 8.4f}, turned(0, 0, 52), new float[] {3.5f, 5.5f, 4f}, 0f),
    };

    @Test
    void axisAlignedAndTurnedBoxesMatchThePerCellRules() {
        long seed = 1000;
        for (Box[] set : new Box[][] {ALIGNED, TURNED})
            for (Box b : set)
                for (boolean inverted : new boolean[] {false, true})
                    for (byte id : new byte[] {ID, 0}) {
                        try (Grid g = prefilled(17, 16, 18, id != 0, seed++, inverted)) {
                            Snapshot before = new Snapshot(g);
                            b.write(g, id, COLOUR, inverted);
                            assertBox(g, before, b, id, inverted, set == ALIGNED);
                        }
                    }
    }

    /** Density of cell (x, y, z) of an added box on an empty grid. */
    static int[] densitiesOf(Box b, int w, int h, int d) {
        try (Grid g = new Grid(w, h, d)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            b.write(g, ID, COLOUR, false);
            int[] out = new int[w * h * d];
            for (int x = 0; x < w; x++)
                for (int z = 0; z < d; z++)
                    for (int y = 0; y < h; y++) out[(x * d + z) * h + y] = g.density(x, y, z);
            return out;
        }
    }

    @Test
    void facesMatchTheBoxWriterAndEdgesAreRounded() {
        // Half extents 4 about (11.5, 11.5, 11.5): faces at 7.5 and 15.5 on every axis.
        int n = 24;
        float[] c = {11.5f, 11.5f, 11.5f}, h = {4f, 4f, 4f};
        int[] box;
        try (Grid g = new Grid(n, n, n)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            VoxelOperations.writeBox(g.handle, 7.5f, 15.5f, 7.5f, 15.5f, 7.5f, 15.5f, ID, COLOUR);
            box = new int[n * n * n];
            for (int x = 0; x < n; x++)
                for (int z = 0; z < n; z++)
                    for (int y = 0; y < n; y++) box[(x * n + z) * n + y] = g.density(x, y, z);
        }
        for (float r : new float[] {0f, 2f}) {
            int[] o = densitiesOf(new Box("cube", c, GRID_AXES, h, r), n, n, n);
            // Face centres, one and two cells either side of each face plane.
            int[] across = {6, 7, 8, 9, 14, 15, 16, 17};
            for (int a : across)
                for (int[] p : new int[][] {{a, 11, 11}, {11, a, 11}, {11, 11, a}, {a, 12, 11}, {11, a, 12}, {12, 11, a}}) {
                    int i = (p[0] * n + p[2]) * n + p[1];
                    assertEquals(box[i], o[i], 1, "r " + r + " face cell " + java.util.Arrays.toString(p));
                }
            // Half a cell inside two faces at once: the edge lies r / 4 lower.
            for (int[] p : new int[][] {{8, 11, 8}, {15, 8, 11}, {11, 15, 15}}) {
                int i = (p[0] * n + p[2]) * n + p[1];
                assertEquals(densityFromDistance(0.5f - r / 4), o[i], 1, "r " + r + " edge " + java.util.Arrays.toString(p));
            }
            // Sharp: the plain minimum in every cell.
            if (r == 0f)
                for (int i = 0; i < o.length; i++) assertEquals(box[i], o[i], 1, "r 0, cell index " + i);
        }
    }

    @Test
    void halfTurnsWithTinyYComponentsGiveTheAlignedBox() {
        // A half turn about x or z leaves y components of about 1e-16 instead of 0: row bounds near 1e16
        // that the row conversions must saturate, not wrap.
        float[] c = {8.25f, 7.5f, 8.75f}, h = {4.5f, 3.75f, 5.25f};
        int[] aligned = densitiesOf(new Box("aligned", c, GRID_AXES, h, 1f), 17, 16, 18);
        for (float[][] axes : new float[][][] {turned(180, 0, 0), turned(0, 0, 180), turned(180, 0, 180)}) {
            boolean tiny = false;
            for (float[] u : axes) tiny |= u[1] != 0 && Math.abs(u[1]) < 1e-6;
            assertTrue(tiny, java.util.Arrays.deepToString(axes));
            int[] o = densitiesOf(new Box("half turn", c, axes, h, 1f), 17, 16, 18);
            for (int i = 0; i < o.length; i++)
                assertEquals(aligned[i], o[i], 1, java.util.Arrays.deepToString(axes) + " cell index " + i);
        }
    }

    static final Box TILTED = new Box("tilted", new float[] {10.3f, 9.6f, 10.2f}, turned(23, 41, 67),
                                      new float[] {5.5f, 3.5f, 4.5f}, 1.25f);

    @Test
    void tiltedBoxClassifiesLikeThePerCellRulesAndLeavesFarCellsAlone() {
        int n = 21;
        try (Grid plain = new Grid(n, n, n); Grid inverted = new Grid(n, n, n); Grid fresh = new Grid(n, n, n)) {
            for (Grid g : new Grid[] {plain, inverted}) VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            TILTED.write(plain, ID, COLOUR, false);
            TILTED.write(inverted, ID, COLOUR, true);
            TILTED.write(fresh, ID, COLOUR, false);
            int solid = 0, far = 0;
            float minSolid = Float.POSITIVE_INFINITY, maxSkipped = Float.NEGATIVE_INFINITY;
            for (int x = 0; x < n; x++)
                for (int z = 0; z < n; z++)
                    for (int y = 0; y < n; y++) {
                        String at = "(" + x + ", " + y + ", " + z + ")";
                        Cell c = cell(TILTED, x, y, z, 1f);
                        assertEquals(c.density >= 16384, plain.density(x, y, z) >= 16384, "solid " + at);
                        if (c.density >= 16384) solid++;
                        int sum = plain.density(x, y, z) + inverted.density(x, y, z);
                        assertTrue(sum == 32766 || sum == 32767, "plain + inverted " + at + ": " + sum);
                        // The scan's known slack: solid runs end a little inside the surface, and a few
                        // ramp cells well outside it are not visited.
                        if (plain.density(x, y, z) == 32767) minSolid = Math.min(minSolid, c.d);
                        if (c.near && plain.color(x, y, z) == 0) maxSkipped = Math.max(maxSkipped, c.d);
                        if (!c.near) {  // a cell or more outside a pair of faces: nothing written
                            far++;
                            assertEquals(SENTINEL_SHORT, fresh.density(x, y, z), "density " + at);
                            assertEquals(SENTINEL_SHORT, fresh.normalY(x, y, z), "normal " + at);
                            assertEquals(SENTINEL, fresh.blockId(x, y, z), "block id " + at);
                            assertEquals(0x5A5A5A5A, fresh.color(x, y, z), "colour " + at);
                        }
                    }
            assertTrue(solid > 500 && far > 2000, solid + " solid, " + far + " far");
            assertTrue(minSolid >= 0.5f, "a solid cell at d " + minSolid);
            assertTrue(maxSkipped <= -0.6f, "a ramp cell at d " + maxSkipped + " not written");
            fresh.assertGapsUntouched();
        }
    }

    /** The marching-cubes mesh of a grid: asserted closed, its enclosed volume returned. */
    static double closedMeshVolume(Grid g) {
        Vertex[] v = VoxelOperationsShapesTest.mesh(g);
        assertTrue(v.length > 0);
        int[] triangles = new int[v.length];
        for (int i = 0; i < v.length; i++) triangles[i] = i;
        assertEquals(2, IsosurfaceExtractionTestSupport.closedManifoldEuler(
                IsosurfaceExtractionTest.weldByGridEdge(v), triangles), "closed surface of genus 0");
        double volume = 0;
        for (int t = 0; t < v.length; t += 3)
            volume += IsosurfaceExtractionTestSupport.dot(v[t].position(),
                    IsosurfaceExtractionTestSupport.cross(v[t + 1].position(), v[t + 2].position())) / 6;
        return Math.abs(volume);
    }

    @Test
    void meshedTurnedBoxIsClosedWithItsVolume() {
        Box b = new Box("meshed", new float[] {23.7f, 24.2f, 23.9f}, turned(30, 45, 20), new float[] {10f, 8f, 12f}, 1f);
        try (Grid g = new Grid(48, 48, 48)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            b.write(g, ID, COLOUR, false);
            double exact = 8.0 * 10 * 8 * 12;
            assertEquals(exact, closedMeshVolume(g), 0.02 * exact);
        }
    }
}
