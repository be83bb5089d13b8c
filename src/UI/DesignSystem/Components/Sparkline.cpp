#include "UI/DesignSystem/Components/Sparkline.h"

#include "Platform/Graphics/Gradient.h"
#include "Platform/Views/Ctx.h"
#include "Platform/Views/Graphic.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "UI/DesignSystem/Components/RingLayerView.h"
#include "UI/DesignSystem/LayerDrawnView.h"

#include <cmath>
#include <memory>

namespace qelvane {

namespace {

gfx::Color withAlpha(const RGBAColor& c, double a) { return {c.r, c.g, c.b, a}; }

struct SparklineLayers {
    // Slides and rescales are slow motions: 30 frames a second are plenty.
    static constexpr double framesPerSecond = 30;

    struct Props {
        SparklineNSView::Config config{};
        bool operator==(const Props& o) const { return SparklineLayerView{config} == SparklineLayerView{o.config}; }
    };

    explicit SparklineLayers(layers::LayerHost& host) : view(host) {}
    void layout(gfx::Size size) { view.layout(size); }
    void update(const Props& props) { view.update(props.config); }

    SparklineNSView view;
};

} // namespace

bool SparklineLayerView::operator==(const SparklineLayerView& o) const
{
    const SparklineNSView::Config& a = config;
    const SparklineNSView::Config& b = o.config;
    return SparklineNSView::sameSamples(a.samples, b.samples) && a.scale == b.scale && a.color == b.color &&
           a.mirrored == b.mirrored && a.lineWidth == b.lineWidth && a.showsDot == b.showsDot &&
           a.fillOpacity == b.fillOpacity && a.expectedInterval == b.expectedInterval;
}

views::View SparklineLayerView::body(views::Ctx&) const
{
    return views::View(LayerDrawnView<SparklineLayers>{{config}});
}

void StaticSparkline::draw(gfx::Canvas& canvas, gfx::Size size) const
{
    const double pad = SparkGeometry::pad(showsDot, lineWidth);
    const double inset = SparkGeometry::inset(showsDot);
    const std::vector<SparkPoint> points = SparkGeometry::points(samples, scale, size, pad, inset, mirrored);
    if (points.empty())
        return;
    const SparkPaths paths = SparkGeometry::paths(points, size.height, pad, mirrored);
    gfx::CanvasStateSaver saver(canvas);
    canvas.setAntialias(false);
    canvas.clipToRect({0, 0, size.width, size.height});
    canvas.setAntialias(true);

    if (scale.ghostTop && *scale.ghostTop > 0) {
        const SparkScale full{0, *scale.ghostTop, std::nullopt};
        const auto ghost = SparkGeometry::points(samples, full, size, pad, inset, mirrored);
        canvas.fillPath(SparkGeometry::paths(ghost, size.height, pad, mirrored).area, withAlpha(color, 0.14));
    }
    const double full = mirrored ? size.height : 0;
    const double clear = mirrored ? 0 : size.height;
    canvas.fillPath(paths.area, gfx::LinearGradient{gfx::Gradient::twoColors(withAlpha(color, fillOpacity), withAlpha(color, 0)),
                                                    {size.width / 2, full}, {size.width / 2, clear}});
    canvas.strokePath(paths.line, withAlpha(color, 0.16), gfx::StrokeStyle::rounded(2.6 * lineWidth));
    canvas.strokePath(paths.line, withAlpha(color, color.a), gfx::StrokeStyle::rounded(lineWidth));
    if (showsDot && points.back()) {
        const gfx::Point p = *points.back();
        canvas.fillPath(gfx::Path::circle(p, 4), withAlpha(color, 0.25));
        canvas.fillPath(gfx::Path::circle(p, 2), withAlpha(color, color.a));
    }
}

bool Sparkline::operator==(const Sparkline& o) const
{
    return SparklineNSView::sameSamples(samples, o.samples) && sameColors(color, o.color) && maxValue == o.maxValue &&
           floor == o.floor && mirrored == o.mirrored && lineWidth == o.lineWidth && showsDot == o.showsDot &&
           fillOpacity == o.fillOpacity && scrollDuration == o.scrollDuration && autoRange == o.autoRange;
}

views::View Sparkline::body(views::Ctx& cx) const
{
    using namespace views;
    const SparkScale scale = SparkScale::of(samples, maxValue, floor, autoRange);
    const RGBAColor inUse = cx.env<ColorSchemeKey>() == ColorScheme::dark ? color.basePair.dark : color.basePair.light;
    View drawn;
    if (animatesLive(cx)) {
        SparklineNSView::Config config{samples, scale, inUse, mirrored, lineWidth, showsDot, fillOpacity, scrollDuration};
        drawn = View(SparklineLayerView{std::move(config)});
    } else {
        StaticSparkline still{samples, scale, inUse, mirrored, lineWidth, showsDot, fillOpacity};
        drawn = CanvasView([still = std::move(still)](gfx::Canvas& canvas, Size size) {
            still.draw(canvas, {size.width, size.height});
        });
    }
    return drawn.allowsHitTesting(false).accessibilityHidden();
}

} // namespace qelvane
