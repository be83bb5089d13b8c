/*
 * Checks the pure rules behind the header's words and text backing: greeting, first name, offline
 * lines, shadows, scrim, umbrella and the process blamed for a panic. Plain values go in and a
 * result comes out, with no view or loop involved. Most cases sit on both sides of a threshold, so
 * moving a limit by one step breaks a row. The last test covers the parser that turns a phase name
 * into a sky phase.
 */
#include "UI/Screens/Header/HeaderText.h"
#include "UI/Sky/SkyDemo.h"

#include <gtest/gtest.h>

using namespace qelvane;

// The greeting changes at 5:00, 12:00, 17:00 and 22:00, and each new hour already belongs to the
// later text. The late greeting runs past midnight until 4:59.
TEST(HeaderText, GreetingByTheHour)
{
    const struct {
        int hour, minute;
        const char* text;
    } cases[] = {
        {4, 59, "Up late, Orwen"},        {5, 0, "Good morning, Orwen"},     {11, 59, "Good morning, Orwen"},
        {12, 0, "Good afternoon, Orwen"}, {16, 59, "Good afternoon, Orwen"}, {17, 0, "Good evening, Orwen"},
        {21, 59, "Good evening, Orwen"},  {22, 0, "Up late, Orwen"},
    };
    // Stands in for font metrics with 8 units a byte. The longest greeting here has 21 bytes, so
    // 168 units, well within 266: the width never decides the result in this test.
    const auto measure = [](std::string_view s) { return 8.0 * static_cast<double>(s.size()); };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderText::greeting(c.hour, c.minute, std::string("Orwen"), std::nullopt, 266, measure), c.text)
            << c.hour << ":" << c.minute;
    // Without a name the comma goes too.
    EXPECT_EQ(HeaderText::greeting(9, 30, std::nullopt, std::nullopt, 266, measure), "Good morning");
}

