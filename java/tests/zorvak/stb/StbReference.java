package zorvak.stb;

import harness.Libraries;

/** stb_truetype's direct glyph rendering, from a test-only library. */
final class StbReference {
    static { System.load(Libraries.buildDir() + "/testlib/libglyphbake_reference.so"); }

    private StbReference() {}

    /**
     * Writes int width, height, xoff, yoff, float xadvance, then the glyph's
     * width x height coverage bytes when they fit in capacity bytes in all.
     */
    static native void renderCodepoint(long fontData, float fontSize, int codepoint, long out, int capacity);
}
