/*
 * Drives the assertion helpers into failure and compares their stderr text. The fatal forms end
 * the process, so gtest runs them in a child and matches a regular expression against its output.
 * OSTREM_CHECK returns instead, so its report is captured within this process and its result is
 * tested too.
 */
#include "Contracts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void failFromSomewhereElse() { Ostrem::brenloCheck(1 + 1 == 3); }

TEST(BrenloDeathTest, ReportsFixedTextFileAndLineWhateverTheCaller) {
    EXPECT_DEATH(failFromSomewhereElse(),
                 "Brenlo/BrenloGlobals:24: .*Assertion `\"Brenlo assertion failed!\"' failed\\.");
}

TEST(BrenloTest, PassingCheckDoesNothing) { Ostrem::brenloCheck(true); }

TEST(BrenloDeathTest, ExplicitLocationAssertionReportsGivenTextFileAndLine) {
    EXPECT_DEATH(OSTREM_ASSERT_AT(false, "level > 0", "Population/VoxelCondensing", 142),
                 "Population/VoxelCondensing:142: .*Assertion `level > 0' failed\\.");
}

// The plain forms report the condition as written, whitespace runs folded
// into single spaces (the text the _AT forms used to repeat by hand).
TEST(BrenloDeathTest, PlainAssertionReportsTheConditionAsWritten) {
    // A width of 1 makes the && stop at its first operand, yet the report must quote the whole
    // condition, height part included.
    const int width = 1, height = 4;
    EXPECT_DEATH(OSTREM_ASSERT(width >= 2 && height >= 2, "Meshing/IsoExCore", 320),
                 "Meshing/IsoExCore:320: .*Assertion `width >= 2 && height >= 2' failed\\.");
}

TEST(BrenloDeathTest, OutOfMemoryEndsWithItsReport) {
    // The leading ^ leaves no room for text before the report, while the assertion patterns above
    // may match anywhere in the output.
    EXPECT_DEATH(Ostrem::endOutOfMemory("natives.DensityGrid.mallocGrid"),
                 "^natives\\.DensityGrid\\.mallocGrid: out of memory\n");
}

TEST(ContractCheck, PlainCheckReportsTheConditionAndYieldsFalse) {
    const void* p = nullptr;
    ::testing::internal::CaptureStderr();
    const bool held = OSTREM_CHECK(p != nullptr, Ostrem::kMapOperationsFile, 779);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(held);
    EXPECT_NE(report.find("Jni/natives_MapOperations:779: "), std::string::npos) << report;
    EXPECT_NE(report.find("Assertion `p != nullptr' failed.\n"), std::string::npos) << report;
    EXPECT_TRUE(OSTREM_CHECK(p == nullptr, Ostrem::kMapOperationsFile, 780));
}

} // namespace
