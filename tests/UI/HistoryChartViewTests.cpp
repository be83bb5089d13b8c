#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/Format.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/InputEvent.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/ChartPainter.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/HistoryChartDrawing.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qelvane {
namespace {

constexpr double kWidth = 376;
constexpr double kHeight = 120;
constexpr double kPadded = kHeight + 6;

HistoryChart chartWith(std::vector<ChartSeries> series, double window = 60)
{
    HistoryChart c;
    c.series = std::move(series);
    c.step = 1;
    c.window = window;
    c.yDomain = {0, 1};
    c.format = [](double v) { return Format::percent(v); };
    c.height = kHeight;
    return c;
}

ChartSeries cpu(std::vector<double> values)
{
    return {.id = "cpu", .name = "CPU", .values = std::move(values), .color = Theme::Palette::cpu()};
}

// A chart on a host over a virtual loop, with an animation clock the test sets.
struct ChartHost {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(0);
    std::unique_ptr<views::Host> host;

    ~ChartHost() { host.reset(); }

    void mount(HistoryChart chart, bool live = true)
    {
        host = std::make_unique<views::Host>(
            views::View(std::move(chart)),
            views::Env().with<UIRuntimeKey>(UIRuntime::on(loop, frames)).with<views::AnimatesLiveKey>(live));
        host->setClock(clock);
        update();
    }
    void update()
    {
        for (int i = 0; i < 8 && (i == 0 || host->needsUpdate()); ++i)
            host->update(views::Size{kWidth, kPadded});
    }
    // Runs what the chart queued, then brings the views up to date.
    std::size_t runQueued()
    {
        const std::size_t ran = loop.runUntilIdle();
        update();
        return ran;
    }
    HistoryChart::Local& local() const
    {
        const views::Node* found = find(*host->root());
        EXPECT_TRUE(found);
        return found->local<HistoryChart::Local>();
    }
    void pointer(views::InputEvent::Kind kind, views::Point at)
    {
        views::InputEvent e;
        e.kind = kind;
        e.position = at;
        host->handle(e);
        update();
    }
    // How far the drawn chart reaches to the right along a row through the middle of the plot.
    double drawnWidth()
    {
        auto image = gfx::Image::createForPoints({kWidth + 60, kPadded}, 1);
        {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            host->draw(canvas);
        }
        const int row = image->heightPx() - 1 - 50;
        for (int x = image->widthPx() - 1; x >= 0; --x)
            if (image->pixel(x, row).a > 0.01)
                return x + 1;
        return 0;
    }

private:
    static const views::Node* find(const views::Node& n)
    {
        if (dynamic_cast<const views::ComponentDesc<HistoryChart>*>(&n.desc()))
            return &n;
        for (const auto& c : n.children())
            if (const views::Node* f = find(*c))
                return f;
        return nullptr;
    }
};

// The wipe's fraction `t` seconds into the reveal animation.
double revealAt(double t) { return 1 - Theme::Motion::chartReveal().sample(t, 1, 0, 0.001).a; }

TEST(HistoryChartView, ALiveChartWipesInFromTheLeftOnItsFirstShowing)
{
    ChartHost h;
    h.mount(chartWith({}));
    EXPECT_FALSE(HistoryChart::revealed(h.local(), true));
    EXPECT_EQ(h.drawnWidth(), 0); // the mask is 0 wide until the queued reveal runs
    EXPECT_EQ(h.runQueued(), 1u);
    EXPECT_TRUE(HistoryChart::revealed(h.local(), true));
    struct Sample {
        double t;
        double width;
    };
    // An empty chart without ticks: the plot spans the whole width, so the mask shows until W.
    for (const Sample s : {Sample{0, 0}, Sample{0.15, (kWidth + 40) * revealAt(0.15)},
                           Sample{0.3, (kWidth + 40) * revealAt(0.3)}, Sample{0.6, kWidth}, Sample{1, kWidth}}) {
        h.clock->setTime(s.t);
        h.update();
        EXPECT_NEAR(h.drawnWidth(), std::min(s.width, kWidth), 1.01) << s.t;
    }
    // Ease-out: well past the middle at half time.
    EXPECT_GT(revealAt(0.3), 0.6);
    EXPECT_LT(revealAt(0.3), 0.95);
    // New values alone never restart the wipe.
    h.host->setRoot(views::View(chartWith({cpu({0.5, 0.6})})));
    h.update();
    EXPECT_EQ(h.runQueued(), 0u);
    EXPECT_NEAR(h.drawnWidth(), kWidth, 1.01);
}

TEST(HistoryChartView, ASnapshotShowsTheChartWholeAndQueuesNoReveal)
{
    ChartHost h;
    h.mount(chartWith({cpu({0.2, 0.4})}), false);
    EXPECT_TRUE(HistoryChart::revealed(h.local(), false));
    EXPECT_EQ(h.runQueued(), 0u);
    EXPECT_NEAR(h.drawnWidth(), kWidth, 1.01);

    const auto image = views::ImageRenderer(views::View(chartWith({})))
                           .proposal(views::Proposal{kWidth, std::nullopt})
                           .scale(2)
                           .render();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->sizePoints().height, kPadded);
    EXPECT_EQ(image->sizePoints().width, kWidth);
}

