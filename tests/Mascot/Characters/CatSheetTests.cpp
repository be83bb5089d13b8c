#include "Mascot/Characters/Cat/Cat.h"
#include "Mascot/Characters/CharacterRendering.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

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

TEST(CatSheet, WritesAReviewSheetPerVariant)
{
    for (const Cat::Variant variant : {Cat::Variant::vadiz, Cat::Variant::golden})
        EXPECT_TRUE(std::filesystem::exists(writeCharacterSheet(Cat(variant))));
}

} // namespace
} // namespace qelvane
