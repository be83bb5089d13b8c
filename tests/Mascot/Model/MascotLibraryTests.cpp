#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/TestCharacter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qelvane {
namespace {

using testing::TestCharacter;

struct CountingRoster {
    std::atomic<int> built{0};
    std::atomic<int> fallbacksBuilt{0};

    MascotLibrary library()
    {
        const auto make = [this](std::string id, std::vector<double> bands, std::string variant) {
            return [this, id, bands, variant]() -> MascotLibrary::CharacterPointer {
                ++built;
                return std::make_shared<TestCharacter>(id, bands, CycleRate{0.6, 3.0}, variant);
            };
        };
        return MascotLibrary(
            {make("cat", {}, "vadiz"), make("goldenCat", {}, "golden"), make("shiba", {0.6}, ""),
             make("robot", {0.25, 0.5, 0.75}, "")},
            [this]() -> MascotLibrary::CharacterPointer {
                ++fallbacksBuilt;
                return std::make_shared<TestCharacter>("cat", std::vector<double>{}, CycleRate{0.6, 3.0}, "fallback");
            });
    }
};

const std::string& variantOf(const MascotCharacter& character)
{
    return dynamic_cast<const TestCharacter&>(character).variant();
}

TEST(MascotLibraryTest, LooksUpByIdAndFallsBackToThePlainCat)
{
    CountingRoster roster;
    const MascotLibrary library = roster.library();
    EXPECT_EQ(variantOf(library.character("goldenCat")), "golden");
    EXPECT_EQ(variantOf(library.character("cat")), "vadiz");
    EXPECT_EQ(library.character("shiba").id(), MascotID("shiba"));
    for (const char* unknown : {"", "dragon", "Cat", "cat "}) {
        const MascotCharacter& character = library.character(unknown);
        EXPECT_EQ(character.id(), MascotID("cat")) << unknown;
        EXPECT_EQ(variantOf(character), "fallback") << unknown;
    }
    EXPECT_EQ(library.characters().size(), 4u);
}

TEST(MascotLibraryTest, BuildsEachCharacterOnceEvenUnderConcurrentFirstUse)
{
    CountingRoster roster;
    const MascotLibrary library = roster.library();
    EXPECT_EQ(roster.built, 0); // nothing before first use

    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j) {
                library.character("shiba");
                library.character("nobody");
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(roster.built, 4);
    EXPECT_EQ(roster.fallbacksBuilt, 1);
    EXPECT_EQ(library.sharedCharacter("robot"), library.sharedCharacter("robot"));
}

TEST(MascotCharacterTest, DrawBand)
{
    const TestCharacter shiba("shiba", {0.6});
    const TestCharacter robot("robot", {0.25, 0.5, 0.75});
    const TestCharacter cat("cat");
    const struct {
        const MascotCharacter* character;
        std::uint8_t band;
        MascotMood mood;
        std::uint8_t drawn;
    } cases[] = {
        {&robot, 2, MascotMood::sleeping, 0},    {&robot, 2, MascotMood::sitting, 0},
        {&robot, 2, MascotMood::celebrating, 0}, {&robot, 2, MascotMood::running, 2},
        {&robot, 2, MascotMood::panic, 2},       {&shiba, 3, MascotMood::running, 1},
        {&shiba, 0, MascotMood::offline, 0},     {&cat, 5, MascotMood::running, 0},
        {&cat, 255, MascotMood::overheated, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.character->drawBand(c.band, c.mood), c.drawn)
            << c.character->id().rawValue() << " " << int(c.band) << " " << rawValue(c.mood);
}

} // namespace
} // namespace qelvane
