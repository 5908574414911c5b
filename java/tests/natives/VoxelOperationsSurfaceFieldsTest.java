package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import natives.VoxelGridSupport.Grid;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Surface noise, plane fields and the centre of mass. */
class VoxelOperationsSurfaceFieldsTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static int index(int x, int y, int z) { return y | z << 5 | x << 10; }

    /** Noise placement: origin, steps, offset, amplitude. */
    record Frame(double x0, double y0, double z0, double stepX, double stepY, double stepZ, double offset,
                 double amplitude) {
        /** The noise point of cell (x, y, z): grid x, then z, then y. */
        double[] point(int x, int y, int z) { return new double[] {x0 + x * stepX, z0 + z * stepZ, y0 + y * stepY}; }
    }

    /** One surface-field call over a list; the four outputs read back as {values, dx, dy, dz}. */
    static final class Fields implements AutoCloseable {
        final int count;
        final NativeMemory list, values, dx, dy, dz;

        Fields(int[] indices) {
            count = indices.length;
            list = NativeMemory.allocate(2L * Math.max(count, 1));
            for (int i = 0; i < count; i++) list.putShort(2L * i, indices[i]);
            values = NativeMemory.allocate(4L * Math.max(count, 1)).fill((byte) 0x3C);
            dx = NativeMemory.allocate(4L * Math.max(count, 1)).fill((byte) 0x3D);
            dy = NativeMemory.allocate(4L * Math.max(count, 1)).fill((byte) 0x3E);
            dz = NativeMemory.allocate(4L * Math.max(count, 1)).fill((byte) 0x3F);
        }

        NativeMemory[] outputs() { return new NativeMemory[] {values, dx, dy, dz}; }

        Fields noise(boolean perlin, int n, boolean accumulate, long perm, Frame f) {
            if (perlin)
                VoxelOperations.surfacePerlinNoise(list.address(), values.address(), dx.address(), dy.address(),
                                                   dz.address(), n, accumulate, perm, f.x0, f.y0, f.z0, f.stepX,
                                                   f.stepY, f.stepZ, f.offset, f.amplitude);
            else
                VoxelOperations.surfaceSimpleNoise(list.address(), values.address(), dx.address(), dy.address(),
                                                   dz.address(), n, accumulate, perm, f.x0, f.y0, f.z0, f.stepX,
                                                   f.stepY, f.stepZ, f.offset, f.amplitude);
            return this;
        }

        Fields plane(int n, boolean accumulate, double a, double b, double c, double d) {
            VoxelOperations.surfacePlaneDistance(list.address(), values.address(), dx.address(), dy.address(),
                                                 dz.address(), n, accumulate, a, b, c, d);
            return this;
        }

        float[][] read() {
            float[][] r = new float[4][];
            NativeMemory[] o = outputs();
            for (int k = 0; k < 4; k++) r[k] = o[k].getFloats(0, count);
            return r;
        }

        @Override
        public void close() {
            list.close();
            for (NativeMemory m : outputs()) m.close();
        }
    }

    static int[] cellsOf(int[][] cells) {
        int[] r = new int[cells.length];
        for (int i = 0; i < cells.length; i++) r[i] = index(cells[i][0], cells[i][1], cells[i][2]);
        return r;
    }

    /** Every cell of an nx * ny * nz box in gather order (x, z, y). */
    static int[][] box(int nx, int ny, int nz) {
        int[][] r = new int[nx * ny * nz][];
        int i = 0;
        for (int x = 0; x < nx; x++)
            for (int z = 0; z < nz; z++)
                for (int y = 0; y < ny; y++) r[i++] = new int[] {x, y, z};
        return r;
    }

    static final boolean[] BOTH = {false, true};

    /**
     * Points exact in float (steps and origins of few bits): the values agree
     * with the single-precision scalar natives, and Perlin values and
     * gradients with the double-precision reference.
     */
    @Test
    void noisesAgreeWithTheScalarNatives() {
        byte[] table = NoiseReference.randomTable(77);
        Frame f = new Frame(-3.25, 0.375, 5.5, 0.375, 0.3125, 0.4375, 0, 1);
        int[][] cells = box(12, 9, 10);
        try (NativeMemory perm = NoiseReference.tableMemory(table); Fields out = new Fields(cellsOf(cells))) {
            for (boolean perlin : BOTH) {
                float[][] r = out.noise(perlin, out.count, false, perm.address(), f).read();
                for (int i = 0; i < cells.length; i++) {
                    double[] p = f.point(cells[i][0], cells[i][1], cells[i][2]);
                    float scalar = perlin ? PerlinNoiseNative.noise3d(perm.address(), (float) p[0], (float) p[1], (float) p[2])
                                          : SimpleNoiseNative.noise3d(perm.address(), (float) p[0], (float) p[1], (float) p[2]);
                    assertEquals(scalar, r[0][i], 1e-5, (perlin ? "perlin" : "value") + " at cell " + i);
                    if (perlin) {
                        double[] ref = NoiseReference.perlin3d(table, p[0], p[1], p[2]);
                        assertEquals(ref[0], r[0][i], 1e-6);
                        assertEquals(ref[1] * f.stepX, r[1][i], 1e-6, "d/dx at cell " + i);
                        assertEquals(ref[3] * f.stepY, r[2][i], 1e-6, "d/dy at cell " + i);
                        assertEquals(ref[2] * f.stepZ, r[3][i], 1e-6, "d/dz at cell " + i);
                    } else {
                        assertEquals(NoiseReference.value3d(table, p[0], p[1], p[2]), r[0][i], 1e-6);
                    }
                }
            }
        }
    }

    /**
     * With small steps across lattice-cell boundaries, each derivative equals
     * the central difference of the values at the two neighbouring cells.
     */
    @Test
    void derivativesMatchCentralDifferences() {
        byte[] table = NoiseReference.randomTable(3);
        // Steps of about a thousandth, from just below a lattice plane on every axis.
        Frame f = new Frame(2.98, -0.01, 7.99, 0.001, 0.0012, 0.0009, 0.25, 1.5);
        int[][] cells = box(40, 32, 32);
        try (NativeMemory perm = NoiseReference.tableMemory(table); Fields out = new Fields(cellsOf(cells))) {
            for (boolean perlin : BOTH) {
                float[][] r = out.noise(perlin, out.count, false, perm.address(), f).read();
                int checked = 0;
                for (int i = 0; i < cells.length; i++) {
                    int x = cells[i][0], y = cells[i][1], z = cells[i][2];
                    if (x == 0 || x == 39 || y == 0 || y == 31 || z == 0 || z == 31) continue;
                    double[] expected = {
                        (r[0][find(cells, x + 1, y, z)] - r[0][find(cells, x - 1, y, z)]) / 2.0,
                        (r[0][find(cells, x, y + 1, z)] - r[0][find(cells, x, y - 1, z)]) / 2.0,
                        (r[0][find(cells, x, y, z + 1)] - r[0][find(cells, x, y, z - 1)]) / 2.0,
                    };
                    for (int k = 0; k < 3; k++)
                        assertEquals(expected[k], r[1 + k][i], 5e-7,
                                     (perlin ? "perlin" : "value") + " derivative " + k + " at " + x + "," + y + "," + z);
                    checked++;
                }
                assertTrue(checked > 30000);
            }
        }
    }

    static int find(int[][] cells, int x, int y, int z) { return (x * 32 + z) * 32 + y; }  // box(40, 32, 32)

    /** At integer noise points Perlin noise is offset with the corner's gradient, value noise the corner value. */
    @Test
    void latticePointsAndZeroAmplitude() {
        byte[] table = NoiseReference.randomTable(11);
        int[][] cells = box(5, 6, 4);
        Frame f = new Frame(-2, 250, 3, 1, 1, 2, 0.75, -1.25);
        try (NativeMemory perm = NoiseReference.tableMemory(table); Fields out = new Fields(cellsOf(cells))) {
            for (boolean perlin : BOTH) {
                float[][] r = out.noise(perlin, out.count, false, perm.address(), f).read();
                for (int i = 0; i < cells.length; i++) {
                    double[] p = f.point(cells[i][0], cells[i][1], cells[i][2]);
                    int X = (int) p[0], Y = (int) p[1], Z = (int) p[2];
                    int hash = (NoiseReference.p(table, (NoiseReference.p(table, X) + Y) & 255) + Z) & 255;
                    String at = (perlin ? "perlin" : "value") + " at cell " + i;
                    if (perlin) {
                        double[] g = NoiseReference.GRADIENTS[NoiseReference.q(table, hash)];
                        assertEquals(0.75f, r[0][i], 0f, at);
                        assertEquals((float) (g[0] * (f.stepX * f.amplitude)), r[1][i], 0f, at);
                        assertEquals((float) (g[2] * (f.stepY * f.amplitude)), r[2][i], 0f, at);
                        assertEquals((float) (g[1] * (f.stepZ * f.amplitude)), r[3][i], 0f, at);
                    } else {
                        double corner = NoiseReference.p(table, hash) * 0.00784313725490196 - 1;
                        assertEquals((float) (corner * f.amplitude + f.offset), r[0][i], 0f, at);
                        for (int k = 1; k < 4; k++) assertEquals(0f, r[k][i], 0f, at);
                    }
                }
                // Amplitude 0: the offset and no slope anywhere.
                r = out.noise(perlin, out.count, false, perm.address(),
                              new Frame(0.3, 0.7, 0.1, 0.37, 0.21, 0.45, -4.5, 0)).read();
                for (int i = 0; i < cells.length; i++) {
                    assertEquals(-4.5f, r[0][i], 0f);
                    for (int k = 1; k < 4; k++) assertEquals(0f, r[k][i], 0f);
                }
            }
        }
    }

    /**
     * Alternating lattice cells refetch their corners every time: the list
     * A, B, A, ... gives bit for bit what one-index calls give, and so does a
     * list whose cells share lattice cells in runs of every length (a column
     * crossing lattice planes, a cell repeated, odd and even counts).
     * Accumulating adds each result in float to what was there.
     */
    @Test
    void cornerCacheAndAccumulate() {
        byte[] table = NoiseReference.randomTable(21);
        Frame f = new Frame(0.1, 0.2, 0.3, 0.45, 0.3, 0.4, 0.5, 2);
        int[][] alternating = new int[40][];
        for (int i = 0; i < alternating.length; i++)
            alternating[i] = i % 2 == 0 ? new int[] {1 + i % 3, 2, 3} : new int[] {7, 5 + i % 4, 9};
        int[][] runs = new int[37][];
        for (int i = 0; i < 32; i++) runs[i] = new int[] {2, i, 5};  // lattice k changes every 3 or 4 cells
        for (int i = 32; i < runs.length; i++) runs[i] = i < 35 ? new int[] {4, 7, 1} : new int[] {4, 8, 1};
        Random rng = new Random(8);
        for (int[][] cells : new int[][][] {alternating, runs, java.util.Arrays.copyOf(runs, 36)})
            try (NativeMemory perm = NoiseReference.tableMemory(table); Fields list = new Fields(cellsOf(cells))) {
                for (boolean perlin : BOTH) {
                    float[][] together = list.noise(perlin, list.count, false, perm.address(), f).read();
                    for (int i = 0; i < cells.length; i++)
                        try (Fields one = new Fields(cellsOf(new int[][] {cells[i]}))) {
                            float[][] alone = one.noise(perlin, 1, false, perm.address(), f).read();
                            for (int k = 0; k < 4; k++)
                                assertEquals(Float.floatToRawIntBits(alone[k][0]),
                                             Float.floatToRawIntBits(together[k][i]),
                                             "output " + k + " of index " + i + " of " + cells.length);
                        }
                    float[][] before = new float[4][list.count];
                    for (int k = 0; k < 4; k++)
                        for (int i = 0; i < list.count; i++) {
                            before[k][i] = (float) rng.nextGaussian() * 100;
                            list.outputs()[k].putFloat(4L * i, before[k][i]);
                        }
                    float[][] summed = list.noise(perlin, list.count, true, perm.address(), f).read();
                    for (int k = 0; k < 4; k++)
                        for (int i = 0; i < list.count; i++)
                            assertEquals(Float.floatToRawIntBits(before[k][i] + together[k][i]),
                                         Float.floatToRawIntBits(summed[k][i]), "accumulated output " + k);
                    for (NativeMemory m : list.outputs()) m.checkGuards();
                }
            }
    }

    // ---- plane fields

    /**
     * Coefficients of mixed magnitude: where x = z the two large terms cancel,
     * and what survives of the small ones depends on the order of summation.
     */
    static final double A = 3.0e15 + 0.5, B = 0.1, C = -3.0e15, D = 0.3;

    static float surfaceOrder(int x, int y, int z) { return (float) ((x * A + y * B) + (z * C + D)); }
    static float fillOrder(int x, int y, int z) { return (float) ((y * B + (z * C + x * A)) + D); }

    @Test
    void surfacePlaneDistanceBitExactAndAccumulating() {
        Random rng = new Random(2);
        int[][] cells = new int[37][];  // odd: the pair loop's tail runs too
        for (int i = 0; i < cells.length; i++) {
            int x = rng.nextInt(32);
            cells[i] = new int[] {x, rng.nextInt(32), i % 2 == 0 ? x : rng.nextInt(32)};
        }
        int differ = 0;
        try (Fields out = new Fields(cellsOf(cells))) {
            for (int n : new int[] {0, -5}) out.plane(n, false, A, B, C, D);
            for (NativeMemory m : out.outputs()) m.checkGuards();
            assertEquals(0x3C3C3C3C, out.values.getInt(0), "count <= 0 wrote");
            float[][] r = out.plane(out.count, false, A, B, C, D).read();
            for (int i = 0; i < cells.length; i++) {
                int x = cells[i][0], y = cells[i][1], z = cells[i][2];
                assertEquals(Float.floatToRawIntBits(surfaceOrder(x, y, z)), Float.floatToRawIntBits(r[0][i]), "cell " + i);
                assertArrayEquals(new float[] {(float) A, (float) B, (float) C}, new float[] {r[1][i], r[2][i], r[3][i]});
                if (surfaceOrder(x, y, z) != fillOrder(x, y, z)) differ++;
            }
        }
        assertTrue(differ > 3, "coefficients too tame to tell the orders apart");

        try (Fields out = new Fields(new int[] {index(3, 6, 2)})) {
            float[][] r = out.plane(1, false, 0, 1, 0, -4).read();
            assertArrayEquals(new float[] {2, 0, 1, 0}, new float[] {r[0][0], r[1][0], r[2][0], r[3][0]});
            r = out.plane(1, true, 0, 1, 0, -4).read();
            assertArrayEquals(new float[] {4, 0, 2, 0}, new float[] {r[0][0], r[1][0], r[2][0], r[3][0]});
        }
    }

    @Test
    void fillPlaneDistanceBitExactWithStrides() {
        // sizeX, sizeY, sizeZ, columnStride; the tallest columns run past the rows kept in a table
        int[][] sizes = {{2, 3, 2, 4}, {5, 7, 3, 9}, {3, 16, 4, 16}, {1, 1, 1, 1}, {2, 523, 2, 530}, {1, 512, 2, 512}};
        for (int[] s : sizes) {
            int sx = s[0], sy = s[1], sz = s[2], stride = s[3];
            try (NativeMemory out = NativeMemory.allocate(4L * ((sx * sz - 1) * stride + sy)).fill((byte) 0x77)) {
                for (boolean accumulate : BOTH) {
                    VoxelOperations.fillPlaneDistance(out.address(), sx, sy, sz, stride, accumulate, A, B, C, D);
                    for (int x = 0; x < sx; x++)
                        for (int z = 0; z < sz; z++)
                            for (int y = 0; y < stride; y++) {
                                long o = 4L * ((x * sz + z) * stride + y);
                                if (o >= out.size()) continue;
                                if (y >= sy) {
                                    assertEquals(0x77777777, out.getInt(o), "gap written");
                                    continue;
                                }
                                float v = fillOrder(x, y, z);
                                float want = accumulate ? v + v : v;
                                assertEquals(Float.floatToRawIntBits(want), Float.floatToRawIntBits(out.getFloat(o)),
                                             "size " + java.util.Arrays.toString(s) + " cell " + x + "," + y + "," + z);
                            }
                }
                out.checkGuards();
            }
        }
        // The plane (1, 10, 100, 0) writes x + 10y + 100z and leaves every column's fourth element alone.
        try (NativeMemory out = NativeMemory.allocate(4L * 16).fill((byte) 0x77)) {
            VoxelOperations.fillPlaneDistance(out.address(), 2, 3, 2, 4, false, 1, 10, 100, 0);
            float[] got = out.getFloats(0, 16);
            for (int x = 0; x < 2; x++)
                for (int z = 0; z < 2; z++) {
                    for (int y = 0; y < 3; y++) assertEquals(x + 10 * y + 100 * z, got[(x * 2 + z) * 4 + y]);
                    assertEquals(0x77777777, Float.floatToRawIntBits(got[(x * 2 + z) * 4 + 3]));
                }
            for (int[] s : new int[][] {{0, 3, 2}, {2, 0, 2}, {2, 3, 0}, {-1, 3, 2}, {2, -3, 2}})
                VoxelOperations.fillPlaneDistance(out.address(), s[0], s[1], s[2], 4, false, 9, 9, 9, 9);
            assertArrayEquals(got, out.getFloats(0, 16), "a size <= 0 wrote");
        }
    }

    // ---- centre of mass

    static float[] centerOfMass(Grid g, int[] returned) {
        try (NativeMemory out = NativeMemory.allocate(16)) {
            returned[0] = VoxelOperations.computeCenterOfMass(g.handle, out.address());
            out.checkGuards();
            return out.getFloats(0, 4);
        }
    }

    static void clearDensities(Grid g) {
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++)
                for (int y = 0; y < g.height; y++) g.densities.putShort(2 * g.index(x, y, z, g.densitiesStride), 0);
    }

    @Test
    void centreOfMassOfSingleCellsEmptyAndFullGrids() {
        int[] ret = new int[1];
        // Stride gaps keep the fixture's junk; they must not count.
        try (Grid g = new Grid(4, 5, 6, 11, 5, 5, 5, false)) {
            clearDensities(g);
            float[] c = centerOfMass(g, ret);
            assertTrue(Float.isNaN(c[0]) && Float.isNaN(c[1]) && Float.isNaN(c[2]), "empty centroid");
            assertEquals(0f, c[3]);
            assertEquals(0, ret[0]);
            g.densities.putShort(2 * g.index(1, 2, 3, 11), 100);
            assertArrayEquals(new float[] {1, 2, 3, 100}, centerOfMass(g, ret));
            assertEquals(100, ret[0]);
        }
        try (Grid g = new Grid(32, 32, 32)) {
            for (long i = 0; i < 32 * 32 * 32; i++) g.densities.putShort(2 * i, 32767);
            assertArrayEquals(new float[] {15.5f, 15.5f, 15.5f, 1073709056f}, centerOfMass(g, ret));
            assertEquals(1073709056, ret[0]);
        }
    }

    /** Random unsigned 16-bit densities (above 32767 too), heights off the 8-wide steps, against Java long sums. */
    @Test
    void centreOfMassMatchesLongSums() {
        Random rng = new Random(44);
        for (int[] e : new int[][] {{3, 13, 4, 17}, {7, 40, 5, 40}, {2, 7, 9, 8}, {64, 300, 3, 301}}) {
            try (Grid g = new Grid(e[0], e[1], e[2], e[3], e[1], e[1], e[1], false)) {
                long total = 0, sx = 0, sy = 0, sz = 0;
                for (int x = 0; x < e[0]; x++)
                    for (int z = 0; z < e[2]; z++)
                        for (int y = 0; y < e[1]; y++) {
                            int d = rng.nextInt(65536);
                            g.densities.putShort(2 * g.index(x, y, z, e[3]), d);
                            total += d;
                            sx += (long) x * d;
                            sy += (long) y * d;
                            sz += (long) z * d;
                        }
                int[] ret = new int[1];
                float[] c = centerOfMass(g, ret);
                double k = 1.0 / total;
                assertArrayEquals(new float[] {(float) (sx * k), (float) (sy * k), (float) (sz * k), (float) total}, c,
                                  java.util.Arrays.toString(e));
                assertEquals((int) total, ret[0]);
            }
        }
    }

    /** The four sums in Java longs over the grid's own densities (gaps skipped), checked against the native. */
    static void assertCentreOfMass(Grid g, String what) {
        long total = 0, sx = 0, sy = 0, sz = 0;
        for (int x = 0; x < g.width; x++)
            for (int z = 0; z < g.depth; z++)
                for (int y = 0; y < g.height; y++) {
                    long d = g.densities.getShort(2 * g.index(x, y, z, g.densitiesStride)) & 0xFFFF;
                    total += d;
                    sx += x * d;
                    sy += y * d;
                    sz += z * d;
                }
        int[] ret = new int[1];
        float[] c = centerOfMass(g, ret);
        double k = 1.0 / total;
        float[] want = {(float) (sx * k), (float) (sy * k), (float) (sz * k), (float) total};
        for (int i = 0; i < 4; i++)
            assertEquals(Float.floatToRawIntBits(want[i]), Float.floatToRawIntBits(c[i]), what + " output " + i);
        assertEquals((int) total, ret[0], what);
    }

    /**
     * Column heights on both sides of every eight-cell step and of 256, grids
     * deep enough that the columns are summed in several runs, at the extreme
     * densities 0 and 65535 (and 32768, 32767, random), with junk in stride
     * gaps; grids with an extent of 0 or less are empty.
     */
    @Test
    void centreOfMassAcrossHeightsAndExtremeDensities() {
        int[][] shapes = {  // width, height, depth, densities stride
            {3, 8, 5, 8}, {2, 9, 4, 11}, {2, 15, 3, 15}, {3, 16, 6, 19}, {2, 24, 2, 24}, {2, 31, 3, 33},
            {1, 32, 130, 32}, {2, 32, 140, 37}, {2, 33, 120, 33}, {2, 40, 5, 44}, {2, 255, 20, 255},
            {2, 256, 20, 260}, {2, 257, 3, 257}, {64, 32, 32, 32}};
        Random rng = new Random(61);
        for (int[] s : shapes)
            for (int pattern = 0; pattern < 5; pattern++)
                try (Grid g = new Grid(s[0], s[1], s[2], s[3], s[1], s[1], s[1], false)) {
                    for (int x = 0; x < s[0]; x++)
                        for (int z = 0; z < s[2]; z++)
                            for (int y = 0; y < s[1]; y++) {
                                int d = switch (pattern) {
                                    case 0 -> 65535;
                                    case 1 -> x + y + z == 1 ? 7 : 0;
                                    case 2 -> 32768;
                                    case 3 -> 32767;
                                    default -> rng.nextBoolean() ? 65535 : rng.nextInt(65536);
                                };
                                g.densities.putShort(2 * g.index(x, y, z, s[3]), d);
                            }
                    assertCentreOfMass(g, java.util.Arrays.toString(s) + " pattern " + pattern);
                }
        for (int[] s : new int[][] {{3, 32, 0}, {0, 32, 3}, {-2, 16, 4}, {4, 16, -1}, {3, 0, 3}, {2, -8, 2}})
            try (Grid g = new Grid(s[0], s[1], s[2])) {
                int[] ret = new int[1];
                float[] c = centerOfMass(g, ret);
                assertTrue(Float.isNaN(c[0]) && Float.isNaN(c[1]) && Float.isNaN(c[2]), java.util.Arrays.toString(s));
                assertEquals(0f, c[3]);
                assertEquals(0, ret[0]);
            }
    }
}
