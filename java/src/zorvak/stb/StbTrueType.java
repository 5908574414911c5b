package zorvak.stb;

/** Glyph atlas baking (GlyphbakeNative_x64, over stb_truetype and stb_rect_pack). */
public final class StbTrueType {
    private StbTrueType() {}

    /**
     * Clears the width x height 8-bit atlas at pixels (row stride width) and
     * packs the glyphs of chars from the first font of the TrueType file at
     * fontData into it, one pixel apart, writing one 28-byte stbtt_packedchar
     * record per character of chars, in string order, at charData (the caller
     * provides chars.length() x 28 bytes). fontSize above 0 maps the font's
     * ascent-to-descent height, below 0 its em square, to |fontSize| pixels
     * before oversampling. A glyph that finds no place gets a zero box and keeps
     * its other fields. Nothing is written when chars is null, width or height
     * is outside 2 to 65535, width x height passes 2^31 - 1, or oversample is
     * outside 1 to 8. Characters above U+007F are baked by their UTF-16 code.
     */
    public static native void createBitmap(long fontData, float fontSize, String chars, long pixels, int width,
                                           int height, int oversample, long charData);
}
