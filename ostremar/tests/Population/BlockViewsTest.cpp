#include "Population/BlockViews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

// A face record across x with every entry pointing at one shared array.
struct FaceRecord {
    alignas(16) unsigned char bytes[16 + 16 * 2 * 32 * 32];
    FaceRecord(int lod, const std::uint8_t* blocks) {
        std::memset(bytes, 0, sizeof bytes);
        const std::uint64_t header = std::uint64_t(lod) << 50;
        const std::int32_t direction = 3;
        std::memcpy(bytes, &header, 8);
        std::memcpy(bytes + 8, &direction, 4);
        const int n = 1 << lod;
        for (int e = 0; e < 2 * n * n; ++e) std::memcpy(bytes + 16 + 16 * e, &blocks, 8);
    }
    const PMegaChunkFace& record() const { return *reinterpret_cast<const PMegaChunkFace*>(bytes); }
};

// The coarse views take whole SSE rows from n = 8 up (counts, and runs of
// equal ids in the priority walk): compare every level against a plain
// count and walk, over random blocks and over runs with a few odd blocks.
TEST(BlockViewsTest, CoarseCountsMatchAPlainCountAtEveryLevel) {
    std::mt19937 rng(7);
    static std::int32_t priorities[256];
    for (auto& p : priorities) p = std::int32_t(rng() % 5) - 2;
    std::vector<std::uint8_t> blocks(32768);
    for (int data = 0; data < 2; ++data) {
        for (int lod = 0; lod <= 5; ++lod) {
            if (data == 0)
                for (auto& b : blocks) b = (rng() % 3 == 0) ? 0 : std::uint8_t(rng());
            else
                for (std::size_t i = 0; i < blocks.size(); ++i)
                    blocks[i] = rng() % 40 == 0 ? std::uint8_t(rng()) : std::uint8_t((i / 5) % 3 + (i / 700) % 2);
            FaceRecord face(lod, blocks.data());
            BlockViewFace view(priorities, face.record());
            const int n = 1 << lod;
            EXPECT_EQ(view.getDensityScale(), 1 << (3 * lod));
            for (int x = 0; x < 2; ++x)
                for (int y = 0; y < 32; ++y)
                    for (int z = 0; z < 32; ++z) {
                        // every entry holds the same blocks, so only the local block matters
                        const int sx = (x * n + 32 - n) & 31, sy = (y * n) & 31, sz = (z * n) & 31;
                        int count = 0, best = INT32_MIN, id = 0;
                        for (int i = 0; i < n; ++i)
                            for (int j = 0; j < n; ++j)
                                for (int k = 0; k < n; ++k) {
                                    const std::uint8_t b = blocks[((sx + i) * 32 + sz + j) * 32 + sy + k];
                                    count += b != 0;
                                    if (priorities[b] > best) best = priorities[b], id = b;
                                }
                        ASSERT_EQ(view.getDensity(x, y, z), count)
                            << "L " << lod << " cell " << x << "," << y << "," << z;
                        ASSERT_EQ(view.getBlockId(x, y, z), id) << "L " << lod;
                    }
        }
    }
}

TEST(BlockViewsTest, AirAnswersZeroAnywhere) {
    BlockViewAir air;
    for (int c : {-100000, -1, 0, 31, 32, 1 << 30}) {
        EXPECT_EQ(air.getBlockId(c, -c, c), 0);
        EXPECT_EQ(air.getDensity(c, c, -c), 0);
    }
    EXPECT_EQ(air.getDensityScale(), 1);
    EXPECT_EQ(air.arenaSizeOf(), 8);
    EXPECT_FALSE(air.isDirect());
}

} // namespace
