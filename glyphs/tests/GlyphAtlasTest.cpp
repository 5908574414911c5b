// Runs of character codes into pack ranges, and the argument limits.
#include "GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Glyphbake;

namespace {

// Plain-value form of one stbtt_pack_range, so that expected runs can be written as literals. The
// record pointer becomes recordIndex, its distance from the start of the caller's record array.
struct CodeRun {
    int first, count, recordIndex;
    bool operator==(const CodeRun& o) const { return first == o.first && count == o.count && recordIndex == o.recordIndex; }
};

// Collects the ranges of text and flattens them for comparison. length counts characters, not
// bytes, so it differs from text.size() once multi-byte characters appear. The size has no
// influence on where runs split; it is only checked to reach each range unchanged.
std::vector<CodeRun> runsOf(const std::string& text, int length, stbtt_packedchar* records, float size = 24) {
    RangeList ranges;
    EXPECT_TRUE(collectRanges(text.c_str(), length, size, records, ranges));
    std::vector<CodeRun> runs;
    for (int i = 0; i < ranges.count(); ++i) {
        const stbtt_pack_range& r = ranges.data()[i];
        EXPECT_EQ(r.font_size, size);
        EXPECT_EQ(r.array_of_unicode_codepoints, nullptr);
        runs.push_back({r.first_unicode_codepoint_in_range, r.num_chars, static_cast<int>(r.chardata_for_range - records)});
    }
    return runs;
}

} // namespace

