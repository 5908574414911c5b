package natives;

import static org.junit.jupiter.api.Assertions.*;
import static natives.VoxelGridSupport.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import natives.VoxelGridSupport.Grid;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** fillAll, the two height-map fills and the tri-map distorted plane. */
class VoxelOperationsGridFillsTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte DEEP = 7, SURFACE = 8, AIR = 0;
    static final int COLOR_DEEP = 0x11111111, COLOR_SURFACE = 0x22222222, COLOR_AIR = 0x33333333;
    // ---------------------------------------------------------------- fillAll

    @Test
    void fillAllWritesEveryElementUpToTheLastColumnsHeight() {
        // Strides above the height: the gaps of every column but the last are written,
        // and nothing past the last column's height (the arrays end there, guarded).
        try (Grid g = new Grid(2, 3, 2, 5, 4, 6, 7, true)) {
            VoxelOperations.fillAll(g.handle, 0x12345, 0f, 0f, -1f, (byte) 200, 0xCAFEBABE);
            for (long i = 0; i < g.elements(5); i++) assertEquals(0x2345, g.densities.getShort(2 * i));
            for (long i = 0; i < g.elements(4); i++) {
                assertEquals(0, g.normalsX.getShort(2 * i));
                assertEquals(0, g.normalsY.getShort(2 * i));
                assertEquals(-32767, g.normalsZ.getShort(2 * i));
            }
            for (long i = 0; i < g.elements(6); i++) assertEquals((byte) 200, g.blockIds.getByte(i));
            for (long i = 0; i < g.elements(7); i++) assertEquals(0xCAFEBABE, g.colors.getInt(4 * i));
        }
    }

    @Test
    void fillAllNormalEncodings() {
        float[][] in = {{0f, 0f, 0f}, {-0f, 0f, -0f}, {0f, 0f, -1f}, {1f, 0f, 0f}, {0.5f, -0.5f, 0.70710677f}};
        short[][] out = {{0, 32767, 0}, {0, 32767, 0}, {0, 0, -32767}, {32767, 0, 0}, {16384, -16383, 23170}};
        for (int k = 0; k < in.length; k++) {
            try (Grid g = new Grid(2, 2, 3)) {
                VoxelOperations.fillAll(g.handle, 100, in[k][0], in[k][1], in[k][2], (byte) 1, 5);
                for (int x = 0; x < 2; x++)
                    for (int z = 0; z < 3; z++)
                        for (int y = 0; y < 2; y++) assertArrayEquals(out[k], g.normal(x, y, z), "case " + k);
            }
        }
    }

    @Test
    void fillAllWithoutColorsLeavesTheColourArrayUntouched() {
        try (Grid g = new Grid(3, 4, 2, 4, 4, 4, 4, false)) {
            VoxelOperations.fillAll(g.handle, 32767, 0f, 1f, 0f, (byte) 3, -1);
            for (long i = 0; i < g.colors.size(); i++) assertEquals(SENTINEL, g.colors.getByte(i));
            assertEquals(32767, g.density(2, 3, 1));
            assertEquals(3, g.blockId(2, 3, 1));
        }
    }

    // ------------------------------------------------------------ extents <= 0

    static final int[][] EMPTY_EXTENTS = {{0, 4, 3}, {3, 0, 3}, {3, 4, 0}, {-2, 4, -3}, {-1, -1, -1}, {-2, 4, 3}};

    @Test
    void extentsOfZeroOrLessWriteNothing() {
        for (int[] e : EMPTY_EXTENTS) {
            String what = e[0] + "x" + e[1] + "x" + e[2];
            try (Grid g = new Grid(e[0], e[1], e[2]); HeightMaps maps = new HeightMaps(16, 1)) {
                VoxelOperations.fillAll(g.handle, 1, 0f, 1f, 0f, (byte) 1, 1);
                int aos = VoxelOperations.fillFromHeightMapAos(g.handle, maps.aos.address(), 0, 0, 0f, 1f, 2f,
                        DEEP, SURFACE, AIR, COLOR_DEEP, COLOR_SURFACE, COLOR_AIR);
                int soa = VoxelOperations.fillFromHeightMapSoa(g.handle, maps.heights.address(),
                        maps.slopesX.address(), maps.slopesZ.address(), 0, 0, 0f, 1f, 2f,
                        DEEP, SURFACE, AIR, COLOR_DEEP, COLOR_SURFACE, COLOR_AIR);
                try (TriMapArrays t = new TriMapArrays(6, 6, 6, new Random(1))) {
                    int tri = t.fill(g, 2.5f, 4f);
                    assertEquals(0, tri, what);
                }
                g.assertUntouched();
                // The height-map fills return the sum of the columns' surface counts: no columns
                // when width or depth is 0 or less, min(floor(h) + 1, height) per column otherwise.
                int expected = 0;
                if (e[0] > 0 && e[2] > 0)
                    for (int c = 0; c < e[0] * e[2]; c++)
                        expected += Math.min((int) Math.floor(maps.height[c]) + 1, e[1]);
                assertEquals(expected, aos, what);
                assertEquals(expected, soa, what);
            }
        }
    }

    // ------------------------------------------------------------ height maps

    /** A height map in both layouts, with optional per-column block ids and colours. */
    static final class HeightMaps implements AutoCloseable {
        final int columns;
        final float[] height, slopeX, slopeZ;
        final NativeMemory aos, heights, slopesX, slopesZ, ids, colors;

        HeightMaps(int columns, long seed) {
            this.columns = columns;
            height = new float[columns];
            slopeX = new float[columns];
            slopeZ = new float[columns];
            Random r = new Random(seed);
            for (int c = 0; c < columns; c++) {
                height[c] = r.nextFloat() * 14f - 3f;
                slopeX[c] = r.nextFloat() * 4f - 2f;
                slopeZ[c] = r.nextFloat() * 4f - 2f;
            }
            aos = NativeMemory.allocate(12L * columns);
            heights = NativeMemory.allocate(4L * columns);
            slopesX = NativeMemory.allocate(4L * columns);
            slopesZ = NativeMemory.allocate(4L * columns);
            ids = NativeMemory.allocate(columns);
            colors = NativeMemory.allocate(4L * columns);
            for (int c = 0; c < columns; c++) {
                ids.putByte(c, 100 + c);
                colors.putInt(4L * c, 0x7000 + c);
            }
            store();
        }

        HeightMaps set(int c, float h, float sx, float sz) {
            height[c] = h;
            slopeX[c] = sx;
            slopeZ[c] = sz;
            store();
            return this;
        }

        void store() {
            for (int c = 0; c < columns; c++) {
                aos.putFloat(12L * c, height[c]).putFloat(12L * c + 4, slopeX[c]).putFloat(12L * c + 8, slopeZ[c]);
                heights.putFloat(4L * c, height[c]);
                slopesX.putFloat(4L * c, slopeX[c]);
                slopesZ.putFloat(4L * c, slopeZ[c]);
            }
        }

        int fillAos(Grid g, float offset, float scale, float layerDepth, boolean maps) {
            return VoxelOperations.fillFromHeightMapAos(g.handle, aos.address(), maps ? ids.address() : 0,
                    maps ? colors.address() : 0, offset, scale, layerDepth,
                    DEEP, SURFACE, AIR, COLOR_DEEP, COLOR_SURFACE, COLOR_AIR);
        }

        int fillSoa(Grid g, float offset, float scale, float layerDepth, boolean maps) {
            return VoxelOperations.fillFromHeightMapSoa(g.handle, heights.address(), slopesX.address(),
                    slopesZ.address(), maps ? ids.address() : 0, maps ? colors.address() : 0, offset, scale,
                    layerDepth, DEEP, SURFACE, AIR, COLOR_DEEP, COLOR_SURFACE, COLOR_AIR);
        }

        @Override
        public void close() {
            for (NativeMemory m : new NativeMemory[] {aos, heights, slopesX, slopesZ, ids, colors}) m.close();
        }
    }

    @Test
    void flatColumnFromTheWorkedExample() {
        try (Grid g = new Grid(1, 8, 1); HeightMaps m = new HeightMaps(1, 0)) {
            m.set(0, 3f, 0f, 0f);
            assertEquals(4, m.fillAos(g, 0f, 1f, 2f, false));
            short[] densities = {32767, 32767, 32767, 16383, 0, 0, 0, 0};
            byte[] ids = {DEEP, SURFACE, SURFACE, SURFACE, AIR, AIR, AIR, AIR};
            int[] colors = {COLOR_DEEP, COLOR_SURFACE, COLOR_SURFACE, COLOR_SURFACE, COLOR_SURFACE,
                            COLOR_AIR, COLOR_AIR, COLOR_AIR};
            for (int y = 0; y < 8; y++) {
                assertEquals(densities[y], g.density(0, y, 0), "density at " + y);
                assertArrayEquals(new short[] {0, 32767, 0}, g.normal(0, y, 0), "normal at " + y);
                assertEquals(ids[y], g.blockId(0, y, 0), "block id at " + y);
                assertEquals(colors[y], g.color(0, y, 0), "colour at " + y);
            }
        }
    }

    @Test
    void columnsAboveAndBelowTheGrid() {
        // h = 20 in a grid of height 16: solid, contributes 16; h = -5.5: empty, all air, contributes -5.
        try (Grid g = new Grid(1, 16, 2); HeightMaps m = new HeightMaps(2, 0)) {
            m.set(0, 20f, 0f, 0f).set(1, -5.5f, 0f, 0f);
            assertEquals(16 - 5, m.fillSoa(g, 0f, 1f, 2f, false));
            for (int y = 0; y < 16; y++) {
                assertEquals(32767, g.density(0, y, 0));
                assertEquals(0, g.density(0, y, 1));
                assertEquals(AIR, g.blockId(0, y, 1));
                assertEquals(COLOR_AIR, g.color(0, y, 1));
            }
        }
    }

    @Test
    void slopeGivesTiltedNormalAndSofterRamp() {
        // Slopes (1, 0): normal (-1, 1, 0) / sqrt 2 and a ramp of 16383 / 2 per cell around h = 4.
        try (Grid g = new Grid(1, 10, 1); HeightMaps m = new HeightMaps(1, 0)) {
            m.set(0, 4f, 1f, 0f);
            assertEquals(5, m.fillAos(g, 0f, 1f, 2f, false));
            short[] densities = {32767, 32767, 32767, 24575, 16383, 8192, 0, 0, 0, 0};
            for (int y = 0; y < 10; y++) {
                assertArrayEquals(new short[] {-23170, 23170, 0}, g.normal(0, y, 0), "normal at " + y);
                assertEquals(densities[y], g.density(0, y, 0), "density at " + y);
            }
            // The surface colour reaches up through the ramp (to floor(h + s) + 2 = 7), the surface id to floor(h) + 1.
            assertEquals(SURFACE, g.blockId(0, 4, 0));
            assertEquals(AIR, g.blockId(0, 5, 0));
            assertEquals(COLOR_SURFACE, g.color(0, 6, 0));
            assertEquals(COLOR_AIR, g.color(0, 7, 0));
            // Layer bottom h - 2 - s = 1: deep below it.
            assertEquals(DEEP, g.blockId(0, 0, 0));
            assertEquals(SURFACE, g.blockId(0, 1, 0));
        }
    }

    /** One height column written from the rules, independently of the native. */
    static void assertColumn(Grid g, int x, int z, float h0, float sx0, float sz0, float offset, float scale,
                             float layerDepth, byte surfaceId, int surfaceColor) {
        float a = scale * sx0, b = scale * sz0, h = scale * h0 + offset;
        float s = Math.abs(a) + Math.abs(b);
        float inv = 1f / (float) Math.sqrt(a * a + 1f + b * b);
        short[] normal = {negatedComponent(inv * a), (short) (int) (inv * 32767f + 65536.5f), negatedComponent(inv * b)};
        int H = g.height;
        int yBand = Math.min((int) Math.floor(h - s), H);
        int yTop = Math.min((int) Math.floor(h + s) + 2, H);
        int ySurf = Math.min((int) Math.floor(h) + 1, H);
        int yLayer = Math.min((int) Math.floor(h - layerDepth - s), yBand);
        float k = 1f / (s + 1f);
        for (int y = 0; y < H; y++) {
            String at = "column (" + x + ", " + z + ") y " + y + " h " + h + " s " + s;
            short d = y < yBand ? 32767 : y < yTop ? densityFromDistance((h - y) * k) : 0;
            assertEquals(d, g.density(x, y, z), "density " + at);
            assertArrayEquals(normal, g.normal(x, y, z), "normal " + at);
            assertEquals(y < yLayer ? DEEP : y < ySurf ? surfaceId : AIR, g.blockId(x, y, z), "block id " + at);
            assertEquals(y < yLayer ? COLOR_DEEP : y < yTop ? surfaceColor : COLOR_AIR, g.color(x, y, z), "colour " + at);
        }
    }

    @Test
    void aosAndSoaGiveTheSameGridWithStridesAndSentinels() {
        int w = 5, h = 12, d = 7;
        try (HeightMaps m = new HeightMaps(w * d, 42);
             Grid aos = new Grid(w, h, d, 13, 15, 12, 17, true);
             Grid soa = new Grid(w, h, d, 13, 15, 12, 17, true)) {
            int expected = 0;
            for (int c = 0; c < w * d; c++) expected += Math.min((int) Math.floor(1.5f * m.height[c] + 0.5f) + 1, h);
            assertEquals(expected, m.fillAos(aos, 0.5f, 1.5f, 2.5f, true));
            assertEquals(expected, m.fillSoa(soa, 0.5f, 1.5f, 2.5f, true));
            aos.assertSameCells(soa);
            aos.assertGapsUntouched();
            soa.assertGapsUntouched();
            for (int x = 0; x < w; x++)
                for (int z = 0; z < d; z++) {
                    int c = x * d + z;
                    assertColumn(aos, x, z, m.height[c], m.slopeX[c], m.slopeZ[c], 0.5f, 1.5f, 2.5f,
                                 (byte) (100 + c), 0x7000 + c);
                }
        }
    }

    @Test
    void heightMapWithoutColorsLeavesTheColourArrayUntouched() {
        try (HeightMaps m = new HeightMaps(12, 3); Grid g = new Grid(3, 9, 4, 9, 9, 9, 9, false)) {
            m.fillAos(g, 0f, 1f, 2f, true);
            m.fillSoa(g, 0f, 1f, 2f, true);
            for (long i = 0; i < g.colors.size(); i++) assertEquals(SENTINEL, g.colors.getByte(i));
            for (int x = 0; x < 3; x++)
                for (int z = 0; z < 4; z++) {
                    int c = x * 4 + z;
                    int ySurf = Math.min((int) Math.floor(m.height[c]) + 1, 9);
                    if (ySurf > 0 && ySurf <= 9) assertEquals(100 + c, g.blockId(x, ySurf - 1, z) & 0xFF);
                }
        }
    }

    @Test
    void nanHeightsGiveEmptyColumnsThatCountZero() {
        try (Grid g = new Grid(1, 8, 3); HeightMaps m = new HeightMaps(3, 0)) {
            m.set(0, 3f, 0f, 0f).set(1, Float.NaN, 0f, 0f).set(2, 5f, Float.NaN, 0f);
            assertEquals(4, m.fillAos(g, 0f, 1f, 2f, false));
            for (int z = 1; z < 3; z++)
                for (int y = 0; y < 8; y++) {
                    assertEquals(0, g.density(0, y, z));
                    assertEquals(AIR, g.blockId(0, y, z));
                    assertEquals(COLOR_AIR, g.color(0, y, z));
                }
            assertEquals(32767, g.density(0, 0, 0));
            // NaN scale or offset: every column is NaN.
            assertEquals(0, m.fillSoa(g, Float.NaN, 1f, 2f, false));
            assertEquals(0, m.fillSoa(g, 0f, Float.NaN, 2f, false));
        }
    }

    @Test
    void surfaceCountsSaturateInsteadOfOverflowing() {
        try (Grid g = new Grid(2, 4, 2); HeightMaps m = new HeightMaps(4, 0)) {
            for (int c = 0; c < 4; c++) m.set(c, -2e9f, 0f, 0f);
            assertEquals(Integer.MIN_VALUE, m.fillAos(g, 0f, 1f, 2f, false));
            for (int c = 0; c < 4; c++) m.set(c, Float.NEGATIVE_INFINITY, 0f, 0f);
            assertEquals(Integer.MIN_VALUE, m.fillSoa(g, 0f, 1f, 2f, false));
        }
    }

    // ------------------------------------------------------------ tri-map

    /** The three ValsGrads2d planes of the distorted plane, dense. */
    static final class TriMapArrays implements AutoCloseable {
        final int width, height, depth;
        final float[][] v = new float[9][];  // A, ADz, ADy, B, BDx, BDz, C, CDx, CDy
        final NativeMemory[] mem = new NativeMemory[9];

        TriMapArrays(int width, int height, int depth, Random r) {
            this.width = width;
            this.height = height;
            this.depth = depth;
            int[] sizes = {depth * height, width * depth, width * height};
            for (int k = 0; k < 9; k++) {
                v[k] = new float[Math.max(sizes[k / 3], 1)];
                if (r != null) for (int i = 0; i < v[k].length; i++) v[k][i] = r.nextFloat() * 1.2f - 0.6f;
                mem[k] = NativeMemory.allocate(4L * v[k].length);
            }
            store();
        }

        void store() { for (int k = 0; k < 9; k++) mem[k].putFloats(0, v[k]); }

        int fill(Grid g, float planeY, float band) {
            return VoxelOperations.fillTriMapDistortedPlane(g.handle, mem[0].address(), mem[1].address(),
                    mem[2].address(), mem[3].address(), mem[4].address(), mem[5].address(), mem[6].address(),
                    mem[7].address(), mem[8].address(), planeY, band,
                    DEEP, SURFACE, AIR, COLOR_DEEP, COLOR_SURFACE, COLOR_AIR);
        }

        @Override
        public void close() { for (NativeMemory m : mem) m.close(); }
    }

    @Test
    void densityRoundingThroughTheTriMap() {
        float[] v = {0f, 0.5f, 1f, 1.0001f, -1f, -0.5f, 1e7f, -1e7f};
        short[] density = {16383, 24575, 32766, 32767, 0, 8192, 32767, 0};
        for (int k = 0; k < v.length; k++) {
            try (Grid g = new Grid(1, 1, 1); TriMapArrays t = new TriMapArrays(1, 1, 1, null)) {
                int solid = t.fill(g, v[k], 0.5f);
                assertEquals(density[k], g.density(0, 0, 0), "v = " + v[k]);
                // v = 0 exactly is air and not counted.
                assertEquals(v[k] > 0 ? 1 : 0, solid, "v = " + v[k]);
                assertEquals(v[k] > 0 ? (v[k] > 0.5f ? DEEP : SURFACE) : AIR, g.blockId(0, 0, 0), "v = " + v[k]);
            }
        }
    }

    @Test
    void flatTriMapFromTheWorkedExample() {
        try (Grid g = new Grid(2, 6, 3); TriMapArrays t = new TriMapArrays(2, 6, 3, null)) {
            assertEquals(3 * 6, t.fill(g, 2.5f, 4f));
            for (int x = 0; x < 2; x++)
                for (int z = 0; z < 3; z++)
                    for (int y = 0; y < 6; y++) {
                        assertEquals(densityFromDistance(2.5f - y), g.density(x, y, z));
                        assertArrayEquals(new short[] {0, 32767, 0}, g.normal(x, y, z));
                        byte id = y < 2 ? DEEP : y == 2 ? SURFACE : AIR;
                        assertEquals(id, g.blockId(x, y, z), "y " + y);
                        assertEquals(y < 2 ? COLOR_DEEP : y == 2 ? COLOR_SURFACE : COLOR_AIR, g.color(x, y, z));
                    }
        }
    }

    @Test
    void triMapMatchesItsFormulaWithStrides() {
        int w = 4, h = 9, d = 5;
        Random r = new Random(99);
        for (float band : new float[] {0.75f, 2f, 100f}) {
            try (Grid g = new Grid(w, h, d, 11, 10, 9, 12, true); TriMapArrays t = new TriMapArrays(w, h, d, r)) {
                // Put one cell exactly on the band edge: |w| = band is inside the band.
                t.v[0][2 * h + 3] = 0f;
                t.v[6][1 * h + 3] = 0f;
                float planeY = 3f + band;
                t.store();
                int solid = t.fill(g, planeY, band);
                int count = 0;
                for (int x = 0; x < w; x++)
                    for (int z = 0; z < d; z++)
                        for (int y = 0; y < h; y++) {
                            float A = t.v[0][z * h + y], B = t.v[3][x * d + z], C = t.v[6][x * h + y];
                            float f = (C + B) * A + C * B + planeY - y;
                            String at = "(" + x + ", " + y + ", " + z + ") band " + band;
                            assertEquals(densityFromDistance(f), g.density(x, y, z), "density " + at);
                            short[] n = {0, 32767, 0};
                            float j = band, gy = -1f;
                            if (!(Math.abs(f) - band > 0)) {
                                float Az = t.v[1][z * h + y], Ay = t.v[2][z * h + y];
                                float Bx = t.v[4][x * d + z], Bz = t.v[5][x * d + z];
                                float Cx = t.v[7][x * h + y], Cy = t.v[8][x * h + y];
                                float gx = (Cx + Bx) * A + Cx * B + Bx * C;
                                gy = (Cy + Ay) * B + Cy * A + Ay * C - 1f;
                                float gz = (Bz + Az) * C + Bz * A + Az * B;
                                float len = (float) Math.sqrt(gx * gx + gy * gy + gz * gz);
                                n = new short[] {negatedComponent(gx / len), negatedComponent(gy / len),
                                                 negatedComponent(gz / len)};
                                j = Math.abs(gx) + Math.abs(gy) + Math.abs(gz);
                            }
                            assertArrayEquals(n, g.normal(x, y, z), "normal " + at);
                            byte id = AIR;
                            int color = COLOR_AIR;
                            if (f > 0) {
                                count++;
                                boolean deep = f - j > 0 || gy > -0.5773672f;
                                id = deep ? DEEP : SURFACE;
                                color = deep ? COLOR_DEEP : COLOR_SURFACE;
                            }
                            assertEquals(id, g.blockId(x, y, z), "block id " + at);
                            assertEquals(color, g.color(x, y, z), "colour " + at);
                        }
                assertEquals(count, solid);
                g.assertGapsUntouched();
                // The band-edge cell (|w| = band) got the analytic normal.
                assertFalse(g.normalX(1, 3, 2) == 0 && g.normalY(1, 3, 2) == 32767, "band " + band);
            }
        }
    }

    @Test
    void triMapWithoutColorsLeavesTheColourArrayUntouched() {
        try (Grid g = new Grid(2, 4, 2, 4, 4, 4, 4, false); TriMapArrays t = new TriMapArrays(2, 4, 2, new Random(5))) {
            t.fill(g, 2f, 1f);
            for (long i = 0; i < g.colors.size(); i++) assertEquals(SENTINEL, g.colors.getByte(i));
        }
    }
}
