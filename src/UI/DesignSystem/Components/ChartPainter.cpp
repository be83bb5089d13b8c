#include "UI/DesignSystem/Components/ChartPainter.h"

#include "Platform/Graphics/Text.h"
#include "UI/DesignSystem/Components/MonotoneCubic.h"

#include <algorithm>
#include <cmath>

namespace qelvane::chart {

namespace {

// Room between the plot and its labels.
constexpr double kValueLabelGap = 6;
constexpr double kTimeLabelGap = 4;
// Labels closer than this count as overlapping.
constexpr double kLabelSpacing = 4;

bool overlaps(const Rect& a, const Rect& b)
{
    return a.x < b.maxX() + kLabelSpacing && b.x < a.maxX() + kLabelSpacing && a.y < b.maxY() && b.y < a.maxY();
}

std::vector<CurvePoint> toChart(const Scales& s, std::span<const SeriesSample> samples, bool base)
{
    std::vector<CurvePoint> out;
    out.reserve(samples.size());
    for (const SeriesSample& p : samples)
        out.push_back({s.x(p.time), s.y(base ? p.base : p.value)});
    return out;
}

void appendCurve(gfx::Path& path, const std::vector<CurvePoint>& points, bool reversed)
{
    const std::vector<CubicPiece> pieces = monotoneCubic(points);
    if (!reversed) {
        for (const CubicPiece& c : pieces)
            path.cubicTo({c.control1.x, c.control1.y}, {c.control2.x, c.control2.y}, {c.end.x, c.end.y});
        return;
    }
    for (std::size_t i = pieces.size(); i-- > 0;) {
        const CubicPiece& c = pieces[i];
        path.cubicTo({c.control2.x, c.control2.y}, {c.control1.x, c.control1.y}, {points[i].x, points[i].y});
    }
}

} // namespace

double Scales::x(double t) const
{
    const double span = timeTo - timeFrom;
    if (!(span > 0))
        return plot.maxX();
    return plot.x + (t - timeFrom) / span * plot.width;
}

double Scales::y(double v) const
{
    const double span = values.upper - values.lower;
    if (!(span != 0) || !std::isfinite(span))
        return plot.y + plot.height / 2;
    return plot.maxY() - (v - values.lower) / span * plot.height;
}

std::optional<double> Scales::time(double fromLeft) const
{
    if (!(plot.width > 0) || !std::isfinite(fromLeft))
        return std::nullopt;
    return timeFrom + fromLeft / plot.width * (timeTo - timeFrom);
}

Scales layOut(Size size, double timeFrom, double timeTo, ValueRange values, std::span<const AxisLabel> valueLabels,
              const gfx::Font& font)
{
    const gfx::TextMetrics line = gfx::Text::measure("0", font);
    double labelWidth = 0;
    for (const AxisLabel& l : valueLabels)
        labelWidth = std::max(labelWidth, gfx::Text::measure(l.text, font).width);
    const double column = valueLabels.empty() ? 0 : std::ceil(labelWidth) + kValueLabelGap;
    const double row = std::ceil(line.ascent + line.descent) + kTimeLabelGap;
    Scales s;
    s.plot = {0, 0, std::max(0.0, size.width - column), std::max(0.0, size.height - row)};
    s.timeFrom = timeFrom;
    s.timeTo = timeTo;
    s.values = values;
    return s;
}

void plotBackground(gfx::Canvas& canvas, const Scales& s, double radius, gfx::Color fill)
{
    canvas.fillPath(gfx::Path::continuousRoundedRect(s.plot, radius), fill);
}

void clipToPlot(gfx::Canvas& canvas, const Scales& s, double radius)
{
    canvas.clip(gfx::Path::continuousRoundedRect(s.plot, radius));
}

void rectangleMark(gfx::Canvas& canvas, const Scales& s, double timeFrom, double timeTo, ValueRange values,
                   gfx::Color fill)
{
    if (!std::isfinite(values.lower) || !std::isfinite(values.upper))
        return;
    canvas.fillRect(Rect::fromEdges(s.x(timeFrom), s.y(values.upper), s.x(timeTo), s.y(values.lower)), fill);
}

void ruleAtValue(gfx::Canvas& canvas, const Scales& s, double value, gfx::Color color, double width, gfx::LineCap cap)
{
    const double y = s.y(value);
    gfx::Path path;
    path.moveTo({s.plot.x, y});
    path.lineTo({s.plot.maxX(), y});
    gfx::StrokeStyle style;
    style.width = width;
    style.cap = cap;
    canvas.strokePath(path, color, style);
}

void ruleAtTime(gfx::Canvas& canvas, const Scales& s, double time, gfx::Color color, double width)
{
    const double x = s.x(time);
    gfx::Path path;
    path.moveTo({x, s.plot.y});
    path.lineTo({x, s.plot.maxY()});
    gfx::StrokeStyle style;
    style.width = width;
    canvas.strokePath(path, color, style);
}

gfx::Path curvePath(const Scales& s, std::span<const SeriesSample> samples)
{
    gfx::Path path;
    if (samples.size() < 2)
        return path;
    const std::vector<CurvePoint> top = toChart(s, samples, false);
    path.moveTo({top.front().x, top.front().y});
    appendCurve(path, top, false);
    return path;
}

void areaMark(gfx::Canvas& canvas, const Scales& s, std::span<const SeriesSample> samples,
              const gfx::Gradient& gradient, bool fromBottom)
{
    if (samples.size() < 2)
        return;
    const std::vector<CurvePoint> top = toChart(s, samples, false);
    const std::vector<CurvePoint> base = toChart(s, samples, true);
    gfx::Path path;
    path.moveTo({top.front().x, top.front().y});
    appendCurve(path, top, false);
    path.lineTo({base.back().x, base.back().y});
    appendCurve(path, base, true);
    path.close();
    const Rect box = path.boundingBox();
    gfx::LinearGradient paint;
    paint.gradient = gradient;
    paint.start = {box.x, fromBottom ? box.maxY() : box.y};
    paint.end = {box.x, fromBottom ? box.y : box.maxY()};
    canvas.fillPath(path, paint);
}

void lineMark(gfx::Canvas& canvas, const Scales& s, std::span<const SeriesSample> samples, gfx::Color color,
              double width)
{
    if (samples.size() < 2)
        return;
    canvas.strokePath(curvePath(s, samples), color, gfx::StrokeStyle::rounded(width));
}

void pointMark(gfx::Canvas& canvas, const Scales& s, double time, double value, double diameter, gfx::Color fill,
               gfx::Color ring, double ringWidth)
{
    const Point c{s.x(time), s.y(value)};
    const double r = diameter / 2;
    canvas.fillPath(gfx::Path::circle(c, r), fill);
    gfx::StrokeStyle style;
    style.width = ringWidth;
    canvas.strokePath(gfx::Path::circle(c, r - ringWidth / 2), ring, style);
}

void timeGrid(gfx::Canvas& canvas, const Scales& s, std::span<const AxisLabel> marks, gfx::Color color, double width)
{
    for (const AxisLabel& m : marks)
        ruleAtTime(canvas, s, m.value, color, width);
}

void valueGrid(gfx::Canvas& canvas, const Scales& s, std::span<const AxisLabel> marks, gfx::Color color, double width)
{
    for (const AxisLabel& m : marks)
        ruleAtValue(canvas, s, m.value, color, width);
}

std::vector<PlacedLabel> placeTimeLabels(const Scales& s, std::span<const AxisLabel> marks, const gfx::Font& font)
{
    // The outer labels first: the middle ones give way to them.
    std::vector<std::size_t> order;
    if (!marks.empty())
        order.push_back(0);
    if (marks.size() > 1)
        order.push_back(marks.size() - 1);
    for (std::size_t i = 1; i + 1 < marks.size(); ++i)
        order.push_back(i);
    std::vector<PlacedLabel> placed;
    const double top = s.plot.maxY() + kTimeLabelGap;
    for (std::size_t i : order) {
        const AxisLabel& m = marks[i];
        const gfx::TextMetrics t = gfx::Text::measure(m.text, font);
        const double x = s.x(m.value);
        double left = x - t.width / 2;
        if (m.anchor == LabelAnchor::topLeading)
            left = x;
        else if (m.anchor == LabelAnchor::topTrailing)
            left = x - t.width;
        const Rect frame{left, top, t.width, t.ascent + t.descent};
        if (std::any_of(placed.begin(), placed.end(), [&](const PlacedLabel& p) { return overlaps(p.frame, frame); }))
            continue;
        placed.push_back({&m, frame, top + t.ascent});
    }
    return placed;
}

std::vector<PlacedLabel> placeValueLabels(const Scales& s, std::span<const AxisLabel> marks, const gfx::Font& font)
{
    std::vector<PlacedLabel> placed;
    for (const AxisLabel& m : marks) {
        const gfx::TextMetrics t = gfx::Text::measure(m.text, font);
        const double height = t.ascent + t.descent;
        const Rect frame{s.plot.maxX() + kValueLabelGap, s.y(m.value) - height / 2, t.width, height};
        if (std::any_of(placed.begin(), placed.end(), [&](const PlacedLabel& p) { return overlaps(p.frame, frame); }))
            continue;
        placed.push_back({&m, frame, frame.y + t.ascent});
    }
    return placed;
}

void drawLabels(gfx::Canvas& canvas, std::span<const PlacedLabel> labels, const gfx::Font& font, gfx::Color color)
{
    for (const PlacedLabel& p : labels)
        canvas.drawText(p.label->text, font, color, {p.frame.x, p.baseline});
}

} // namespace qelvane::chart
