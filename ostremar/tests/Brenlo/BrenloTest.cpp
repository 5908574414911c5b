#include "Brenlo/BrenloGlobals.h"

#include <gtest/gtest.h>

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

} // namespace