TEST(HistoryChartView, HoverFollowsThePointerAndAWindowChangeRestartsTheWipe)
{
    ChartHost h;
    std::vector<double> values(60, 0.5);
    h.mount(chartWith({cpu(values)}));
    h.runQueued();
    h.clock->setTime(1);
    h.update();

    // Before anything moved over it there is no hover; the pointer's place becomes a time on the plot.
    EXPECT_FALSE(h.local().state->hoverX.peek());
    const HistoryChart chart = chartWith({cpu(values)});
    const chart::Scales s = historyChartScales(chart, {0, 0, kWidth, kHeight});
    h.pointer(views::InputEvent::Kind::pointerMove, {s.plot.x + s.plot.width / 2, 6 + 40});
    ASSERT_TRUE(h.local().state->hoverX.peek());
    EXPECT_NEAR(*h.local().state->hoverX.peek(), -30, 1e-9);
    h.pointer(views::InputEvent::Kind::pointerMove, {s.plot.x + s.plot.width / 4, 6 + 40});
    EXPECT_NEAR(*h.local().state->hoverX.peek(), -45, 1e-9);

    // A new window hides the chart at once (even in an animated change) and wipes it in again; the hover
    // stays.
    views::withAnimation(Theme::Motion::smooth(), [&] { h.host->setRoot(views::View(chartWith({cpu(values)}, 90))); });
    h.update();
    EXPECT_FALSE(HistoryChart::revealed(h.local(), true));
    EXPECT_EQ(h.drawnWidth(), 0);
    EXPECT_NEAR(*h.local().state->hoverX.peek(), -45, 1e-9);
    EXPECT_EQ(h.runQueued(), 1u);
    h.clock->setTime(1.3);
    h.update();
    EXPECT_NEAR(h.drawnWidth(), (kWidth + 40) * revealAt(0.3), 1.01);
    h.clock->setTime(2);
    h.update();
    EXPECT_TRUE(HistoryChart::revealed(h.local(), true));
    EXPECT_NEAR(*h.local().state->hoverX.peek(), -45, 1e-9);

    // Leaving ends the hover.
    h.pointer(views::InputEvent::Kind::pointerLeave, {0, 0});
    EXPECT_FALSE(h.local().state->hoverX.peek());
}

