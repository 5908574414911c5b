/*
 * Checks the marching cubes tables and the small helpers of the mesh extraction against fixed
 * expected results. The table tests build on each other: structural rules first, then winding,
 * then a few rows written out, and last a hash over the whole table. The helper tests compare
 * floats through bits wherever the exact result matters, including the sign of zero.
 */
#include "IsoExReference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace Ostrem;

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Reads the edge numbers of one case up to the first 0xF, which ends the row; the limit of 16
// stops a row without an end mark.
std::vector<unsigned> rowEntries(unsigned c) {
    std::vector<unsigned> entries;
    for (unsigned k = 0; k < 16 && triangleTableEntry(c, k) != 0xF; ++k) entries.push_back(triangleTableEntry(c, k));
    return entries;
}

TEST(IsoExCoreTablesTest, EveryRowNamesExactlyItsCrossedEdgesAndEndsInPadding) {
    int triangles = 0;
    for (unsigned c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        std::vector<unsigned> entries = rowEntries(c);
        ASSERT_EQ(entries.size() % 3, 0u);
        // Five triangles at most, which leaves at least one of the 16 places for the end mark.
        ASSERT_LE(entries.size(), 15u);
        for (unsigned k = unsigned(entries.size()); k < 16; ++k) EXPECT_EQ(triangleTableEntry(c, k), 0xFu);
        unsigned named = 0;
        for (unsigned e : entries) {
            ASSERT_LT(e, 12u);
            named |= 1u << e;
        }
        // The mask built from the row must equal the separate edge table: case 1 names edges 0, 8
        // and 3, giving 0x109.
        EXPECT_EQ(named, unsigned(edgeTable[c]));
        // Swapping solid and empty at all eight corners leaves the same edges crossed.
        EXPECT_EQ(edgeTable[c], edgeTable[255 - c]);
        // There are twelve edges, so bits 12 and up must stay clear.
        EXPECT_EQ(edgeTable[c] & ~0xFFF, 0);
        triangles += int(entries.size() / 3);
    }
    EXPECT_EQ(triangles, 820);
}

TEST(IsoExCoreTablesTest, EdgeTableFollowsCornerSides) {
    for (unsigned c = 0; c < 256; ++c)
        for (int e = 0; e < 12; ++e)
            EXPECT_EQ((edgeTable[c] >> e) & 1, int(((c >> cubeEdges[e].first) ^ (c >> cubeEdges[e].second)) & 1))
                << c << " " << e;
}

// With every vertex at the middle of its edge, each triangle's normal points
// from the solid side to the empty side: along the sum of its three edges'
// solid-to-empty directions (a single edge can lie nearly in the plane of a
// slanted triangle of the larger cases). Together with the closed random
// surfaces of MarchingCubesTest this fixes the orientation of every row.
TEST(IsoExCoreTablesTest, EveryTriangleIsWoundFromSolidToEmpty) {
    auto corner = [](int k) { return CubeCorners[k]; };
    // Cases 0 and 255 have no crossed edge and so no triangle to check.
    for (unsigned c = 1; c < 255; ++c) {
        std::vector<unsigned> entries = rowEntries(c);
        for (size_t i = 0; i < entries.size(); i += 3) {
            Float4 p[3];
            Float4 towardsEmpty = Float4::zero();
            for (int k = 0; k < 3; ++k) {
                const CubeEdge& e = cubeEdges[entries[i + k]];
                p[k] = (corner(e.first) + corner(e.second)) * 0.5f;
                bool firstSolid = (c >> e.first) & 1;
                // Taken from the solid end to the empty end, whichever way round the edge stores
                // its corners.
                towardsEmpty += firstSolid ? corner(e.second) - corner(e.first) : corner(e.first) - corner(e.second);
            }
            Float3 n = cross(Float3(p[1] - p[0]), Float3(p[2] - p[0]));
            EXPECT_GT(dot(n, Float3(towardsEmpty)).x(), 0.0f) << "case " << c << " triangle " << i / 3;
        }
    }
}

