// Test-only JNI library: one glyph rendered by stb_truetype directly, for
// comparison with the packed atlas.
#include <jni.h>

#include <cstring>

#include "GlyphAtlas.h"

// zorvak.stb.StbReference.renderCodepoint: writes width, height, xoff, yoff
// (ints) and the advance (float) at out, then width x height coverage bytes
// when they fit in capacity bytes after the 20-byte header.
extern "C" JNIEXPORT void JNICALL Java_zorvak_stb_StbReference_renderCodepoint(JNIEnv*, jclass, jlong fontData,
                                                                               jfloat fontSize, jint codepoint,
                                                                               jlong out, jint capacity) {
    const unsigned char* font = reinterpret_cast<const unsigned char*>(fontData);
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font, stbtt_GetFontOffsetForIndex(font, 0))) return;
    const float scale = fontSize > 0 ? stbtt_ScaleForPixelHeight(&info, fontSize)
                                     : stbtt_ScaleForMappingEmToPixels(&info, -fontSize);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&info, scale, scale, codepoint, &w, &h, &xoff, &yoff);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
    const float xadvance = scale * advance;
    unsigned char* o = reinterpret_cast<unsigned char*>(out);
    const int header[4] = {w, h, xoff, yoff};
    std::memcpy(o, header, sizeof header);
    std::memcpy(o + 16, &xadvance, 4);
    if (bitmap != nullptr && w * h <= capacity - 20) std::memcpy(o + 20, bitmap, static_cast<size_t>(w) * h);
    stbtt_FreeBitmap(bitmap, nullptr);
}
