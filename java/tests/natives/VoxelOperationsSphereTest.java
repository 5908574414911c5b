package natives;

import static natives.VoxelGridSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import natives.IsosurfaceExtractionTestSupport.Vertex;
import natives.VoxelGridSupport.Grid;
import natives.VoxelOperationsShapesTest.Snapshot;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** writeSphere and writeSphereDistorted against the per-cell rule of the ball, in all three modes, and meshed. */
class VoxelOperationsSphereTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte ID = 9;
    static final int COLOUR = 0x0BADF00D;

    // ---------------------------------------------------------------- the per-cell rule

    record Ball(float cx, float cy, float cz, float r) {
        void write(Grid g, byte id, int colour, boolean inverted) {
            VoxelOperations.writeSphere(g.handle, cx, cy, cz, r, id, colour, inverted);
        }
    }

    /** floor(n * 32767 + 0.5) as the packing forms it, saturated to int16. */
    static short pack(float n) {
        int v = (int) (n * 32767f + 65536.5f) - 65536;
        return (short) Math.max(-32768, Math.min(32767, v));
    }

    /** One cell of the undisplaced ball: d, the candidate, the exact normal and the block-id side. */
    record Cell(float d, short density, short[] normal, boolean idSide) {}

    static Cell ballCell(Ball b, byte id, boolean inverted, int x, int y, int z) {
        float s = (id != 0) != inverted ? 1f : -1f;
        float ox = x - b.cx, oy = y - b.cy, oz = z - b.cz;
        float dist = (float) Math.sqrt((oy * oy + ox * ox) + oz * oz);
        float d = b.r - dist, sd = s * d;
        short[] n = {0, 32767, 0};
        if (sd >= -1f && sd <= 1f && dist > 0f) {
            float k = s / dist;
            n = new short[] {pack(k * ox), pack(k * oy), pack(k * oz)};
        }
        return new Cell(d, densityFromDistance(sd), n, inverted ? d < 0f : d >= 0f);
    }

    static boolean same(Grid g, Snapshot before, int x, int y, int z) {
        return g.density(x, y, z) == before.density(x, y, z)
            && java.util.Arrays.equals(g.normal(x, y, z), before.normal(x, y, z))
            && g.blockId(x, y, z) == before.blockId(x, y, z)
            && (!g.colorsPassed || g.color(x, y, z) == before.color(x, y, z));
    }

    static boolean sameCell(Grid a, Grid b, int x, int y, int z) {
        return a.density(x, y, z) == b.density(x, y, z) && java.util.Arrays.equals(a.normal(x, y, z), b.normal(x, y, z))
            && a.blockId(x, y, z) == b.blockId(x, y, z) && a.color(x, y, z) == b.color(x, y, z);
    }

    /** What fillSpan leaves in a cell: solid or empty, flat normal, the block id, the colour when adding. */
    static boolean filled(Grid g, Snapshot before, byte id, int colour, int x, int y, int z) {
        return g.density(x, y, z) == (id != 0 ? 32767 : 0)
            && java.util.Arrays.equals(new short[] {0, 32767, 0}, g.normal(x, y, z))
            && g.blockId(x, y, z) == id
            && (!g.colorsPassed || g.color(x, y, z) == (id != 0 ? colour : before.color(x, y, z)));
    }

    /**
     * Every cell is the combination rule applied to its prefill and the ball's candidate, exactly (normals
     * too). The only exception: the scanned ranges miss some cells of the outer ramp, those whose density
     * from d lies below 16384; such a cell may keep its prefill (plain) or take the fill of everything
     * outside the ranges (inverted).
     */
    static void assertBall(Grid g, Snapshot before, Ball b, byte id, int colour, boolean inverted) {
        boolean adds = id != 0;
        int checkedWrites = 0;
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++)
                for (int y = 0; y < g.height; y++) {
                    String at = "(" + x + ", " + y + ", " + z + ") of " + b + " id " + id + " inverted " + inverted;
                    Cell c = ballCell(b, id, inverted, x, y, z);
                    if (densityFromDistance(c.d) < 16384
                        && (inverted ? filled(g, before, id, colour, x, y, z) : same(g, before, x, y, z)))
                        continue;
                    // The inverted writer leaves the inner run alone, where the rule would only retouch ties.
                    if (inverted && c.d > 1f && same(g, before, x, y, z))
                        continue;
                    int stored = before.density(x, y, z) & 0xFFFF, candidate = c.density & 0xFFFF;
                    if (!(adds ? candidate >= stored : candidate <= stored)) {
                        assertTrue(same(g, before, x, y, z), "changed " + at);
                        continue;
                    }
                    checkedWrites++;
                    assertEquals(c.density, g.density(x, y, z), "density " + at);
                    assertArrayEquals(c.normal, g.normal(x, y, z), "normal " + at);
                    assertEquals(c.idSide ? id : before.blockId(x, y, z), g.blockId(x, y, z), "block id " + at);
                    if (g.colorsPassed)
                        assertEquals(adds ? colour : before.color(x, y, z), g.color(x, y, z), "colour " + at);
                }
        assertTrue(inverted || checkedWrites > 0, "nothing written by " + b);
        if (!g.colorsPassed)
            for (long i = 0; i < g.colors.size(); i++) assertEquals(SENTINEL, g.colors.getByte(i));
        g.assertGapsUntouched();
    }

    static Grid empty(int w, int h, int d) {
        Grid g = new Grid(w, h, d);
        VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
        return g;
    }

    static Grid solid(int w, int h, int d) {
        Grid g = new Grid(w, h, d);
        VoxelOperations.fillAll(g.handle, 32767, 0f, 1f, 0f, ID, COLOUR);
        return g;
    }

    // ---------------------------------------------------------------- plain ball

    @Test
    void centreColumnOfTheSmallBall() {
        // Column (5, 5) of the ball at (5, 5, 5), radius 2: y, density, normal y (x and z are 0).
        int[][] adding = {{3, 16383, -32767}, {4, 32766, -32767}, {5, 32767, 32767}, {6, 32766, 32767}, {7, 16383, 32767}};
        int[][] removing = {{3, 16383, 32767}, {4, 0, 32767}, {5, 0, 32767}, {6, 0, -32767}, {7, 16383, -32767}};
        Ball b = new Ball(5f, 5f, 5f, 2f);
        for (boolean adds : new boolean[] {true, false}) {
            try (Grid g = new Grid(10, 10, 10)) {
                // Normals (1, 0, 0) and colour 0 before: a write of any of them shows.
                VoxelOperations.fillAll(g.handle, adds ? 0 : 32767, 1f, 0f, 0f, adds ? 0 : ID, 0);
                b.write(g, adds ? ID : 0, COLOUR, false);
                for (int[] row : adds ? adding : removing) {
                    int y = row[0];
                    assertEquals(row[1], g.density(5, y, 5), "density y " + y);
                    assertArrayEquals(new short[] {0, (short) row[2], 0}, g.normal(5, y, 5), "normal y " + y);
                    assertEquals(adds ? ID : 0, g.blockId(5, y, 5), "block id y " + y);
                    assertEquals(adds ? COLOUR : 0, g.color(5, y, 5), "colour y " + y);
                }
                for (int y : new int[] {0, 1, 2, 8, 9}) {
                    assertEquals(adds ? 0 : 32767, g.density(5, y, 5), "untouched y " + y);
                    assertArrayEquals(new short[] {32767, 0, 0}, g.normal(5, y, 5), "untouched y " + y);
                    assertEquals(0, g.color(5, y, 5), "untouched y " + y);
                }
            }
        }
    }

    static final Ball[] BALLS = {
        new Ball(6.3f, 5.6f, 6.8f, 3.7f),       // inside
        new Ball(5f, 6f, 6f, 4f),               // whole-number centre and radius
        new Ball(-1.4f, 6.2f, 5.5f, 4.2f),      // off -x
        new Ball(11.7f, 5.1f, 6.6f, 3.9f),      // off +x
        new Ball(6.1f, -2.2f, 6.4f, 4.6f),      // off -y
        new Ball(6.4f, 11.3f, 5.9f, 3.8f),      // off +y
        new Ball(5.8f, 5.9f, -1.6f, 4.4f),      // off -z
        new Ball(6.6f, 6.3f, 13.2f, 4.9f),      // off +z
        new Ball(0.4f, 0.7f, 0.2f, 5.3f),       // the (-x, -y, -z) corner
        new Ball(10.9f, 10.6f, 12.8f, 5.1f),    // the (+x, +y, +z) corner
        new Ball(-0.3f, 11.4f, 12.1f, 4.7f),    // the (-x, +y, +z) corner
        new Ball(6f, 6f, 6f, 30f),              // over the whole grid
    };

    @Test
    void ballFollowsTheRuleOverPrefilledGrids() {
        long seed = 7;
        for (Ball b : BALLS)
            for (boolean colours : new boolean[] {true, false})
                for (byte id : new byte[] {ID, 0})
                    for (boolean inverted : new boolean[] {false, true})
                        try (Grid g = VoxelOperationsShapesTest.prefilled(12, 11, 13, colours, seed++)) {
                            Snapshot before = new Snapshot(g);
                            b.write(g, id, COLOUR, inverted);
                            assertBall(g, before, b, id, COLOUR, inverted);
                        }
    }

    @Test
    void invertedIsTheComplementOfPlain() {
        for (Ball b : BALLS)
            for (byte id : new byte[] {ID, 0}) {
                try (Grid plain = id != 0 ? empty(12, 11, 13) : solid(12, 11, 13);
                     Grid inverse = id != 0 ? empty(12, 11, 13) : solid(12, 11, 13)) {
                    b.write(plain, id, COLOUR, false);
                    b.write(inverse, id, COLOUR, true);
                    for (int x = 0; x < 12; x++)
                        for (int z = 0; z < 13; z++)
                            for (int y = 0; y < 11; y++) {
                                String at = "(" + x + ", " + y + ", " + z + ") of " + b + " id " + id;
                                int sum = plain.density(x, y, z) + inverse.density(x, y, z);
                                assertTrue(sum == 32766 || sum == 32767, "density sum " + sum + " at " + at);
                                if (id != 0)
                                    assertTrue((plain.blockId(x, y, z) == ID) != (inverse.blockId(x, y, z) == ID), at);
                                else
                                    assertTrue((plain.blockId(x, y, z) == 0) != (inverse.blockId(x, y, z) == 0), at);
                            }
                }
            }
        // Wholly outside: the inverted ball fills every cell.
        try (Grid g = new Grid(7, 6, 5, 8, 9, 7, 6, true)) {
            new Ball(30f, 3f, 2f, 4f).write(g, ID, COLOUR, true);
            for (int x = 0; x < 7; x++)
                for (int z = 0; z < 5; z++)
                    for (int y = 0; y < 6; y++) {
                        assertEquals(32767, g.density(x, y, z));
                        assertArrayEquals(new short[] {0, 32767, 0}, g.normal(x, y, z));
                        assertEquals(ID, g.blockId(x, y, z));
                        assertEquals(COLOUR, g.color(x, y, z));
                    }
            g.assertGapsUntouched();
        }
    }

    @Test
    void nanOrOutsideBallWritesNothing() {
        float nan = Float.NaN;
        Ball[] balls = {new Ball(nan, 4f, 4f, 3f), new Ball(4f, nan, 4f, 3f), new Ball(4f, 4f, nan, 3f),
                        new Ball(4f, 4f, 4f, nan), new Ball(-20f, 4f, 4f, 3f), new Ball(4f, 4f, 40f, 3f)};
        for (Ball b : balls)
            try (Grid g = new Grid(9, 9, 9)) {
                b.write(g, ID, COLOUR, false);
                b.write(g, (byte) 0, COLOUR, false);
                g.assertUntouched();
            }
    }

    @Test
    void ballCentredOnACellKeepsFiniteNormals() {
        // Radius 0.75 about cell (4, 4, 4): that cell lies in the lower band at distance 0 from the centre.
        for (boolean displaced : new boolean[] {false, true})
            for (boolean inverted : new boolean[] {false, true})
                try (Grid g = empty(9, 9, 9); Maps zero = new Maps(9, 9, 9)) {
                    if (displaced) zero.write(g, 4f, 4f, 4f, 0.75f, ID, COLOUR, inverted, 0f, 0f, 0f, 0f);
                    else new Ball(4f, 4f, 4f, 0.75f).write(g, ID, COLOUR, inverted);
                    String what = (displaced ? "displaced" : "plain") + (inverted ? " inverted" : "");
                    assertEquals(densityFromDistance(inverted ? -0.75f : 0.75f), g.density(4, 4, 4), what);
                    assertArrayEquals(new short[] {0, 32767, 0}, g.normal(4, 4, 4), what);
                    for (int x = 0; x < 9; x++)
                        for (int z = 0; z < 9; z++)
                            for (int y = 0; y < 9; y++) {
                                short[] n = g.normal(x, y, z);
                                double length = Math.sqrt((double) n[0] * n[0] + (double) n[1] * n[1]
                                                          + (double) n[2] * n[2]);
                                boolean unwritten = n[0] == 0 && n[1] == 0 && n[2] == 0;  // fillAll's
                                assertTrue(unwritten || Math.abs(length - 32767) < 16, what + " normal at (" + x
                                           + ", " + y + ", " + z + "): " + n[0] + ", " + n[1] + ", " + n[2]);
                            }
                }
    }

    // ---------------------------------------------------------------- meshed

    @Test
    void meshedBallIsClosedWithTheBallsVolumeAndCentroid() {
        Ball b = new Ball(15.2f, 15.7f, 14.9f, 10.3f);
        try (Grid g = empty(32, 32, 32)) {
            b.write(g, ID, COLOUR, false);
            Vertex[] v = VoxelOperationsShapesTest.mesh(g);
            assertTrue(v.length > 1000);
            int[] triangles = new int[v.length];
            for (int i = 0; i < v.length; i++) triangles[i] = i;
            assertEquals(2, IsosurfaceExtractionTestSupport.closedManifoldEuler(
                    IsosurfaceExtractionTest.weldByGridEdge(v), triangles));
            double volume = 0;
            double[] moment = new double[3];
            for (int t = 0; t < v.length; t += 3) {
                double[] p0 = v[t].position(), p1 = v[t + 1].position(), p2 = v[t + 2].position();
                double tet = IsosurfaceExtractionTestSupport.dot(p0, IsosurfaceExtractionTestSupport.cross(p1, p2)) / 6;
                volume += tet;
                for (int a = 0; a < 3; a++) moment[a] += tet * (p0[a] + p1[a] + p2[a]) / 4;
            }
            double exact = 4.0 / 3.0 * Math.PI * b.r * b.r * b.r;
            assertEquals(exact, Math.abs(volume), 0.015 * exact);
            double[] centre = {b.cx, b.cy, b.cz};
            for (int a = 0; a < 3; a++) assertEquals(centre[a], moment[a] / volume, 0.05, "centroid axis " + a);
        }
    }

    @Test
    void addingThenRemovingABallLeavesNothingSolid() {
        Ball b = new Ball(7.3f, 6.6f, 8.1f, 5.4f);
        try (Grid g = empty(16, 14, 16)) {
            b.write(g, ID, COLOUR, false);
            assertEquals(32767, g.density(7, 6, 8));
            b.write(g, (byte) 0, COLOUR, false);
            for (int x = 0; x < 16; x++)
                for (int z = 0; z < 16; z++)
                    for (int y = 0; y < 14; y++)
                        assertTrue(g.density(x, y, z) < 16384, "(" + x + ", " + y + ", " + z + ")");
            assertEquals(0, VoxelOperationsShapesTest.mesh(g).length);
        }
    }

    // ---------------------------------------------------------------- displaced modes

    /** The nine displacement maps of a grid, in native memory, all zero until set. */
    static final class Maps implements AutoCloseable {
        final int w, h, d;
        // Dx, Dx/dz, Dx/dy over (z, y); Dy, Dy/dx, Dy/dz over (x, z); Dz, Dz/dx, Dz/dy over (x, y).
        final NativeMemory[] m = new NativeMemory[9];
        boolean withX = true, withY = true, withZ = true;

        Maps(int w, int h, int d) {
            this.w = w;
            this.h = h;
            this.d = d;
            for (int i = 0; i < 9; i++) {
                long n = i < 3 ? (long) d * h : i < 6 ? (long) w * d : (long) w * h;
                m[i] = NativeMemory.allocate(4 * n).fill((byte) 0);
            }
        }

        interface Field { double at(double u, double v); }

        /** Map `first` (0 Dx, 3 Dy, 6 Dz) and its derivatives, sampled from f(u, v) and its partials. */
        Maps set(int first, Field f, Field du, Field dv) {
            int inner = first == 3 ? d : h, outer = first == 0 ? d : w;
            for (int u = 0; u < outer; u++)
                for (int v = 0; v < inner; v++) {
                    long o = 4L * ((long) u * inner + v);
                    m[first].putFloat(o, (float) f.at(u, v));
                    m[first + 1].putFloat(o, (float) du.at(u, v));
                    m[first + 2].putFloat(o, (float) dv.at(u, v));
                }
            return this;
        }

        Maps only(boolean x, boolean y, boolean z) {
            withX = x;
            withY = y;
            withZ = z;
            return this;
        }

        long a(int i) {
            boolean given = i < 3 ? withX : i < 6 ? withY : withZ;
            return given ? m[i].address() : 0;
        }

        void write(Grid g, float cx, float cy, float cz, float r, byte id, int colour, boolean inverted,
                   float xMin, float xMax, float zMin, float zMax) {
            VoxelOperations.writeSphereDistorted(g.handle, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8),
                                                 cx, cy, cz, r, id, colour, inverted, xMin, xMax, zMin, zMax);
        }

        @Override
        public void close() {
            for (NativeMemory n : m) n.close();
        }
    }

    static void assertSameWithNormalsWithin(Grid expected, Grid actual, int tolerance, String what,
                                            java.util.function.Predicate<int[]> where) {
        int compared = 0;
        for (int x = 0; x < expected.width; x++)
            for (int z = 0; z < expected.depth; z++)
                for (int y = 0; y < expected.height; y++) {
                    if (!where.test(new int[] {x, y, z})) continue;
                    compared++;
                    String at = what + " (" + x + ", " + y + ", " + z + ")";
                    assertEquals(expected.density(x, y, z), actual.density(x, y, z), "density " + at);
                    assertEquals(expected.blockId(x, y, z), actual.blockId(x, y, z), "block id " + at);
                    assertEquals(expected.color(x, y, z), actual.color(x, y, z), "colour " + at);
                    short[] e = expected.normal(x, y, z), n = actual.normal(x, y, z);
                    for (int i = 0; i < 3; i++)
                        assertTrue(Math.abs(e[i] - n[i]) <= tolerance,
                                   "normal " + at + " lane " + i + ": " + n[i] + " for " + e[i]);
                }
        assertTrue(compared > 100, what + ": compared " + compared);
    }

    @Test
    void constantColumnShiftEqualsTheLoweredBall() {
        // Height mode: Dy = 2 everywhere, zero slopes.
        for (boolean inverted : new boolean[] {false, true})
            for (byte id : new byte[] {ID, 0})
                try (Maps maps = new Maps(14, 16, 15).only(false, true, false);
                     Grid shifted = VoxelOperationsShapesTest.prefilled(14, 16, 15, true, 5);
                     Grid lowered = VoxelOperationsShapesTest.prefilled(14, 16, 15, true, 5)) {
                    maps.set(3, (u, v) -> 2, (u, v) -> 0, (u, v) -> 0);
                    maps.write(shifted, 6.25f, 8.75f, 7.5f, 4.25f, id, COLOUR, inverted, 0f, 0f, 0f, 0f);
                    new Ball(6.25f, 6.75f, 7.5f, 4.25f).write(lowered, id, COLOUR, inverted);
                    assertSameWithNormalsWithin(lowered, shifted, 16, "inverted " + inverted + " id " + id, p -> true);
                }
    }

    @Test
    void constantDisplacementEqualsTheShiftedBallNearIt() {
        // Dx = 1.5, Dz = -2.25 (and Dy = 0.75 in the second case), bounds equal to them: the ball moves by minus
        // those offsets. Within r + 1 of its centre it must match the plain ball; beyond, the displaced
        // writer skips cells.
        float[][] shifts = {{1.5f, 0f, -2.25f}, {1.5f, 0.75f, -2.25f}};
        for (float[] sh : shifts)
            for (byte id : new byte[] {ID, 0})
                try (Maps maps = new Maps(16, 15, 17).only(true, sh[1] != 0, true);
                     Grid displaced = VoxelOperationsShapesTest.prefilled(16, 15, 17, true, 11);
                     Grid ball = VoxelOperationsShapesTest.prefilled(16, 15, 17, true, 11)) {
                    maps.set(0, (u, v) -> sh[0], (u, v) -> 0, (u, v) -> 0);
                    maps.set(3, (u, v) -> sh[1], (u, v) -> 0, (u, v) -> 0);
                    maps.set(6, (u, v) -> sh[2], (u, v) -> 0, (u, v) -> 0);
                    Ball b = new Ball(8.25f - sh[0], 7.5f - sh[1], 8.75f - sh[2], 5.25f);
                    maps.write(displaced, 8.25f, 7.5f, 8.75f, 5.25f, id, COLOUR, false, sh[0], sh[0], sh[2], sh[2]);
                    b.write(ball, id, COLOUR, false);
                    Snapshot before;
                    try (Grid fresh = VoxelOperationsShapesTest.prefilled(16, 15, 17, true, 11)) {
                        before = new Snapshot(fresh);
                    }
                    java.util.function.Predicate<int[]> near = p -> {
                        float ox = p[0] - b.cx, oy = p[1] - b.cy, oz = p[2] - b.cz;
                        return (oy * oy + ox * ox) + oz * oz <= (b.r + 1f) * (b.r + 1f);
                    };
                    String what = "shift " + sh[0] + ", " + sh[1] + ", " + sh[2] + " id " + id;
                    assertSameWithNormalsWithin(ball, displaced, 16, what, near);
                    for (int x = 0; x < 16; x++)
                        for (int z = 0; z < 17; z++)
                            for (int y = 0; y < 15; y++)
                                if (!near.test(new int[] {x, y, z}))
                                    assertTrue(same(displaced, before, x, y, z), what + " far cell written");
                }
    }

    @Test
    void zeroMapsEqualThePlainBall() {
        Ball[] balls = {BALLS[0], BALLS[2], BALLS[9], new Ball(6.5f, 5.25f, 6f, 4.5f)};
        long seed = 40;
        for (Ball b : balls)
            for (byte id : new byte[] {ID, 0}) {
                try (Maps maps = new Maps(12, 11, 13);
                     Grid displaced = VoxelOperationsShapesTest.prefilled(12, 11, 13, true, seed);
                     Grid plain = VoxelOperationsShapesTest.prefilled(12, 11, 13, true, seed)) {
                    Snapshot before = new Snapshot(plain);
                    maps.write(displaced, b.cx, b.cy, b.cz, b.r, id, COLOUR, false, 0f, 0f, 0f, 0f);
                    b.write(plain, id, COLOUR, false);
                    java.util.function.Predicate<int[]> near = p -> ballCell(b, id, false, p[0], p[1], p[2]).d >= -1f;
                    assertSameWithNormalsWithin(plain, displaced, 16, b + " id " + id, near);
                    for (int x = 0; x < 12; x++)
                        for (int z = 0; z < 13; z++)
                            for (int y = 0; y < 11; y++)
                                if (!near.test(new int[] {x, y, z}))  // skipped, or written as the plain ball
                                    assertTrue(same(displaced, before, x, y, z) || sameCell(displaced, plain, x, y, z),
                                               b + " far cell (" + x + ", " + y + ", " + z + ")");
                }
                // The inverted variant skips nothing: every cell as the inverted plain ball.
                try (Maps maps = new Maps(12, 11, 13);
                     Grid displaced = VoxelOperationsShapesTest.prefilled(12, 11, 13, true, seed);
                     Grid plain = VoxelOperationsShapesTest.prefilled(12, 11, 13, true, seed)) {
                    maps.write(displaced, b.cx, b.cy, b.cz, b.r, id, COLOUR, true, 0f, 0f, 0f, 0f);
                    b.write(plain, id, COLOUR, true);
                    assertSameWithNormalsWithin(plain, displaced, 16, b + " inverted id " + id, p -> true);
                }
                seed++;
            }
    }

    /**
     * Each written band normal against the negative gradient of the written densities, taken by central
     * differences at cells whose six neighbours all lie in the ramp. Returns the largest angle in degrees.
     */
    static double worstNormalAngle(Grid g, int[] count) {
        double worst = 0;
        for (int x = 1; x < g.width - 1; x++)
            for (int z = 1; z < g.depth - 1; z++)
                for (int y = 1; y < g.height - 1; y++) {
                    int[][] nb = {{x + 1, y, z}, {x - 1, y, z}, {x, y + 1, z}, {x, y - 1, z}, {x, y, z + 1}, {x, y, z - 1}};
                    boolean ramp = inRamp(g.density(x, y, z));
                    for (int[] p : nb) ramp &= inRamp(g.density(p[0], p[1], p[2]));
                    if (!ramp) continue;
                    double[] grad = {
                        g.density(x - 1, y, z) - g.density(x + 1, y, z),
                        g.density(x, y - 1, z) - g.density(x, y + 1, z),
                        g.density(x, y, z - 1) - g.density(x, y, z + 1)};
                    short[] n = g.normal(x, y, z);
                    double dot = grad[0] * n[0] + grad[1] * n[1] + grad[2] * n[2];
                    double ln = Math.sqrt(n[0] * (double) n[0] + n[1] * (double) n[1] + n[2] * (double) n[2]);
                    double lg = Math.sqrt(grad[0] * grad[0] + grad[1] * grad[1] + grad[2] * grad[2]);
                    worst = Math.max(worst, Math.toDegrees(Math.acos(Math.min(1, dot / (ln * lg)))));
                    count[0]++;
                }
        return worst;
    }

    static boolean inRamp(short density) { return density > 0 && density < 32767; }

    @Test
    void displacedNormalsFollowTheWrittenDensities() {
        // Amplitudes up to 2 cells, wavelengths of 20 cells and more, derivative maps exact. The worst angles
        // found are 0.44 (height, x and z) and 0.91 degrees (all three maps); the Jacobian applied untransposed
        // gives 50.
        double k1 = 2 * Math.PI / 20, k2 = 2 * Math.PI / 26, k3 = 2 * Math.PI / 23;
        record Case(String what, boolean x, boolean y, boolean z, double bound) {}
        Case[] cases = {new Case("height", false, true, false, 0), new Case("x and z", true, false, true, 2),
                        new Case("all three", true, true, true, 2)};
        for (Case c : cases) {
            try (Maps maps = new Maps(40, 40, 40).only(c.x, c.y, c.z); Grid g = empty(40, 40, 40)) {
                // Dx(z, y), Dy(x, z), Dz(x, y): each bends the ball along one axis as the other two vary.
                maps.set(0, (z, y) -> 2 * Math.sin(k1 * z + 0.3) * Math.cos(k2 * y),
                         (z, y) -> 2 * k1 * Math.cos(k1 * z + 0.3) * Math.cos(k2 * y),
                         (z, y) -> -2 * k2 * Math.sin(k1 * z + 0.3) * Math.sin(k2 * y));
                maps.set(3, (x, z) -> 1.5 * Math.sin(k3 * x) * Math.sin(k1 * z + 1.1),
                         (x, z) -> 1.5 * k3 * Math.cos(k3 * x) * Math.sin(k1 * z + 1.1),
                         (x, z) -> 1.5 * k1 * Math.sin(k3 * x) * Math.cos(k1 * z + 1.1));
                maps.set(6, (x, y) -> 1.8 * Math.cos(k2 * x - 0.7) * Math.sin(k3 * y + 0.4),
                         (x, y) -> -1.8 * k2 * Math.sin(k2 * x - 0.7) * Math.sin(k3 * y + 0.4),
                         (x, y) -> 1.8 * k3 * Math.cos(k2 * x - 0.7) * Math.cos(k3 * y + 0.4));
                float bound = (float) c.bound;
                maps.write(g, 19.75f, 20.25f, 19.5f, 11.5f, ID, COLOUR, false, -bound, bound, -bound, bound);
                int[] count = {0};
                double worst = worstNormalAngle(g, count);
                assertTrue(count[0] > 300, c.what + ": cells checked " + count[0]);
                assertTrue(worst < 2, c.what + ": worst angle " + worst + " degrees over " + count[0] + " cells");
            }
        }
    }

    /** Death-test child: a displaced ball given only the map named by the argument ("x" or "z"). */
    static void displacedWithOneMap(String[] args) {
        Libraries.ostremar();
        try (Grid g = new Grid(8, 8, 8); Maps maps = new Maps(8, 8, 8).only(args[0].equals("x"), false, args[0].equals("z"))) {
            maps.write(g, 4f, 4f, 4f, 2f, ID, COLOUR, false, 0f, 0f, 0f, 0f);
        }
    }

    @Test
    void oneHorizontalMapWithoutTheOtherEndsTheProcess() {
        DeathTest.assertAssertion(DeathTest.run(VoxelOperationsSphereTest.class, "displacedWithOneMap", "x"),
                                  "Population/VoxelShapeOperations", 139, "pDistortZ != nullptr");
        DeathTest.assertAssertion(DeathTest.run(VoxelOperationsSphereTest.class, "displacedWithOneMap", "z"),
                                  "Population/VoxelShapeOperations", 138, "pDistortX != nullptr");
    }
}
