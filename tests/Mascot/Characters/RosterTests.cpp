#include "Mascot/Characters/Axolotl/AxolotlPose.h"
#include "Mascot/Characters/Cat/Cat.h"
#include "Mascot/Characters/Fox/Fox.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Characters/Penguin/PenguinPose.h"
#include "Mascot/Characters/Shiba/Shiba.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/BipedPose.h"
#include "Mascot/Kit/Rigs/FloaterPose.h"
#include "Mascot/Kit/Rigs/QuadrupedPose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace qelvane {
namespace {

struct Identity {
    std::shared_ptr<const MascotCharacter> character;
    std::string id;
    gfx::Size menuBar;
    double aspect;
    RGBAColor signature;
    CycleRate rate;
    double stride;
    std::vector<double> bands;
};

TEST(CharacterIdentity, EachCharacterAnswersItsOwnConstants)
{
    const std::vector<Identity> table{
        {std::make_shared<Cat>(Cat::Variant::vadiz), "cat", {30, 18}, 5.0 / 3, hexColor(0xFFB066), {0.6, 3.0}, 0.6, {}},
        {std::make_shared<Cat>(Cat::Variant::golden),
         "goldenCat",
         {30, 18},
         5.0 / 3,
         hexColor(0xFFC83D),
         {0.6, 3.0},
         0.6,
         {}},
        {std::make_shared<Shiba>(), "shiba", {30, 18}, 5.0 / 3, hexColor(0xEE8A4A), {0.6, 3.0}, 0.6, {0.6}},
        {std::make_shared<Fox>(), "fox", {32, 18}, 16.0 / 9, hexColor(0xFF7A30), {0.6, 3.2}, 0.75, {}},
    };
    for (const Identity& row : table) {
        const MascotCharacter& c = *row.character;
        SCOPED_TRACE(row.id);
        EXPECT_EQ(c.id(), MascotID(row.id));
        EXPECT_EQ(c.menuBarSize(), row.menuBar);
        EXPECT_DOUBLE_EQ(c.colorAspectRatio(), row.aspect);
        EXPECT_EQ(c.signatureColor(), row.signature);
        EXPECT_EQ(c.cycleRate(), row.rate);
        EXPECT_DOUBLE_EQ(c.strideMeters(), row.stride);
        EXPECT_EQ(c.loadBands(), row.bands);
    }
}

TEST(CharacterIdentity, FrameCountsPerMoodDoubleInColour)
{
    using M = MascotMood;
    const std::vector<std::pair<MascotMood, int>> counts{{M::panic, 10},   {M::overheated, 10}, {M::lowBattery, 10},
                                                         {M::offline, 10}, {M::running, 10},    {M::sleeping, 8},
                                                         {M::sitting, 12}, {M::celebrating, 12}};
    const Cat cat(Cat::Variant::vadiz);
    const Shiba shiba;
    const Fox fox;
    for (const MascotCharacter* c : std::initializer_list<const MascotCharacter*>{&cat, &shiba, &fox})
        for (const auto& [mood, frames] : counts) {
            EXPECT_EQ(c->frameCount(mood, MascotRenderTarget::menuBarTemplate), frames) << c->id().rawValue();
            EXPECT_EQ(c->frameCount(mood, MascotRenderTarget::color), 2 * frames) << c->id().rawValue();
        }
}

TEST(CharacterIdentity, OnlyTheShibaRunsInTwoLoadBands)
{
    const Shiba shiba;
    const Fox fox;
    EXPECT_EQ(shiba.drawBand(1, MascotMood::running), 1);
    EXPECT_EQ(shiba.drawBand(3, MascotMood::panic), 1);
    EXPECT_EQ(shiba.drawBand(1, MascotMood::sitting), 0);
    EXPECT_EQ(fox.drawBand(2, MascotMood::running), 0);
}

TEST(MascotRoster, ServesEachCharacterUnderItsIdAndTheGingerCatOtherwise)
{
    const MascotLibrary& library = MascotRoster::library();
    for (const char* id : {"cat", "goldenCat", "shiba", "fox"})
        EXPECT_EQ(library.character(id).id(), MascotID(id));
    EXPECT_NE(dynamic_cast<const Fox*>(&library.character("fox")), nullptr);

    const MascotCharacter& unknown = library.character("dragon");
    EXPECT_EQ(unknown.id(), MascotID("cat"));
    const auto* cat = dynamic_cast<const Cat*>(&unknown);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->variant(), Cat::Variant::vadiz);
    // Built once: the same object on every call.
    EXPECT_EQ(&library.character("shiba"), &MascotRoster::library().character("shiba"));
}

// Whether a rigged character raises dust behind it, whatever its pose type; none for one the stage does not pose.
std::optional<bool> kicksDust(const MascotCharacter& character)
{
    if (const auto* rigged = dynamic_cast<const RiggedMascot<QuadrupedPose>*>(&character))
        return rigged->kicksDust();
    if (const auto* rigged = dynamic_cast<const RiggedMascot<BipedPose>*>(&character))
        return rigged->kicksDust();
    if (const auto* rigged = dynamic_cast<const RiggedMascot<FloaterPose>*>(&character))
        return rigged->kicksDust();
    if (const auto* rigged = dynamic_cast<const RiggedMascot<AxolotlPose>*>(&character))
        return rigged->kicksDust();
    if (const auto* rigged = dynamic_cast<const RiggedMascot<PenguinPose>*>(&character))
        return rigged->kicksDust();
    return std::nullopt;
}

TEST(MascotRoster, EveryRunnerButTheFloatingGhostAndTheWheelBoundHamsterKicksUpDust)
{
    const std::vector<std::pair<const char*, bool>> table{
        {"cat", true},      {"goldenCat", true}, {"shiba", true}, {"bunny", true},  {"penguin", true},
        {"hamster", false}, {"fox", true},       {"ghost", false}, {"axolotl", true}, {"robot", true},
        {"trex", true},     {"unicorn", true},   {"ruvadi", true}};
    const MascotLibrary& library = MascotRoster::library();
    for (const auto& [id, dusty] : table) {
        const MascotCharacter& character = library.character(id);
        ASSERT_EQ(character.id(), MascotID(id));
        EXPECT_EQ(kicksDust(character), std::optional<bool>(dusty)) << id;
    }
}

TEST(MascotRoster, FactoriesBuildTheCharactersInRosterOrder)
{
    const std::vector<MascotID> order{"cat",   "goldenCat", "shiba", "bunny", "penguin", "hamster", "fox",
                                      "ghost", "axolotl",   "robot", "trex",  "unicorn", "ruvadi"};
    std::vector<std::ptrdiff_t> positions;
    std::vector<MascotID> built;
    for (const MascotLibrary::Factory& make : MascotRoster::factories()) {
        const MascotID id = make()->id();
        const auto at = std::find(order.begin(), order.end(), id);
        ASSERT_NE(at, order.end()) << id.rawValue() << " is not a roster character";
        positions.push_back(at - order.begin());
        built.push_back(id);
    }
    // Each character once, in roster order, the first four of this roster among them.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end());
    for (const char* id : {"cat", "goldenCat", "shiba", "fox"})
        EXPECT_NE(std::find(built.begin(), built.end(), MascotID(id)), built.end()) << id;
    EXPECT_EQ(MascotRoster::fallback()()->id(), MascotID("cat"));
}

} // namespace
} // namespace qelvane
