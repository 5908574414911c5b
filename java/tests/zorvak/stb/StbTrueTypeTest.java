package zorvak.stb;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class StbTrueTypeTest {
    static final int RECORD = 28;
    static final String FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static final String PRINTABLE;
    static {
        StringBuilder b = new StringBuilder();
        for (char c = 32; c < 127; c++) b.append(c);
        PRINTABLE = b.toString();
    }

    static byte[] fontBytes;
    static NativeMemory font;

    @BeforeAll
    static void load() throws Exception {
        Libraries.glyphbake();
        fontBytes = Files.readAllBytes(Path.of(FONT));
        font = NativeMemory.allocate(fontBytes.length);
        font.putBytes(0, fontBytes);
    }

    @AfterAll
    static void free() { font.close(); }

    record Glyph(int x0, int y0, int x1, int y1, float xoff, float yoff, float xadvance, float xoff2, float yoff2) {
        int w() { return x1 - x0; }
        int h() { return y1 - y0; }
        boolean placed() { return x0 != 0 || y0 != 0 || x1 != 0 || y1 != 0; }
    }

    /** One call's atlas and records, prefilled with patterns so that what is left unwritten shows. */
    static final class Bake implements AutoCloseable {
        final int width, height;
        final NativeMemory pixels, records;
        final int count;

        Bake(String chars, float size, int width, int height, int oversample) {
            this(chars, size, width, height, oversample, width * height);
        }

        Bake(String chars, float size, int width, int height, int oversample, int atlasBytes) {
            this.width = width;
            this.height = height;
            count = chars == null ? 1 : Math.max(chars.length(), 1);
            pixels = NativeMemory.allocate(atlasBytes).fill((byte) 0x77);
            records = NativeMemory.allocate((long) RECORD * count).fill((byte) 0x5A);
            StbTrueType.createBitmap(font.address(), size, chars, pixels.address(), width, height, oversample, records.address());
            pixels.checkGuards();
            records.checkGuards();
        }

        Glyph glyph(int i) {
            long o = (long) RECORD * i;
            return new Glyph(records.getUnsignedShort(o), records.getUnsignedShort(o + 2), records.getUnsignedShort(o + 4),
                    records.getUnsignedShort(o + 6), records.getFloat(o + 8), records.getFloat(o + 12),
                    records.getFloat(o + 16), records.getFloat(o + 20), records.getFloat(o + 24));
        }

        int pixel(int x, int y) { return pixels.getUnsignedByte((long) y * width + x); }

        byte[] box(Glyph g) {
            byte[] b = new byte[g.w() * g.h()];
            for (int y = 0; y < g.h(); y++)
                for (int x = 0; x < g.w(); x++) b[y * g.w() + x] = (byte) pixel(g.x0() + x, g.y0() + y);
            return b;
        }

        boolean anyCoverage(Glyph g) {
            for (byte v : box(g)) if (v != 0) return true;
            return false;
        }

        @Override
        public void close() {
            pixels.close();
            records.close();
        }
    }

    @Test
    void printableAsciiFillsItsBoxesOnly() {
        try (Bake b = new Bake(PRINTABLE, 32, 512, 512, 1)) {
            boolean[] inBox = new boolean[512 * 512];
            Glyph[] g = new Glyph[95];
            for (int i = 0; i < 95; i++) {
                g[i] = b.glyph(i);
                char c = PRINTABLE.charAt(i);
                assertTrue(g[i].placed() || c == ' ', "glyph not placed: " + c);
                // The packer works on the atlas less the padding.
                assertTrue(g[i].x0() <= g[i].x1() && g[i].x1() <= 511 && g[i].y0() <= g[i].y1() && g[i].y1() <= 511, "box of " + c);
                assertTrue(g[i].xadvance() > 0);
                assertEquals(g[i].w(), g[i].xoff2() - g[i].xoff(), 1e-4);
                assertEquals(g[i].h(), g[i].yoff2() - g[i].yoff(), 1e-4);
                if (c != ' ') assertTrue(b.anyCoverage(g[i]), "no coverage for " + c);
                for (int y = g[i].y0(); y < g[i].y1(); y++)
                    for (int x = g[i].x0(); x < g[i].x1(); x++) inBox[y * 512 + x] = true;
            }
            for (int i = 0; i < 95; i++)
                for (int j = i + 1; j < 95; j++) {
                    Glyph a = g[i], c = g[j];
                    if (a.w() == 0 || a.h() == 0 || c.w() == 0 || c.h() == 0) continue;
                    boolean apart = a.x1() + 1 <= c.x0() || c.x1() + 1 <= a.x0() || a.y1() + 1 <= c.y0() || c.y1() + 1 <= a.y0();
                    assertTrue(apart, "boxes closer than the padding: " + PRINTABLE.charAt(i) + " " + PRINTABLE.charAt(j));
                }
            // The atlas was cleared: nothing of the prefill and no coverage outside the boxes.
            for (int y = 0; y < 512; y++)
                for (int x = 0; x < 512; x++)
                    if (!inBox[y * 512 + x]) assertEquals(0, b.pixel(x, y), "coverage outside the boxes at " + x + "," + y);
        }
    }

    @Test
    void oversamplingDoublesTheBoxesInOutputPixels() {
        try (Bake one = new Bake(PRINTABLE, 24, 512, 512, 1); Bake two = new Bake(PRINTABLE, 24, 512, 512, 2)) {
            for (int i = 1; i < 95; i++) {
                Glyph a = one.glyph(i), c = two.glyph(i);
                String what = "glyph " + PRINTABLE.charAt(i);
                assertTrue(c.w() >= 2 * a.w() - 2 && c.w() <= 2 * a.w() + 3, what + " width " + a.w() + " -> " + c.w());
                assertTrue(c.h() >= 2 * a.h() - 2 && c.h() <= 2 * a.h() + 3, what + " height " + a.h() + " -> " + c.h());
                assertEquals(a.xadvance(), c.xadvance(), 1e-4, what);
                // Offsets stay in output pixels: half the box.
                assertEquals(c.w() / 2.0, c.xoff2() - c.xoff(), 1e-4, what);
                assertEquals(c.h() / 2.0, c.yoff2() - c.yoff(), 1e-4, what);
                assertEquals(a.xoff(), c.xoff(), 1.0, what);
                assertEquals(a.yoff(), c.yoff(), 1.0, what);
                assertEquals(a.xoff2(), c.xoff2(), 1.0, what);
                assertEquals(a.yoff2(), c.yoff2(), 1.0, what);
                assertTrue(two.anyCoverage(c), what);
            }
        }
    }

    static int u16(ByteBuffer b, int o) { return b.getShort(o) & 0xFFFF; }

    /** The offset of a table in the font file. */
    static int table(ByteBuffer b, String tag) {
        int n = u16(b, 4);
        for (int i = 0; i < n; i++) {
            int rec = 12 + 16 * i;
            String t = new String(fontBytes, rec, 4, java.nio.charset.StandardCharsets.US_ASCII);
            if (t.equals(tag)) return b.getInt(rec + 8);
        }
        throw new AssertionError("no table " + tag);
    }

    @Test
    void negativeSizeMapsTheEmSquare() {
        ByteBuffer f = ByteBuffer.wrap(fontBytes).order(ByteOrder.BIG_ENDIAN);
        int unitsPerEm = u16(f, table(f, "head") + 18);
        int hhea = table(f, "hhea");
        int ascent = f.getShort(hhea + 4), descent = f.getShort(hhea + 6);
        double emOverHeight = (double) (ascent - descent) / unitsPerEm;
        assertNotEquals(1.0, emOverHeight, 0.05);
        try (Bake em = new Bake("MWgl", -32, 256, 256, 1); Bake height = new Bake("MWgl", 32, 256, 256, 1)) {
            for (int i = 0; i < 4; i++) {
                assertEquals(emOverHeight, em.glyph(i).xadvance() / height.glyph(i).xadvance(), 1e-5);
                assertTrue(em.glyph(i).h() > height.glyph(i).h());
            }
        }
        // An em of 32 pixels: the advance is the advance width in ems times 32.
        try (Bake em = new Bake("M", -32, 64, 64, 1)) {
            int advance = advanceOf(f, 'M');
            assertEquals(32.0 * advance / unitsPerEm, em.glyph(0).xadvance(), 1e-4);
        }
    }

    /** The advance width of an ASCII character from the cmap (format 4) and hmtx tables. */
    static int advanceOf(ByteBuffer f, char c) {
        int cmap = table(f, "cmap");
        int sub = -1;
        for (int i = 0; i < u16(f, cmap + 2); i++) {
            int rec = cmap + 4 + 8 * i;
            if (u16(f, rec) == 3 && u16(f, rec + 2) == 1) sub = cmap + f.getInt(rec + 4);
        }
        assertEquals(4, u16(f, sub));
        int segX2 = u16(f, sub + 6);
        int ends = sub + 14, starts = ends + segX2 + 2, deltas = starts + segX2, offsets = deltas + segX2;
        int glyph = 0;
        for (int s = 0; s < segX2 / 2; s++) {
            if (c > u16(f, ends + 2 * s)) continue;
            int start = u16(f, starts + 2 * s);
            if (c < start) break;
            int ro = u16(f, offsets + 2 * s);
            glyph = ro == 0 ? (c + f.getShort(deltas + 2 * s)) & 0xFFFF
                            : u16(f, offsets + 2 * s + ro + 2 * (c - start));
            break;
        }
        int metrics = u16(f, table(f, "hhea") + 34);
        return u16(f, table(f, "hmtx") + 4 * Math.min(glyph, metrics - 1));
    }

    @Test
    void tooSmallAtlasPlacesWhatFits() {
        try (Bake b = new Bake(PRINTABLE, 32, 64, 64, 1)) {
            int placed = 0, left = 0;
            for (int i = 0; i < 95; i++) {
                Glyph g = b.glyph(i);
                if (g.placed()) {
                    placed++;
                    assertTrue(g.x1() <= 63 && g.y1() <= 63);
                    if (PRINTABLE.charAt(i) != ' ') assertTrue(b.anyCoverage(g));
                } else {
                    left++;
                    // The other fields keep what the caller had there.
                    for (int k = 8; k < RECORD; k++) assertEquals(0x5A, b.records.getUnsignedByte((long) RECORD * i + k));
                }
            }
            assertTrue(placed > 0 && left > 0, placed + " placed, " + left + " left");
        }
    }

    @Test
    void runsAndRepeatsKeepStringOrder() {
        try (Bake all = new Bake(PRINTABLE, 20, 512, 512, 1);
             Bake runs = new Bake("DEFXYZ", 20, 128, 128, 1);
             Bake shuffled = new Bake("DFE", 20, 128, 128, 1);
             Bake twice = new Bake("AA", 20, 128, 128, 1)) {
            String[] texts = {"DEFXYZ", "DFE"};
            Bake[] bakes = {runs, shuffled};
            for (int t = 0; t < 2; t++)
                for (int i = 0; i < texts[t].length(); i++) {
                    Glyph ref = all.glyph(texts[t].charAt(i) - 32), g = bakes[t].glyph(i);
                    assertEquals(ref.w(), g.w());
                    assertEquals(ref.h(), g.h());
                    assertEquals(ref.xadvance(), g.xadvance());
                    assertEquals(ref.xoff(), g.xoff());
                    assertEquals(ref.yoff(), g.yoff());
                    assertArrayEquals(all.box(ref), bakes[t].box(g), texts[t] + " " + i);
                }
            Glyph a = twice.glyph(0), b = twice.glyph(1);
            assertTrue(a.x0() != b.x0() || a.y0() != b.y0(), "one box for both copies");
            assertEquals(a.w(), b.w());
            assertEquals(a.h(), b.h());
            assertArrayEquals(twice.box(a), twice.box(b));
            assertTrue(twice.anyCoverage(a));
        }
    }

    @Test
    void unmappedCharactersAllGetTheFontsGlyphZero() {
        // U+0001, U+0003 and U+007F have no glyph in DejaVu Sans. Only the first
        // is drawn; every later one, in its own run or not, shares its record.
        String[] texts = {"\u0001A\u0003", "~\u007f\u0001", "\u0001\u0002B\u0003\u0004"};
        for (String text : texts) {
            try (Bake b = new Bake(text, 24, 128, 128, 1); Bake alone = new Bake("\u0001", 24, 128, 128, 1)) {
                Glyph zero = alone.glyph(0);
                assertTrue(zero.placed());
                Glyph first = null;
                for (int i = 0; i < text.length(); i++) {
                    char c = text.charAt(i);
                    if (c >= 32 && c < 127) continue;
                    Glyph g = b.glyph(i);
                    if (first == null) {
                        first = g;
                        assertEquals(zero.w(), g.w());
                        assertEquals(zero.h(), g.h());
                        assertEquals(zero.xadvance(), g.xadvance());
                        assertArrayEquals(alone.box(zero), b.box(g));
                    } else {
                        assertEquals(first, g, text + " #" + i);
                    }
                }
            }
        }
    }

    @Test
    void emptyStringClearsTheAtlasAndWritesNoRecord() {
        try (Bake b = new Bake("", 32, 64, 32, 1)) {
            for (int i = 0; i < 64 * 32; i++) assertEquals(0, b.pixels.getByte(i));
            for (int i = 0; i < RECORD; i++) assertEquals(0x5A, b.records.getUnsignedByte(i));
        }
    }

    @Test
    void refusedArgumentsWriteNothing() {
        Object[][] cases = {
            {"AB", 32, 32, 0}, {"AB", 32, 32, 9}, {"AB", 32, 32, -1},
            {"AB", 1, 32, 1}, {"AB", 32, 1, 1}, {"AB", 0, 32, 1}, {"AB", 65536, 2, 1}, {"AB", 2, 65536, 1},
            // Too many pixels for stb's int arithmetic; refused before anything is touched.
            {"AB", 65535, 32769, 1}, {"AB", 65535, 65535, 1},
            {null, 32, 32, 1},
        };
        for (Object[] c : cases) {
            try (Bake b = new Bake((String) c[0], 16, (Integer) c[1], (Integer) c[2], (Integer) c[3], 32 * 32)) {
                for (int i = 0; i < 32 * 32; i++) assertEquals(0x77, b.pixels.getUnsignedByte(i), java.util.Arrays.toString(c));
                for (int i = 0; i < RECORD * b.count; i++) assertEquals(0x5A, b.records.getUnsignedByte(i));
            }
        }
    }

    @Test
    void unusableSizesWriteNothing() {
        // Non-finite sizes, and sizes whose glyph boxes leave 32-bit pixel
        // arithmetic (positive: pixel height, negative: em size).
        float[] sizes = {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, 1e11f, -1e11f, 1e9f, Float.MAX_VALUE};
        for (float size : sizes)
            for (int oversample : new int[] {1, 2}) {
                try (Bake b = new Bake("Ag@W", size, 256, 256, oversample)) {
                    for (int i = 0; i < 256 * 256; i++) assertEquals(0x77, b.pixels.getUnsignedByte(i), size + " x" + oversample);
                    for (int i = 0; i < RECORD * b.count; i++) assertEquals(0x5A, b.records.getUnsignedByte(i));
                }
            }
        // A large size that stays within the arithmetic is baked as before:
        // the glyphs find no place, the advances are finite.
        try (Bake b = new Bake("Ag@W", 1e6f, 256, 256, 2)) {
            for (int i = 0; i < 4; i++) {
                Glyph g = b.glyph(i);
                assertFalse(g.placed());
                assertTrue(Float.isFinite(g.xadvance()) && g.xadvance() > 1e5f);
            }
            for (int i = 0; i < 256 * 256; i++) assertEquals(0, b.pixels.getByte(i));
        }
    }

    @Test
    void atlasMatchesStbTrueTypeDirectRendering() {
        // Hello, then a character above ASCII, one the font lacks (glyph 0)
        // and a negative size.
        Object[][] cases = {{"Hello", 32f}, {"Hello", 13.5f}, {"\u00e9\u20ac", 28f}, {"\u0001", 24f}, {"Hello", -24f}};
        for (Object[] c : cases) {
            String text = (String) c[0];
            float size = (Float) c[1];
            try (Bake b = new Bake(text, size, 256, 256, 1); NativeMemory ref = NativeMemory.allocate(20 + 256 * 256)) {
                for (int i = 0; i < text.length(); i++) {
                    String what = text + " " + size + " #" + i;
                    StbReference.renderCodepoint(font.address(), size, text.charAt(i), ref.address(), (int) ref.size());
                    int w = ref.getInt(0), h = ref.getInt(4);
                    Glyph g = b.glyph(i);
                    assertTrue(w > 0 && h > 0, what);
                    assertEquals(w, g.w(), what);
                    assertEquals(h, g.h(), what);
                    assertEquals(ref.getInt(8), g.xoff(), what);
                    assertEquals(ref.getInt(12), g.yoff(), what);
                    assertEquals(ref.getFloat(16), g.xadvance(), what);
                    assertArrayEquals(ref.getBytes(20, w * h), b.box(g), what);
                }
            }
        }
    }
}
