#include "Model/AppModel.h"
#include "App/OverviewCardVisibility.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(WeatherDemand, FollowsTheEffectiveOverviewLayout)
{
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    // Without an installed visibility no card counts as shown.
    EXPECT_FALSE(model->weather().cardVisible());

    model->setCardVisibility(overviewCardShown);
    // Hidden by default, even though the legacy list does not name it.
    EXPECT_FALSE(model->weather().cardVisible());
    model->settings().monitoring.hiddenCards.set({"gpu"});
    loop.runUntilIdle();
    EXPECT_FALSE(model->weather().cardVisible());

    LayoutStore store(model->settings());
    store.commit(LayoutOps::settingHidden(false, "weather", store.layout()));
    loop.runUntilIdle();
    EXPECT_TRUE(model->weather().cardVisible());

    store.setHiddenIDs({"weather"});
    loop.runUntilIdle();
    EXPECT_FALSE(model->weather().cardVisible());

    // A stored layout that does not list the weather card gets it appended, hidden.
    model->settings().layout.overview.set(OverviewLayout{1, {{"cpu", CardSize::medium, false}}});
    loop.runUntilIdle();
    EXPECT_FALSE(model->weather().cardVisible());

    store.reset();
    loop.runUntilIdle();
    EXPECT_FALSE(model->weather().cardVisible());
}

TEST(WeatherDemand, AModelBuiltWithAVisibilityUsesItAtOnce)
{
    VirtualMainLoop loop;
    auto store = DefaultsStore::ephemeral({});
    OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    layout.cards.back().hidden = false;
    store->set("layout.overview", DefaultsValue(layout.json()));
    const auto model = std::make_unique<AppModel>(AppModel::Parts{
        .loop = loop,
        .store = store,
        .clock = std::make_unique<FixedClock>(MetricsFixtures::referenceDate()),
        .samplingWorker = std::make_unique<LoopExecutor>(loop),
        .makeProvider =
            [](Executor& worker, MainLoop& mainLoop, const AppClock& clock) {
                return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, mainLoop, clock);
            },
        .cardVisibility = overviewCardShown,
    });
    EXPECT_TRUE(model->weather().cardVisible());
}

} // namespace
} // namespace qelvane
