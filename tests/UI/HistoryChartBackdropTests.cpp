#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/RasterCanvas.h"
#include "UI/DesignSystem/Components/ChartPictureCache.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/HistoryChartDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelvane {
namespace history_chart_backdrop_test {

HistoryChart busyChart()
{
    HistoryChart chart;
    std::vector<double> system, user;
    for (int i = 0; i < 30; ++i) {
        system.push_back(i % 2 ? 0.3 : 0.12);
        user.push_back(i % 3 ? 0.5 : 0.2);
    }
    chart.series = {ChartSeries{"system", "System", system, Theme::Palette::cpu(), ChartSeries::Style::area, false, 1},
                    ChartSeries{"user", "User", user, Theme::Palette::cpuUser(), ChartSeries::Style::area, false, 1}};
    chart.step = 2;
    chart.window = 60;
    chart.yDomain = {0, 1};
    chart.yTicks = {0, 0.5, 1};
    chart.format = [](double v) { return std::to_string(int(v * 100)) + "%"; };
    chart.stacked = true;
    chart.height = 80;
    return chart;
}

// The chart through the cache, as the chart view draws it: the series over the kept backdrop.
void drawCached(ChartPictureCache& cache, gfx::Image& image, const HistoryChart& chart, views::ColorScheme scheme)
{
    image.fill(gfx::Color::clear());
    gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
    const gfx::Size size = image.sizePoints();
    const gfx::Rect bounds{0, 6, size.width, size.height - 6};
    const HistoryChartLook look = HistoryChartLook::resolve(scheme);
    const ChartPictureCache::Backdrop backdrop{historyChartBackdropFingerprint(chart, scheme), [&](gfx::Canvas& c) {
                                                   drawHistoryChartBackdrop(c, chart, look, bounds);
                                               }};
    cache.draw(canvas, {0, 0, size.width, size.height}, historyChartFingerprint(chart, scheme),
               [&](gfx::Canvas& c) { drawHistoryChartSeries(c, chart, look, bounds); }, &backdrop);
}

} // namespace history_chart_backdrop_test

using namespace history_chart_backdrop_test;

// A new sample redraws only the series over the kept backdrop; whatever the backdrop shows (the window and
// its time labels, the value range and ticks, bands, the appearance) draws it afresh. Either way the
// picture is the one a fresh drawing of the changed chart gives.
TEST(HistoryChartBackdrop, KeptWhileOnlyTheDataMoveRedrawnWhenWhatItShowsChanges)
{
    gfx::ensureGuiApplication();
    struct Change {
        const char* name;
        std::function<void(HistoryChart&)> apply;
        bool dark;
        bool newBackdrop;
    };
    const std::vector<Change> changes{
        {"a new sample", [](HistoryChart& c) { c.series[1].values.back() = 0.9; }, false, false},
        {"a series shorter", [](HistoryChart& c) { c.series[0].values.resize(10); }, false, false},
        {"another window", [](HistoryChart& c) { c.window = 300; }, false, true},
        {"another value range", [](HistoryChart& c) { c.yDomain = {0, 2}; c.yTicks = {0, 1, 2}; }, false, true},
        {"other tick labels", [](HistoryChart& c) { c.tickLabel = [](double v) { return std::to_string(int(v)) + " GB"; }; }, false, true},
        {"a band", [](HistoryChart& c) { c.bands = {ChartBand{"hot", {0.8, 1}, gfx::Color{1, 0, 0, 0.2}}}; }, false, true},
        {"a mirrored series", [](HistoryChart& c) { c.series[0].mirrored = true; c.yDomain = {-1, 1}; }, false, true},
        {"the dark appearance", [](HistoryChart&) {}, true, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ChartPictureCache cache;
        auto image = gfx::Image::createForPoints({200, 86}, 2);
        const HistoryChart before = busyChart();
        drawCached(cache, *image, before, views::ColorScheme::light);
        ASSERT_EQ(cache.backdropRenders(), 1);

        HistoryChart after = before;
        change.apply(after);
        const views::ColorScheme scheme = change.dark ? views::ColorScheme::dark : views::ColorScheme::light;
        drawCached(cache, *image, after, scheme);
        EXPECT_EQ(cache.renders(), 2);
        EXPECT_EQ(cache.backdropRenders(), change.newBackdrop ? 2 : 1);

        auto fresh = gfx::Image::createForPoints({200, 86}, 2);
        {
            gfx::RasterCanvas canvas(*fresh, gfx::CanvasOrientation::yDown);
            drawHistoryChartPlot(canvas, after, HistoryChartLook::resolve(scheme), {0, 6, 200, 80});
        }
        EXPECT_TRUE(image->pixelsEqual(*fresh));
    }
}

} // namespace qelvane