TEST(IsoExCoreTablesTest, RowsOfTheReferenceCases) {
    struct Row {
        unsigned c;
        std::vector<unsigned> edges;
        std::uint32_t w0, w1;
    };
    // A row packs 16 four-bit entries into two words, the first entry in the highest bits: 0, 8, 3
    // becomes 0x083 followed by padding. Case 61 uses 15 entries, so only the last digit of its
    // second word is F.
    const Row rows[] = {
        {0, {}, 0xFFFFFFFF, 0xFFFFFFFF},
        {1, {0, 8, 3}, 0x083FFFFF, 0xFFFFFFFF},
        {3, {1, 8, 3, 9, 8, 1}, 0x183981FF, 0xFFFFFFFF},
        {7, {2, 8, 3, 2, 10, 8, 10, 9, 8}, 0x2832A8A9, 0x8FFFFFFF},
        {61, {5, 7, 0, 5, 0, 9, 7, 11, 0, 1, 0, 10, 11, 10, 0}, 0x5705097B, 0x010ABA0F},
        {128, {7, 6, 11}, 0x76BFFFFF, 0xFFFFFFFF},
        {254, {0, 3, 8}, 0x038FFFFF, 0xFFFFFFFF},
        {255, {}, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(rowEntries(r.c), r.edges) << r.c;
        EXPECT_EQ(packedTriTable[2 * r.c], r.w0) << r.c;
        EXPECT_EQ(packedTriTable[2 * r.c + 1], r.w1) << r.c;
    }
}

// Every other row, entry for entry: FNV-1a (64 bits) over the 512 packed
// words, bytes in little-endian order, taken from a second transcription of
// the published table. A different diagonal or triangle order in any row
// keeps the invariants above and changes this value.
TEST(IsoExCoreTablesTest, WholeTableMatchesThePublishedRows) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t w : packedTriTable)
        for (int b = 0; b < 4; ++b) {
            // FNV-1a mixes the byte in before multiplying; the reverse order is a different hash
            // and gives another value.
            h ^= (w >> (8 * b)) & 0xFF;
            h *= 0x100000001b3ull;
        }
    EXPECT_EQ(h, 0x768abea90cfb0c9aull);
}

TEST(IsoExCoreHelpersTest, IsoLevelAndClassification) {
    // The expected levels fit half the scale, rounded down, plus one, with a cap at 32767: 8 gives
    // 5, 65533 gives 32767, and 65534 would reach 32768 but stays at the cap. Scale 0 still gives
    // 1.
    const struct {
        std::uint32_t scale;
        std::int16_t level;
    } levels[] = {
        {1, 1}, {2, 2}, {8, 5}, {32767, 16384}, {65533, 32767}, {65534, 32767}, {65535, 32767}, {0x7FFFFFFF, 32767},
        {0, 1},
    };
    for (auto& l : levels) EXPECT_EQ(isoLevel(l.scale), l.level) << l.scale;
    EXPECT_TRUE(isSolid(16384, 16384)); // equal to the level counts as solid
    EXPECT_FALSE(isSolid(16383, 16384));
    EXPECT_FALSE(isSolid(-10000, 16384)); // exact difference for densities from level - 32768 up
    // -20000 - 16384 is -36384, which wraps to 29152 in 16 bits and so counts as solid; -10000
    // gives -26384, which still fits.
    EXPECT_TRUE(isSolid(-20000, 16384));  // below that the 16-bit difference wraps
}

