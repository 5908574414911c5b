package natives;

import static natives.PaintedMaps.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The whole-map writes of {@link MaterialOperations}: constant colour,
 * checkerboard, lerped colour and HSV colour. Every map has a row stride
 * larger than its width with sentinels in the gaps, which must survive.
 */
class MaterialOperationsWholeMapTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte MATERIAL_A = 3, MATERIAL_B = (byte) 200;
    static final int COLOR_A = 0x11223344, COLOR_B = 0xAABBCCDD;
    static final int RED = 0xFF000000, BLACK = 0x00000000;

    // ---- Java models (float arithmetic is IEEE single precision; % is the exact truncating remainder) ----

    static float wrap2(float x) {
        float r = x % 2f;
        if (!(r >= 0f)) r += 2f;
        return r;
    }

    static boolean lowHalf(int index, float freq, float offset) { return wrap2(index * freq + offset) < 1f; }

    static int checkerMaterial(int i, int j, float freqI, float freqJ, float offsetI, float offsetJ) {
        return lowHalf(i, freqI, offsetI) == lowHalf(j, freqJ, offsetJ) ? MATERIAL_A & 0xFF : MATERIAL_B & 0xFF;
    }

    /** Share of the unit interval [x, x + 1) whose phase x * freq + offset lies in a low half (exact, in double). */
    static double lowShare(int x, float freq, float offset) {
        double a = (double) x * freq + offset, b = (double) (x + 1) * freq + offset;
        return (lowMeasure(b) - lowMeasure(a)) / (b - a);
    }

    /** Measure of the low halves [2k, 2k + 1) between phase 0 and p (signed). */
    static double lowMeasure(double p) {
        double periods = Math.floor(p / 2);
        return periods + Math.min(p - 2 * periods, 1);
    }

    static int lerpModel(float v, float weightOffset, float weightScale, int color0, int color1) {
        float t = weightScale * v + weightOffset;
        if (!(t >= 0f)) t = 0f;
        if (t > 1f) t = 1f;
        return blend(color0, color1, t);
    }

    static float hsvRamp(float h6, int shift) {
        float x = shift == 0 ? h6 % 6f : (h6 + shift) % 6f;
        if (!(x >= 0f)) x += 6f;
        float r = Math.abs(x - 3f) - 1f;
        if (!(r >= 0f)) r = 0f;
        if (r > 1f) r = 1f;
        return r;
    }

    static int hsvChannel(float q, float saturation, float brightness) {
        return channel(((q - 1f) * saturation + 1f) * brightness * 255f + 0.5f);
    }

    static final int[] SHIFTS = {0, 4, 2};

    /** One sample of writeAll2dHsvColorHueFreq; v is ignored without values. */
    static int hsvModel(int i, int j, boolean withValues, float v, float hueScale, float hueOffset, float hueFreqI,
                        float hueFreqJ, float saturation, float brightness, boolean supersample) {
        int[] c = new int[3];
        if (!supersample) {
            float h = (float) j * hueFreqJ + ((float) i * hueFreqI + hueOffset);
            if (withValues) h = h + hueScale * v;
            for (int k = 0; k < 3; k++) {
                float r = hsvRamp(h * 6f, SHIFTS[k]);
                float q = ((6f * r - 15f) * r + 10f) * r * (r * r);
                c[k] = hsvChannel(q, saturation, brightness);
            }
        } else {
            float[] sum = new float[3];
            float[][] points = {{i - 0.25f, j - 0.25f}, {i - 0.25f, j + 0.25f}, {i + 0.25f, j - 0.25f},
                                {i + 0.25f, j + 0.25f}};
            for (int p = 0; p < 4; p++) {
                float u = points[p][0], w = points[p][1];
                float column = w * hueFreqJ;
                if (withValues) column = column + hueScale * v;
                float h = column + (u * hueFreqI + hueOffset);
                for (int k = 0; k < 3; k++) {
                    float r = hsvRamp(h * 6f, SHIFTS[k]);
                    float quarter = ((1.5f * r - 3.75f) * r + 2.5f) * r * (r * r);
                    sum[k] = p == 0 ? quarter : sum[k] + quarter;
                }
            }
            for (int k = 0; k < 3; k++) c[k] = hsvChannel(sum[k], saturation, brightness);
        }
        return rgb(c[0], c[1], c[2]);
    }

    // ---- Calls ----

    static void checkerboard(Grid materials, Grid colors, float freqI, float freqJ, float offsetI, float offsetJ) {
        MaterialOperations.writeAll2dCheckerboardPattern(materials.rows, materials.width, materials.address(),
            materials.stride, colors == null ? 0 : colors.address(), colors == null ? 0 : colors.stride, freqI, freqJ,
            offsetI, offsetJ, MATERIAL_A, MATERIAL_B, COLOR_A, COLOR_B);
    }

    static void assertMaterialsFollowParity(Grid materials, float freqI, float freqJ, float offsetI, float offsetJ,
                                            String what) {
        for (int i = 0; i < materials.rows; i++)
            for (int j = 0; j < materials.width; j++)
                assertEquals(checkerMaterial(i, j, freqI, freqJ, offsetI, offsetJ), materials.material(i, j),
                             what + ": material at (" + i + ", " + j + ")");
        materials.assertGapsUntouched();
    }

    // ---- Tests ----

    @Test
    void emptyShapesTouchNothing() {
        int[][] shapes = {{0, 5}, {5, 0}, {-1, 5}, {5, -3}, {0, 0}, {Integer.MIN_VALUE, 4}};
        for (int[] s : shapes) {
            int rows = s[0], width = s[1];
            try (Grid values = Grid.floats(5, 5, 6); Grid materials = Grid.materials(5, 5, 6);
                 Grid colors = Grid.colors(5, 5, 6)) {
                String what = rows + " x " + width;
                MaterialOperations.writeAll2dColor(rows, width, colors.address(), 6, COLOR_A);
                MaterialOperations.writeAll2dCheckerboardPattern(rows, width, materials.address(), 6, colors.address(),
                    6, 0.5f, 0.5f, 0, 0, MATERIAL_A, MATERIAL_B, COLOR_A, COLOR_B);
                MaterialOperations.writeAll2dCheckerboardPattern(rows, width, materials.address(), 6, colors.address(),
                    6, 2f, 2f, 0, 0, MATERIAL_A, MATERIAL_B, COLOR_A, COLOR_B);
                MaterialOperations.writeAll2dLerpedColor(rows, width, values.address(), 6, colors.address(), 6, 0, 1,
                    COLOR_A, COLOR_B);
                for (boolean supersample : new boolean[] {false, true})
                    MaterialOperations.writeAll2dHsvColorHueFreq(rows, width, values.address(), 6, 1, colors.address(),
                        6, 0.1f, 0.1f, 0.1f, 1, 1, supersample);
                materials.assertUntouched();
                colors.assertUntouched();
                values.assertUntouched();
            }
        }
    }

    @Test
    void writeAll2dColorWritesTheWholeWord() {
        int[][] shapes = {{1, 1, 1}, {3, 5, 8}, {4, 17, 17}, {2, 3, 3}};
        for (int[] s : shapes)
            try (Grid colors = Grid.colors(s[0], s[1], s[2])) {
                MaterialOperations.writeAll2dColor(s[0], s[1], colors.address(), s[2], COLOR_B);
                for (int i = 0; i < s[0]; i++)
                    for (int j = 0; j < s[1]; j++) assertEquals(COLOR_B, colors.word(i, j));
                colors.assertGapsUntouched();
            }
    }

    /** Frequency 0.5 with both offsets 0: 2 x 2 squares whose edges fall on sample boundaries. */
    @Test
    void halfFrequencySquaresKeepTheCallersWordsInsideTheSquares() {
        int rows = 9, width = 11;
        try (Grid materials = Grid.materials(rows, width, 13); Grid colors = Grid.colors(rows, width, 14)) {
            checkerboard(materials, colors, 0.5f, 0.5f, 0, 0);
            for (int i = 0; i < rows; i++)
                for (int j = 0; j < width; j++) {
                    boolean squareA = (i / 2 + j / 2) % 2 == 0;
                    assertEquals(squareA ? MATERIAL_A & 0xFF : MATERIAL_B & 0xFF, materials.material(i, j));
                    int word = squareA ? COLOR_A : COLOR_B;
                    // Edge samples (even rows and columns from 2 on) are blends of weight 0: recomputed.
                    boolean edge = (i >= 2 && i % 2 == 0) || (j >= 2 && j % 2 == 0);
                    assertEquals(hex(edge ? word & ~0xFF : word), hex(colors.word(i, j)), "(" + i + ", " + j + ")");
                }
            assertEquals(MATERIAL_A, (byte) materials.material(1, 1));
            assertEquals(MATERIAL_B, (byte) materials.material(0, 2));
            assertEquals(MATERIAL_B, (byte) materials.material(2, 0));
            materials.assertGapsUntouched();
            colors.assertGapsUntouched();
        }
    }

    /**
     * The colour pass's other answers: the average word when squares are
     * shorter than a sample or a frequency cannot be filtered (0, negative,
     * NaN, or a square length beyond the float range); no colour at all with
     * colors 0. Materials follow the sampled checkerboard in every case.
     */
    @Test
    void averageWordAndMaterialOnlyCases() {
        int averageAB = blend(COLOR_B, COLOR_A, 0.5f);
        assertEquals(hex(rgb((0x11 + 0xAA + 1) / 2, (0x22 + 0xBB + 1) / 2, (0x33 + 0xCC + 1) / 2)), hex(averageAB));
        Object[][] cases = {
            // freqI, freqJ, offsetI, offsetJ, colorA, colorB, expected colour word (null: no colour map)
            {1.5f, 0.5f, 0f, 0f, RED, BLACK, rgb(128, 0, 0)},
            {0.25f, 3f, 0.3f, -1.7f, COLOR_A, COLOR_B, averageAB},
            {-2f, -3f, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            {0.5f, 0f, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            {0.5f, -0.5f, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            {0.5f, Float.NaN, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            {0f, 0.5f, 0.5f, 0f, COLOR_A, COLOR_B, averageAB},
            {-0f, 0.5f, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            {Float.NaN, Float.NaN, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            // A square so long that its length (1 / freq) overflows a float.
            {Float.MIN_VALUE, 0.5f, 0f, 0f, COLOR_A, COLOR_B, averageAB},
            {0.5f, 0.5f, 0f, 0f, COLOR_A, COLOR_B, null},
            {1.5f, 0.25f, 0.1f, 0f, COLOR_A, COLOR_B, null},
        };
        for (Object[] c : cases) {
            float freqI = (float) c[0], freqJ = (float) c[1], offsetI = (float) c[2], offsetJ = (float) c[3];
            int colorA = (int) c[4], colorB = (int) c[5];
            String what = "freq " + freqI + ", " + freqJ;
            int rows = 7, width = 10;
            try (Grid materials = Grid.materials(rows, width, 12); Grid colors = Grid.colors(rows, width, 11)) {
                MaterialOperations.writeAll2dCheckerboardPattern(rows, width, materials.address(), materials.stride,
                    c[6] == null ? 0 : colors.address(), colors.stride, freqI, freqJ, offsetI, offsetJ, MATERIAL_A,
                    MATERIAL_B, colorA, colorB);
                assertMaterialsFollowParity(materials, freqI, freqJ, offsetI, offsetJ, what);
                if (c[6] == null) {
                    colors.assertUntouched();
                    continue;
                }
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++)
                        assertEquals(hex((int) c[6]), hex(colors.word(i, j)), what + " at (" + i + ", " + j + ")");
                colors.assertGapsUntouched();
            }
        }
    }

    /**
     * The box filter against its definition, not its walk: each channel of a
     * sample lies within 1.5 (two roundings) of the exact area-weighted mix of
     * colorA and colorB over the sample's unit square. Random frequencies in
     * (0, 1] and offsets on maps up to 64 x 64, so that the crossings advance
     * by addition many times; then very long squares, longer than the int32
     * range, which must stay whole.
     */
    @Test
    void boxFilterMatchesTheAreaWeightedMix() {
        Random random = new Random(107);
        int[] colorPairs = {COLOR_A, COLOR_B, RED, 0x00FFFF00, 0xFFFFFF00, BLACK};
        for (int trial = 0; trial < 240; trial++) {
            float[] f = new float[2], o = new float[2];
            for (int a = 0; a < 2; a++) {
                int kind = random.nextInt(8);
                f[a] = kind == 0 ? 1f : kind == 1 ? 0.5f : kind == 2 ? 1e-10f * (1 + random.nextInt(5))
                     : Math.max(Math.nextUp(0f), random.nextFloat());
                o[a] = kind == 3 ? random.nextInt(9) - 4 : (random.nextFloat() - 0.5f) * 20f;
            }
            int rows = 1 + random.nextInt(64), width = 1 + random.nextInt(64);
            int colorA = colorPairs[random.nextInt(colorPairs.length)], colorB = colorPairs[random.nextInt(colorPairs.length)];
            String what = "freq " + f[0] + ", " + f[1] + " offsets " + o[0] + ", " + o[1] + " on " + rows + " x " + width;
            try (Grid materials = Grid.materials(rows, width, width + random.nextInt(4));
                 Grid colors = Grid.colors(rows, width, width + 1 + random.nextInt(3))) {
                MaterialOperations.writeAll2dCheckerboardPattern(rows, width, materials.address(), materials.stride,
                    colors.address(), colors.stride, f[0], f[1], o[0], o[1], MATERIAL_A, MATERIAL_B, colorA, colorB);
                assertMaterialsFollowParity(materials, f[0], f[1], o[0], o[1], what);
                for (int i = 0; i < rows; i++) {
                    double lowI = lowShare(i, f[0], o[0]);
                    for (int j = 0; j < width; j++) {
                        double lowJ = lowShare(j, f[1], o[1]);
                        double shareA = lowI * lowJ + (1 - lowI) * (1 - lowJ);
                        int w = colors.word(i, j);
                        for (int shift = 24; shift >= 8; shift -= 8) {
                            double exact = ((colorA >>> shift) & 255) * shareA + ((colorB >>> shift) & 255) * (1 - shareA);
                            int got = (w >>> shift) & 255;
                            assertTrue(Math.abs(got - exact) <= 1.5, what + ": channel " + shift + " at (" + i + ", "
                                       + j + ") is " + got + ", exact mix " + exact);
                        }
                        // The low byte is the caller's inside a square, 0 in a computed colour.
                        int low = w & 0xFF;
                        assertTrue(low == 0 || w == colorA || w == colorB, what + ": word " + hex(w));
                    }
                }
                colors.assertGapsUntouched();
            }
        }
        // A 1 x 1 map: the sample (0, 0) lies wholly in the first square.
        try (Grid materials = Grid.materials(1, 1, 1); Grid colors = Grid.colors(1, 1, 1)) {
            checkerboard(materials, colors, 0.5f, 0.5f, 0, 0);
            assertEquals(MATERIAL_A & 0xFF, materials.material(0, 0));
            assertEquals(hex(COLOR_A), hex(colors.word(0, 0)));
        }
        // Squares of 10^10 samples, and of 2.5e38 (a period beyond the float range): the whole map lies in
        // the square of phase offset.
        for (float freq : new float[] {1e-10f, 4e-39f})
            for (float offset : new float[] {0.5f, 1.5f}) {
                try (Grid materials = Grid.materials(5, 37, 40); Grid colors = Grid.colors(5, 37, 38)) {
                    checkerboard(materials, colors, freq, freq, offset, 0.25f);
                    int expected = offset < 1 ? COLOR_A : COLOR_B;
                    for (int i = 0; i < 5; i++)
                        for (int j = 0; j < 37; j++)
                            assertEquals(hex(expected), hex(colors.word(i, j)), "freq " + freq + " offset " + offset);
                }
            }
    }

    /**
     * The box filter's floor (the truncation, minus 1 when it lies above x) is
     * the exact floor of a finite float; beyond the long range it saturates,
     * still beyond every index.
     */
    static long walkFloor(float x) { return (long) Math.floor(x); }

    /**
     * The box-filtered colours walked step by step in Java float: the row
     * cases along i with crossings advanced by addition, then the runs along
     * j with their fills and edge blends, set up afresh for every row.
     */
    static int[][] boxWalk(int rows, int width, float freqI, float freqJ, float offsetI, float offsetJ, int colorA,
                           int colorB) {
        float sizeI = 1f / freqI, periodI = sizeI + sizeI;
        float lowStartI = wrap2(2f - offsetI) * sizeI;
        if (lowStartI == 0f) lowStartI = periodI;
        float highStartI = lowStartI - sizeI;
        long highFloorI = walkFloor(highStartI), lowFloorI = walkFloor(lowStartI);
        float phaseJ = wrap2(2f - offsetJ);
        int[][] out = new int[rows][width];
        for (int i = 0; i < rows; i++) {
            int lowColor, highColor;
            if (i < highFloorI) {
                lowColor = colorA;
                highColor = colorB;
            } else if (i == highFloorI) {
                float t = highStartI - i;
                lowColor = blend(colorB, colorA, t);
                highColor = blend(colorA, colorB, t);
            } else if (i < lowFloorI) {
                lowColor = colorB;
                highColor = colorA;
            } else {
                float t = lowStartI - lowFloorI;
                lowColor = blend(colorA, colorB, t);
                highColor = blend(colorB, colorA, t);
                lowStartI += periodI;
                highStartI += periodI;
                highFloorI = walkFloor(highStartI);
                lowFloorI = walkFloor(lowStartI);
            }
            float sizeJ = 1f / freqJ, periodJ = sizeJ + sizeJ;
            float lowStartJ = phaseJ * sizeJ;
            if (lowStartJ == 0f) lowStartJ = periodJ;
            float highStartJ = lowStartJ - sizeJ;
            int k = 0;
            while (true) {
                long e = Math.min(walkFloor(highStartJ), width);
                for (; k < e; k++) out[i][k] = lowColor;
                if (k >= width) break;
                if (walkFloor(highStartJ) >= 0) {
                    out[i][k] = blend(highColor, lowColor, highStartJ - k);
                    k++;
                }
                long f = Math.min(walkFloor(lowStartJ), width);
                for (; k < f; k++) out[i][k] = highColor;
                if (k >= width) break;
                out[i][k] = blend(lowColor, highColor, lowStartJ - k);
                k++;
                highStartJ += periodJ;
                lowStartJ += periodJ;
            }
        }
        return out;
    }

    /**
     * The box filter bit for bit against the step-by-step walk, on frequencies
     * whose crossings land off, on and just beside sample boundaries, squares
     * of one sample and squares far longer than the int32 range.
     */
    @Test
    void boxFilterFollowsTheWalkBitForBit() {
        Random random = new Random(2397);
        // 4e-39: a square of 2.5e38 samples, whose period overflows a float but is never needed.
        float[] special = {1f, 0.5f, 0.25f, 1f / 3, 0.999999f, Math.nextDown(1f), 0.1f, 1e-3f, 1e-10f, 3e-38f, 4e-39f};
        for (int trial = 0; trial < 400; trial++) {
            float[] f = new float[2], o = new float[2];
            for (int a = 0; a < 2; a++) {
                f[a] = random.nextInt(3) == 0 ? special[random.nextInt(special.length)]
                     : Math.max(Math.nextUp(0f), random.nextFloat());
                int kind = random.nextInt(4);
                o[a] = kind == 0 ? random.nextInt(13) - 6 : kind == 1 ? (random.nextInt(41) - 20) * 0.25f
                     : (random.nextFloat() - 0.5f) * (kind == 2 ? 20f : 2000f);
            }
            int rows = 1 + random.nextInt(64), width = 1 + random.nextInt(80);
            int colorA = random.nextInt(), colorB = random.nextInt();
            String what = "freq " + f[0] + ", " + f[1] + " offsets " + o[0] + ", " + o[1] + " on " + rows + " x " + width;
            try (Grid materials = Grid.materials(rows, width, width + random.nextInt(4));
                 Grid colors = Grid.colors(rows, width, width + random.nextInt(3))) {
                MaterialOperations.writeAll2dCheckerboardPattern(rows, width, materials.address(), materials.stride,
                    colors.address(), colors.stride, f[0], f[1], o[0], o[1], MATERIAL_A, MATERIAL_B, colorA, colorB);
                int[][] expected = boxWalk(rows, width, f[0], f[1], o[0], o[1], colorA, colorB);
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++)
                        assertEquals(hex(expected[i][j]), hex(colors.word(i, j)), what + " at (" + i + ", " + j + ")");
                colors.assertGapsUntouched();
            }
        }
    }

    /**
     * Rows that share memory (a stride below the width, or 0) end as if every
     * row were written in turn, sample by sample: the rows of a disjoint
     * layout, laid over each other in row order.
     */
    @Test
    void overlappingRowsEndAsWrittenInRowOrder() {
        int rows = 12, width = 21;
        float[][] patterns = {{0.125f, 0.2f, 0.3f, -0.6f}, {0.5f, 0.5f, 0f, 0f}, {1.5f, 0.7f, 0.2f, 0.1f}};
        for (float[] f : patterns)
            for (int stride : new int[] {width - 1, width - 8, 1, 0}) {
                String what = "freq " + f[0] + ", " + f[1] + " stride " + stride;
                try (Grid refMaterials = Grid.materials(rows, width, width); Grid refColors = Grid.colors(rows, width, width);
                     Grid materials = Grid.materials(rows, width, stride); Grid colors = Grid.colors(rows, width, stride)) {
                    checkerboard(refMaterials, refColors, f[0], f[1], f[2], f[3]);
                    checkerboard(materials, colors, f[0], f[1], f[2], f[3]);
                    int[] material = new int[(rows - 1) * stride + width], word = new int[material.length];
                    for (int i = 0; i < rows; i++)
                        for (int j = 0; j < width; j++) {
                            material[i * stride + j] = refMaterials.material(i, j);
                            word[i * stride + j] = refColors.word(i, j);
                        }
                    for (int k = 0; k < material.length; k++) {
                        assertEquals(material[k], materials.memory.getUnsignedByte(k), what + ": material byte " + k);
                        assertEquals(hex(word[k]), hex(colors.memory.getInt(4L * k)), what + ": colour word " + k);
                    }
                }
            }
    }

    /** The material pass against the phase-parity rule, negative frequencies and offsets included. */
    @Test
    void materialPassFollowsThePhaseParity() {
        Random random = new Random(6107);
        for (int trial = 0; trial < 300; trial++) {
            float freqI = (random.nextFloat() - 0.5f) * (trial % 3 == 0 ? 40f : 4f);
            float freqJ = (random.nextFloat() - 0.5f) * (trial % 5 == 0 ? 40f : 4f);
            float offsetI = (random.nextFloat() - 0.5f) * 50f, offsetJ = (random.nextFloat() - 0.5f) * 50f;
            if (trial % 7 == 0) offsetJ = random.nextInt(11) - 5;  // phases landing on exact integers
            if (trial % 11 == 0) freqJ = 0.25f * (random.nextInt(9) - 4);
            int rows = 1 + random.nextInt(20), width = 1 + random.nextInt(70);
            try (Grid materials = Grid.materials(rows, width, width + random.nextInt(5))) {
                checkerboard(materials, null, freqI, freqJ, offsetI, offsetJ);
                assertMaterialsFollowParity(materials, freqI, freqJ, offsetI, offsetJ,
                                            "freq " + freqI + ", " + freqJ + " offsets " + offsetI + ", " + offsetJ);
            }
        }
        // Phases that are infinite or NaN lie in no low half.
        try (Grid materials = Grid.materials(3, 20, 20)) {
            checkerboard(materials, null, Float.POSITIVE_INFINITY, 0.5f, 0, Float.NaN);
            assertMaterialsFollowParity(materials, Float.POSITIVE_INFINITY, 0.5f, 0, Float.NaN, "inf and NaN");
        }
    }

    /** The Part's lerp cases, then random maps against the Java model bit for bit. */
    @Test
    void lerpedColor() {
        Object[][] cases = {
            // value, weightOffset, weightScale, color0, color1, expected
            {Float.NaN, 0f, 1f, 0x10203077, 0xFF00FFAA, 0x10203000},
            {-1f, 0f, 1f, 0x10203077, 0xFF00FFAA, 0x10203000},
            {-0f, 0f, 1f, 0x10203077, 0xFF00FFAA, 0x10203000},
            {2f, 0f, 1f, 0x10203077, 0xFF00FFAA, 0xFF00FF00},
            {Float.POSITIVE_INFINITY, 0f, 1f, 0x10203077, 0xFF00FFAA, 0xFF00FF00},
            {0.5f, 0f, 1f, 0x00FF0000, 0xFF000000, rgb(128, 128, 0)},
            {1f, -0.5f, 1f, 0x00FF0000, 0xFF000000, rgb(128, 128, 0)},
            {0.25f, 0f, 2f, 0x000000FF, 0xFFFFFFFF, rgb(128, 128, 128)},
        };
        try (Grid values = Grid.floats(1, cases.length, cases.length); Grid colors = Grid.colors(1, cases.length, cases.length)) {
            for (int k = 0; k < cases.length; k++) {
                Object[] c = cases[k];
                values.putValue(0, 0, (float) c[0]);
                MaterialOperations.writeAll2dLerpedColor(1, 1, values.address(), 1, colors.address(), 1, (float) c[1],
                                                         (float) c[2], (int) c[3], (int) c[4]);
                assertEquals(hex((int) c[5]), hex(colors.word(0, 0)), "case " + k);
            }
        }
        Random random = new Random(31);
        int[] widths = {1, 2, 3, 4, 5, 7, 8, 13, 16, 31};
        for (int trial = 0; trial < 120; trial++) {
            int rows = 1 + random.nextInt(6), width = widths[trial % widths.length];
            float weightOffset = (random.nextFloat() - 0.5f) * 2, weightScale = (random.nextFloat() - 0.5f) * 4;
            int color0 = random.nextInt(), color1 = random.nextInt();
            try (Grid values = Grid.floats(rows, width, width + random.nextInt(4));
                 Grid colors = Grid.colors(rows, width, width + 1 + random.nextInt(4))) {
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) values.putValue(i, j, awkward(random, -1f, 2f));
                MaterialOperations.writeAll2dLerpedColor(rows, width, values.address(), values.stride, colors.address(),
                                                         colors.stride, weightOffset, weightScale, color0, color1);
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++)
                        assertEquals(hex(lerpModel(values.value(i, j), weightOffset, weightScale, color0, color1)),
                                     hex(colors.word(i, j)), "value " + values.value(i, j) + " at (" + i + ", " + j + ")");
                colors.assertGapsUntouched();
                values.assertGapsUntouched();
            }
        }
    }

    static int hsvOne(float hueOffset, float saturation, float brightness, boolean supersample) {
        try (Grid colors = Grid.colors(1, 1, 1)) {
            MaterialOperations.writeAll2dHsvColorHueFreq(1, 1, 0, 0, 0, colors.address(), 1, hueOffset, 0, 0,
                                                         saturation, brightness, supersample);
            return colors.word(0, 0);
        }
    }

    /**
     * The Part's HSV cases, and the settled saturation of channels outside
     * 0..255 (saturation or brightness outside [0, 1]): without it -509.5
     * would borrow from the red channel and 510.5 spill into it.
     */
    @Test
    void hsvCasesAndSaturatedChannels() {
        Object[][] cases = {
            // hue, saturation, brightness, expected
            {0f, 1f, 1f, rgb(255, 0, 0)},
            {0.5f, 1f, 1f, rgb(0, 255, 255)},
            {-0.5f, 1f, 1f, rgb(0, 255, 255)},
            {1f / 3, 1f, 1f, rgb(0, 255, 0)},
            {0.3f, 0f, 0.5f, rgb(128, 128, 128)},
            {0f, 2f, 2f, rgb(255, 0, 0)},      // red 510.5, green and blue -509.5
            {0.5f, 2f, 1f, rgb(0, 255, 255)},  // red -254.5
            {0f, 1f, -1f, rgb(0, 0, 0)},
            {Float.NaN, 1f, 1f, rgb(0, 0, 0)}, // NaN ramps give 0: every channel (0 - 1) * 1 + 1 = 0
            {Float.NaN, 0.25f, 1f, rgb(191, 191, 191)},
        };
        for (Object[] c : cases) {
            float hue = (float) c[0], saturation = (float) c[1], brightness = (float) c[2];
            assertEquals(hex((int) c[3]), hex(hsvOne(hue, saturation, brightness, false)),
                         "hue " + hue + " saturation " + saturation + " brightness " + brightness);
            assertEquals(hex(hsvModel(0, 0, false, 0, 0, hue, 0, 0, saturation, brightness, false)), hex((int) c[3]));
        }
        // With no frequencies and no value term the four sub-samples agree.
        Random random = new Random(5);
        for (int k = 0; k < 200; k++) {
            float hue = k < 12 ? k / 12f - 0.5f : (random.nextFloat() - 0.5f) * 8;
            float saturation = random.nextFloat(), brightness = random.nextFloat();
            if (k < 12) saturation = brightness = 1;
            assertEquals(hex(hsvOne(hue, saturation, brightness, false)), hex(hsvOne(hue, saturation, brightness, true)),
                         "hue " + hue + " saturation " + saturation + " brightness " + brightness);
        }
    }

    /** The four modes against the Java model bit for bit, on strided maps of widths around the 4-lane blocks. */
    @Test
    void hsvMatchesTheModel() {
        Random random = new Random(1070);
        int[] widths = {1, 3, 4, 5, 8, 9, 15, 22};
        for (int trial = 0; trial < 160; trial++) {
            boolean withValues = (trial & 1) != 0, supersample = (trial & 2) != 0;
            int rows = 1 + random.nextInt(5), width = widths[(trial >> 2) % widths.length];
            float hueScale = (random.nextFloat() - 0.5f) * 3, hueOffset = (random.nextFloat() - 0.5f) * 10;
            float hueFreqI = (random.nextFloat() - 0.5f) * 0.4f, hueFreqJ = (random.nextFloat() - 0.5f) * 0.4f;
            float saturation = trial % 9 == 0 ? 1.5f : random.nextFloat();
            float brightness = trial % 13 == 0 ? -0.5f : random.nextFloat();
            try (Grid values = Grid.floats(rows, width, width + random.nextInt(3));
                 Grid colors = Grid.colors(rows, width, width + 1 + random.nextInt(3))) {
                // Huge values send the hue past 2^52, where the remainder takes its slow exact path.
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) values.putValue(i, j, awkward(random, -2f, 2f));
                MaterialOperations.writeAll2dHsvColorHueFreq(rows, width, withValues ? values.address() : 0,
                    values.stride, hueScale, colors.address(), colors.stride, hueOffset, hueFreqI, hueFreqJ,
                    saturation, brightness, supersample);
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) {
                        int expected = hsvModel(i, j, withValues, values.value(i, j), hueScale, hueOffset, hueFreqI,
                                                hueFreqJ, saturation, brightness, supersample);
                        assertEquals(hex(expected), hex(colors.word(i, j)), (withValues ? "values" : "no values")
                                     + (supersample ? ", supersampled" : "") + ", v " + values.value(i, j)
                                     + " at (" + i + ", " + j + ")");
                    }
                colors.assertGapsUntouched();
                values.assertGapsUntouched();
            }
        }
    }
}
