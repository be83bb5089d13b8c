#include "Model/WeatherGreetingFont.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "Weather/Model/WeatherGreeting.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

WeatherSkyInput stormyEvening(std::string place)
{
    WeatherSkyInput sky;
    sky.code = 95;
    sky.localHour = 18.5;
    sky.place = std::move(place);
    sky.sun.phase = WeatherSun::Phase::dusk;
    return sky;
}

class WeatherGreetingFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gfx::ensureGuiApplication())
            GTEST_SKIP() << "another kind of application runs in this process";
    }
};

TEST_F(WeatherGreetingFont, MeasuresTheRoundedBoldFaceWithTightTracking)
{
    const double width = weatherGreetingWidth("Stormy evening");
    ASSERT_GT(width, 0);
    const gfx::Font untracked = gfx::Font::rounded(17, gfx::FontWeight::bold).withStretch(WeatherGreeting::kStretch);
    EXPECT_NEAR(gfx::Text::measure("Stormy evening", untracked).width - width, 0.2 * 14, 0.05);
}

// The header draws the greeting in the design system's token: measuring must set the very same face, or
// a line that "fits" is clipped (or a name is dropped that had room).
TEST_F(WeatherGreetingFont, MeasuresWhatTheHeaderDraws)
{
    for (const char* line : {"Good evening in Tokyo, Orwen", "Stormy evening in Melbourne", "Quiet night"})
        EXPECT_DOUBLE_EQ(
            weatherGreetingWidth(line),
            gfx::Text::measure(line, Theme::Typography::greeting().withTracking(WeatherGreeting::kTracking)).width)
            << line;
    EXPECT_LE(weatherGreetingWidth("Good evening in Tokyo, Orwen"), 258);
}

TEST_F(WeatherGreetingFont, TheRealFontDropsTheNameThenTheCity)
{
    const double cityOnly = weatherGreetingWidth("Stormy evening in Melbourne");
    const double nameOnly = weatherGreetingWidth("Stormy evening, Orwen");
    ASSERT_GT(weatherGreetingWidth("Stormy evening in Melbourne, Orwen"), cityOnly + 1);
    EXPECT_EQ(WeatherGreeting::text(stormyEvening("Melbourne"), 9, "Orwen", 1000, weatherGreetingWidth),
              "Stormy evening in Melbourne, Orwen");
    EXPECT_EQ(WeatherGreeting::text(stormyEvening("Melbourne"), 9, "Orwen", cityOnly + 0.5, weatherGreetingWidth),
              "Stormy evening in Melbourne");
    ASSERT_GT(weatherGreetingWidth("Stormy evening in Thiruvananthapuram"), nameOnly + 1);
    EXPECT_EQ(
        WeatherGreeting::text(stormyEvening("Thiruvananthapuram"), 9, "Orwen", nameOnly + 0.5, weatherGreetingWidth),
        "Stormy evening, Orwen");
    EXPECT_EQ(WeatherGreeting::text(stormyEvening("Melbourne"), 9, "Orwen", 10, weatherGreetingWidth),
              "Stormy evening");
}

} // namespace
} // namespace qelvane
