#include "Mascot/Characters/CharacterRendering.h"
#include "Mascot/Characters/Fox/Fox.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace testing;

TEST(FoxRosterSweep, EveryFrameIsSound) { expectRosterSweep(Fox()); }

TEST(FoxSheet, WritesAReviewSheet) { EXPECT_TRUE(std::filesystem::exists(writeCharacterSheet(Fox()))); }

} // namespace
} // namespace qelvane
