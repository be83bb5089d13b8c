#include "UI/Screens/Weather/WeatherCurve.h"

#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/AnimatableCanvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Weather/WeatherStyle.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qelvane {

using namespace views;

namespace {

gfx::Color weatherCurveColor(double celsius) { return views::ColorPair::toColor(WeatherStyle::tempColor(celsius)); }

} // namespace

WeatherCurve::Scale WeatherCurve::scale(const std::vector<double>& temps)
{
    Scale s;
    if (temps.empty())
        return s;
    const auto [lo, hi] = std::minmax_element(temps.begin(), temps.end());
    s.lo = *lo;
    s.hi = *hi;
    s.mid = (s.lo + s.hi) / 2;
    s.span = std::max(s.hi - s.lo, 4.0);
    return s;
}

double WeatherCurve::stagger(double reveal, std::size_t i, std::size_t n)
{
    const double divisor = static_cast<double>(std::max<std::size_t>(n, 2) - 1);
    return std::clamp((reveal - 0.88 * static_cast<double>(i) / divisor) / 0.12, 0.0, 1.0);
}

std::vector<gfx::Point> WeatherCurve::points() const
{
    const Scale s = scale(temps);
    std::vector<gfx::Point> out;
    out.reserve(temps.size());
    for (std::size_t i = 0; i < temps.size(); ++i)
        out.push_back({colWidth * (static_cast<double>(i) + 0.5), top + bandY(temps[i], s, height)});
    return out;
}

gfx::Path WeatherCurve::path(const std::vector<gfx::Point>& p)
{
    gfx::Path out;
    if (p.empty())
        return out;
    const auto at = [&p](std::ptrdiff_t i) {
        return p[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(p.size()) - 1))];
    };
    out.moveTo(p.front());
    for (std::ptrdiff_t i = 0; i + 1 < static_cast<std::ptrdiff_t>(p.size()); ++i) {
        const gfx::Point a = at(i), b = at(i + 1), before = at(i - 1), after = at(i + 2);
        out.cubicTo({a.x + (b.x - before.x) / 6, a.y + (b.y - before.y) / 6},
                    {b.x - (after.x - a.x) / 6, b.y - (after.y - a.y) / 6}, b);
    }
    return out;
}

WeatherCurve::Prepared WeatherCurve::prepare(gfx::Size size) const
{
    Prepared out;
    out.size = size;
    out.points = points();
    if (out.points.size() < 2)
        return out;
    const Scale s = scale(temps);
    out.hot = weatherCurveColor(s.hi);
    out.middle = weatherCurveColor(s.mid);
    out.cold = weatherCurveColor(s.lo);
    const gfx::Path curve = path(out.points);
    out.line = curve;
    const double floor = rain ? rainTop - 2 : size.height;
    out.area = curve;
    out.area.lineTo({out.points.back().x, floor});
    out.area.lineTo({out.points.front().x, floor});
    out.area.close();
    for (double t : temps)
        out.dotColors.push_back(weatherCurveColor(t));
    return out;
}

void WeatherCurve::draw(gfx::Canvas& canvas, gfx::Size size, double shown, gfx::Color accent) const
{
    draw(canvas, prepare(size), shown, accent);
}

