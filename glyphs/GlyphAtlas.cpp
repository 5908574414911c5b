// Glyph atlas baking over stb_truetype's font packing (pack begin, set
// oversampling, pack font ranges, pack end) with stb_rect_pack's skyline
// placement.
#include "GlyphAtlas.h"

#include <cstdint>
#include <cstdlib>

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
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, pixels, width, height, width, kPadding, nullptr)) return;
    stbtt_PackSetOversampling(&context, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
    // The result (0 when some glyph found no place) shows in the zero boxes.
    stbtt_PackFontRanges(&context, fontData, 0, ranges.data(), ranges.count());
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