TEST(HistoryChartView, TheRuleSlidesToANewSampleAndFadesOutWhenThePointerLeaves)
{
    ChartHost h;
    const std::vector<double> values(61, 0.1); // a sample each second, the line low in the plot
    h.mount(chartWith({cpu(values)}));
    h.runQueued();
    h.clock->setTime(1);
    h.update();
    const chart::Scales s = historyChartScales(chartWith({cpu(values)}), {0, 0, kWidth, kHeight});
    const auto at = [&](double time) { return views::Point{s.x(time), 6 + 40}; };
    // The rule: the columns well darker than the plot along a row above the line.
    const auto rule = [&]() -> std::optional<std::pair<double, double>> {
        auto image = gfx::Image::createForPoints({kWidth, kPadded}, 1);
        {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            h.host->draw(canvas);
        }
        const int row = image->heightPx() - 1 - (6 + 20);
        double strongest = 0, x = 0;
        for (int px = 2; px < int(s.plot.maxX()) - 2; ++px)
            if (const double a = image->pixel(px, row).a; a > strongest) {
                strongest = a;
                x = px + 0.5;
            }
        if (strongest < 0.15)
            return std::nullopt;
        return std::make_pair(x, strongest);
    };

    h.pointer(views::InputEvent::Kind::pointerMove, at(-45));
    h.clock->setTime(2);
    h.update();
    auto shown = rule();
    ASSERT_TRUE(shown); // a new hover shows its rule where the pointer is, without sliding there
    EXPECT_NEAR(shown->first, s.x(-45), 1);
    const double full = shown->second;

    h.pointer(views::InputEvent::Kind::pointerMove, at(-15));
    h.clock->setTime(2.05);
    h.update();
    shown = rule();
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->first, s.x(-45) + 2); // on its way
    EXPECT_LT(shown->first, s.x(-15) - 2);
    h.clock->setTime(4);
    h.update();
    shown = rule();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->first, s.x(-15), 1);

    h.pointer(views::InputEvent::Kind::pointerLeave, {0, 0});
    h.clock->setTime(4.05);
    h.update();
    shown = rule();
    ASSERT_TRUE(shown); // fading where it was
    EXPECT_NEAR(shown->first, s.x(-15), 1);
    EXPECT_LT(shown->second, full - 0.05);
    h.clock->setTime(6);
    h.update();
    EXPECT_FALSE(rule());
}

TEST(HistoryChartView, AssistiveTechnologyReadsOneElementWithTheSummary)
{
    ChartHost h;
    HistoryChart chart = chartWith({cpu({0.2, 0.5, 0.3})});
    chart.yTicks = {0.5, 1};
    h.mount(chart);
    const auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "CPU history. Now 30%, low 20%, high 50%.");
    EXPECT_TRUE(elements[0].children.empty());
}

TEST(HistoryChartView, ThePointerChangesNothingBeforeLayoutOrWithoutAPlot)
{
    // A chart too narrow for its value labels has no plot width: no time under the pointer.
    HistoryChart chart = chartWith({cpu({0.5})});
    chart.yTicks = {1};
    EXPECT_FALSE(chart.timeAt({5, 5}, {10, kHeight}));
    EXPECT_TRUE(chart.timeAt({5, 5}, {kWidth, kHeight}));
}

TEST(HistoryChartDrawing, BackgroundAxesZeroLineAndNoMarksWithoutSeries)
{
    const auto render = [](HistoryChart chart) {
        return views::ImageRenderer(views::View(std::move(chart)))
            .proposal(views::Proposal{kWidth, std::nullopt})
            .scale(2)
            .render();
    };
    HistoryChart empty = chartWith({});
    empty.yDomain = {-1, 1};
    const auto plain = render(empty);
    ASSERT_TRUE(plain);
    const chart::Scales s = historyChartScales(empty, {0, 6, kWidth, kHeight});
    const int zeroRow = plain->heightPx() - 1 - int(std::lround(s.y(0) * 2));
    const int cx = int(s.plot.width); // the middle of the plot, away from the time grid lines
    // The plot background: the track colour at half its opacity.
    const gfx::Color track = Theme::Surface::track().resolve(views::ColorScheme::light);
    EXPECT_NEAR(plain->pixel(cx + 20, zeroRow).a, track.a * 0.5, 0.01);

    // A mirrored series draws the zero line, even without values.
    HistoryChart mirrored = empty;
    mirrored.series = {cpu({})};
    mirrored.series[0].mirrored = true;
    const auto withZero = render(mirrored);
    ASSERT_TRUE(withZero);
    EXPECT_GT(withZero->pixel(cx + 20, zeroRow).a, plain->pixel(cx + 20, zeroRow).a + 0.02);
    // Away from the zero line both are the same.
    EXPECT_NEAR(withZero->pixel(cx + 20, zeroRow + 20).a, plain->pixel(cx + 20, zeroRow + 20).a, 0.001);
}

