#include "UI/DesignSystem/Components/Sparkline.h"

#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "Toolkit/Graphics/AreaCoverage.h"
#include "Toolkit/Graphics/PathGeometry.h"
#include "UI/DesignSystem/Components/RingLayerView.h"
#include "UI/DesignSystem/LayerDrawnView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace qelvane {

namespace {

gfx::Color withAlpha(const RGBAColor& c, double a) { return {c.r, c.g, c.b, a}; }

struct SparklineLayers {
    // Slides and rescales are slow motions: 30 frames a second are plenty.
    static constexpr double framesPerSecond = 30;
    static constexpr bool composited = true;

    struct Props {
        SparklineLayerDrawing::Config config{};
        bool operator==(const Props& o) const { return SparklineLayerView{config} == SparklineLayerView{o.config}; }
    };

    explicit SparklineLayers(layers::LayerHost& host) : view(host) {}
    void layout(gfx::Size size) { view.layout(size); }
    void update(const Props& props) { view.update(props.config); }

    SparklineLayerDrawing view;
};

} // namespace

bool SparklineLayerView::operator==(const SparklineLayerView& o) const
{
    const SparklineLayerDrawing::Config& a = config;
    const SparklineLayerDrawing::Config& b = o.config;
    return SparklineLayerDrawing::sameSamples(a.samples, b.samples) && a.scale == b.scale && a.color == b.color &&
        a.mirrored == b.mirrored && a.lineWidth == b.lineWidth && a.showsDot == b.showsDot &&
        a.fillOpacity == b.fillOpacity && a.expectedInterval == b.expectedInterval;
}

views::View SparklineLayerView::body(views::Ctx&) const
{
    return views::View(LayerDrawnView<SparklineLayers>{{config}});
}

namespace {

// A still sparkline's shapes for a size.
struct StaticSparklineShapes {
    std::vector<SparkPoint> points;
    SparkPaths paths;
    std::optional<gfx::Path> ghost;

    StaticSparklineShapes(const StaticSparkline& s, gfx::Size size)
    {
        const double pad = SparkGeometry::pad(s.showsDot, s.lineWidth);
        const double inset = SparkGeometry::inset(s.showsDot);
        points = SparkGeometry::points(s.samples, s.scale, size, pad, inset, s.mirrored);
        if (points.empty())
            return;
        paths = SparkGeometry::paths(points, size.height, pad, s.mirrored);
        if (s.scale.ghostTop && *s.scale.ghostTop > 0) {
            const SparkScale full{0, *s.scale.ghostTop, std::nullopt};
            ghost = SparkGeometry::paths(SparkGeometry::points(s.samples, full, size, pad, inset, s.mirrored),
                                         size.height, pad, s.mirrored)
                        .area;
        }
    }
};

// The ghost and the area's gradient (or what `area` puts there instead of each), glow, line and dot, clipped to
// the frame.
void drawStaticSparkline(const StaticSparkline& s, gfx::Canvas& canvas, gfx::Size size,
                         const std::function<void(const gfx::Path&, const gfx::Gradient&)>& area = {})
{
    const StaticSparklineShapes shapes(s, size);
    if (shapes.points.empty())
        return;
    gfx::CanvasStateSaver saver(canvas);
    canvas.setAntialias(false);
    canvas.clipToRect({0, 0, size.width, size.height});
    canvas.setAntialias(true);
    const RGBAColor& color = s.color;
    if (shapes.ghost) {
        const gfx::Color ghost = withAlpha(color, 0.14);
        if (area)
            area(*shapes.ghost, gfx::Gradient::twoColors(ghost, ghost));
        else
            canvas.fillPath(*shapes.ghost, ghost);
    }
    const gfx::Gradient gradient = gfx::Gradient::twoColors(withAlpha(color, s.fillOpacity), withAlpha(color, 0));
    if (area) {
        area(shapes.paths.area, gradient);
    } else {
        const double full = s.mirrored ? size.height : 0;
        const double clear = s.mirrored ? 0 : size.height;
        canvas.fillPath(shapes.paths.area,
                        gfx::LinearGradient{gradient, {size.width / 2, full}, {size.width / 2, clear}});
    }
    canvas.strokePath(shapes.paths.line, withAlpha(color, 0.16), gfx::StrokeStyle::rounded(2.6 * s.lineWidth));
    canvas.strokePath(shapes.paths.line, withAlpha(color, color.a), gfx::StrokeStyle::rounded(s.lineWidth));
    if (s.showsDot && shapes.points.back()) {
        const gfx::Point p = *shapes.points.back();
        canvas.fillPath(gfx::Path::circle(p, 4), withAlpha(color, 0.25));
        canvas.fillPath(gfx::Path::circle(p, 2), withAlpha(color, color.a));
    }
}

} // namespace

void StaticSparkline::draw(gfx::Canvas& canvas, gfx::Size size) const { drawStaticSparkline(*this, canvas, size); }

bool StaticSparkline::operator==(const StaticSparkline& o) const
{
    return SparklineLayerDrawing::sameSamples(samples, o.samples) && scale == o.scale && color == o.color &&
        mirrored == o.mirrored && lineWidth == o.lineWidth && showsDot == o.showsDot && fillOpacity == o.fillOpacity;
}

