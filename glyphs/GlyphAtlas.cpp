// Glyph atlas baking over stb_truetype's font packing (pack begin, set
// oversampling, pack font ranges, pack end) with stb_rect_pack's skyline
// placement.
#include "GlyphAtlas.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace Glyphbake {

bool atlasArgumentsValid(int width, int height, int oversample) {
    if (width < kMinSide || width > kMaxSide || height < kMinSide || height > kMaxSide) return false;
    if (static_cast<int64_t>(width) * height > INT32_MAX) return false;
    return oversample >= 1 && oversample <= kMaxOversample;
}

RangeList::~RangeList() { std::free(ranges_); }

bool RangeList::append(float fontSize, int firstCode, int count, stbtt_packedchar* records) {
    if (count_ == capacity_) {
        int grown = 8;
        while (grown <= count_) grown *= 2;
        void* moved = std::realloc(ranges_, sizeof(stbtt_pack_range) * static_cast<size_t>(grown));
        if (moved == nullptr) return false;
        ranges_ = static_cast<stbtt_pack_range*>(moved);
        capacity_ = grown;
    }
    stbtt_pack_range& r = ranges_[count_++];
    r = stbtt_pack_range{};
    r.font_size = fontSize;
    r.first_unicode_codepoint_in_range = firstCode;
    r.array_of_unicode_codepoints = nullptr;
    r.num_chars = count;
    r.chardata_for_range = records;
    return true;
}

