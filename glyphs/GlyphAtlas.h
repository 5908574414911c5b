// Glyph atlas baking: the characters of a string packed into one 8-bit
// coverage atlas with stb_truetype's font packing (boxes placed by
// stb_rect_pack's skyline packer), one placement record per character.
#pragma once

#include <cstddef>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace Glyphbake {

// The record the Java side reads, 28 bytes per character in string order.
static_assert(sizeof(stbtt_packedchar) == 28);
static_assert(offsetof(stbtt_packedchar, x0) == 0 && offsetof(stbtt_packedchar, y0) == 2);
static_assert(offsetof(stbtt_packedchar, x1) == 4 && offsetof(stbtt_packedchar, y1) == 6);
static_assert(offsetof(stbtt_packedchar, xoff) == 8 && offsetof(stbtt_packedchar, yoff) == 12);
static_assert(offsetof(stbtt_packedchar, xadvance) == 16);
static_assert(offsetof(stbtt_packedchar, xoff2) == 20 && offsetof(stbtt_packedchar, yoff2) == 24);

constexpr int kPadding = 1;
constexpr int kMinSide = 2;
constexpr int kMaxSide = 65535;
constexpr int kMaxOversample = 8;

// Atlas sides within 2 to 65535 (the packer's 16-bit coordinates and its
// width - 1 nodes), at most 2^31 - 1 pixels (stb's int arithmetic), and an
// oversampling factor within 1 to 8.
bool atlasArgumentsValid(int width, int height, int oversample);

// The runs of consecutive character codes, one pack range each. Starts with
// room for 8 and grows to the next power of two above its count.
class RangeList {
public:
    RangeList() = default;
    RangeList(const RangeList&) = delete;
    RangeList& operator=(const RangeList&) = delete;
    ~RangeList();

    // False when the list cannot grow.
    bool append(float fontSize, int firstCode, int count, stbtt_packedchar* records);

    stbtt_pack_range* data() { return ranges_; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }

private:
    stbtt_pack_range* ranges_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

// Splits the length characters of text (the VM's modified UTF-8) into runs of
// consecutive codes; the run starting at character i writes its records from
// records + i. ASCII characters are their byte; others are taken as their
// UTF-16 code unit, one record each. The last run is appended in every case,
// so an empty string gives one range of 0 characters. False (ranges
// unusable) on malformed text or when the list cannot grow.
bool collectRanges(const char* text, int length, float fontSize, stbtt_packedchar* records, RangeList& ranges);

// Clears the width x height atlas (row stride width), then measures, places
// and renders every range's glyphs from the first font of fontData at the
// given oversampling in one pass, writing their records. A glyph that finds
// no place keeps a zero box and its other fields. Characters the font does
// not map are baked as its glyph 0: the first one is drawn, later ones share
// its record. Arguments must satisfy atlasArgumentsValid. Nothing at all is
// written for a font size that is not finite or that scales a glyph's box
// past +-2^29 pixels (or its advance past the float range); nothing is drawn
// when the packer cannot allocate or the font lacks a table stb_truetype
// needs. The font data must otherwise be a well-formed TrueType file.
void packAtlas(const unsigned char* fontData, unsigned char* pixels, int width, int height, int oversample,
               RangeList& ranges);

// collectRanges then packAtlas, for callers that hold the text themselves.
// Returns without writing when the arguments are not valid.
void createBitmap(const unsigned char* fontData, float fontSize, const char* text, int length, unsigned char* pixels,
                  int width, int height, int oversample, stbtt_packedchar* records);

} // namespace Glyphbake
