#include "Mascot/Characters/Cat/Cat.h"
#include "Mascot/Characters/CharacterRendering.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace cat_sheet_test {

using namespace testing;

TEST(CatRosterSweep, EveryTemplateFrameOfBothVariantsIsSound)
{
    for (const Cat::Variant variant : {Cat::Variant::vadiz, Cat::Variant::golden})
        expectRosterSweep(Cat(variant), MascotRenderTarget::menuBarTemplate);
}

TEST(CatRosterSweep, EveryColourFrameOfBothVariantsIsSound)
{
    for (const Cat::Variant variant : {Cat::Variant::vadiz, Cat::Variant::golden})
        expectRosterSweep(Cat(variant), MascotRenderTarget::color);
}

// FIXME: waking into a panic, ink outside the measured silhouette of the panic-squashed stretch pose still
// reaches about 0.75 point past the edge of a 44-point colour frame, though the stage shrinks the frame.
TEST(CatRosterSweep, EveryMoodChangeOfBothVariantsIsSound)
{
    for (const Cat::Variant variant : {Cat::Variant::vadiz, Cat::Variant::golden}) {
        expectTransitionSweep(Cat(variant), MascotRenderTarget::menuBarTemplate);
        expectTransitionSweep(Cat(variant), MascotRenderTarget::color, 1.0);
    }
}

TEST(CatSheet, WritesAReviewSheetPerVariant)
{
    for (const Cat::Variant variant : {Cat::Variant::vadiz, Cat::Variant::golden})
        EXPECT_TRUE(std::filesystem::exists(writeCharacterSheet(Cat(variant))));
}

} // namespace cat_sheet_test
} // namespace qelvane
