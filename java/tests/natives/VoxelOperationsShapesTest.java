package natives;

import static natives.VoxelGridSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import natives.IsosurfaceExtractionTestSupport.Vertex;
import natives.VoxelGridSupport.Grid;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** writeBox and writeCylinder against brute forces of their rules, and their meshes. */
class VoxelOperationsShapesTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte ID = 9;
    static final int COLOUR = 0x0BADF00D;

    // ---------------------------------------------------------------- fixtures

    /** A grid with odd per-array strides, every cell prefilled with random contents (densities 0..32767). */
    static Grid prefilled(int w, int h, int d, boolean colours, long seed) {
        Grid g = new Grid(w, h, d, h + 3, h + 1, h + 5, h + 2, colours);
        Random r = new Random(seed);
        for (int x = 0; x < w; x++)
            for (int z = 0; z < d; z++)
                for (int y = 0; y < h; y++) {
                    // Many cells at the ends of the range, where the comparisons tie.
                    int k = r.nextInt(8);
                    int density = k == 0 ? 0 : k == 1 ? 32767 : r.nextInt(32768);
                    g.set(x, y, z, density, r.nextInt(65536) - 32768, r.nextInt(65536) - 32768,
                          r.nextInt(65536) - 32768, 1 + r.nextInt(200), r.nextInt());
                }
        return g;
    }

    /** The stored contents of every cell, to compare a write against. */
    static final class Snapshot {
        final short[][] cells;  // density, nx, ny, nz, id, colour (low and high halves)
        final int w, h, d;

        Snapshot(Grid g) {
            w = g.width;
            h = g.height;
            d = g.depth;
            cells = new short[w * h * d][];
            for (int x = 0; x < w; x++)
                for (int z = 0; z < d; z++)
                    for (int y = 0; y < h; y++) {
                        int c = g.colorsPassed ? g.color(x, y, z) : 0;
                        cells[(x * d + z) * h + y] = new short[] {g.density(x, y, z), g.normalX(x, y, z),
                                g.normalY(x, y, z), g.normalZ(x, y, z), g.blockId(x, y, z), (short) c,
                                (short) (c >>> 16)};
                    }
        }

        short density(int x, int y, int z) { return cells[(x * d + z) * h + y][0]; }
        short[] normal(int x, int y, int z) { short[] c = cells[(x * d + z) * h + y]; return new short[] {c[1], c[2], c[3]}; }
        byte blockId(int x, int y, int z) { return (byte) cells[(x * d + z) * h + y][4]; }
        int color(int x, int y, int z) {
            short[] c = cells[(x * d + z) * h + y];
            return (c[5] & 0xFFFF) | (c[6] << 16);
        }
    }

    /** What the rules say one cell becomes: the candidate density, normal, and the written side. */
    static final class Written {
        short density;
        short[] normal;
        boolean idSide;
    }

    interface Rule {
        /** The cell's write if it were to pass, or null where the shape's ranges never reach it. */
        Written at(int x, int y, int z);
    }

    /**
     * Every cell against the combination rule: cells the ranges reach change only where the candidate
     * passes (unsigned compare), taking the candidate, the normal (within normalTolerance), the block id
     * on the written side and the colour for adding writes; all other cells keep their contents.
     */
    static void assertWrite(Grid g, Snapshot before, Rule rule, byte blockId, int colour, int normalTolerance) {
        boolean adds = blockId != 0;
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++)
                for (int y = 0; y < g.height; y++) {
                    String at = "(" + x + ", " + y + ", " + z + ")";
                    Written w = rule.at(x, y, z);
                    int stored = before.density(x, y, z) & 0xFFFF;
                    boolean passes = w != null && (adds ? (w.density & 0xFFFF) >= stored : (w.density & 0xFFFF) <= stored);
                    if (!passes) {
                        assertEquals(before.density(x, y, z), g.density(x, y, z), "density " + at);
                        assertArrayEquals(before.normal(x, y, z), g.normal(x, y, z), "normal " + at);
                        assertEquals(before.blockId(x, y, z), g.blockId(x, y, z), "block id " + at);
                        if (g.colorsPassed) assertEquals(before.color(x, y, z), g.color(x, y, z), "colour " + at);
                        continue;
                    }
                    assertEquals(w.density, g.density(x, y, z), "density " + at);
                    short[] n = g.normal(x, y, z);
                    for (int i = 0; i < 3; i++)
                        assertTrue(Math.abs(w.normal[i] - n[i]) <= normalTolerance,
                                   "normal " + at + " lane " + i + ": " + n[i] + " for " + w.normal[i]);
                    assertEquals(w.idSide ? blockId : before.blockId(x, y, z), g.blockId(x, y, z), "block id " + at);
                    if (g.colorsPassed)
                        assertEquals(adds ? colour : before.color(x, y, z), g.color(x, y, z), "colour " + at);
                }
        if (!g.colorsPassed)
            for (long i = 0; i < g.colors.size(); i++) assertEquals(SENTINEL, g.colors.getByte(i));
        g.assertGapsUntouched();
    }

    static int floorOf(float v) { return v != v ? Integer.MIN_VALUE : (int) Math.max(-2147483648.0, Math.min(1073741824.0, Math.floor(v))); }
    static int rangeBegin(float lower) { return Math.max(floorOf(lower), 0); }
    static int rangeEnd(float upper, int extent) { return Math.min(floorOf(upper) + 2, extent); }

    // ---------------------------------------------------------------- box

    static void writeBox(Grid g, float[] b, byte id, int colour) {
        VoxelOperations.writeBox(g.handle, b[0], b[1], b[2], b[3], b[4], b[5], id, colour);
    }

    /** The box rule: nearest face per axis (+ face on a midway tie), z over x, y over that. */
    static Rule boxRule(Grid g, float[] b, byte id) {
        float s = id != 0 ? 1f : -1f;
        short one = (short) (int) (s * 32767f + 65536.5f), minus = (short) (int) (-s * 32767f + 65536.5f);
        short[][] faces = {{minus, 0, 0}, {one, 0, 0}, {0, minus, 0}, {0, one, 0}, {0, 0, minus}, {0, 0, one}};
        return (x, y, z) -> {
            if (x < rangeBegin(b[0]) || x >= rangeEnd(b[1], g.width) || y < rangeBegin(b[2])
                || y >= rangeEnd(b[3], g.height) || z < rangeBegin(b[4]) || z >= rangeEnd(b[5], g.depth))
                return null;
            float toMinX = x - b[0], toMaxX = b[1] - x, toMinY = y - b[2], toMaxY = b[3] - y;
            float toMinZ = z - b[4], toMaxZ = b[5] - z;
            float dx = Math.min(toMinX, toMaxX), dy = Math.min(toMinY, toMaxY), dz = Math.min(toMinZ, toMaxZ);
            int face = toMaxX > toMinX ? 0 : 1;
            if (dx >= dz) face = toMinZ < toMaxZ ? 4 : 5;
            float dxz = Math.min(dx, dz);
            if (dxz >= dy) face = toMinY < toMaxY ? 2 : 3;
            float dist = Math.min(dxz, dy);
            Written w = new Written();
            w.density = densityFromDistance(s * dist);
            w.normal = faces[face];
            w.idSide = dist >= 0;
            return w;
        };
    }

    static final float[][] BOXES = {
        {2.3f, 7.6f, 1.5f, 9.25f, 3f, 6f},         // inside, whole and fractional bounds
        {-3.5f, 4.2f, 2f, 5.5f, 1.1f, 4.9f},       // off the -x face
        {5.5f, 14f, -2f, 3.3f, 4.5f, 20f},         // off +x, -y and +z: an edge and a corner
        {-9f, 30f, -9f, 30f, -9f, 30f},            // over the whole grid
        {4f, 4f, 3f, 8f, 2f, 6f},                  // minX = maxX
        {1.5f, 6.5f, 6f, 6f, 0.5f, 7.5f},          // minY = maxY
        {-4f, 2.25f, 7.5f, 40f, -1f, 2f},          // the (-x, +y, -z) corner
    };

    @Test
    void boxMatchesItsRuleOverPrefilledGrids() {
        long seed = 1;
        for (float[] b : BOXES)
            for (boolean colours : new boolean[] {true, false})
                for (byte id : new byte[] {ID, 0}) {
                    try (Grid g = prefilled(9, 12, 8, colours, seed++)) {
                        Snapshot before = new Snapshot(g);
                        writeBox(g, b, id, COLOUR);
                        assertWrite(g, before, boxRule(g, b, id), id, COLOUR, 0);
                    }
                }
    }

    @Test
    void boxTiesAndDegenerateBounds() {
        // Each cell (x, y, z) with the density and the face normal it must get from an added box.
        record Case(String what, float[] box, int x, int y, int z, int density, short[] normal) {}
        short P = 32767, M = -32767;
        Case[] cases = {
            new Case("midway in x: + face", new float[] {1f, 5f, 0f, 20f, 0f, 20f}, 3, 10, 10, 32767, new short[] {P, 0, 0}),
            new Case("x and z tie: z face", new float[] {1f, 9f, 0f, 20f, 1f, 9f}, 2, 10, 2, 32766, new short[] {0, 0, M}),
            new Case("xz and y tie: y face", new float[] {1f, 9f, 1f, 9f, 1f, 9f}, 2, 2, 2, 32766, new short[] {0, M, 0}),
            new Case("all three midway: +y", new float[] {1f, 5f, 1f, 5f, 1f, 5f}, 3, 3, 3, 32767, new short[] {0, P, 0}),
            new Case("on the face plane", new float[] {2f, 9f, 0f, 20f, 0f, 20f}, 2, 10, 10, 16383, new short[] {M, 0, 0}),
            new Case("flat box: on the plane", new float[] {4f, 4f, 0f, 20f, 0f, 20f}, 4, 10, 10, 16383, new short[] {P, 0, 0}),
            new Case("flat box: quarter off", new float[] {4.25f, 4.25f, 0f, 20f, 0f, 20f}, 4, 10, 10,
                     densityFromDistance(-0.25f), new short[] {M, 0, 0}),
            new Case("flat box: one cell off", new float[] {4f, 4f, 0f, 20f, 0f, 20f}, 5, 10, 10, 0, new short[] {P, 0, 0}),
        };
        for (Case c : cases) {
            try (Grid g = new Grid(12, 21, 21)) {
                VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
                writeBox(g, c.box, ID, COLOUR);
                assertEquals(c.density, g.density(c.x, c.y, c.z), c.what);
                assertArrayEquals(c.normal, g.normal(c.x, c.y, c.z), c.what);
                assertEquals(c.density >= 16383 ? ID : 0, g.blockId(c.x, c.y, c.z), c.what);
                assertEquals(COLOUR, g.color(c.x, c.y, c.z), c.what);
            }
        }
        // A flat box still writes a ramp below the iso level on both sides of its plane.
        try (Grid g = new Grid(12, 4, 4)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            writeBox(g, new float[] {4.5f, 4.5f, 0f, 20f, 0f, 20f}, ID, COLOUR);
            for (int x = 0; x < 12; x++)
                assertEquals(x == 4 || x == 5 ? 8192 : 0, g.density(x, 1, 1), "x " + x);
        }
    }

    @Test
    void boxRemovalWritesAirAndInwardNormals() {
        try (Grid g = new Grid(10, 10, 10)) {
            VoxelOperations.fillAll(g.handle, 32767, 0f, 1f, 0f, ID, COLOUR);
            writeBox(g, new float[] {2f, 7f, 2f, 7f, 2f, 7f}, (byte) 0, 0x12345678);
            assertEquals(0, g.density(4, 4, 4));
            assertEquals(0, g.blockId(4, 4, 4));
            assertArrayEquals(new short[] {0, 0, 32767}, g.normal(4, 5, 2));  // -z face, pointing into the hole
            assertEquals(16383, g.density(2, 5, 4));  // on the face
            assertEquals(0, g.blockId(2, 5, 4));
            assertEquals(ID, g.blockId(1, 5, 4));   // one cell outside: candidate 32766 passes, the id stays
            for (int x = 0; x < 10; x++)
                for (int z = 0; z < 10; z++)
                    for (int y = 0; y < 10; y++) assertEquals(COLOUR, g.color(x, y, z));
        }
    }

    @Test
    void boxHugeAndNanBounds() {
        float big = 1e30f, inf = Float.POSITIVE_INFINITY;
        for (float[] b : new float[][] {{-big, big, -big, big, -big, big}, {-inf, inf, -inf, inf, -inf, inf},
                                       {-inf, big, -big, inf, -inf, inf}}) {
            try (Grid g = new Grid(5, 6, 4, 7, 8, 6, 9, true)) {
                writeBox(g, b, ID, COLOUR);
                for (int x = 0; x < 5; x++)
                    for (int z = 0; z < 4; z++)
                        for (int y = 0; y < 6; y++) {
                            assertEquals(32767, g.density(x, y, z));
                            assertEquals(ID, g.blockId(x, y, z));
                            assertEquals(COLOUR, g.color(x, y, z));
                        }
                g.assertGapsUntouched();
            }
        }
        for (int i = 0; i < 6; i++) {
            float[] b = {1f, 3f, 1f, 4f, 1f, 2f};
            b[i] = Float.NaN;
            try (Grid g = new Grid(5, 6, 4)) {
                writeBox(g, b, ID, COLOUR);
                writeBox(g, b, (byte) 0, COLOUR);
                g.assertUntouched();
            }
        }
        // Wholly outside, and an inverted box (min > max): nothing.
        for (float[] b : new float[][] {{-9f, -3f, 1f, 4f, 1f, 2f}, {1f, 3f, 1f, 4f, 20f, 30f}, {-inf, -big, 1f, 4f, 1f, 2f},
                                       {3f, 1f, 1f, 4f, 1f, 2f}}) {
            try (Grid g = new Grid(5, 6, 4)) {
                writeBox(g, b, ID, COLOUR);
                g.assertUntouched();
            }
        }
    }

    // ---------------------------------------------------------------- cylinder

    static final class Cyl {
        final float cx, cy, cz, radius, halfHeight, k;

        Cyl(float cx, float cy, float cz, float radius, float halfHeight, float k) {
            this.cx = cx;
            this.cy = cy;
            this.cz = cz;
            this.radius = radius;
            this.halfHeight = halfHeight;
            this.k = k;
        }

        void write(Grid g, byte id, int colour) {
            VoxelOperations.writeCylinder(g.handle, cx, cy, cz, radius, halfHeight, k, id, colour);
        }
    }

    static float smoothMin(float a, float b, float k) {
        float h = (b - a) * 0.5f * (1f / k) + 0.5f;
        h = h > 0f ? Math.min(h, 1f) : 0f;  // NaN counts as 0
        return (a - b - (1f - h) * k) * h + b;
    }

    /** The cylinder rule in single precision; the normal from the exact blend, in double. */
    static Rule cylinderRule(Grid g, Cyl c, byte id) {
        float s = id != 0 ? 1f : -1f;
        float m = c.radius + 1.4142135f;
        return (x, y, z) -> {
            int x0 = Math.max((int) Math.max(-2147483648.0, Math.min(1073741824.0, Math.ceil(c.cx - m))), 0);
            if (x < x0 || x >= rangeEnd(c.cx + m, g.width)) return null;
            float ox = x - c.cx, oz = z - c.cz;
            float hz = (float) Math.sqrt(m * m - ox * ox);
            if (z < rangeBegin(c.cz - hz) || z >= rangeEnd(c.cz + hz, g.depth)) return null;
            float r2 = ox * ox + oz * oz;
            if (r2 > (c.radius + 1f) * (c.radius + 1f)) return null;
            if (y < rangeBegin(c.cy - c.halfHeight) || y >= rangeEnd(c.cy + c.halfHeight, g.height)) return null;
            float rh = (float) Math.sqrt(r2);
            float dr = c.radius - rh;
            float w = Math.min(y - c.cy, c.cy - y) + c.halfHeight;
            float dist = smoothMin(w, dr, c.k);
            Written out = new Written();
            out.density = densityFromDistance(s * dist);
            out.idSide = dist >= 0;
            out.normal = new short[] {0, 32767, 0};
            if (s * dist >= -1f && s * dist <= 1f) {
                double capY = y >= c.cy ? s : -s;
                double[] n = {0, capY, 0};
                double h = (dr - w) * 0.5 / c.k + 0.5;
                if (rh > 0) {  // on the axis: the cap normal alone
                    double t = Math.max(0, Math.min(h, 1));
                    double[] q = {s * ox / rh, 0, s * oz / rh};
                    for (int i = 0; i < 3; i++) n[i] = q[i] + t * (n[i] - q[i]);
                }
                double len = Math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (int i = 0; i < 3; i++) out.normal[i] = (short) Math.round(n[i] / len * 32767);
            }
            return out;
        };
    }

    static final Cyl[] CYLINDERS = {
        new Cyl(6.3f, 5.6f, 5.8f, 3.7f, 3.2f, 1f),
        new Cyl(2.5f, 9.1f, 1.25f, 4.1f, 5f, 2.5f),      // off -x, -z and +y
        new Cyl(5f, 4f, 6f, 3f, 2.5f, 0.5f),             // whole-number axis: one column on it
        new Cyl(10.6f, -1.3f, 12.2f, 5.5f, 4f, 0.25f),   // off +x, +z and -y
    };

    @Test
    void cylinderMatchesItsRuleOverPrefilledGrids() {
        long seed = 100;
        for (Cyl c : CYLINDERS)
            for (boolean colours : new boolean[] {true, false})
                for (byte id : new byte[] {ID, 0}) {
                    try (Grid g = prefilled(12, 11, 13, colours, seed++)) {
                        Snapshot before = new Snapshot(g);
                        c.write(g, id, COLOUR);
                        assertWrite(g, before, cylinderRule(g, c, id), id, COLOUR, 16);
                    }
                }
    }

    @Test
    void cylinderColumnsBeyondRadiusPlusOneStayUntouched() {
        // Radius 3 about (6, 6): the scan reaches 4.41 from the axis, the writes 4 (column (9, 9) at 4.24
        // is scanned and skipped; column (10, 6) at 4 is written).
        try (Grid g = new Grid(13, 8, 13)) {
            // Empty cells: every candidate passes, so every written cell takes the colour.
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            new Cyl(6f, 4f, 6f, 3f, 10f, 1f).write(g, ID, COLOUR);
            int written = 0;
            for (int x = 0; x < 13; x++)
                for (int z = 0; z < 13; z++) {
                    boolean near = (x - 6) * (x - 6) + (z - 6) * (z - 6) <= 16;
                    if (near) written++;
                    for (int y = 0; y < 8; y++)
                        assertEquals(near ? COLOUR : 0, g.color(x, y, z), "column " + x + ", " + z + " y " + y);
                }
            assertTrue(written > 40);
        }
    }

    @Test
    void sharpCylinderMatchesTheBoxOnItsFlatFaces() {
        // smoothK far below the distances: cap and side densities are the box's for the same face.
        // Quarter-cell values keep both writers' arithmetic exact, and W never ties with the radial distance.
        Cyl c = new Cyl(10f, 8.25f, 10f, 5.375f, 3.5f, 1e-4f);
        try (Grid cyl = new Grid(21, 16, 21); Grid box = new Grid(21, 16, 21)) {
            for (Grid g : new Grid[] {cyl, box}) VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            c.write(cyl, ID, COLOUR);
            writeBox(box, new float[] {4.625f, 15.375f, 4.75f, 11.75f, 4.625f, 15.375f}, ID, COLOUR);
            for (int y = 3; y < 14; y++) {                                 // along the side, through the caps
                assertEquals(box.density(15, y, 10), cyl.density(15, y, 10), "+x side, y " + y);
                assertEquals(box.density(5, y, 10), cyl.density(5, y, 10), "-x side, y " + y);
                assertEquals(box.density(10, y, 4), cyl.density(10, y, 4), "-z side, y " + y);
            }
            for (int y = 0; y < 16; y++)
                for (int[] p : new int[][] {{10, 10}, {11, 9}, {8, 12}})    // the flat caps near the axis
                    assertEquals(box.density(p[0], y, p[1]), cyl.density(p[0], y, p[1]), "cap, y " + y);
        }
    }

    @Test
    void onAxisColumnTakesTheCapNormal() {
        for (byte id : new byte[] {ID, 0}) {
            try (Grid g = new Grid(9, 12, 9)) {
                VoxelOperations.fillAll(g.handle, id != 0 ? 0 : 32767, 0f, 0f, 0f, ID, 0);
                new Cyl(4f, 5.5f, 4f, 1.2f, 3.1f, 1.5f).write(g, id, COLOUR);  // the blend reaches the axis
                int s = id != 0 ? 1 : -1;
                for (int y : new int[] {2, 3, 8, 9}) {   // the bands at both caps
                    short[] n = g.normal(4, y, 4);
                    int expected = (y >= 5.5f ? s : -s) * 32767;
                    assertTrue(Math.abs(n[0]) <= 16 && Math.abs(n[2]) <= 16 && Math.abs(n[1] - expected) <= 16,
                               "y " + y + ": " + n[0] + ", " + n[1] + ", " + n[2]);
                }
            }
        }
    }

    @Test
    void cylinderWithNanParametersWritesNothing() {
        float nan = Float.NaN;
        Cyl[] cases = {new Cyl(nan, 4f, 4f, 3f, 2f, 1f), new Cyl(4f, nan, 4f, 3f, 2f, 1f), new Cyl(4f, 4f, nan, 3f, 2f, 1f),
                       new Cyl(4f, 4f, 4f, nan, 2f, 1f), new Cyl(4f, 4f, 4f, 3f, nan, 1f),
                       new Cyl(-20f, 4f, 4f, 3f, 2f, 1f)};
        for (Cyl c : cases) {
            try (Grid g = new Grid(9, 9, 9)) {
                c.write(g, ID, COLOUR);
                c.write(g, (byte) 0, COLOUR);
                g.assertUntouched();
            }
        }
    }

    /** Death-test child: a cylinder with the smoothK given as the argument. */
    static void cylinderWithSmoothK(String[] args) {
        Libraries.ostremar();
        try (Grid g = new Grid(4, 4, 4)) {
            new Cyl(2f, 2f, 2f, 1f, 1f, Float.parseFloat(args[0])).write(g, ID, COLOUR);
        }
    }

    @Test
    void smoothKNotAboveZeroEndsTheProcess() {
        for (String k : new String[] {"0", "-1", "NaN"})
            DeathTest.assertAssertion(DeathTest.run(VoxelOperationsShapesTest.class, "cylinderWithSmoothK", k),
                                      "Population/VoxelShapeOperations", 750, "smoothK > 0.0F");
    }

    // ---------------------------------------------------------------- meshed

    static Vertex[] mesh(Grid g) {
        long maxVertices = 15L * (g.width - 1) * (g.height - 1) * (g.depth - 1);
        try (NativeMemory vertices = NativeMemory.allocate(24 * maxVertices); NativeMemory result = NativeMemory.allocate(64)) {
            int triangles = IsosurfaceExtractionNative.createMarchingCubesMesh(g.handle, 32767, (short) 0, (short) 0,
                    0f, 0f, 0f, vertices.address(), 0, result.address());
            return IsosurfaceExtractionTestSupport.vertices(vertices, 3 * triangles);
        }
    }

    @Test
    void meshedBoxIsClosedFlatAndOfItsVolume() {
        float[] b = {9.25f, 29.5f, 11.75f, 27.5f, 7.5f, 31.25f};  // 20.25 x 15.75 x 23.75
        try (Grid g = new Grid(40, 40, 40)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            writeBox(g, b, ID, COLOUR);
            Vertex[] v = mesh(g);
            assertTrue(v.length > 0);
            int[] triangles = new int[v.length];
            for (int i = 0; i < v.length; i++) triangles[i] = i;
            assertEquals(2, IsosurfaceExtractionTestSupport.closedManifoldEuler(
                    IsosurfaceExtractionTest.weldByGridEdge(v), triangles));
            double worst = 0;
            int checked = 0;
            for (Vertex p : v) {
                float[] q = {p.x, p.y, p.z};
                // Distance to each face plane; away from the edges the nearest plane holds the vertex.
                double[] planes = new double[6];
                for (int a = 0; a < 3; a++) {
                    planes[2 * a] = Math.abs(q[a] - b[2 * a]);
                    planes[2 * a + 1] = Math.abs(q[a] - b[2 * a + 1]);
                }
                java.util.Arrays.sort(planes);
                if (planes[1] > 1.5) {
                    worst = Math.max(worst, planes[0]);
                    checked++;
                }
            }
            assertTrue(checked > 1000, "vertices checked: " + checked);
            assertTrue(worst < 1e-3, "farthest vertex off its face: " + worst);
            double volume = 0;
            for (int t = 0; t < v.length; t += 3) {
                double[] p0 = v[t].position(), p1 = v[t + 1].position(), p2 = v[t + 2].position();
                volume += IsosurfaceExtractionTestSupport.dot(p0, IsosurfaceExtractionTestSupport.cross(p1, p2)) / 6;
            }
            double exact = (b[1] - b[0]) * (b[3] - b[2]) * (b[5] - b[4]);
            assertEquals(exact, Math.abs(volume), 0.02 * exact);
        }
    }

    @Test
    void meshedCylinderSideLiesOnItsRadius() {
        Cyl c = new Cyl(16.3f, 15.5f, 15.8f, 8f, 10f, 1f);
        try (Grid g = new Grid(33, 33, 33)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            c.write(g, ID, COLOUR);
            Vertex[] v = mesh(g);
            double worst = 0;
            int side = 0;
            for (Vertex p : v) {
                if (Math.abs(p.y - c.cy) > c.halfHeight - 2.5) continue;  // away from the rounded rim
                side++;
                worst = Math.max(worst, Math.abs(Math.hypot(p.x - c.cx, p.z - c.cz) - c.radius));
            }
            assertTrue(side > 500, "side vertices: " + side);
            assertTrue(worst < 0.05, "farthest side vertex off the radius: " + worst);
        }
    }

    @Test
    void addingThenRemovingABoxLeavesNothingSolid() {
        float[] b = {3.3f, 12.6f, 2.5f, 9.75f, 4f, 11.1f};
        try (Grid g = new Grid(16, 14, 16)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            writeBox(g, b, ID, COLOUR);
            assertEquals(32767, g.density(8, 6, 8));
            writeBox(g, b, (byte) 0, COLOUR);
            for (int x = 0; x < 16; x++)
                for (int z = 0; z < 16; z++)
                    for (int y = 0; y < 14; y++)
                        assertTrue(g.density(x, y, z) < 16384, "(" + x + ", " + y + ", " + z + ")");
            assertEquals(0, mesh(g).length);
        }
    }
}
