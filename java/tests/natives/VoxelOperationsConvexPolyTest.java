package natives;

import static natives.VoxelGridSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.function.Consumer;
import natives.VoxelGridSupport.Grid;
import natives.VoxelOperationsShapesTest.Snapshot;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** writeConvexPoly, plain and inverted, with and without displacement. */
class VoxelOperationsConvexPolyTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte ID = 13;
    static final int COLOUR = 0x600DF00D;

    /** Bounding box corners and planes (a, b, c, w), inside where a x + b y + c z + w >= 0. */
    record Prism(float[] min, float[] max, float[][] planes) {
        void write(Grid g, byte id, int colour, boolean inverted) { write(g, id, colour, inverted, 0, 0, 0); }

        void write(Grid g, byte id, int colour, boolean inverted, long heights, long slopesX, long slopesZ) {
            try (NativeMemory p = NativeMemory.allocate(16L * Math.max(planes.length, 1))) {
                for (int i = 0; i < planes.length; i++) p.putFloats(16L * i, planes[i]);
                VoxelOperations.writeConvexPoly(g.handle, min[0], min[1], min[2], max[0], max[1], max[2], p.address(),
                                                planes.length, id, colour, inverted, heights, slopesX, slopesZ);
            }
        }

        /** The inside distance by all planes, in double; and the index of the nearest plane. */
        double distance(double x, double y, double z) { return values(x, y, z)[0]; }

        double[] values(double x, double y, double z) {
            double best = Double.POSITIVE_INFINITY, second = Double.POSITIVE_INFINITY;
            int at = -1;
            for (int i = 0; i < planes.length; i++) {
                float[] q = planes[i];
                double v = q[0] * x + q[1] * y + q[2] * z + q[3];
                if (v < best) {
                    second = best;
                    best = v;
                    at = i;
                } else if (v < second) {
                    second = v;
                }
            }
            return new double[] {best, at, second};
        }
    }

    /** The six axis planes of the box [minX, maxX] x [minY, maxY] x [minZ, maxZ]. */
    static Prism axisBox(float[] b) {
        return new Prism(new float[] {b[0], b[2], b[4]}, new float[] {b[1], b[3], b[5]}, new float[][] {
            {1, 0, 0, -b[0]}, {-1, 0, 0, b[1]}, {0, 1, 0, -b[2]}, {0, -1, 0, b[3]}, {0, 0, 1, -b[4]}, {0, 0, -1, b[5]}});
    }

    @Test
    void axisPlanesGiveTheBoxWritersDensitiesAndIds() {
        float[][] boxes = {
            {2.25f, 7.5f, 1.5f, 9.25f, 3f, 6f}, {-3.5f, 4.25f, 2f, 5.5f, 1.25f, 4.75f},
            {5.5f, 14f, -2f, 3.25f, 4.5f, 20f}, {-9f, 30f, -9f, 30f, -9f, 30f},
            {4f, 4f, 3f, 8f, 2f, 6f}, {1.5f, 6.5f, 6f, 6f, 0.5f, 7.5f}, {2.75f, 8.5f, 2.5f, 9.75f, 1.75f, 6.25f},
        };
        long seed = 77;
        for (float[] b : boxes)
            for (byte id : new byte[] {ID, 0}) {
                try (Grid prism = VoxelOperationsShapesTest.prefilled(10, 12, 9, true, seed);
                     Grid box = VoxelOperationsShapesTest.prefilled(10, 12, 9, true, seed++)) {
                    axisBox(b).write(prism, id, COLOUR, false);
                    VoxelOperationsShapesTest.writeBox(box, b, id, COLOUR);
                    for (int x = 0; x < 10; x++)
                        for (int z = 0; z < 9; z++)
                            for (int y = 0; y < 12; y++) {
                                String at = java.util.Arrays.toString(b) + " id " + id + " (" + x + ", " + y + ", " + z + ")";
                                assertEquals(box.density(x, y, z), prism.density(x, y, z), "density " + at);
                                assertEquals(box.blockId(x, y, z), prism.blockId(x, y, z), "block id " + at);
                            }
                    prism.assertGapsUntouched();
                }
            }
    }

    /** A hexagonal prism of the given apothem about the vertical axis through (cx, cz), from y0 to y1. */
    static Prism hexagon(float cx, float cz, float apothem, float y0, float y1, float turn, float[]... extra) {
        float[][] planes = new float[8 + extra.length][];
        for (int k = 0; k < 6; k++) {
            double t = Math.toRadians(60 * k + turn);
            float nx = (float) Math.cos(t), nz = (float) Math.sin(t);
            planes[k] = new float[] {-nx, 0, -nz, apothem + nx * cx + nz * cz};
        }
        planes[6] = new float[] {0, 1, 0, -y0};
        planes[7] = new float[] {0, -1, 0, y1};
        System.arraycopy(extra, 0, planes, 8, extra.length);
        float reach = apothem / (float) Math.cos(Math.toRadians(30)) + 0.5f;
        return new Prism(new float[] {cx - reach, y0, cz - reach}, new float[] {cx + reach, y1, cz + reach}, planes);
    }

    @Test
    void meshedHexagonalPrismIsClosedWithItsVolume() {
        try (Grid g = new Grid(48, 48, 48)) {
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            hexagon(24.3f, 23.6f, 10f, 13.9f, 33.9f, 15f).write(g, ID, COLOUR, false);
            double exact = 2 * Math.sqrt(3) * 10 * 10 * 20;
            assertEquals(exact, VoxelOperationsOrientedBoxTest.closedMeshVolume(g), 0.02 * exact);
        }
    }

    @Test
    void everyCellOfAPrismFollowsItsNearestPlane() {
        // Unit planes; one sloped face cuts the top. The four planes of each row are then all the planes
        // that matter there, so every cell's distance is the minimum over all planes.
        float s = (float) Math.sqrt(0.5);
        Prism p = hexagon(9.4f, 8.7f, 6.5f, 3.3f, 14.6f, 7f, new float[] {0, -s, -s, s * (13.1f + 8.2f)});
        for (boolean inverted : new boolean[] {false, true})
            for (byte id : new byte[] {ID, 0}) {
                try (Grid g = new Grid(19, 18, 18)) {
                    VoxelOperations.fillAll(g.handle, id != 0 ? 0 : 32767, 0f, 1f, 0f, (byte) 1, 0);
                    p.write(g, id, COLOUR, inverted);
                    float sign = (id != 0) != inverted ? 1f : -1f;
                    int ramp = 0;
                    for (int x = 0; x < 19; x++)
                        for (int z = 0; z < 18; z++)
                            for (int y = 0; y < 18; y++) {
                                String at = (inverted ? "inverted " : "") + "id " + id + " (" + x + ", " + y + ", " + z + ")";
                                double[] v = p.values(x, y, z);
                                float d = (float) v[0];
                                assertEquals(densityFromDistance(sign * d), g.density(x, y, z), 1, "density " + at);
                                if (Math.abs(d) > 0.999 || v[2] - v[0] < 1e-3) continue;
                                ramp++;
                                float[] q = p.planes[(int) v[1]];
                                short[] n = g.normal(x, y, z);
                                for (int i = 0; i < 3; i++)
                                    assertEquals(Math.round(-sign * q[i] * 32767), n[i], 16, "normal " + at + " lane " + i);
                            }
                    assertTrue(ramp > 300, "ramp cells " + ramp);
                }
            }
    }

    /** One float per column (x * depth + z) of a grid w x d. */
    static NativeMemory columnMap(int w, int d, java.util.function.IntBinaryOperator value) {
        NativeMemory m = NativeMemory.allocate(4L * w * d);
        for (int x = 0; x < w; x++)
            for (int z = 0; z < d; z++) m.putFloat(4L * (x * d + z), value.applyAsInt(x, z));
        return m;
    }

    @Test
    void wholeHeightsWithoutSlopesMoveTheShapeDown() {
        int w = 20, h = 26, d = 19;
        Prism p = hexagon(9.6f, 9.2f, 6.75f, 9.5f, 21.25f, 0f);
        for (boolean inverted : new boolean[] {false, true}) {
            try (Grid moved = new Grid(w, h, d); Grid still = new Grid(w, h, d);
                 NativeMemory heights = columnMap(w, d, (x, z) -> (x + 2 * z) % 4 + 1);
                 NativeMemory zero = columnMap(w, d, (x, z) -> 0)) {
                for (Grid g : new Grid[] {moved, still}) VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
                p.write(moved, ID, COLOUR, inverted, heights.address(), zero.address(), zero.address());
                p.write(still, ID, COLOUR, inverted);
                for (int x = 0; x < w; x++)
                    for (int z = 0; z < d; z++) {
                        int drop = (x + 2 * z) % 4 + 1;
                        for (int y = 0; y + drop < h; y++) {
                            String at = (inverted ? "inverted " : "") + "(" + x + ", " + y + ", " + z + ")";
                            assertEquals(still.density(x, y + drop, z), moved.density(x, y, z), "density " + at);
                            assertEquals(still.blockId(x, y + drop, z), moved.blockId(x, y, z), "block id " + at);
                            assertEquals(still.color(x, y + drop, z), moved.color(x, y, z), "colour " + at);
                            short[] a = still.normal(x, y + drop, z), b = moved.normal(x, y, z);
                            for (int i = 0; i < 3; i++) assertEquals(a[i], b[i], 16, "normal " + at + " lane " + i);
                        }
                    }
            }
        }
    }

    @Test
    void slopesLeanTheNormalAndWidenTheBands() {
        // A slab 4 <= y <= 12 with slope 0.75 in x and -0.5 in z: the top's normal (0, 1, 0) maps to
        // (0.75, 1, -0.5) before normalising; at height 0 the densities stay the slab's.
        Prism slab = new Prism(new float[] {0, 4, 0}, new float[] {8, 12, 8},
                               new float[][] {{0, 1, 0, -4}, {0, -1, 0, 12.25f}});
        try (Grid g = new Grid(8, 16, 8); NativeMemory heights = columnMap(8, 8, (x, z) -> 0);
             NativeMemory sx = NativeMemory.allocate(4 * 64); NativeMemory sz = NativeMemory.allocate(4 * 64)) {
            for (int c = 0; c < 64; c++) {
                sx.putFloat(4L * c, 0.75f);
                sz.putFloat(4L * c, -0.5f);
            }
            VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
            slab.write(g, ID, COLOUR, false, heights.address(), sx.address(), sz.address());
            double len = Math.sqrt(0.75 * 0.75 + 1 + 0.25);
            for (int y = 0; y < 16; y++) {
                float dist = Math.min(y - 4f, 12.25f - y);
                assertEquals(densityFromDistance(dist), g.density(3, y, 5), "density y " + y);
            }
            short[] n = g.normal(3, 12, 5);  // 0.25 below the top
            assertEquals(Math.round(0.75 / len * 32767), n[0], 16);
            assertEquals(Math.round(1 / len * 32767), n[1], 16);
            assertEquals(Math.round(-0.5 / len * 32767), n[2], 16);
        }
    }

    record Case(String what, Prism prism, boolean inverted, long[] maps, Consumer<Grid> check) {}

    static final Prism NEAR_WALL = new Prism(new float[] {0, 2.5f, 0}, new float[] {15, 9.5f, 7},
            new float[][] {{-1, 0, 0, 10}, {0, 1, 0, -3}, {0, -1, 0, 9}});

    /** The cases' grids start empty with colour 0: every cell an adding write passes takes its colour. */
    static void assertColumnUntouched(Grid g, int x, int z, String what) {
        for (int y = 0; y < g.height; y++) assertEquals(0, g.color(x, y, z), what + " colour x " + x + " y " + y);
    }

    static void assertNothingWritten(Grid g) {
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++) assertColumnUntouched(g, x, z, "anywhere");
    }

    @Test
    void rowCases() {
        Case[] cases = {
            new Case("more than 2 cells outside a vertical face: nothing", NEAR_WALL, false, null, g -> {
                for (int x = 13; x < 16; x++)
                    for (int z = 0; z < 8; z++) assertColumnUntouched(g, x, z, "outside");
                assertEquals(0, g.density(12, 6, 3));  // 2 cells outside: evaluated
                assertEquals(COLOUR, g.color(12, 6, 3));
            }),
            // Slopes summing to 5 widen the bands by 5 cells each way, more than an empty row's gap.
            new Case("steep slopes keep such rows empty", new Prism(new float[] {0, 7.5f, 0}, new float[] {15, 11.5f, 7},
                     new float[][] {{-1, 0, 0, 10}, {0, 1, 0, -8}, {0, -1, 0, 11}}), false, new long[] {0, 3, 2}, g -> {
                for (int x = 13; x < 16; x++)
                    for (int z = 0; z < 8; z++) assertColumnUntouched(g, x, z, "outside");
            }),
            new Case("within 2 cells of a vertical face: no inner run", NEAR_WALL, false, null, g -> {
                for (int y = 3; y <= 9; y++) {
                    float dy = Math.min(y - 3f, 9f - y);
                    assertEquals(densityFromDistance(Math.min(1f, dy)), g.density(9, y, 3), "x 9 y " + y);
                    assertEquals(densityFromDistance(Math.min(-1f, dy)), g.density(11, y, 3), "x 11 y " + y);
                    assertEquals(32767, g.normalX(11, y, 3), "x 11 y " + y);  // the face's normal, s d = -1
                }
                assertArrayEquals(new short[] {32767, 0, 0}, g.normal(9, 6, 3));  // evaluated, not filled
                assertArrayEquals(new short[] {0, 32767, 0}, g.normal(7, 6, 3));  // 3 inside: the inner run
                assertEquals(32767, g.density(7, 6, 3));
            }),
            new Case("empty outer interval: nothing plain", new Prism(new float[] {0, 0, 0}, new float[] {15, 11, 7},
                     new float[][] {{0, 1, 0, -7}, {0, -1, 0, 5}}), false, null, VoxelOperationsConvexPolyTest::assertNothingWritten),
            new Case("empty outer interval: filled whole inverted", new Prism(new float[] {0, 0, 0},
                     new float[] {15, 11, 7}, new float[][] {{0, 1, 0, -7}, {0, -1, 0, 5}}), true, null, g -> {
                for (int x = 0; x < g.width; x++)
                    for (int z = 0; z < g.depth; z++)
                        for (int y = 0; y < g.height; y++) {
                            assertEquals(32767, g.density(x, y, z));
                            assertEquals(ID, g.blockId(x, y, z));
                            assertEquals(COLOUR, g.color(x, y, z));
                        }
            }),
            new Case("no lower plane: the band starts at the bounding box, solid",
                     new Prism(new float[] {0, 3.5f, 0}, new float[] {15, 11, 7}, new float[][] {{0, -1, 0, 9.5f}}),
                     false, null, g -> {
                for (int y = 0; y < 3; y++) assertEquals(0, g.color(5, y, 3), "y " + y);
                assertEquals(32767, g.density(5, 3, 3));
                assertEquals(densityFromDistance(0.5f), g.density(5, 9, 3));
                assertEquals(0, g.density(5, 11, 3));
            }),
            new Case("ties: the lowest lane's plane, not the first in the array",
                     new Prism(new float[] {0, 0, 0}, new float[] {15, 11, 7},
                               new float[][] {{1, 0, 0, -1.5f}, {0, 1, 0, -1.5f}, {0, -1, 0, 9.5f}}), false, null, g -> {
                assertArrayEquals(new short[] {0, -32767, 0}, g.normal(2, 2, 3));  // lower1 before the vertical
                assertArrayEquals(new short[] {0, 32767, 0}, g.normal(2, 9, 3));   // upper1 before the vertical
                assertArrayEquals(new short[] {-32767, 0, 0}, g.normal(2, 5, 3));  // the vertical alone
            }),
        };
        for (Case c : cases) {
            try (Grid g = new Grid(16, 12, 8)) {
                VoxelOperations.fillAll(g.handle, 0, 0f, 0f, 0f, (byte) 0, 0);
                if (c.maps == null) {
                    c.prism.write(g, ID, COLOUR, c.inverted);
                } else {
                    try (NativeMemory heights = columnMap(16, 8, (x, z) -> (int) c.maps[0]);
                         NativeMemory sx = columnMap(16, 8, (x, z) -> (int) c.maps[1]);
                         NativeMemory sz = columnMap(16, 8, (x, z) -> (int) c.maps[2])) {
                        c.prism.write(g, ID, COLOUR, c.inverted, heights.address(), sx.address(), sz.address());
                    }
                }
                try {
                    c.check.accept(g);
                } catch (AssertionError e) {
                    throw new AssertionError(c.what + ": " + e.getMessage(), e);
                }
            }
        }
    }

    @Test
    void badPlaneCountsAndMissingSlopesWriteNothing() {
        Prism box = axisBox(new float[] {1.5f, 6.5f, 1.5f, 6.5f, 1.5f, 6.5f});
        try (NativeMemory planes = NativeMemory.allocate(16L * 6); NativeMemory map = columnMap(8, 8, (x, z) -> 1)) {
            for (int i = 0; i < 6; i++) planes.putFloats(16L * i, box.planes[i]);
            long[][] calls = {  // planeCount, heights, slopesX, slopesZ
                {0, 0, 0, 0}, {-1, 0, 0, 0}, {Integer.MIN_VALUE, 0, 0, 0},
                {6, map.address(), 0, map.address()}, {6, map.address(), map.address(), 0}, {6, map.address(), 0, 0},
            };
            for (long[] call : calls)
                for (boolean inverted : new boolean[] {false, true})
                    for (byte id : new byte[] {ID, 0}) {
                        try (Grid g = new Grid(8, 8, 8)) {
                            VoxelOperations.writeConvexPoly(g.handle, 1.5f, 1.5f, 1.5f, 6.5f, 6.5f, 6.5f, planes.address(),
                                                            (int) call[0], id, COLOUR, inverted, call[1], call[2], call[3]);
                            g.assertUntouched();
                        }
                    }
        }
    }
}