void StaticSparklineBitmap::draw(const StaticSparkline& sparkline, gfx::Canvas& canvas, gfx::Size size)
{
    // The group of fills and strokes put down at once matches them put down one by one only at full
    // strength in the normal blend mode.
    const gfx::AffineTransform t = canvas.userToDeviceTransform();
    const double scale = t.a;
    const bool upright = t.b == 0 && t.c == 0 && t.d == scale && scale > 0;
    const double pixels = size.width * size.height * scale * scale;
    if (!upright || !dynamic_cast<gfx::RasterCanvas*>(&canvas) || canvas.alpha() != 1 ||
        canvas.blendMode() != gfx::BlendMode::normal || !(size.width > 0 && size.height > 0) || !(pixels < 4e6)) {
        sparkline.draw(canvas, size);
        return;
    }
    // The bitmap holds the drawing shifted by the fraction of a device pixel its origin falls at, so that a
    // stamp on whole pixels is a copy of what drawing it there leaves.
    const gfx::Point origin = t.map({0, 0});
    const auto fraction = [](double v) {
        const double f = v - std::floor(v);
        return f > 1 - 1e-6 ? 0.0 : f;
    };
    const gfx::Point phase{fraction(origin.x), fraction(origin.y)};
    const bool kept = m_image && m_drawn && *m_drawn == sparkline && m_size == size && m_scale == scale &&
        std::abs(m_phase.x - phase.x) < 1e-6 && std::abs(m_phase.y - phase.y) < 1e-6;
    if (!kept) {
        const int width = int(std::ceil(size.width * scale + phase.x - 1e-9));
        const int height = int(std::ceil(size.height * scale + phase.y - 1e-9));
        if (m_image && m_image->widthPx() == width && m_image->heightPx() == height && m_image->scale() == scale)
            m_image->fill(gfx::Color::clear());
        else
            m_image = gfx::Image::create(width, height, scale);
        if (!m_image) {
            m_drawn.reset();
            sparkline.draw(canvas, size);
            return;
        }
        gfx::RasterCanvas bitmap(*m_image, gfx::CanvasOrientation::yDown);
        bitmap.translate(phase.x / scale, phase.y / scale);
        // The area's gradient runs down (or up) the frame, and the ghost is one colour: each is shaded a colour
        // a row from its outline's exact coverage on the bitmap's pixels (as the live sparkline's fill is)
        // instead of through Qt's filler, and put down through the same clip.
        drawStaticSparkline(sparkline, bitmap, size, [&](const gfx::Path& area, const gfx::Gradient& gradient) {
            const double from = (sparkline.mirrored ? size.height : 0) * scale + phase.y;
            const double to = (sparkline.mirrored ? 0 : size.height) * scale + phase.y;
            const gfx::AreaCoverage::GradientColours colours(gradient);
            const std::optional<gfx::Image> shaded = gfx::AreaCoverage::shade(
                area, phase, gfx::pathgeom::kStrokeFlatnessPx, width, height, scale,
                [&](int y) { return colours.atRow(y, from, to); });
            if (shaded)
                bitmap.drawImage(*shaded, {-phase.x / scale, -phase.y / scale, width / scale, height / scale});
        });
        m_drawn = sparkline;
        m_size = size;
        m_scale = scale;
        m_phase = phase;
        ++m_drawings;
    }
    // On whole device pixels: the corner the phase was taken from, rounded.
    const gfx::Point corner = t.map({-m_phase.x / scale, -m_phase.y / scale});
    const gfx::Rect at{(std::round(corner.x) - origin.x) / scale, (std::round(corner.y) - origin.y) / scale,
                       m_image->widthPx() / scale, m_image->heightPx() / scale};
    canvas.drawImage(*m_image, at);
}

bool Sparkline::operator==(const Sparkline& o) const
{
    return SparklineLayerDrawing::sameSamples(samples, o.samples) && sameColors(color, o.color) &&
        maxValue == o.maxValue && floor == o.floor && mirrored == o.mirrored && lineWidth == o.lineWidth &&
        showsDot == o.showsDot && fillOpacity == o.fillOpacity && scrollDuration == o.scrollDuration &&
        autoRange == o.autoRange;
}

views::View Sparkline::body(views::Ctx& cx) const
{
    using namespace views;
    const SparkScale scale = SparkScale::of(samples, maxValue, floor, autoRange);
    const RGBAColor inUse = cx.env<ColorSchemeKey>() == ColorScheme::dark ? color.basePair.dark : color.basePair.light;
    View drawn;
    if (animatesLive(cx)) {
        SparklineLayerDrawing::Config config{samples,   scale,    inUse,       mirrored,
                                             lineWidth, showsDot, fillOpacity, scrollDuration};
        drawn = View(SparklineLayerView{std::move(config)});
    } else {
        StaticSparkline still{samples, scale, inUse, mirrored, lineWidth, showsDot, fillOpacity};
        // Repaints of the card around it (a figure ticking over) stamp it until it changes.
        auto bitmap = std::make_shared<StaticSparklineBitmap>();
        drawn = CanvasView([still = std::move(still), bitmap](gfx::Canvas& canvas, Size size) {
            bitmap->draw(still, canvas, {size.width, size.height});
        });
    }
    return drawn.allowsHitTesting(false).accessibilityHidden();
}

} // namespace qelvane
