#include "UI/DesignSystem/Components/HistoryChart.h"

#include "Core/Util/Format.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <cmath>
#include <cstdint>

namespace qelvane {

namespace {

// Ages on the axis and in the callout: whole seconds, cut toward zero.
std::string ageText(double secondsBeforeNow)
{
    if (!std::isfinite(secondsBeforeNow))
        return Format::ago(0);
    return Format::ago(std::int64_t(std::trunc(secondsBeforeNow)));
}

} // namespace

std::vector<HistoryChart::Point> HistoryChart::points() const
{
    std::vector<Point> out;
    std::size_t total = 0;
    for (const ChartSeries& s : series)
        total += s.values.size();
    out.reserve(total);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const ChartSeries& s = series[k];
        const std::size_t n = s.values.size();
        int gaps = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Only the second series stands on the first, and on its raw values.
            const double b = stacked && k == 1 && i < series[0].values.size() ? series[0].values[i] : 0.0;
            const double v = s.values[i];
            if (!std::isfinite(v) || !std::isfinite(b)) {
                ++gaps;
                continue;
            }
            const double scaled = s.scale > 0 ? v / s.scale : v;
            Point p;
            p.series = s.id;
            p.seriesIndex = int(k);
            p.index = int(i);
            p.x = -double(n - 1 - i) * step;
            p.y = s.mirrored ? -scaled : b + scaled;
            p.y0 = b;
            p.segment = gaps;
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::vector<HistoryChart::PointGroup> HistoryChart::grouped(const std::vector<Point>& points)
{
    std::vector<PointGroup> groups;
    for (const Point& p : points) {
        PointGroup* group = nullptr;
        for (PointGroup& g : groups)
            if (g.series == p.series) {
                group = &g;
                break;
            }
        if (!group) {
            groups.push_back({p.series, {}});
            group = &groups.back();
        }
        group->points.push_back(p);
    }
    return groups;
}

std::optional<HistoryChart::Point> HistoryChart::nearest(double x, const std::vector<PointGroup>& groups) const
{
    if (series.empty() || groups.empty())
        return std::nullopt;
    const PointGroup* first = nullptr;
    for (const PointGroup& g : groups)
        if (g.series == series.front().id) {
            first = &g;
            break;
        }
    if (!first || first->points.empty())
        return std::nullopt;
    const Point* best = &first->points.front();
    for (const Point& p : first->points)
        if (std::abs(p.x - x) < std::abs(best->x - x))
            best = &p;
    return *best;
}

std::vector<HistoryChart::Point> HistoryChart::dots(const std::vector<Point>& points, const Point& hovered)
{
    std::vector<Point> out;
    for (const Point& p : points)
        if (p.index == hovered.index)
            out.push_back(p);
    return out;
}

std::vector<HistoryChart::CalloutRow> HistoryChart::calloutRows(const Point& point) const
{
    std::vector<CalloutRow> rows;
    for (const ChartSeries& s : series) {
        const double v = point.index >= 0 && std::size_t(point.index) < s.values.size()
            ? s.values[std::size_t(point.index)]
            : 0.0;
        rows.push_back({s.name, s.color.base, std::isfinite(v) && format ? format(v) : "\u2013"});
    }
    return rows;
}

std::string HistoryChart::calloutAge(const Point& point) { return ageText(-point.x); }

views::ColorPair HistoryChart::seriesColor(const std::string& id) const
{
    for (const ChartSeries& s : series)
        if (s.id == id)
            return s.color.base;
    return Theme::Palette::cpu().base;
}

std::string HistoryChart::summary() const
{
    if (series.empty() || !format)
        return "No data";
    // One sentence a series; gaps are skipped: they have no value to read, and the formatters take finite
    // numbers only.
    const auto sentence = [this](const ChartSeries& s) -> std::optional<std::string> {
        std::optional<double> now, low, high;
        for (double v : s.values) {
            if (!std::isfinite(v))
                continue;
            now = v;
            if (!low || v < *low)
                low = v;
            if (!high || v > *high)
                high = v;
        }
        if (!now)
            return std::nullopt;
        return s.name + " history. Now " + format(*now) + ", low " + format(*low) + ", high " + format(*high) + ".";
    };
    std::optional<std::string> text = sentence(series.front());
    if (!text)
        return "No data";
    // The other series a chart plots (the user load over the system's) are read after the first.
    for (std::size_t i = 1; i < series.size(); ++i)
        if (const auto more = sentence(series[i]))
            *text += " " + *more;
    return *text;
}

std::vector<HistoryChart::AxisMark> HistoryChart::timeMarks() const
{
    std::vector<AxisMark> marks;
    for (const double value : {-window, -window * 0.5, 0.0}) {
        AxisMark m;
        m.value = value;
        m.label = ageText(-value);
        m.anchor = value <= -window ? AxisMark::Anchor::topLeading
            : value >= 0            ? AxisMark::Anchor::topTrailing
                                    : AxisMark::Anchor::top;
        marks.push_back(std::move(m));
    }
    return marks;
}

std::vector<HistoryChart::AxisMark> HistoryChart::valueMarks() const
{
    std::vector<AxisMark> marks;
    for (double tick : yTicks) {
        if (!std::isfinite(tick))
            continue;
        std::string label;
        if (tickLabel)
            label = tickLabel(tick);
        else if (format)
            label = format(std::abs(tick));
        marks.push_back({tick, std::move(label), AxisMark::Anchor::trailing});
    }
    return marks;
}

views::Rect HistoryChart::revealMask(views::Size size, double fraction)
{
    return {0, -12, (size.width + 40) * fraction, size.height + 24};
}

} // namespace qelvane
