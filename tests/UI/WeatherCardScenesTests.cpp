#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "PanelRootHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Snapshots/CardScenes.h"
#include "UI/Snapshots/LayoutSnapshots.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "UI/Screens/Weather/WeatherDetail.h"
#include "UI/Snapshots/WeatherScenes.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {

// Renders the weather card in its four sizes in every state, and the chip with every badge, light and dark,
// to build/ui/weather-card-*.png for review.
TEST(WeatherCardScenesTest, WritesEveryStateInBothAppearances)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    const OverviewCardKind* weather = OverviewCardRegistry::kind("weather");
    ASSERT_NE(weather, nullptr);
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    const Date date = MetricsFixtures::referenceDate();
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = date};
    VirtualMainLoop loop;
    std::map<std::string, gfx::Image> light;
    for (const WeatherScenes::CardState& state : WeatherScenes::cardStates(date)) {
        const SnapshotScene scene = CardScenes::cardMatrix(loop, *weather, MetricsFixture::normal, "-" + state.name,
                                                           state.stage);
        const auto l = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        const auto d = views::renderViewScene(scene, SnapshotAppearance::dark, environment);
        ASSERT_TRUE(l && d) << state.name;
        EXPECT_TRUE(l->writePng(folder / ("weather-card-" + state.name + "-light.png")));
        EXPECT_TRUE(d->writePng(folder / ("weather-card-" + state.name + "-dark.png")));
        light.emplace(state.name, *l);
    }
    // Every state draws differently; the sheets share their size.
    for (const auto& [a, imageA] : light)
        for (const auto& [b, imageB] : light)
            if (a < b) {
                EXPECT_EQ(imageA.heightPx(), imageB.heightPx()) << a << " " << b;
                EXPECT_FALSE(imageA.pixelsEqual(imageB)) << a << " " << b;
            }

    for (const views::ColorScheme scheme : {views::ColorScheme::light, views::ColorScheme::dark}) {
        const auto chips = views::ImageRenderer(WeatherScenes::chipSheet()).scale(2).colorScheme(scheme).render();
        ASSERT_TRUE(chips);
        EXPECT_TRUE(chips->writePng(
            folder /
            (std::string("weather-card-chips-") + (scheme == views::ColorScheme::light ? "light" : "dark") + ".png")));
    }
}

// The empty card's sheet is registered with the layout scenes, in both appearances.
TEST(WeatherCardScenesTest, EmptySheetIsRegistered)
{
    const std::vector<SnapshotScene> scenes = LayoutSnapshots::scenes();
    const auto empty = std::ranges::find(scenes, std::string("layout-cards-weather-empty"), &SnapshotScene::name);
    ASSERT_NE(empty, scenes.end());
    EXPECT_EQ(empty->appearances.size(), 2u);
    for (const SnapshotScene& s : WeatherScenes::scenes(*uitest::PanelHarness().model))
        EXPECT_FALSE(s.name.starts_with("layout-cards-")) << s.name;
}

} // namespace qelvane

namespace qelvane {

// A click on the chip shows the Overview with the weather page, and closes the page when it is open.
TEST(WeatherChipTest, ClickOpensAndClosesTheWeatherPage)
{
    uitest::PanelHarness h;
    h.nav().show(PanelTab::settings);
    HeaderWeatherChip::toggleDetail(*h.model, true);
    EXPECT_EQ(h.nav().tab.peek(), PanelTab::overview);
    EXPECT_EQ(h.nav().detail.peek(), MetricDetail::weather);
    HeaderWeatherChip::toggleDetail(*h.model, true);
    EXPECT_EQ(h.nav().tab.peek(), PanelTab::overview);
    EXPECT_EQ(h.nav().detail.peek(), std::nullopt);
    h.nav().detail.set(MetricDetail::cpu);
    HeaderWeatherChip::toggleDetail(*h.model, false);
    EXPECT_EQ(h.nav().detail.peek(), MetricDetail::weather);
}

// "Choose a city" on the weather page shows the Settings tab (and so closes the page).
TEST(WeatherDetailStateTest, ChooseCityShowsSettings)
{
    uitest::PanelHarness h;
    h.nav().show(PanelTab::overview);
    h.nav().detail.set(MetricDetail::weather);
    WeatherDetail::chooseCity(*h.model);
    EXPECT_EQ(h.nav().tab.peek(), PanelTab::settings);
    EXPECT_EQ(h.nav().detail.peek(), std::nullopt);
}

// The chip stands in the header only with a place and the header weather on.
TEST(WeatherChipTest, HeaderShowsTheChipWithAPlace)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    const auto render = [&h] {
        return views::ImageRenderer(views::View(HeaderWeatherChip{}), h.env(true)).scale(1).render();
    };
    EXPECT_FALSE(render()) << "no place: nothing to draw";
    h.model->settings().weather.location.set(WeatherFixtures::london());
    h.model->settings().weather.showInHeader.set(true);
    const auto shown = render();
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->heightPx(), 22);
    h.model->settings().weather.showInHeader.set(false);
    EXPECT_FALSE(render());
}

} // namespace qelvane
