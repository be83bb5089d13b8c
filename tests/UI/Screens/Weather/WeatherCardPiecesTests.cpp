#include "UI/FormHarness.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Weather/WeatherCardPieces.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvane {
namespace {

// The wide empty card's detail is micro text like the rest: a line too long for its room is cut short, never
// shrunk below the other micro text.
TEST(WeatherCardEmpty, TheWideDetailKeepsTheMicroSizeAndIsCutWhenTooLong)
{
    gfx::ensureGuiApplication();
    std::string detail = "Last forecast";
    for (int words = 0; words < 200; ++words) {
        uitest::FormHarness h;
        h.mountAt(views::View(WeatherCardEmpty{.size = CardSize::wide,
                                               .place = WeatherFixtures::tokyo(),
                                               .symbol = "cloud.sun.fill",
                                               .glyph = "cloud.sun.fill",
                                               .title = "Tokyo",
                                               .shortTitle = std::nullopt,
                                               .detail = detail}),
                  {352, 76});
        views::Node* line = uitest::FormHarness::find(
            *h.host->root(), [&](const views::Node& n) { return views::textOf(n) == detail; });
        ASSERT_NE(line, nullptr);
        const double natural = gfx::Text::measure(detail, Theme::Typography::micro()).width;
        if (natural <= line->frame().width + 1) {
            EXPECT_EQ(views::cutText(*line), std::nullopt) << detail;
            detail += " again";
            continue;
        }
        // The first length that no longer fits at the micro size (it would fit at 0.7 of it).
        ASSERT_LT(natural, line->frame().width / 0.7);
        EXPECT_EQ(views::cutText(*line), detail) << "shrunk instead of cut";
        return;
    }
    FAIL() << "the detail never outgrew the card";
}

} // namespace
} // namespace qelvane