TEST(HistoryChartDrawing, ASeriesShorterThanTheWindowLeavesTheLeftEmpty)
{
    // Ten values a second apart in a 60 s window cover only the rightmost 9 s of the plot.
    HistoryChart chart = chartWith({cpu(std::vector<double>(10, 0.5))});
    const auto image =
        views::ImageRenderer(views::View(chart)).proposal(views::Proposal{kWidth, std::nullopt}).scale(1).render();
    ASSERT_TRUE(image);
    const chart::Scales s = historyChartScales(chart, {0, 6, kWidth, kHeight});
    const int row = image->heightPx() - 1 - int(std::lround(s.y(0.5)));
    const auto drawn = [&](double time) { return image->pixel(int(std::lround(s.x(time))), row).a > 0.5; };
    for (double t : {-8.5, -4.0, -0.5})
        EXPECT_TRUE(drawn(t)) << t;
    for (double t : {-9.8, -20.0, -45.0})
        EXPECT_FALSE(drawn(t)) << t;
}

TEST(HistoryChartDrawing, CalloutSwatchesOnlyWithTwoSeries)
{
    const auto width = [](const HistoryChart& chart) {
        gfx::ensureGuiApplication();
        views::Host host(chart.callout(chart.points().front()));
        return host.update(views::Proposal::unspecified()).width;
    };
    const HistoryChart one = chartWith({cpu({0.5})});
    const HistoryChart two = chartWith({cpu({0.5}), cpu({0.5})});
    EXPECT_NEAR(width(two) - width(one), 5 + 4, 0.01); // a 5 pt circle and 4 pt of spacing
}

TEST(HistoryChartDrawing, TheHoverRepaintsOverTheKeptPicture)
{
    ChartHost h;
    h.mount(chartWith({cpu(std::vector<double>(60, 0.5))}), false);
    h.drawnWidth();
    const int renders = h.local().picture->renders();
    EXPECT_EQ(renders, 1);
    const HistoryChart chart = chartWith({cpu(std::vector<double>(60, 0.5))});
    const chart::Scales s = historyChartScales(chart, {0, 0, kWidth, kHeight});
    for (double x : {0.2, 0.5, 0.7}) {
        h.pointer(views::InputEvent::Kind::pointerMove, {s.plot.x + s.plot.width * x, 6 + 40});
        h.drawnWidth();
    }
    EXPECT_EQ(h.local().picture->renders(), renders);
    // New data draw the picture again.
    h.host->setRoot(views::View(chartWith({cpu(std::vector<double>(60, 0.6))})));
    h.update();
    h.drawnWidth();
    EXPECT_EQ(h.local().picture->renders(), renders + 1);
}

TEST(ChartPainter, LabelsThatWouldOverlapAreLeftOut)
{
    chart::Scales s;
    s.plot = {0, 0, 60, 100};
    s.timeFrom = -60;
    s.timeTo = 0;
    s.values = {0, 1};
    const std::vector<chart::AxisLabel> times{{-60, "-1m", chart::LabelAnchor::topLeading},
                                              {-30, "-30s", chart::LabelAnchor::top},
                                              {0, "now", chart::LabelAnchor::topTrailing}};
    const auto font = gfx::Font::system(10);
    auto placed = chart::placeTimeLabels(s, times, font);
    ASSERT_EQ(placed.size(), 2u); // the middle one gives way to the outer ones
    EXPECT_EQ(placed[0].label->text, "-1m");
    EXPECT_EQ(placed[1].label->text, "now");
    s.plot.width = 300;
    EXPECT_EQ(chart::placeTimeLabels(s, times, font).size(), 3u);

    const std::vector<chart::AxisLabel> values{{0, "0%", chart::LabelAnchor::trailing},
                                               {0.01, "1%", chart::LabelAnchor::trailing},
                                               {0.5, "50%", chart::LabelAnchor::trailing}};
    placed = chart::placeValueLabels(s, values, font);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].label->text, "50%");
}

} // namespace
} // namespace qelvane