TEST(CollectRanges, RunsOfConsecutiveCodes) {
    stbtt_packedchar records[64];
    // A run continues only when a code is exactly one above its predecessor, so a repeat (AA) or a
    // step down (F to E) starts a new one. The empty string still yields a run, whose first code
    // is 0 because no character ever set it.
    struct Case { std::string text; std::vector<CodeRun> runs; } cases[] = {
        {"DEFXYZ", {{'D', 3, 0}, {'X', 3, 3}}},
        {"DFE", {{'D', 1, 0}, {'F', 1, 1}, {'E', 1, 2}}},
        {"AA", {{'A', 1, 0}, {'A', 1, 1}}},
        {"abcd", {{'a', 4, 0}}},
        {"", {{0, 0, 0}}},
        {" !\"#$%", {{' ', 6, 0}}},
        {"ZA", {{'Z', 1, 0}, {'A', 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(runsOf(c.text, static_cast<int>(c.text.size()), records), c.runs);
    }
    // The printable characters in code order are one range.
    std::string printable;
    for (char ch = 32; ch < 127; ++ch) printable += ch;
    // The 95 characters exceed the 64 records, which is harmless here: collectRanges only forms
    // pointers into the array and writes no record, and the single run points at its start.
    EXPECT_EQ(runsOf(printable, 95, records), (std::vector<CodeRun>{{32, 95, 0}}));
}

TEST(CollectRanges, GrowsByPowersOfTwo) {
    stbtt_packedchar records[64];
    // The counts sit on both sides of each growth step: 8 runs fill the first allocation, the 9th
    // moves it to 16, the 17th to 32, and 40 runs end at 64.
    for (int runs : {1, 8, 9, 16, 17, 40}) {
        SCOPED_TRACE(runs);
        std::string text;
        // Stepping by 2 keeps neighbouring codes from joining, so each character becomes its own
        // run. The last of 40 is '!' + 78 = 111, still ASCII and thus one byte per character.
        for (int i = 0; i < runs; ++i) text += static_cast<char>('!' + 2 * i);
        RangeList ranges;
        ASSERT_TRUE(collectRanges(text.c_str(), runs, 12, records, ranges));
        ASSERT_EQ(ranges.count(), runs);
        int expected = 8;
        while (expected < runs) expected *= 2;
        EXPECT_EQ(ranges.capacity(), expected);
        for (int i = 0; i < runs; ++i) {
            EXPECT_EQ(ranges.data()[i].first_unicode_codepoint_in_range, '!' + 2 * i);
            EXPECT_EQ(ranges.data()[i].num_chars, 1);
            EXPECT_EQ(ranges.data()[i].chardata_for_range, records + i);
        }
    }
}

TEST(CollectRanges, ModifiedUtf8GivesOneCodePerCharacter) {
    stbtt_packedchar records[8];
    // e acute, the euro sign, then f g; the VM writes U+0000 as C0 80.
    EXPECT_EQ(runsOf("\xC3\xA9\xE2\x82\xAC" "fg", 4, records),
              (std::vector<CodeRun>{{0xE9, 1, 0}, {0x20AC, 1, 1}, {'f', 2, 2}}));
    // C0 80 decodes to 0 without ending the text, and the following 1 is consecutive to it, giving
    // one run of 2 from code 0.
    EXPECT_EQ(runsOf(std::string("\xC0\x80") + "\x01", 2, records), (std::vector<CodeRun>{{0, 2, 0}}));
}

TEST(CollectRanges, TextShorterThanItsLengthIsRefused) {
    stbtt_packedchar records[8];
    RangeList ranges;
    // The third character would be the terminating zero, which the decoder reports as the end of
    // the text.
    EXPECT_FALSE(collectRanges("ab", 3, 12, records, ranges));
    RangeList truncated;
    // E2 announces three bytes, but the terminator stands where the third should be, so the
    // character is refused without reading beyond it.
    EXPECT_FALSE(collectRanges("a\xE2\x82", 2, 12, records, truncated));
}

TEST(AtlasArguments, Limits) {
    // The area limit lies between the two tall cases: 65535 x 32767 is 2147385345 and fits in a
    // 32-bit int, while 65535 x 32769 is 2147516415 and does not.
    struct Case { int width, height, oversample; bool valid; } cases[] = {
        {512, 512, 1, true},   {2, 2, 1, true},        {65535, 32767, 8, true}, {2, 65535, 1, true},
        {1, 512, 1, false},    {512, 1, 1, false},     {65536, 2, 1, false},    {2, 65536, 1, false},
        {0, 0, 1, false},      {-512, 512, 1, false},  {65535, 32769, 1, false}, {65535, 65535, 1, false},
        {512, 512, 0, false},  {512, 512, 9, false},   {512, 512, -1, false},   {512, 512, 8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atlasArgumentsValid(c.width, c.height, c.oversample), c.valid)
            << c.width << " x " << c.height << " x" << c.oversample;
}

TEST(CreateBitmap, RefusedArgumentsWriteNothing) {
    unsigned char pixels[16];
    stbtt_packedchar records[2];
    std::memset(pixels, 0x77, sizeof pixels);
    std::memset(records, 0x5A, sizeof records);
    const unsigned char font[4] = {};
    // Each call breaks a single rule: oversampling below and above its range, a side under 2, too
    // many pixels, and null text. The buffers are far smaller than some of the stated sizes, so
    // refusal has to come before any write.
    createBitmap(font, 12, "ab", 2, pixels, 4, 4, 0, records);
    createBitmap(font, 12, "ab", 2, pixels, 4, 4, 9, records);
    createBitmap(font, 12, "ab", 2, pixels, 1, 16, 1, records);
    createBitmap(font, 12, "ab", 2, pixels, 65535, 65535, 1, records);
    createBitmap(font, 12, nullptr, 2, pixels, 4, 4, 1, records);
    for (unsigned char p : pixels) EXPECT_EQ(p, 0x77);
    const unsigned char* r = reinterpret_cast<const unsigned char*>(records);
    for (size_t i = 0; i < sizeof records; ++i) EXPECT_EQ(r[i], 0x5A);
}

TEST(CreateBitmap, FontWithoutTablesClearsTheAtlasAndPlacesNothing) {
    unsigned char pixels[8 * 8];
    stbtt_packedchar records[2];
    std::memset(pixels, 0x77, sizeof pixels);
    std::memset(records, 0x5A, sizeof records);
    // A TrueType header that lists no tables.
    const unsigned char font[64] = {0, 1, 0, 0};
    // The arguments are valid but stbtt_InitFont fails, so packAtlas skips the glyph check and all
    // packing. It still begins the pack, which zeroes the pixels, and resets the boxes.
    createBitmap(font, 12, "ab", 2, pixels, 8, 8, 1, records);
    for (unsigned char p : pixels) EXPECT_EQ(p, 0);
    for (const stbtt_packedchar& r : records) {
        EXPECT_EQ(r.x0 | r.y0 | r.x1 | r.y1, 0);
        // The four 16-bit box corners take the first 8 of the 28 bytes; the other 20 hold the
        // offsets and advance, which must keep the fill pattern.
        const unsigned char* rest = reinterpret_cast<const unsigned char*>(&r) + 8;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(rest[i], 0x5A);
    }
}

namespace {

// Gives an empty vector when the font file cannot be opened, so callers assert that it is not
// empty before baking.
std::vector<unsigned char> dejaVuSans() {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct Baked {
    std::vector<unsigned char> pixels;
    std::vector<stbtt_packedchar> records;
};

// Fills both buffers with fixed patterns, so fields a bake leaves alone compare equal between two
// bakes. The one record beyond count exposes a write past the end, and keeps the record array
// non-empty for an empty string.
Baked prefilled(int width, int height, int count) {
    Baked b{std::vector<unsigned char>(static_cast<size_t>(width) * height, 0x77),
            std::vector<stbtt_packedchar>(static_cast<size_t>(count) + 1)};
    std::memset(b.records.data(), 0x5A, sizeof(stbtt_packedchar) * b.records.size());
    return b;
}

// The same ranges through stb_truetype's one-call stbtt_PackFontRanges.
Baked bakeWithPackFontRanges(const std::vector<unsigned char>& font, float size, const std::string& text, int length,
                             int width, int height, int oversample) {
    Baked b = prefilled(width, height, length);
    RangeList ranges;
    EXPECT_TRUE(collectRanges(text.c_str(), length, size, b.records.data(), ranges));
    stbtt_pack_context context;
    // Stride, padding and oversampling must match those packAtlas uses, since they affect where
    // glyphs are placed and any difference would break the byte comparison.
    EXPECT_TRUE(stbtt_PackBegin(&context, b.pixels.data(), width, height, width, kPadding, nullptr));
    stbtt_PackSetOversampling(&context, oversample, oversample);
    // The result is ignored because it is 0 whenever a glyph finds no place, which the small-atlas
    // case brings about on purpose.
    stbtt_PackFontRanges(&context, font.data(), 0, ranges.data(), ranges.count());
    stbtt_PackEnd(&context);
    return b;
}

Baked bake(const std::vector<unsigned char>& font, float size, const std::string& text, int length, int width,
           int height, int oversample) {
    Baked b = prefilled(width, height, length);
    createBitmap(font.data(), size, text.c_str(), length, b.pixels.data(), width, height, oversample,
                 b.records.data());
    return b;
}

// Comparing raw bytes also covers fields that were never written. It is exact because the 28-byte
// record has no padding: 8 bytes of corners, then five floats.
bool sameBytes(const stbtt_packedchar& a, const stbtt_packedchar& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(PackAtlas, SameAtlasAndRecordsAsOneCallPackFontRanges) {
    const std::vector<unsigned char> font = dejaVuSans();
    ASSERT_FALSE(font.empty());
    std::string printable;
    for (char ch = 32; ch < 127; ++ch) printable += ch;
    // The two bakes can only be expected to agree when repeated unmapped characters share a run
    // with the first one, as in these cases. The negative size selects scaling by em instead of by
    // pixel height.
    struct Case { std::string text; int length; float size; int width, height, oversample; } cases[] = {
        {printable, 95, 32, 512, 512, 1},
        {printable, 95, 24, 512, 512, 2},
        {printable, 95, 20, 512, 512, 3},
        {printable, 95, 12, 512, 256, 8},
        {printable, 95, 32, 64, 64, 1},                // too small: some glyphs keep a zero box
        {"DEFXYZ", 6, 20, 128, 128, 1},
        {"DFEAA", 5, -24, 128, 96, 2},
        {"Hello", 5, 13.5f, 64, 64, 1},
        {"\xC3\xA9\xE2\x82\xAC" "fg", 4, 28, 128, 128, 1},
        {"", 0, 32, 16, 8, 1},
        // Unmapped characters repeated within the run of the first one.
        {"A\x01\x02\x03", 4, 24, 128, 128, 1},
        {"B\x05\x06\x07", 4, 24, 128, 128, 2},
        {"\x01\x02\x03" "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 29, 40, 40, 40, 1}, // glyph 0 may not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " size " + std::to_string(c.size) + " x" + std::to_string(c.oversample));
        const Baked expected = bakeWithPackFontRanges(font, c.size, c.text, c.length, c.width, c.height, c.oversample);
        const Baked actual = bake(font, c.size, c.text, c.length, c.width, c.height, c.oversample);
        EXPECT_TRUE(expected.pixels == actual.pixels);
        // The bound is inclusive so that the spare record after the last character is compared as
        // well.
        for (int i = 0; i <= c.length; ++i) EXPECT_TRUE(sameBytes(expected.records[i], actual.records[i])) << i;
    }
}

TEST(PackAtlas, UnmappedRepeatInALaterRunCopiesGlyphZero) {
    // stbtt_PackFontRanges copies such a record from the first unmapped
    // character's index within the repeat's own range: here the repeat
    // itself, left with a zero box and the caller's bytes.
    const std::vector<unsigned char> font = dejaVuSans();
    ASSERT_FALSE(font.empty());
    // The literal is split because A is a hex digit and would otherwise be absorbed into the \x01
    // escape. The codes 1, 65 and 3 form three runs of one character, which puts the repeat in a
    // different range from the first unmapped character.
    const std::string text = "\x01" "A\x03";
    const Baked stb = bakeWithPackFontRanges(font, 24, text, 3, 128, 128, 1);
    EXPECT_EQ(stb.records[2].x0 | stb.records[2].y0 | stb.records[2].x1 | stb.records[2].y1, 0);

    const Baked actual = bake(font, 24, text, 3, 128, 128, 1);
    EXPECT_TRUE(sameBytes(stb.records[0], actual.records[0]));
    EXPECT_TRUE(sameBytes(stb.records[1], actual.records[1]));
    EXPECT_TRUE(sameBytes(actual.records[0], actual.records[2]));
    // Equality with record 0 would also hold if glyph 0 had found no place and both boxes were
    // zero; a nonzero right edge rules that out.
    EXPECT_NE(actual.records[2].x1, 0);
    // The repeat shares the box already drawn for the first character, so mending its record must
    // leave the pixels unchanged.
    EXPECT_TRUE(stb.pixels == actual.pixels);
}
