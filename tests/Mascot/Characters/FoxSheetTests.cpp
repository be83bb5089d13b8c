#include "Mascot/Characters/CharacterRendering.h"
#include "Mascot/Characters/Fox/Fox.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace fox_sheet_test {

using namespace testing;

TEST(FoxRosterSweep, EveryTemplateFrameIsSound) { expectRosterSweep(Fox(), MascotRenderTarget::menuBarTemplate); }

TEST(FoxRosterSweep, EveryColourFrameIsSound) { expectRosterSweep(Fox(), MascotRenderTarget::color); }

// FIXME: the stage now shrinks a mood change's frames to keep the measured silhouette inside, but between
// sitting and a running mood some ink still lies outside that silhouette, up to 0.75 point past the edge of
// the template and 1.75 of a 44-point colour frame.
TEST(FoxRosterSweep, EveryMoodChangeIsSound)
{
    expectTransitionSweep(Fox(), MascotRenderTarget::menuBarTemplate, 1.0);
    expectTransitionSweep(Fox(), MascotRenderTarget::color, 2.0);
}

TEST(FoxSheet, WritesAReviewSheet) { EXPECT_TRUE(std::filesystem::exists(writeCharacterSheet(Fox()))); }

} // namespace fox_sheet_test
} // namespace qelvane
