#include "UI/DesignSystem/Components/HistoryChart.h"

#include "Platform/Views/AnimatableCanvas.h"
#include "Platform/Views/HoverLocation.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Transaction.h"
#include "UI/DesignSystem/Components/HistoryChartDrawing.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

using namespace views;

constexpr double kTopPadding = 6;

// The chart drawn in a canvas that reaches above it far enough for the callout. The wipe's fraction is
// the canvas's animatable data, so it moves on the host's clock like any other animation; a change of
// `snap` makes it jump instead.
View chartLayers(const HistoryChart& chart, ColorScheme scheme, std::optional<double> hoverX, bool revealed, bool snap)
{
    const double headroom = historyChartHeadroom(chart);
    const HistoryChartLook look = HistoryChartLook::resolve(scheme);
    const View canvas = AnimatableCanvas(Animatable<double>::toVector(revealed ? 1.0 : 0.0),
                                   [chart, look, hoverX, headroom](gfx::Canvas& c, Size size, const AnimatableVector& data) {
                                       const double fraction = std::clamp(data.v[0], 0.0, 1.0);
                                       if (fraction < 1) {
                                           // Only the width is masked: the callout above the plot is never cut.
                                           const Rect mask = HistoryChart::revealMask({size.width, size.height - headroom}, fraction);
                                           c.clipToRect({mask.x, 0, mask.width, size.height + 12});
                                       }
                                       drawHistoryChart(c, chart, look, {0, headroom + kTopPadding, size.width, chart.height}, hoverX);
                                   })
                      .allowsHitTesting(false)
                      .frame(std::nullopt, chart.height + kTopPadding + headroom);
    // Always present, so that the canvas keeps its identity (and its running wipe) from one update to the next.
    return canvas.transaction([snap](Transaction& t) {
        if (!snap)
            return;
        t.animation.reset();
        t.disablesAnimations = true;
    });
}

// The layout box of the chart: its height, then the top padding.
View chartBox(double height) { return Shape::rect().fill(gfx::Color::clear()).frame(std::nullopt, height); }

} // namespace

bool HistoryChart::revealed(const Local& local, bool animatesLive)
{
    return !animatesLive || local.state->revealedShowing.get() == local.showing;
}

void HistoryChart::revealChart(Local& local, bool animatesLive, MainLoop* loop)
{
    if (!animatesLive)
        return;
    const auto reveal = [state = local.state, showing = local.showing] {
        withAnimation(Theme::Motion::chartReveal(), [&] { state->revealedShowing.set(showing); });
    };
    if (!loop) {
        local.state->revealedShowing.set(local.showing);
        return;
    }
    // After the update in which the chart appeared or changed its window, so that the change animates.
    loop->post(local.lifetime.guard(reveal));
}

std::optional<double> HistoryChart::timeAt(views::Point location, views::Size size) const
{
    const chart::Scales s = historyChartScales(*this, {0, 0, size.width, size.height});
    return s.time(location.x - s.plot.x);
}

View HistoryChart::body(Ctx& cx, Local& local) const
{
    const bool live = cx.env<AnimatesLiveKey>();
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const std::shared_ptr<State> state = local.state;

    // A new window starts a new showing: hidden at once, then wiped in.
    const double shown = std::isfinite(window) ? window : 0.0;
    const bool windowChanged = local.shownWindow && *local.shownWindow != shown;
    if (windowChanged)
        ++local.showing;
    local.shownWindow = shown;

    const bool isRevealed = revealed(local, live);
    const std::optional<double> hoverX = state->hoverX.get();
    Local* self = &local;
    const auto reveal = [self, live, loop] { revealChart(*self, live, loop); };
    // The handlers outlive this evaluation: they hold their own copy of the chart.
    const auto track = [state, chart = *this](HoverPhase phase) {
        if (!phase.location) {
            withAnimation(Theme::Motion::hoverOut(), [&] { state->hoverX.set(std::nullopt); });
            return;
        }
        if (!state->size)
            return;
        if (const std::optional<double> t = chart.timeAt(*phase.location, *state->size))
            withAnimation(Theme::Motion::snappy(), [&] { state->hoverX.set(*t); });
    };
    return chartBox(height)
        .contentShape(Shape::rect())
        .onContinuousHover(track)
        .onGeometryChange([state](const Rect& frame) { state->size = Size{frame.width, frame.height}; })
        .padding(EdgeInsets{kTopPadding, 0, 0, 0})
        .overlay(chartLayers(*this, scheme, hoverX, isRevealed, windowChanged), Alignment::bottom())
        .onAppear(reveal)
        .onChange(shown, [reveal](const double&, const double&) { reveal(); })
        .accessibilityElement()
        .accessibilityLabel(summary());
}

View HistoryChartPicture::body(Ctx& cx) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    return chartBox(chart.height)
        .padding(EdgeInsets{kTopPadding, 0, 0, 0})
        .overlay(chartLayers(chart, scheme, hoverX, true, false), Alignment::bottom())
        .accessibilityElement()
        .accessibilityLabel(chart.summary());
}

} // namespace qelvane
