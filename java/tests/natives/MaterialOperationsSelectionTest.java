package natives;

import static natives.PaintedMaps.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.DeathTest;
import harness.Libraries;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The selection writes (range, threshold and slope tests, each in four flag
 * variants) and the banded mapping of {@link MaterialOperations}, against
 * per-sample Java rules. Every map has its own row stride with sentinels in
 * the gaps; the painted maps start with random contents, which unselected
 * samples keep unless writeAll is set.
 */
class MaterialOperationsSelectionTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final byte MATERIAL = 17, ELSE_MATERIAL = (byte) 250;
    static final int COLOR = 0x12345678, ELSE_COLOR = 0x9ABCDEF0;

    enum Native {
        IN_RANGE(true, false, true), ABOVE_THRESHOLD(true, false, false), ABOVE_SLOPE(false, true, false),
        ABOVE_SLOPE_IN_RANGE(true, true, true);

        final boolean readsValues, slope, range;

        Native(boolean readsValues, boolean slope, boolean range) {
            this.readsValues = readsValues;
            this.slope = slope;
            this.range = range;
        }
    }

    /** Test arguments: the range where there is one, the threshold where there is one. */
    record Tests(float rangeMin, float rangeMax, float threshold) {}

    /** The plain test of one sample, in Java float. */
    static boolean plain(Native n, Tests t, float v, float dx, float dy) {
        boolean pass = true;
        if (n.range) pass = t.rangeMin <= v && v <= t.rangeMax;
        else if (n == Native.ABOVE_THRESHOLD) pass = v >= t.threshold;
        if (n.slope) pass = pass && dx * dx + dy * dy >= t.threshold;
        return pass;
    }

    /** The maps of one call; the slope natives' three channels share one stride. */
    static final class Maps implements AutoCloseable {
        final int rows, width;
        final Grid values, dx, dy, materials, colors;

        Maps(int rows, int width, int valuesStride, int materialsStride, int colorsStride, boolean withColors) {
            this.rows = rows;
            this.width = width;
            values = Grid.floats(rows, width, valuesStride);
            dx = Grid.floats(rows, width, valuesStride);
            dy = Grid.floats(rows, width, valuesStride);
            materials = Grid.materials(rows, width, materialsStride);
            colors = withColors ? Grid.colors(rows, width, colorsStride) : null;
        }

        long colorsAddress() { return colors == null ? 0 : colors.address(); }
        int colorsStride() { return colors == null ? 0 : colors.stride; }

        @Override
        public void close() {
            values.close();
            dx.close();
            dy.close();
            materials.close();
            if (colors != null) colors.close();
        }
    }

    static void select(Native n, Maps m, boolean invert, boolean writeAll, Tests t) {
        select(n, m.rows, m.width, m.values.address(), m.dx.address(), m.dy.address(), m, invert, writeAll, t);
    }

    static void select(Native n, int rows, int width, long values, long dx, long dy, Maps m, boolean invert,
                       boolean writeAll, Tests t) {
        long mat = m.materials.address(), col = m.colorsAddress();
        int ms = m.materials.stride, cs = m.colorsStride(), vs = m.values.stride;
        switch (n) {
            case IN_RANGE -> MaterialOperations.write2dInRange(rows, width, values, vs, mat, ms, col, cs, invert,
                writeAll, t.rangeMin, t.rangeMax, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
            case ABOVE_THRESHOLD -> MaterialOperations.write2dAboveThreshold(rows, width, values, vs, mat, ms, col, cs,
                invert, writeAll, t.threshold, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
            case ABOVE_SLOPE -> MaterialOperations.write2dAboveSlope(rows, width, values, dx, dy, vs, mat, ms, col, cs,
                invert, writeAll, t.threshold, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
            case ABOVE_SLOPE_IN_RANGE -> MaterialOperations.write2dAboveSlopeInRange(rows, width, values, dx, dy, vs,
                mat, ms, col, cs, invert, writeAll, t.threshold, t.rangeMin, t.rangeMax, MATERIAL, ELSE_MATERIAL,
                COLOR, ELSE_COLOR);
        }
    }

    /** Random previous contents of the painted maps, kept to compare against. */
    static int[][][] fillPainted(Maps m, Random random) {
        int[][][] before = new int[2][m.rows][m.width];
        for (int i = 0; i < m.rows; i++)
            for (int j = 0; j < m.width; j++) {
                before[0][i][j] = random.nextInt(256);
                m.materials.putMaterial(i, j, before[0][i][j]);
                before[1][i][j] = random.nextInt();
                if (m.colors != null) m.colors.putWord(i, j, before[1][i][j]);
            }
        return before;
    }

    /** Checks every sample against the rule; returns the selection the native made (from the material map). */
    static boolean[][] assertSelection(Native n, Maps m, boolean invert, boolean writeAll, Tests t, int[][][] before,
                                       String what) {
        boolean[][] selected = new boolean[m.rows][m.width];
        for (int i = 0; i < m.rows; i++)
            for (int j = 0; j < m.width; j++) {
                float v = m.values.value(i, j), dx = m.dx.value(i, j), dy = m.dy.value(i, j);
                boolean sel = plain(n, t, v, dx, dy) != invert;
                int material = sel ? MATERIAL & 0xFF : writeAll ? ELSE_MATERIAL & 0xFF : before[0][i][j];
                int color = sel ? COLOR : writeAll ? ELSE_COLOR : before[1][i][j];
                String at = what + " at (" + i + ", " + j + ") v " + v + " dx " + dx + " dy " + dy;
                assertEquals(material, m.materials.material(i, j), at + ": material");
                if (m.colors != null) assertEquals(hex(color), hex(m.colors.word(i, j)), at + ": colour");
                selected[i][j] = m.materials.material(i, j) == (MATERIAL & 0xFF);
            }
        m.materials.assertGapsUntouched();
        if (m.colors != null) m.colors.assertGapsUntouched();
        m.values.assertGapsUntouched();
        return selected;
    }

    static final Tests BOUNDS = new Tests(-0.5f, 0.75f, 0.25f);

    /** A value that is often awkward: NaN, a signed zero, an infinity or one of the bounds. */
    static float testValue(Random random) {
        switch (random.nextInt(10)) {
            case 0: return Float.NaN;
            case 1: return random.nextBoolean() ? 0f : -0f;
            case 2: return random.nextBoolean() ? Float.POSITIVE_INFINITY : Float.NEGATIVE_INFINITY;
            case 3: return BOUNDS.rangeMin;
            case 4: return BOUNDS.rangeMax;
            case 5: return BOUNDS.threshold;
            case 6: return 0.5f;  // 0.5^2 + 0.5^2 is the slope threshold 0.5
            default: return (random.nextFloat() - 0.5f) * 3f;
        }
    }

    /**
     * All sixteen kernels on random maps around the 16-sample blocks; the
     * inverted selection of each is the exact complement of the plain one.
     */
    @Test
    void everySpecialisationFollowsTheRule() {
        Random random = new Random(6108);
        Tests slopeBounds = new Tests(BOUNDS.rangeMin, BOUNDS.rangeMax, 0.5f);
        for (Native n : Native.values())
            for (int width : new int[] {1, 15, 16, 17, 33})
                for (boolean withColors : new boolean[] {true, false})
                    for (boolean writeAll : new boolean[] {false, true}) {
                        Tests t = n.slope ? slopeBounds : BOUNDS;
                        int rows = 3;
                        boolean[][][] selections = new boolean[2][][];
                        try (Maps m = new Maps(rows, width, width + 1 + random.nextInt(3), width + random.nextInt(5),
                                               width + 2 + random.nextInt(3), withColors)) {
                            for (int i = 0; i < rows; i++)
                                for (int j = 0; j < width; j++) {
                                    m.values.putValue(i, j, testValue(random));
                                    m.dx.putValue(i, j, testValue(random));
                                    m.dy.putValue(i, j, testValue(random));
                                }
                            for (boolean invert : new boolean[] {false, true}) {
                                int[][][] before = fillPainted(m, random);
                                select(n, m, invert, writeAll, t);
                                String what = n + " width " + width + (invert ? " invert" : "")
                                              + (writeAll ? " writeAll" : "") + (withColors ? "" : " no colours");
                                selections[invert ? 1 : 0] = assertSelection(n, m, invert, writeAll, t, before, what);
                            }
                            // Where the random previous material happened to be MATERIAL, the map cannot tell.
                            if (writeAll)
                                for (int i = 0; i < rows; i++)
                                    for (int j = 0; j < width; j++)
                                        assertNotEquals(selections[0][i][j], selections[1][i][j],
                                                        n + " width " + width + ": complement at (" + i + ", " + j + ")");
                        }
                    }
    }

    /** Width 17: a NaN at column 3 (in a block) and at column 16 (after it) fail the plain test alike. */
    @Test
    void nanInTheBlockAndAfterItAlike() {
        for (Native n : Native.values())
            for (int variant = 0; variant < 4; variant++) {
                boolean invert = (variant & 1) != 0, writeAll = (variant & 2) != 0;
                try (Maps m = new Maps(2, 17, 19, 18, 20, true)) {
                    for (int i = 0; i < 2; i++)
                        for (int j = 0; j < 17; j++) {
                            boolean nan = j == 3 || j == 16;
                            // Everything else passes the plain test.
                            m.values.putValue(i, j, nan && n.readsValues ? Float.NaN : 0.5f);
                            m.dx.putValue(i, j, nan && !n.readsValues ? Float.NaN : 3f);
                            m.dy.putValue(i, j, 4f);
                        }
                    int[][][] before = fillPainted(m, new Random(variant));
                    Tests t = new Tests(0f, 1f, n.slope ? 25f : 0.5f);
                    select(n, m, invert, writeAll, t);
                    String what = n + (invert ? " invert" : "") + (writeAll ? " writeAll" : "");
                    assertSelection(n, m, invert, writeAll, t, before, what);
                    for (int i = 0; i < 2; i++) {
                        int expected = invert ? MATERIAL & 0xFF : writeAll ? ELSE_MATERIAL & 0xFF : before[0][i][3];
                        assertEquals(expected, m.materials.material(i, 3), what);
                        int expected16 = invert ? MATERIAL & 0xFF : writeAll ? ELSE_MATERIAL & 0xFF : before[0][i][16];
                        assertEquals(expected16, m.materials.material(i, 16), what);
                    }
                }
            }
    }

    /** What every sample of a small map ends as: the selected pair, the else pair, or untouched. */
    enum Outcome { SELECTED, ELSE, UNTOUCHED }

    @Test
    void partCases() {
        Object[][] cases = {
            // native, tests, v, dx, dy, invert, writeAll, outcome
            {Native.ABOVE_SLOPE, new Tests(0, 0, 25), 0f, 3f, 4f, false, false, Outcome.SELECTED},
            {Native.ABOVE_SLOPE, new Tests(0, 0, 26), 0f, 3f, 4f, false, false, Outcome.UNTOUCHED},
            {Native.ABOVE_SLOPE, new Tests(0, 0, 26), 0f, 3f, 4f, false, true, Outcome.ELSE},
            {Native.ABOVE_SLOPE_IN_RANGE, new Tests(-1, 1, 25), 1f, 3f, 4f, false, false, Outcome.SELECTED},
            {Native.ABOVE_SLOPE_IN_RANGE, new Tests(-1, 1, 26), 1f, 3f, 4f, true, false, Outcome.SELECTED},
            {Native.ABOVE_SLOPE_IN_RANGE, new Tests(-1, 0.5f, 25), 1f, 3f, 4f, false, false, Outcome.UNTOUCHED},
            {Native.ABOVE_THRESHOLD, new Tests(0, 0, 2), 2f, 0f, 0f, false, false, Outcome.SELECTED},
            {Native.ABOVE_THRESHOLD, new Tests(0, 0, 2), Math.nextDown(2f), 0f, 0f, false, true, Outcome.ELSE},
            {Native.ABOVE_THRESHOLD, new Tests(0, 0, Float.NaN), 2f, 0f, 0f, false, true, Outcome.ELSE},
            {Native.ABOVE_THRESHOLD, new Tests(0, 0, Float.NaN), 2f, 0f, 0f, true, false, Outcome.SELECTED},
            {Native.IN_RANGE, new Tests(-0f, 0f, 0), 0f, 0f, 0f, false, false, Outcome.SELECTED},
            // rangeMin > rangeMax (and a NaN bound) in the four variants.
            {Native.IN_RANGE, new Tests(1, 0, 0), 0.5f, 0f, 0f, false, false, Outcome.UNTOUCHED},
            {Native.IN_RANGE, new Tests(1, 0, 0), 0.5f, 0f, 0f, true, false, Outcome.SELECTED},
            {Native.IN_RANGE, new Tests(1, 0, 0), 0.5f, 0f, 0f, false, true, Outcome.ELSE},
            {Native.IN_RANGE, new Tests(1, 0, 0), 0.5f, 0f, 0f, true, true, Outcome.SELECTED},
            {Native.IN_RANGE, new Tests(Float.NaN, 1, 0), 0.5f, 0f, 0f, false, false, Outcome.UNTOUCHED},
            {Native.IN_RANGE, new Tests(Float.NaN, 1, 0), 0.5f, 0f, 0f, true, false, Outcome.SELECTED},
            {Native.ABOVE_SLOPE_IN_RANGE, new Tests(1, 0, 0), 0.5f, 3f, 4f, false, true, Outcome.ELSE},
        };
        for (int width : new int[] {5, 20})
            for (Object[] c : cases) {
                Native n = (Native) c[0];
                Tests t = (Tests) c[1];
                boolean invert = (boolean) c[5], writeAll = (boolean) c[6];
                Outcome outcome = (Outcome) c[7];
                String what = n + " " + t + " v " + c[2] + (invert ? " invert" : "") + (writeAll ? " writeAll" : "")
                              + " width " + width;
                try (Maps m = new Maps(3, width, width + 2, width + 1, width + 3, true)) {
                    for (int i = 0; i < 3; i++)
                        for (int j = 0; j < width; j++) {
                            m.values.putValue(i, j, (float) c[2]);
                            m.dx.putValue(i, j, (float) c[3]);
                            m.dy.putValue(i, j, (float) c[4]);
                        }
                    int[][][] before = fillPainted(m, new Random(width));
                    select(n, m, invert, writeAll, t);
                    for (int i = 0; i < 3; i++)
                        for (int j = 0; j < width; j++) {
                            int material = outcome == Outcome.SELECTED ? MATERIAL & 0xFF
                                         : outcome == Outcome.ELSE ? ELSE_MATERIAL & 0xFF : before[0][i][j];
                            int color = outcome == Outcome.SELECTED ? COLOR
                                      : outcome == Outcome.ELSE ? ELSE_COLOR : before[1][i][j];
                            assertEquals(material, m.materials.material(i, j), what);
                            assertEquals(hex(color), hex(m.colors.word(i, j)), what);
                        }
                    m.materials.assertGapsUntouched();
                    m.colors.assertGapsUntouched();
                }
            }
        // colors 0 with writeAll: every material is written, no colour word (the grid stands guard).
        for (Native n : Native.values())
            try (Maps m = new Maps(4, 21, 21, 23, 21, true)) {
                for (int i = 0; i < 4; i++)
                    for (int j = 0; j < 21; j++) {
                        m.values.putValue(i, j, j % 3 == 0 ? Float.NaN : j * 0.1f);
                        m.dx.putValue(i, j, 1f);
                        m.dy.putValue(i, j, j * 0.1f);
                    }
                long mat = m.materials.address();
                int ms = m.materials.stride, vs = m.values.stride;
                long v = m.values.address(), dx = m.dx.address(), dy = m.dy.address();
                switch (n) {
                    case IN_RANGE -> MaterialOperations.write2dInRange(4, 21, v, vs, mat, ms, 0, 0, false, true, 0.5f,
                        1.5f, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
                    case ABOVE_THRESHOLD -> MaterialOperations.write2dAboveThreshold(4, 21, v, vs, mat, ms, 0, 0,
                        false, true, 1f, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
                    case ABOVE_SLOPE -> MaterialOperations.write2dAboveSlope(4, 21, v, dx, dy, vs, mat, ms, 0, 0,
                        false, true, 2f, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
                    case ABOVE_SLOPE_IN_RANGE -> MaterialOperations.write2dAboveSlopeInRange(4, 21, v, dx, dy, vs, mat,
                        ms, 0, 0, false, true, 2f, 0.5f, 1.5f, MATERIAL, ELSE_MATERIAL, COLOR, ELSE_COLOR);
                }
                Tests t = n == Native.IN_RANGE ? new Tests(0.5f, 1.5f, 0) : n == Native.ABOVE_THRESHOLD
                          ? new Tests(0, 0, 1f) : new Tests(0.5f, 1.5f, 2f);
                for (int i = 0; i < 4; i++)
                    for (int j = 0; j < 21; j++) {
                        boolean sel = plain(n, t, m.values.value(i, j), m.dx.value(i, j), m.dy.value(i, j));
                        assertEquals(sel ? MATERIAL & 0xFF : ELSE_MATERIAL & 0xFF, m.materials.material(i, j), n + "");
                    }
                m.materials.assertGapsUntouched();
                m.colors.assertUntouched();
            }
    }

    // ---- Checks: a null map is reported (not fatal) and nothing is written ----

    /** {native, which maps are null (bit 0 values, 1 dx, 2 dy), the reported line}. */
    static final int[][] NULL_MAPS = {
        {0, 1, 120}, {1, 1, 120}, {2, 1, 120}, {3, 1, 120}, {2, 2, 124}, {3, 2, 124}, {2, 4, 125}, {3, 4, 125},
        {2, 6, 124}, {3, 7, 120},
    };
    static final String[] EXPRESSIONS = {"", "pValues != nullptr", "pValsDx != nullptr", "", "pValsDy != nullptr"};

    /** Child JVM: every null-map call on guarded maps; one line per call saying whether anything changed. */
    static void nullMaps() {
        Libraries.ostremar();
        for (int[] c : NULL_MAPS)
            for (int rows : new int[] {3, 0})
                for (int variant = 0; variant < 4; variant++) {
                    Native n = Native.values()[c[0]];
                    try (Maps m = new Maps(3, 18, 18, 18, 18, true)) {
                        select(n, rows, 18, (c[1] & 1) != 0 ? 0 : m.values.address(), (c[1] & 2) != 0 ? 0 : m.dx.address(),
                               (c[1] & 4) != 0 ? 0 : m.dy.address(), m, (variant & 1) != 0, (variant & 2) != 0,
                               new Tests(-10, 10, -10));
                        boolean written = false;
                        for (int i = 0; i < 3; i++)
                            for (int j = 0; j < 18; j++)
                                written |= m.materials.material(i, j) != (SENTINEL_BYTE & 0xFF)
                                           || m.colors.word(i, j) != SENTINEL_WORD;
                        System.out.println((written ? "WRITTEN " : "untouched ") + n + " " + c[1] + " rows " + rows);
                    }
                }
        // The empty range returns before any check: no report for a null value map.
        try (Maps m = new Maps(3, 18, 18, 18, 18, true)) {
            for (Tests t : new Tests[] {new Tests(1, 0, 0), new Tests(Float.NaN, 1, 0), new Tests(0, Float.NaN, 0)})
                select(Native.IN_RANGE, 3, 18, 0, 0, 0, m, false, false, t);
            m.materials.assertUntouched();
            m.colors.assertUntouched();
        }
        System.out.println("done");
    }

    @Test
    void nullMapsAreReportedAndWriteNothing() {
        DeathTest.Result r = DeathTest.run(MaterialOperationsSelectionTest.class, "nullMaps");
        assertEquals(0, r.exitCode, "the report must not end the process\n" + r);
        assertTrue(r.stdout.contains("done"), r.toString());
        assertFalse(r.stdout.contains("WRITTEN"), r.toString());
        List<String> reports = new ArrayList<>();
        for (String line : r.stderr.split("\n"))
            if (line.contains("Assertion")) reports.add(line);
        List<int[]> expected = new ArrayList<>();
        for (int[] c : NULL_MAPS)
            for (int k = 0; k < 8; k++) expected.add(c);
        assertEquals(expected.size(), reports.size(), r.toString());
        Pattern format = Pattern.compile("^java: Jni/natives_MaterialOperations:(\\d+): .+: Assertion `(.+)' failed\\.$");
        for (int k = 0; k < reports.size(); k++) {
            Matcher m = format.matcher(reports.get(k));
            assertTrue(m.matches(), "report " + k + ": " + reports.get(k));
            int line = expected.get(k)[2];
            assertEquals(line, Integer.parseInt(m.group(1)), "report " + k + ": " + reports.get(k));
            assertEquals(EXPRESSIONS[line == 120 ? 1 : line == 124 ? 2 : 4], m.group(2), "report " + k);
        }
    }

    // ---- Banded mapping ----

    static final byte[] BAND_MATERIALS = {10, 20, 30, (byte) 240};
    static final int[] BAND_COLORS = {0x010203FF, 0x11121314, 0x212223AB, 0xF1F2F3F4};

    static int bandModel(int bands, float[] t, float v) {
        switch (bands) {
            case 2: return v < t[0] ? 0 : 1;
            case 3: return v >= t[0] ? (v < t[1] ? 1 : 2) : 0;
            default: return v >= t[1] ? (v < t[2] ? 2 : 3) : (v < t[0] ? 0 : 1);
        }
    }

    static void mapToBands(int bands, int rows, int width, Grid values, Grid materials, Grid colors, float[] t) {
        long v = values.address(), mat = materials.address(), col = colors == null ? 0 : colors.address();
        int vs = values.stride, ms = materials.stride, cs = colors == null ? 0 : colors.stride;
        byte[] m = BAND_MATERIALS;
        int[] c = BAND_COLORS;
        switch (bands) {
            case 2 -> MaterialOperations.mapFloatsToMaterials2(rows, width, v, vs, mat, ms, col, cs, t[0], m[0], m[1],
                                                               c[0], c[1]);
            case 3 -> MaterialOperations.mapFloatsToMaterials3(rows, width, v, vs, mat, ms, col, cs, t[0], t[1], m[0],
                                                               m[1], m[2], c[0], c[1], c[2]);
            default -> MaterialOperations.mapFloatsToMaterials4(rows, width, v, vs, mat, ms, col, cs, t[0], t[1], t[2],
                                                                m[0], m[1], m[2], m[3], c[0], c[1], c[2], c[3]);
        }
    }

    @Test
    void bandTables() {
        Object[][] cases = {
            // bands, thresholds, values, their bands
            {2, new float[] {0.5f}, new float[] {0.4999f, 0.5f, 0.6f, Float.NaN, Float.NEGATIVE_INFINITY},
             new int[] {0, 1, 1, 1, 0}},
            {3, new float[] {0f, 1f}, new float[] {-0.1f, 0f, -0f, 0.5f, 1f, 7f, Float.NaN}, new int[] {0, 1, 1, 1, 2, 2, 0}},
            {4, new float[] {1f, 2f, 3f}, new float[] {0.5f, 1f, 2f, 3f, 100f, Float.NaN, Float.POSITIVE_INFINITY},
             new int[] {0, 1, 2, 3, 3, 1, 3}},
            // Thresholds out of order: the decision steps alone decide.
            {3, new float[] {1f, 0f}, new float[] {-1f, 0.5f, 1f, 2f}, new int[] {0, 0, 2, 2}},
            {4, new float[] {3f, 2f, 1f}, new float[] {0f, 1.5f, 2f, 2.5f, 3f, 4f}, new int[] {0, 0, 3, 3, 3, 3}},
            {4, new float[] {2f, 1f, 3f}, new float[] {0.5f, 1f, 1.5f, 2.5f, 3f}, new int[] {0, 2, 2, 2, 3}},
            {2, new float[] {Float.NaN}, new float[] {0f, Float.NaN}, new int[] {1, 1}},
        };
        for (Object[] c : cases) {
            int bands = (int) c[0];
            float[] t = (float[]) c[1], v = (float[]) c[2];
            int[] expected = (int[]) c[3];
            // Each value at several columns, so that it goes through the blocks and the remainder.
            int width = 19, rows = v.length;
            try (Grid values = Grid.floats(rows, width, width + 3); Grid materials = Grid.materials(rows, width, width + 1);
                 Grid colors = Grid.colors(rows, width, width + 2)) {
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) values.putValue(i, j, v[i]);
                mapToBands(bands, rows, width, values, materials, colors, t);
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) {
                        String what = bands + " bands, thresholds " + java.util.Arrays.toString(t) + ", v " + v[i];
                        assertEquals(BAND_MATERIALS[expected[i]] & 0xFF, materials.material(i, j), what);
                        assertEquals(hex(BAND_COLORS[expected[i]]), hex(colors.word(i, j)), what);
                    }
                materials.assertGapsUntouched();
                colors.assertGapsUntouched();
            }
        }
    }

    @Test
    void bandsMatchTheModel() {
        Random random = new Random(6109);
        for (int bands = 2; bands <= 4; bands++)
            for (int width : new int[] {1, 3, 4, 15, 16, 17, 33})
                for (boolean withColors : new boolean[] {true, false}) {
                    float[] t = {-0.5f, 0.25f, 0.75f};
                    if (random.nextInt(4) == 0) t = new float[] {0.75f, -0.5f, 0.25f};
                    int rows = 1 + random.nextInt(4);
                    try (Grid values = Grid.floats(rows, width, width + random.nextInt(3));
                         Grid materials = Grid.materials(rows, width, width + random.nextInt(4));
                         Grid colors = Grid.colors(rows, width, width + 1 + random.nextInt(3))) {
                        for (int i = 0; i < rows; i++)
                            for (int j = 0; j < width; j++)
                                values.putValue(i, j, random.nextInt(5) == 0 ? t[random.nextInt(3)] : testValue(random));
                        mapToBands(bands, rows, width, values, materials, withColors ? colors : null, t);
                        for (int i = 0; i < rows; i++)
                            for (int j = 0; j < width; j++) {
                                int band = bandModel(bands, t, values.value(i, j));
                                String what = bands + " bands width " + width + " v " + values.value(i, j);
                                assertEquals(BAND_MATERIALS[band] & 0xFF, materials.material(i, j), what);
                                if (withColors) assertEquals(hex(BAND_COLORS[band]), hex(colors.word(i, j)), what);
                            }
                        materials.assertGapsUntouched();
                        if (withColors) colors.assertGapsUntouched();
                        else colors.assertUntouched();
                    }
                }
        // Empty shapes write nothing.
        for (int bands = 2; bands <= 4; bands++)
            for (int[] s : new int[][] {{0, 4}, {4, 0}, {-1, 4}, {4, -2}})
                try (Grid values = Grid.floats(4, 4, 4); Grid materials = Grid.materials(4, 4, 4);
                     Grid colors = Grid.colors(4, 4, 4)) {
                    mapToBands(bands, s[0], s[1], values, materials, colors, new float[] {0, 1, 2});
                    materials.assertUntouched();
                    colors.assertUntouched();
                }
    }

    /** Empty shapes of the selection writes touch nothing (with every map given). */
    @Test
    void emptySelectionShapesTouchNothing() {
        for (Native n : Native.values())
            for (int[] s : new int[][] {{0, 4}, {4, 0}, {-3, 4}, {4, -1}})
                for (int variant = 0; variant < 4; variant++)
                    try (Maps m = new Maps(4, 4, 4, 4, 4, true)) {
                        select(n, s[0], s[1], m.values.address(), m.dx.address(), m.dy.address(), m, (variant & 1) != 0,
                               (variant & 2) != 0, new Tests(-10, 10, -10));
                        m.materials.assertUntouched();
                        m.colors.assertUntouched();
                    }
    }
}