TEST(IsoExCoreHelpersTest, PackNormalPackColorAndClampCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three signed 10-bit fields, x lowest, scaled by 511: -1 becomes -511, stored as 0x201.
    // Halves round upward, so 0.5 gives 256 and -0.5 gives -255. A NaN component becomes 0 without
    // touching its neighbours, and the fourth component is ignored.
    const struct {
        Float4 n;
        std::uint32_t word;
    } normals[] = {
        {Float4(1, 0, 0, 0), 0x1FF},  {Float4(0, 1, 0, 0), 0x7FC00},     {Float4(0, 0, 1, 0), 0x1FF00000},
        {Float4(-1, 0, 0, 0), 0x201}, {Float4(0, 0, -1, 0), 0x20100000}, {Float4(0.5f, -0.5f, 0, 0), 0xC0500},
        {Float4(0, 0, 0, 0), 0},      {Float4(nan, nan, nan, nan), 0},   {Float4(nan, 1, 0, 0), 0x7FC00},
        {Float4(0, 0, 0, nan), 0},
    };
    for (auto& c : normals) EXPECT_EQ(packNormal(c.n), c.word) << std::hex << c.word;

    // Unpacking takes the first channel from the highest byte and packing puts it in the lowest,
    // so the order turns round and the byte 0x44 is dropped.
    EXPECT_EQ(packColor(unpackColor(0x11223344)), 0x00332211u);
    const struct {
        float channel;
        std::uint32_t packed;
    } channels[] = {
        {255.4f, 255}, {254.5f, 255}, {0.4f, 0}, {0.5f, 1}, {300.0f, 255}, {-3.0f, 0}, {127.49f, 127},
    };
    for (auto& c : channels) {
        EXPECT_EQ(packColor(Float4(c.channel, 0, 0, 0)), c.packed) << c.channel;
        // The third channel lands in bits 16 to 23, and the 99 in the fourth must not reach the
        // word.
        EXPECT_EQ(packColor(Float4(0, 0, c.channel, 99)), c.packed << 16) << c.channel;
    }
    Float4 u = unpackColor(0x80402001);
    EXPECT_EQ(bits(u[0]), bits(128.0f));
    EXPECT_EQ(bits(u[1]), bits(64.0f));
    EXPECT_EQ(bits(u[2]), bits(32.0f));
    EXPECT_EQ(bits(u[3]), bits(0.0f));

    // The first three components are limited to 0 to 1 and the fourth is set to 0, whatever it
    // held.
    Float4 c = clampToUnitCell(Float4(1.5f, -0.2f, 0.3f, 7.0f));
    EXPECT_EQ(bits(c[0]), bits(1.0f));
    EXPECT_EQ(bits(c[1]), bits(0.0f));
    EXPECT_EQ(bits(c[2]), bits(0.3f));
    EXPECT_EQ(bits(c[3]), bits(0.0f));
    Float4 passes = clampToUnitCell(Float4(nan, 0.5f, 2.0f, nan));
    // A NaN in the first three survives the clamp, so callers cannot count on a number coming out.
    EXPECT_TRUE(std::isnan(passes[0]));
    EXPECT_EQ(bits(passes[3]), bits(0.0f));

    Float4 t = clamp01(Float4(-0.5f, 0.25f, 1.5f, 1.0f));
    EXPECT_EQ(bits(t[0]), bits(0.0f));
    EXPECT_EQ(bits(t[1]), bits(0.25f));
    EXPECT_EQ(bits(t[2]), bits(1.0f));
    // lerp keeps its order of operations: (b - a) * t + a.
    Float4 l = lerp(Float4(1, 0, 0, 0), Float4(0, 0, 0, 0), Float4::splat(0.3f));
    EXPECT_EQ(bits(l[0]), bits(-0.3f + 1.0f));

    const std::uint8_t ids[8] = {3, 200, 0, 7, 9, 1, 255, 4};
    // An edge takes the larger id of its two corners. Edge 0 joins corners 0 and 1 with ids 3 and
    // 200; as a signed byte 200 would be -56 and lose.
    EXPECT_EQ(edgeMaterial(ids, 0), 200); // unsigned comparison
    EXPECT_EQ(edgeMaterial(ids, 2), 7);
    EXPECT_EQ(edgeMaterial(ids, 5), 255);
    EXPECT_EQ(edgeMaterial(ids, 11), 7);
}

TEST(IsoExCoreRecordsTest, ResultRecordWritesAllBytes) {
    ExtractionStats stats;
    stats.reset();
    stats.activeCellCount = 7;
    unsigned char bytes[64];
    // The nonzero fill shows up any field the writer leaves untouched, above all those that must
    // be zero.
    std::memset(bytes, 0xCD, sizeof bytes);
    writeExtractionResult(bytes, stats, 12, 3, 4, 5);
    MeshExtractionResult r;
    // Copied rather than cast, because the byte array need not be aligned for the record.
    std::memcpy(&r, bytes, 64);
    EXPECT_EQ(r.activeCellCount, 7);
    EXPECT_EQ(r.indexCount, 12);
    EXPECT_EQ(r.zero0[0] | r.zero0[1] | r.zero1, 0);
    EXPECT_EQ(r.vertexCount0, 3);
    EXPECT_EQ(r.vertexCount1, 4);
    EXPECT_EQ(r.vertexCount2, 5);
    // After a reset the bounds are inverted, minimum at plus infinity and maximum at minus
    // infinity, so the first finite point would replace both.
    EXPECT_EQ(bits(r.boundsMin[0]), bits(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(bits(r.boundsMax[2]), bits(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(bits(r.boundsMin[3]), 0u);
    EXPECT_EQ(bits(r.boundsMax[3]), 0u);
}

} // namespace