TEST(HeaderText, FirstNames)
{
    // A name ends at a space or a comma, and leading spaces are skipped. Nothing before the first
    // comma means no name. The limit is 12 characters, counted as characters and not as bytes, so
    // an accented letter does not push a name over it.
    const struct {
        const char* full;
        std::optional<std::string> greeted;
    } cases[] = {
        {"Ada Lovelace", "Ada"},
        {"   Ada   Lovelace", "Ada"},
        {"Ada Lovelace,Room 1,555,", "Ada"},
        {"", std::nullopt},
        {"    ", std::nullopt},
        {",Room 1", std::nullopt},
        {"Maximiliánus Q", "Maximiliánus"}, // 12 characters, 13 bytes
        {"Bartholomewsz Q", std::nullopt}, // 13 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderText::usableName(HeaderText::firstWord(c.full)), c.greeted) << c.full;
}

TEST(HeaderText, OfflineLineEveryEightSeconds)
{
    const struct {
        double seconds;
        // Three lines take turns, 8 s each, so 24 s is back at 0. Negative times count by their
        // size: -5 stays in the first 8 s, and -8 gives 1, where wrapping backwards would give 2.
        int index;
    } cases[] = {{0, 0}, {7.999, 0}, {8, 1}, {16, 2}, {24, 0}, {-5, 0}, {-8, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(HeaderText::offlineLineIndex(c.seconds), c.index) << c.seconds;
    EXPECT_EQ(HeaderText::offlineLine(0, "Mochi"), "Offline. Mochi trusts the last forecast.");
    EXPECT_EQ(HeaderText::offlineLine(1, "Mochi"), "No internet. Mochi runs on, rain or shine.");
    EXPECT_EQ(HeaderText::offlineLine(2, "Mochi"), "The internet went for a walk.");
    EXPECT_EQ(HeaderText::moodKey(MascotMood::running, Gait::trotting), "running-trotting");
}

TEST(HeaderText, TextShadows)
{
    // Without the first flag there is no shadow at all, even when the halo is asked for.
    EXPECT_TRUE(HeaderText::textShadows(false, true).empty());
    const HeaderText::TextShadow drop{0, 0, 0, 0.25, 1, 1};
    EXPECT_EQ(HeaderText::textShadows(true, false), std::vector<HeaderText::TextShadow>{drop});
    const auto both = HeaderText::textShadows(true, true);
    ASSERT_EQ(both.size(), 2u);
    // The halo comes before the drop shadow, and the order is part of the result.
    EXPECT_EQ(both[0], (HeaderText::TextShadow{21 / 255.0, 24 / 255.0, 51 / 255.0, 0.6, 2.5, 0}));
    EXPECT_EQ(both[1], drop);
}

TEST(HeaderText, ScrimChoice)
{
    using S = HeaderText::Scrim;
    SkyConditions c;
    c.phase = SkyPhase::day;
    // The glow needs rain above 0.3: 0.31 has it, exactly 0.3 does not.
    c.rain = 0.31;
    EXPECT_EQ(HeaderText::scrim(c, false), S::glow);
    c.rain = 0.3;
    EXPECT_EQ(HeaderText::scrim(c, false), S::corner);
    EXPECT_EQ(HeaderText::scrim(c, true), S::band);
    c.phase = SkyPhase::dawn;
    EXPECT_EQ(HeaderText::scrim(c, true), S::band);
    // The band belongs to day and dawn here. At night the same flag gives the corner, and a storm
    // of 0.6 turns that into its storm form.
    c.phase = SkyPhase::night;
    EXPECT_EQ(HeaderText::scrim(c, true), S::corner);
    c.storm = 0.6;
    EXPECT_EQ(HeaderText::scrim(c, true), S::cornerStorm);
}

TEST(HeaderText, UmbrellaAndOfflineRunner)
{
    SkyConditions c;
    // Exactly 0.3 already brings out the umbrella, unlike the scrim's glow, which needs more than
    // 0.3.
    c.rain = 0.3;
    c.weatherTitle = "Rain";
    const MascotAccessories none;
    const MascotAccessories wet{MascotAccessories::umbrella};
    EXPECT_TRUE(HeaderText::shown(MascotMood::running, none, c, true, true, false)
                    .accessories.contains(MascotAccessories::umbrella));
    EXPECT_FALSE(HeaderText::shown(MascotMood::running, none, c, true, true, true).umbrella); // the Shop tab
    EXPECT_FALSE(HeaderText::shown(MascotMood::running, none, c, true, false, false).umbrella); // reactions off
    // Just below the limit the umbrella is taken away, even though the mascot came in with one.
    c.rain = 0.29;
    const auto dry = HeaderText::shown(MascotMood::offline, wet, c, true, true, false);
    EXPECT_FALSE(dry.accessories.contains(MascotAccessories::umbrella));
    EXPECT_EQ(dry.mood, MascotMood::running); // real weather: offline runs on
    // Without real weather, both the offline mood and the umbrella pass through unchanged.
    const auto noWeather = HeaderText::shown(MascotMood::offline, wet, c, false, true, false);
    EXPECT_EQ(noWeather.mood, MascotMood::offline);
    EXPECT_TRUE(noWeather.accessories.contains(MascotAccessories::umbrella));
}

TEST(HeaderText, Culprit)
{
    ProcessRow first;
    first.name = "Busy";
    first.executablePath = "/usr/bin/busy";
    ProcessRow second;
    second.name = "Other";
    const std::vector<ProcessRow> rows{first, second};
    // The first row is taken, so the order of the list decides who is named.
    EXPECT_EQ(HeaderText::culprit(MascotMood::panic, false, false, rows), (SkyCulprit{"Busy", "/usr/bin/busy"}));
    // The list above holds copies, so this change does not reach it and a new list is passed. A
    // bundle path wins over the executable path.
    first.bundlePath = "/opt/busy";
    EXPECT_EQ(HeaderText::culprit(MascotMood::panic, false, false, {first})->path, "/opt/busy");
    // Either flag alone suppresses the culprit, as does a mood other than panic or an empty list.
    EXPECT_FALSE(HeaderText::culprit(MascotMood::panic, true, false, rows));
    EXPECT_FALSE(HeaderText::culprit(MascotMood::panic, false, true, rows));
    EXPECT_FALSE(HeaderText::culprit(MascotMood::running, false, false, rows));
    EXPECT_FALSE(HeaderText::culprit(MascotMood::panic, false, false, {}));
}

TEST(SkyDemo, PhaseSwitch)
{
    // Null and empty text mean no phase. Names must match exactly: a capital letter, a leading
    // space or an unknown word gives none.
    EXPECT_EQ(SkyDemo::phaseFrom(nullptr), std::nullopt);
    EXPECT_EQ(SkyDemo::phaseFrom(""), std::nullopt);
    EXPECT_EQ(SkyDemo::phaseFrom("night"), SkyPhase::night);
    EXPECT_EQ(SkyDemo::phaseFrom("dawn"), SkyPhase::dawn);
    EXPECT_EQ(SkyDemo::phaseFrom("Night"), std::nullopt);
    EXPECT_EQ(SkyDemo::phaseFrom(" night"), std::nullopt);
    EXPECT_EQ(SkyDemo::phaseFrom("noon"), std::nullopt);
}