namespace {

// One character of modified UTF-8 (1 to 3 bytes, one UTF-16 unit); -1 when
// the text ends or is malformed.
int nextCode(const unsigned char*& p) {
    const unsigned b0 = p[0];
    if (b0 == 0) return -1;
    if (b0 < 0x80) {
        p += 1;
        return static_cast<int>(b0);
    }
    if ((b0 & 0xE0) == 0xC0) {
        if ((p[1] & 0xC0) != 0x80) return -1;
        const int code = static_cast<int>((b0 & 0x1F) << 6 | (p[1] & 0x3F));
        p += 2;
        return code;
    }
    if ((b0 & 0xF0) == 0xE0) {
        if ((p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return -1;
        const int code = static_cast<int>((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        p += 3;
        return code;
    }
    return -1;
}

// Whether every glyph of the ranges, scaled and oversampled as stb's packer
// does it, has a box whose corners lie within +-2^29 pixels, so that its
// integer corners, its side with padding and its place in any atlas side are
// all formed in 32 bits; and whether its advance is a finite float. A larger
// box could never be placed, but stb converts it to int unchecked and writes
// outside the atlas.
bool scaledGlyphsFit(const stbtt_fontinfo& font, RangeList& ranges, int oversample) {
    constexpr double kLimit = 1 << 29;
    const stbtt_pack_range* range = ranges.data();
    for (int i = 0; i < ranges.count(); ++i) {
        const float size = range[i].font_size;
        if (!std::isfinite(size)) return false;
        const float scale = size > 0 ? stbtt_ScaleForPixelHeight(&font, size)
                                     : stbtt_ScaleForMappingEmToPixels(&font, -size);
        const double scaled = static_cast<double>(scale * static_cast<float>(oversample));
        for (int j = 0; j < range[i].num_chars; ++j) {
            const int glyph = stbtt_FindGlyphIndex(&font, range[i].first_unicode_codepoint_in_range + j);
            int advance, lsb;
            stbtt_GetGlyphHMetrics(&font, glyph, &advance, &lsb);
            if (!(std::fabs(static_cast<double>(scale) * advance) <= FLT_MAX)) return false;
            int x0, y0, x1, y1;
            if (!stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1)) continue;
            for (int v : {x0, y0, x1, y1})
                if (!(std::fabs(v * scaled) < kLimit)) return false;
        }
    }
    return true;
}

} // namespace

bool collectRanges(const char* text, int length, float fontSize, stbtt_packedchar* records, RangeList& ranges) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int runStart = 0, runFirst = 0, previous = 0;
    for (int i = 0; i < length; ++i) {
        const int code = nextCode(p);
        if (code < 0) return false;
        if (i == 0) {
            runFirst = code;
        } else if (code != previous + 1) {
            if (!ranges.append(fontSize, runFirst, i - runStart, records + runStart)) return false;
            runStart = i;
            runFirst = code;
        }
        previous = code;
    }
    return ranges.append(fontSize, runFirst, length - runStart, records + runStart);
}

void packAtlas(const unsigned char* fontData, unsigned char* pixels, int width, int height, int oversample,
               RangeList& ranges) {
    // A size that is not finite, or that scales a glyph beyond 32-bit
    // pixel arithmetic, is refused before anything is written.
    for (int i = 0; i < ranges.count(); ++i)
        if (!std::isfinite(ranges.data()[i].font_size)) return;
    stbtt_fontinfo font;
    font.userdata = nullptr;
    const bool fontRead = stbtt_InitFont(&font, fontData, stbtt_GetFontOffsetForIndex(fontData, 0)) != 0;
    if (fontRead && !scaledGlyphsFit(font, ranges, oversample)) return;

    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, pixels, width, height, width, kPadding, nullptr)) return;
    stbtt_PackSetOversampling(&context, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));

    // stb_truetype's pack-font-ranges, step by step, so that repeated unmapped
    // characters can be mended (below). Its result (0 when some glyph found no
    // place) shows in the zero boxes and is not needed.
    stbtt_pack_range* range = ranges.data();
    const int rangeCount = ranges.count();
    int total = 0;
    for (int i = 0; i < rangeCount; ++i) {
        total += range[i].num_chars;
        for (int j = 0; j < range[i].num_chars; ++j) {
            stbtt_packedchar& c = range[i].chardata_for_range[j];
            c.x0 = c.y0 = c.x1 = c.y1 = 0;
        }
    }
    stbrp_rect* rects = static_cast<stbrp_rect*>(std::malloc(sizeof(stbrp_rect) * static_cast<size_t>(total) + 1));
    if (rects != nullptr && fontRead) {
        const int rectCount = stbtt_PackFontRangesGatherRects(&context, &font, range, rangeCount, rects);
        stbtt_PackFontRangesPackRects(&context, rects, rectCount);
        // Only the first unmapped character gets a box (of glyph 0); the later
        // ones get an empty rectangle, and stb's render step would copy their
        // record from the first one's index within their own range, which in
        // another range is the wrong record or past the records. Keep them
        // out of rendering and copy the first one's record after it.
        int repeats = 0;
        for (int k = 0; k < rectCount; ++k) {
            rects[k].id = rects[k].w == 0 && rects[k].h == 0;
            if (rects[k].id) rects[k].was_packed = 0;
            repeats += rects[k].id;
        }
        stbtt_PackFontRangesRenderIntoRects(&context, &font, range, rangeCount, rects);
        const stbtt_packedchar* glyphZero = nullptr;
        for (int i = 0, k = 0; repeats > 0 && i < rangeCount; ++i)
            for (int j = 0; j < range[i].num_chars; ++j, ++k) {
                const stbtt_packedchar& c = range[i].chardata_for_range[j];
                if (glyphZero == nullptr && !rects[k].id && rects[k].was_packed &&
                    stbtt_FindGlyphIndex(&font, range[i].first_unicode_codepoint_in_range + j) == 0)
                    glyphZero = &c;
            }
        if (glyphZero != nullptr)
            for (int i = 0, k = 0; i < rangeCount; ++i)
                for (int j = 0; j < range[i].num_chars; ++j, ++k)
                    if (rects[k].id) range[i].chardata_for_range[j] = *glyphZero;
    }
    std::free(rects);
    stbtt_PackEnd(&context);
}

void createBitmap(const unsigned char* fontData, float fontSize, const char* text, int length, unsigned char* pixels,
                  int width, int height, int oversample, stbtt_packedchar* records) {
    if (!atlasArgumentsValid(width, height, oversample) || text == nullptr || length < 0) return;
    RangeList ranges;
    if (collectRanges(text, length, fontSize, records, ranges))
        packAtlas(fontData, pixels, width, height, oversample, ranges);
}

} // namespace Glyphbake
