package natives;

import static natives.VoxelGridSupport.*;
import static natives.VoxelOperationsGridFillsTest.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Random;
import natives.VoxelGridSupport.Grid;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** fillSurface3d: the octave sum, band normals, materials and counts. */
class VoxelOperationsSurface3dTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    /** A permutation of 0..255, then gradient indices 0..11. */
    static NativeMemory table(long seed) {
        Random r = new Random(seed);
        int[] p = new int[256];
        for (int i = 0; i < 256; i++) p[i] = i;
        for (int i = 255; i > 0; i--) {
            int j = r.nextInt(i + 1);
            int t = p[i];
            p[i] = p[j];
            p[j] = t;
        }
        NativeMemory m = NativeMemory.allocate(512);
        for (int i = 0; i < 256; i++) m.putByte(i, p[i]).putByte(256 + i, r.nextInt(12));
        return m;
    }

    /** The arguments of one fillSurface3d call. */
    static final class Surface {
        int octaves = 3;
        float lacunarity = 2.03f, gain = 0.47f, shiftStep = 0.37f;
        double originX = 3.25, originY = -4.5, originZ = 1.75;
        float scaleX = 0.13f, scaleY = 0.21f, scaleZ = 0.17f;
        float offset = 0.25f, amplitude = 3.5f, band = 2f;

        int fill(NativeMemory volume, NativeMemory perm, Grid g) {
            return VoxelOperations.fillSurface3d(volume.address(), octaves, lacunarity, gain, shiftStep,
                    perm.address(), originX, originY, originZ, scaleX, scaleY, scaleZ, offset, amplitude,
                    g.handle, band, DEEP, SURFACE, AIR, COLOR_DEEP, COLOR_SURFACE, COLOR_AIR);
        }

        /** The octave sum through noise3dFill's float path, one call per octave. */
        void reference(NativeMemory out, NativeMemory perm, int width, int height, int depth) {
            float f = 1f, s = shiftStep, a = amplitude;
            for (int i = 0; i < octaves; i++) {
                PerlinNoiseNative.noise3dFill(out.address(), width, depth, height, height, i > 0, false, 0, 0, 0,
                        perm.address(), f * ((double) scaleX * originX), f * ((double) scaleZ * originZ) + s,
                        f * ((double) scaleY * originY) + s, f * scaleX, f * scaleZ, f * scaleY,
                        i == 0 ? offset : 0f, a);
                a = a * gain;
                s = s * lacunarity + shiftStep;
                f = f * lacunarity;
            }
        }

        float field(NativeMemory volume, Grid g, int x, int y, int z) {
            return volume.getFloat(4 * g.index(x, y, z, g.height)) - (float) (originY + y);
        }
    }

    static NativeMemory volumeFor(Grid g) { return NativeMemory.allocate(4L * g.width * g.height * g.depth); }

    @Test
    void octaveSumIsBitEqualToTheNoiseFills() {
        for (int octaves : new int[] {1, 3}) {
            Surface s = new Surface();
            s.octaves = octaves;
            try (NativeMemory perm = table(11); Grid g = new Grid(6, 10, 5); NativeMemory volume = volumeFor(g);
                 NativeMemory expected = volumeFor(g)) {
                int solid = s.fill(volume, perm, g);
                s.reference(expected, perm, 6, 10, 5);
                int count = 0;
                for (int x = 0; x < 6; x++)
                    for (int z = 0; z < 5; z++)
                        for (int y = 0; y < 10; y++) {
                            long i = 4 * g.index(x, y, z, 10);
                            assertEquals(Float.floatToRawIntBits(expected.getFloat(i)),
                                         Float.floatToRawIntBits(volume.getFloat(i)),
                                         "octaves " + octaves + " at (" + x + ", " + y + ", " + z + ")");
                            float v = s.field(volume, g, x, y, z);
                            assertEquals(densityFromDistance(v), g.density(x, y, z));
                            if (v > 0) count++;
                            byte id = g.blockId(x, y, z);
                            if (v > 0) assertTrue(id == DEEP || id == SURFACE, "solid cell material " + id);
                            else assertEquals(AIR, id);
                        }
                assertEquals(count, solid, "octaves " + octaves);
                assertTrue(count > 0 && count < 6 * 10 * 5, "the surface crosses the grid");
            }
        }
    }

    @Test
    void manyOctavesTakeTimeBySamplesNotBySpan() {
        // At 30 octaves the last octave's samples lie about 1e8 cells apart:
        // the fill must not visit the cells between them.
        for (int octaves : new int[] {24, 30}) {
            Surface s = new Surface();
            s.octaves = octaves;
            s.lacunarity = 2f;
            s.originX = s.originY = s.originZ = 0;
            try (NativeMemory perm = table(17); Grid g = new Grid(8, 8, 8); NativeMemory volume = volumeFor(g);
                 NativeMemory expected = volumeFor(g)) {
                long start = System.nanoTime();
                s.fill(volume, perm, g);
                long millis = (System.nanoTime() - start) / 1_000_000;
                assertTrue(millis < 1000, octaves + " octaves took " + millis + " ms");
                s.reference(expected, perm, 8, 8, 8);
                for (long i = 0; i < 8 * 8 * 8; i++)
                    assertEquals(Float.floatToRawIntBits(expected.getFloat(4 * i)), Float.floatToRawIntBits(volume.getFloat(4 * i)));
            }
        }
    }

    @Test
    void octavesWithoutSamplesWriteNothing() {
        // A scale that is not positive, an infinite one, and octaves whose
        // frequencies overflow: the octave sum is refused as a whole.
        for (int c = 0; c < 4; c++) {
            Surface s = new Surface();
            if (c == 0) s.scaleY = -0.21f;
            if (c == 1) s.scaleZ = 0f;
            if (c == 2) s.scaleX = Float.POSITIVE_INFINITY;
            if (c == 3) { s.octaves = 200; s.lacunarity = 2f; }
            try (NativeMemory perm = table(3); Grid g = new Grid(4, 5, 3); NativeMemory volume = volumeFor(g)) {
                volume.fill((byte) 0x3C);
                assertEquals(0, s.fill(volume, perm, g), "case " + c);
                g.assertUntouched();
                for (long i = 0; i < volume.size(); i++) assertEquals(0x3C, volume.getByte(i), "case " + c);
            }
        }
    }

    @Test
    void bandNormalsFollowFiniteDifferencesOfTheVolume() {
        Surface s = new Surface();
        s.octaves = 2;
        s.lacunarity = 2f;
        s.gain = 0.25f;
        s.scaleX = 0.03f;
        s.scaleY = 0.025f;
        s.scaleZ = 0.035f;
        s.originY = 0;
        s.offset = 9f;
        s.amplitude = 20f;
        s.band = 3f;
        int w = 14, h = 18, d = 12;
        try (NativeMemory perm = table(5); Grid g = new Grid(w, h, d); NativeMemory volume = volumeFor(g)) {
            s.fill(volume, perm, g);
            int checked = 0, surface = 0;
            for (int x = 1; x < w - 1; x++)
                for (int z = 1; z < d - 1; z++)
                    for (int y = 1; y < h - 1; y++) {
                        float v = s.field(volume, g, x, y, z);
                        short[] n = g.normal(x, y, z);
                        if (Math.abs(v) > s.band) {
                            assertArrayEquals(new short[] {0, 32767, 0}, n);
                            assertEquals(v > 0 ? DEEP : AIR, g.blockId(x, y, z));
                            continue;
                        }
                        double gx = (s.field(volume, g, x + 1, y, z) - s.field(volume, g, x - 1, y, z)) / 2.0;
                        double gy = (s.field(volume, g, x, y + 1, z) - s.field(volume, g, x, y - 1, z)) / 2.0;
                        double gz = (s.field(volume, g, x, y, z + 1) - s.field(volume, g, x, y, z - 1)) / 2.0;
                        double len = Math.sqrt(gx * gx + gy * gy + gz * gz);
                        String at = "(" + x + ", " + y + ", " + z + ")";
                        assertEquals(-gx / len * 32767, n[0], 0.02 * 32767, "nx " + at);
                        assertEquals(-gy / len * 32767, n[1], 0.02 * 32767, "ny " + at);
                        assertEquals(-gz / len * 32767, n[2], 0.02 * 32767, "nz " + at);
                        // Unit length after encoding.
                        double nl = Math.sqrt((double) n[0] * n[0] + (double) n[1] * n[1] + (double) n[2] * n[2]);
                        assertEquals(32767, nl, 2.0, "length " + at);
                        // The layered rule with J = |gx| + |gy| + |gz| (gy un-normalised, -1 on level ground).
                        double j = Math.abs(gx) + Math.abs(gy) + Math.abs(gz);
                        if (v > 0 && Math.abs(v - j) > 0.05 && Math.abs(gy + 0.5773672) > 0.05) {
                            boolean deep = v - j > 0 || gy > -0.5773672;
                            assertEquals(deep ? DEEP : SURFACE, g.blockId(x, y, z), "block id " + at);
                            if (!deep) surface++;
                        }
                        checked++;
                    }
            assertTrue(checked > 200, "band cells checked: " + checked);
            assertTrue(surface > 20, "surface cells: " + surface);
        }
    }

    @Test
    void zeroAmplitudeGivesTheHeightFieldAndUpwardNormals() {
        Surface s = new Surface();
        s.octaves = 1;
        s.offset = 0f;
        s.amplitude = 0f;
        s.originY = -3.5;
        try (NativeMemory perm = table(3); Grid g = new Grid(3, 8, 4); NativeMemory volume = volumeFor(g)) {
            volume.fill((byte) 0x7F);
            assertEquals(3 * 4 * 4, s.fill(volume, perm, g));
            for (int x = 0; x < 3; x++)
                for (int z = 0; z < 4; z++)
                    for (int y = 0; y < 8; y++) {
                        assertEquals(0f, volume.getFloat(4 * g.index(x, y, z, 8)));
                        assertEquals(densityFromDistance(-(float) (s.originY + y)), g.density(x, y, z));
                        assertArrayEquals(new short[] {0, 32767, 0}, g.normal(x, y, z));
                        // v = 3.5 - y: deep below 1.5 (J = 1 in the band, J = band above it), surface up to 3.
                        byte id = y < 3 ? DEEP : y == 3 ? SURFACE : AIR;
                        assertEquals(id, g.blockId(x, y, z), "y " + y);
                    }
        }
    }

    @Test
    void noOctavesReadsTheCallersVolume() {
        for (int octaves : new int[] {0, -2}) {
            Surface s = new Surface();
            s.octaves = octaves;
            s.originY = 0;
            try (NativeMemory perm = table(3); Grid g = new Grid(2, 6, 3); NativeMemory volume = volumeFor(g)) {
                Random r = new Random(octaves);
                float[] values = new float[2 * 6 * 3];
                for (int i = 0; i < values.length; i++) values[i] = r.nextFloat() * 8f - 1f;
                volume.putFloats(0, values);
                int count = 0;
                for (int i = 0; i < values.length; i++) if (values[i] - (i % 6) > 0) count++;
                assertEquals(count, s.fill(volume, perm, g));
                assertArrayEquals(values, volume.getFloats(0, values.length));
                for (int x = 0; x < 2; x++)
                    for (int z = 0; z < 3; z++)
                        for (int y = 0; y < 6; y++) {
                            float v = values[(int) g.index(x, y, z, 6)] - y;
                            assertEquals(densityFromDistance(v), g.density(x, y, z));
                            assertArrayEquals(new short[] {0, 32767, 0}, g.normal(x, y, z));
                        }
            }
        }
    }

    @Test
    void stridesColoursAndEmptyExtents() {
        Surface s = new Surface();
        try (NativeMemory perm = table(9);
             Grid dense = new Grid(4, 10, 3);
             Grid strided = new Grid(4, 10, 3, 13, 11, 12, 14, true);
             Grid noColors = new Grid(4, 10, 3, 10, 10, 10, 10, false);
             NativeMemory v1 = volumeFor(dense); NativeMemory v2 = volumeFor(dense); NativeMemory v3 = volumeFor(dense)) {
            int a = s.fill(v1, perm, dense);
            assertEquals(a, s.fill(v2, perm, strided));
            assertEquals(a, s.fill(v3, perm, noColors));
            strided.assertSameCells(dense);
            strided.assertGapsUntouched();
            for (long i = 0; i < noColors.colors.size(); i++) assertEquals(SENTINEL, noColors.colors.getByte(i));
        }
        for (int[] e : EMPTY_EXTENTS) {
            try (NativeMemory perm = table(9); Grid g = new Grid(e[0], e[1], e[2]);
                 NativeMemory volume = NativeMemory.allocate(64).fill(SENTINEL)) {
                assertEquals(0, s.fill(volume, perm, g));
                g.assertUntouched();
                for (long i = 0; i < 64; i++) assertEquals(SENTINEL, volume.getByte(i));
            }
        }
    }
}
