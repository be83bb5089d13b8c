#include "UI/DesignSystem/Components/HistoryChart.h"

#include "Platform/Views/AnimatableCanvas.h"
#include "Platform/Views/Containers.h"
#include "Platform/Views/HoverLocation.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Text.h"
#include "Platform/Views/Transaction.h"
#include "UI/DesignSystem/Components/HistoryChartDrawing.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

using namespace views;

constexpr double kTopPadding = 6;
constexpr double kCalloutGap = 2;

// Places the callout above the plot, centred on the hovered time and kept within the chart's width (not
// moved vertically); it may rise above the chart.
class CalloutPlacement final : public Layout {
public:
    CalloutPlacement(HistoryChart chart, double time) : m_chart(std::move(chart)), m_time(time) {}
    Size sizeThatFits(const Proposal& proposal, const std::vector<LayoutSubview>&) const override
    {
        return proposal.replacingUnspecified({0, 0});
    }
    void placeSubviews(const Rect& bounds, const std::vector<LayoutSubview>& subviews) const override
    {
        if (subviews.empty())
            return;
        const Size size = subviews[0].sizeThatFits(Proposal::unspecified());
        const chart::Scales s = historyChartScales(m_chart, {0, kTopPadding, bounds.width, bounds.height - kTopPadding});
        const double left = std::clamp(s.x(m_time) - size.width / 2, 0.0, std::max(0.0, bounds.width - size.width));
        subviews[0].place({bounds.x + left, bounds.y + s.plot.y - kCalloutGap - size.height}, UnitPoint::topLeading(),
                          Proposal::of(size));
    }

private:
    HistoryChart m_chart;
    double m_time;
};

// What the hover layer shows: the point it marks (absent: no layer), whether the pointer is there (else the
// layer fades out) and which hover it belongs to.
struct HoverShown {
    std::optional<HistoryChart::Point> point;
    bool active = false;
    int session = 0;
};

// The drawn chart in the padded box: the picture (kept as a bitmap until the data change), the hover
// rule and dots, and the callout. The wipe's fraction is the chart canvas's animatable data, so it moves
// on the host's clock like any other animation; `snap` makes a change of it jump. The rule's time and the
// layer's opacity are the hover canvas's data: a hover move slides them, a leave fades them out.
View chartLayers(const HistoryChart& chart, ColorScheme scheme, const HoverShown& hover, bool revealed, bool snap,
                 std::shared_ptr<ChartPictureCache> picture)
{
    const HistoryChartLook look = HistoryChartLook::resolve(scheme);
    const std::string fingerprint = historyChartFingerprint(chart, scheme);
    const View canvas =
        AnimatableCanvas(Animatable<double>::toVector(revealed ? 1.0 : 0.0),
                         [chart, look, fingerprint, picture](gfx::Canvas& c, Size size, const AnimatableVector& data) {
                             const double fraction = std::clamp(data.v[0], 0.0, 1.0);
                             if (fraction < 1)
                                 c.clipToRect(HistoryChart::revealMask(size, fraction));
                             const Rect bounds{0, kTopPadding, size.width, size.height - kTopPadding};
                             picture->draw(c, {0, 0, size.width, size.height}, fingerprint, [&](gfx::Canvas& p) {
                                 drawHistoryChartPlot(p, chart, look, bounds);
                             });
                         })
            .allowsHitTesting(false)
            // Always present, so that the canvas keeps its identity (and a running wipe) between updates.
            .transaction([snap](Transaction& t) {
                if (!snap)
                    return;
                t.animation.reset();
                t.disablesAnimations = true;
            });
    View rule;
    if (hover.point) {
        AnimatableVector data;
        data.count = 2;
        data.v = {hover.point->x, hover.active ? 1.0 : 0.0, 0, 0};
        rule = AnimatableCanvas(data,
                                [chart, look, point = *hover.point](gfx::Canvas& c, Size size, const AnimatableVector& shown) {
                                    drawHistoryChartHover(c, chart, look, {0, kTopPadding, size.width, size.height - kTopPadding},
                                                          point, shown.v[0], shown.v[1]);
                                })
                   .allowsHitTesting(false)
                   .id(Key(hover.session));
    }
    const bool callout = hover.point && hover.active;
    return ZStack({
        canvas,
        rule,
        CustomLayout(std::make_shared<const CalloutPlacement>(chart, callout ? hover.point->x : 0),
                     {when(callout, callout ? chart.callout(*hover.point) : View())})
            .allowsHitTesting(false),
    });
}

// The layout box of the chart: its height under the top padding.
View chartBox(double height)
{
    return Shape::rect().fill(gfx::Color::clear()).frame(std::nullopt, height);
}

} // namespace

View HistoryChart::callout(const Point& point) const
{
    const bool swatches = series.size() >= 2;
    std::vector<View> lines;
    for (const CalloutRow& row : calloutRows(point))
        lines.push_back(HStack(VAlign::center, 4, {
            when(swatches, Shape::circle().fill(row.color).frame(5, 5)),
            Text(row.text).font(Theme::Typography::bodyEmphasis()).monospacedDigit(),
        }));
    lines.push_back(Text(calloutAge(point)).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary));
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    return VStack(HAlign::leading, 1, Children(std::move(lines)))
        .lineLimit(1)
        .padding(EdgeInsets{4, 8, 4, 8})
        .background(Shape::roundedRect(8).fill(Theme::Surface::raisedFill()).shadow(shadow.color, shadow.radius, 0, shadow.y))
        .fixedSize();
}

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
    const std::vector<Point> all = points();
    std::optional<Point> hovered;
    if (hoverX)
        hovered = nearest(*hoverX, grouped(all));
    if (hovered && !local.hovering)
        ++local.hoverSession;
    local.hovering = hovered.has_value();
    if (hovered)
        local.lastHovered = hovered;
    // The layer fades out on the last point it showed, while that point still exists.
    std::optional<Point> shownPoint = hovered;
    if (!shownPoint && local.lastHovered)
        for (const Point& p : all)
            if (p.seriesIndex == local.lastHovered->seriesIndex && p.index == local.lastHovered->index)
                shownPoint = p;
    const HoverShown hover{shownPoint, hovered.has_value(), local.hoverSession};
    Local* self = &local;
    auto reveal = local.lifetime.guard([self, live, loop] { revealChart(*self, live, loop); });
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
        .overlay(chartLayers(*this, scheme, hover, isRevealed, windowChanged, local.picture))
        .onAppear(reveal)
        .onChange(shown, [reveal](const double&, const double&) mutable { reveal(); })
        .accessibilityElement()
        .accessibilityLabel(summary());
}

View HistoryChartPicture::body(Ctx& cx, Local& local) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    HoverShown hover;
    if (hoverX) {
        hover.point = chart.nearest(*hoverX, HistoryChart::grouped(chart.points()));
        hover.active = hover.point.has_value();
    }
    return chartBox(chart.height)
        .padding(EdgeInsets{kTopPadding, 0, 0, 0})
        .overlay(chartLayers(chart, scheme, hover, true, false, local.picture))
        .accessibilityElement()
        .accessibilityLabel(chart.summary());
}

} // namespace qelvane