void WeatherCurve::draw(gfx::Canvas& canvas, const Prepared& prepared, double shown, gfx::Color accent) const
{
    const std::vector<gfx::Point>& p = prepared.points;
    if (p.size() < 2)
        return;
    const std::size_t n = p.size();
    const gfx::Size size = prepared.size;

    gfx::CanvasStateSaver saved(canvas);
    // Whole points keep the clip a plain rectangle, which the rasteriser clips fastest.
    canvas.clipToRect({0, 0, std::ceil(p.front().x + (p.back().x - p.front().x) * shown + 1), size.height});

    if (rain && !rain->empty()) {
        const double bar = std::max(colWidth * 0.34, 3.0);
        const double radius = std::min(bar / 2, 2.0);
        const double full = size.height - rainTop;
        const std::size_t count = rain->size();
        for (std::size_t i = 0; i < count && i < n; ++i) {
            const double r = (*rain)[i];
            if (r < 0.05)
                continue;
            const double divisor = count > 1 ? static_cast<double>(count - 1) : 1.0;
            const double a = std::clamp((shown - 0.88 * static_cast<double>(i) / divisor) / 0.12, 0.0, 1.0);
            const double h = std::max(full * r, 1.5) * a;
            if (h <= 0)
                continue;
            const gfx::Rect box{p[i].x - bar / 2, size.height - h, bar, h};
            canvas.fillPath(
                gfx::Path::continuousRoundedRect(box, std::min(radius, h / 2)),
                gfx::LinearGradient{gfx::Gradient::twoColors(accent.scaledAlpha(0.75), accent.scaledAlpha(0.35)),
                                    {0, box.y},
                                    {0, size.height}});
        }
    }

    canvas.fillPath(
        prepared.area,
        gfx::LinearGradient{gfx::Gradient::twoColors(prepared.middle.scaledAlpha(0.22), prepared.middle.scaledAlpha(0)),
                            {0, top},
                            {0, size.height}});
    // The line takes the colour of its own temperature: hot at the band's top, cold at its bottom.
    canvas.strokePath(
        prepared.line,
        gfx::LinearGradient{gfx::Gradient{{{0, prepared.hot}, {0.5, prepared.middle}, {1, prepared.cold}}},
                            {0, top},
                            {0, top + height}},
        gfx::StrokeStyle::rounded(2));

    for (std::size_t i = 0; i < n; ++i) {
        const double a = stagger(shown, i, n);
        if (a <= 0.01)
            continue;
        const double radius = (i == 0 ? 3.5 : 2.2) * (0.4 + 0.6 * a);
        const gfx::Color c = prepared.dotColors[i];
        canvas.fillPath(gfx::Path::circle(p[i], radius), c.scaledAlpha(a));
        if (i == 0)
            canvas.strokePath(gfx::Path::circle(p[i], radius + 1.5), c.scaledAlpha(0.35 * a),
                              gfx::StrokeStyle{.width = 1.5});
    }
}

gfx::Point WeatherCurve::labelCenter(std::size_t i, double lift, double reveal) const
{
    const Scale s = scale(temps);
    const double a = stagger(reveal, i, temps.size());
    return {(static_cast<double>(i) + 0.5) * colWidth, top + bandY(temps[i], s, height) - lift + 4 * (1 - a)};
}

void WeatherCurve::drawLabels(gfx::Canvas& canvas, const Labels& labels, double shown) const
{
    const std::size_t n = std::min(labels.texts.size(), temps.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double a = stagger(shown, i, temps.size());
        if (a <= 0)
            continue;
        const gfx::Font font = Theme::Typography::number(labels.fontSize)
                                   .withWeight(i == 0 ? gfx::FontWeight::bold : gfx::FontWeight::semibold);
        const gfx::TextMetrics m = gfx::Text::measure(labels.texts[i], font);
        const gfx::Point c = labelCenter(i, labels.lift, shown);
        canvas.drawText(labels.texts[i], font, (i == 0 ? labels.first : labels.others).scaledAlpha(a),
                        {c.x - m.width / 2, c.y - (m.ascent + m.descent) / 2 + m.ascent});
    }
}

View WeatherCurve::body(Ctx& cx) const { return canvasView(cx, std::nullopt); }

View WeatherCurve::labelled(Ctx& cx, std::vector<std::string> texts, double size) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    return canvasView(cx,
                      Labels{std::move(texts), size, size, dark ? gfx::Color::grey(1, 0.85) : gfx::Color::grey(0, 0.85),
                             dark ? gfx::Color::grey(1, 0.55) : gfx::Color::grey(0, 0.5)});
}

View WeatherCurve::canvasView(Ctx& cx, std::optional<Labels> labels) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const gfx::Color accent = WeatherStyle::color().base.resolve(dark ? ColorScheme::dark : ColorScheme::light);
    auto prepared = std::make_shared<std::optional<Prepared>>();
    return AnimatableCanvas(AnimatableVector{{reveal, 0, 0, 0}, 1},
                            [curve = *this, labels = std::move(labels), accent,
                             prepared](gfx::Canvas& canvas, Size size, const AnimatableVector& v) {
                                const double shown = std::clamp(v.v[0], 0.0, 1.0);
                                curve.draw(canvas, curve.prepared(*prepared, {size.width, size.height}), shown, accent);
                                if (labels)
                                    curve.drawLabels(canvas, *labels, shown);
                            })
        .accessibilityHidden(true);
}

const WeatherCurve::Prepared& WeatherCurve::prepared(std::optional<Prepared>& cache, gfx::Size size) const
{
    if (!cache || cache->size.width != size.width || cache->size.height != size.height)
        cache = prepare(size);
    return *cache;
}

} // namespace qelvane
