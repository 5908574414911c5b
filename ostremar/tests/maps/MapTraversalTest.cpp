// Traversal framework and the non-fatal contract report.
#include "Contracts.h"
#include "maps/MapOperations.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Ostrem;

TEST(MapTraversal, ExtentsTouchingAtTheLastElementOverlap) {
    std::vector<float> buffer(64);
    float* p = buffer.data();
    // A run of 8 covers bytes p .. p + 28; a run starting at its last element overlaps.
    EXPECT_FALSE(disjoint(extentOf(p, 8), extentOf(p + 7, 8)));
    EXPECT_TRUE(disjoint(extentOf(p, 8), extentOf(p + 8, 8)));
    EXPECT_FALSE(disjoint(extentOf(p + 7, 8), extentOf(p, 8)));
    EXPECT_TRUE(disjoint(extentOf(p + 8, 8), extentOf(p, 8)));
    EXPECT_FALSE(disjoint(extentOf(p, 8), extentOf(p, 8)));
    // Extents end at the first byte of the last element: a run that starts
    // inside the last element of another (unaligned) does not overlap it.
    EXPECT_TRUE(disjoint(extentOf(p, 8), extentOf(reinterpret_cast<float*>(reinterpret_cast<char*>(p) + 29), 8)));
}

TEST(MapTraversal, CountIsFormedIn64Bits) {
    EXPECT_EQ((MapShape{65536, 65536}.count()), std::int64_t(1) << 32);
    EXPECT_EQ((MapShape{46341, 46341}.count()), std::int64_t(46341) * 46341);
}

TEST(MapTraversal, IdentityTestTreatsNaNAsPassing) {
    const float nan = std::nanf("");
    EXPECT_TRUE((AffineParams{1, 0, 1, 0}.isIdentity()));
    EXPECT_TRUE((AffineParams{1, -0.0f, 1, -0.0f}.isIdentity()));
    EXPECT_TRUE((AffineParams{nan, nan, nan, nan}.isIdentity()));
    EXPECT_FALSE((AffineParams{1, 1e-30f, 1, 0}.isIdentity()));
    EXPECT_FALSE((AffineParams{1, 0, -1, 0}.isIdentity()));
}

// Rows 4 GiB apart: i * stride exceeds 32 bits from row 2 on, which a 32-bit
// product would wrap into the wrong element (here, an unmapped page).
TEST(MapTraversal, RowOffsetsBeyond32BitsAddressTheRightElement) {
    constexpr std::int32_t kStride = 1 << 30; // elements, 4 GiB
    constexpr std::int32_t kRows = 3;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t span = std::size_t(kRows - 1) * kStride * sizeof(float) + page;
    void* base = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) GTEST_SKIP() << "no 8 GiB of address space";
    auto* p = static_cast<float*>(base);
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(mprotect(p + std::int64_t(i) * kStride, page, PROT_READ | PROT_WRITE), 0);
    for (int i = 0; i < kRows; ++i) p[std::int64_t(i) * kStride] = float(i);
    mapFloatsAdd({kRows, 1}, {p, kStride}, 10.0f);
    fillFloats({kRows, 2}, {p + 1, kStride, 1}, 7.0f);
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(p[std::int64_t(i) * kStride], 10.0f + float(i)) << "row " << i;
        EXPECT_EQ(p[std::int64_t(i) * kStride + 2], 7.0f) << "row " << i;
    }
    munmap(base, span);
}

TEST(MapContract, ReportsInTheAssertFormatAndReturns) {
    testing::internal::CaptureStderr();
    const bool held = OSTREM_CHECK_AT(1 + 1 == 3, "\"'assignType' unrecognized\"", kMapOperationsFile, 779);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(held);
    const std::string expected = std::string(program_invocation_short_name) +
                                 ": Jni/natives_MapOperations:779: " + __PRETTY_FUNCTION__ +
                                 ": Assertion `\"'assignType' unrecognized\"' failed.\n";
    EXPECT_EQ(report, expected);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(OSTREM_CHECK_AT(true, "unused", kMaterialOperationsFile, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
