#include "UI/DesignSystem/Components/HistoryChartDrawing.h"

#include "Platform/Graphics/Text.h"
#include "UI/DesignSystem/Components/ChartPainter.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

constexpr double kPlotRadius = 8;
constexpr double kLineWidth = 2;
constexpr double kGridWidth = 0.5;
constexpr double kDotDiameter = 7;
constexpr double kDotRing = 2;
constexpr double kRuleWidth = 1;
constexpr double kCalloutGap = 2;
constexpr double kCalloutRadius = 8;
constexpr double kCalloutPadX = 8;
constexpr double kCalloutPadY = 4;
constexpr double kCalloutRowSpacing = 1;
constexpr double kCalloutSwatch = 5;
constexpr double kCalloutSwatchGap = 4;

const gfx::Font& valueFont()
{
    static const gfx::Font font = Theme::Typography::bodyEmphasis().withTabularDigits();
    return font;
}

double lineHeight(const gfx::Font& font)
{
    const gfx::TextMetrics m = gfx::Text::measure("0", font);
    return std::ceil(m.ascent + m.descent);
}

std::vector<chart::AxisLabel> toLabels(const std::vector<HistoryChart::AxisMark>& marks)
{
    std::vector<chart::AxisLabel> out;
    out.reserve(marks.size());
    for (const auto& m : marks)
        out.push_back({m.value, m.label, chart::LabelAnchor(int(m.anchor))});
    return out;
}

void drawSeries(gfx::Canvas& canvas, const chart::Scales& s, const HistoryChart& chart, const HistoryChartLook& look,
                const std::vector<HistoryChart::Point>& points)
{
    std::vector<chart::SeriesSample> run;
    std::size_t i = 0;
    while (i < points.size()) {
        // One curve per key: a series' points up to the next gap.
        const HistoryChart::Point& first = points[i];
        run.clear();
        std::size_t j = i;
        for (; j < points.size() && points[j].seriesIndex == first.seriesIndex && points[j].segment == first.segment; ++j)
            run.push_back({points[j].x, points[j].y, points[j].y0});
        const ChartSeries& series = chart.series[std::size_t(first.seriesIndex)];
        const gfx::Color base = series.color.base.resolve(look.scheme);
        if (series.style == ChartSeries::Style::area) {
            const double strong = chart.stacked ? 0.55 : 0.32;
            const double weak = chart.stacked ? 0.30 : 0.02;
            chart::areaMark(canvas, s, run, gfx::Gradient::twoColors(base.scaledAlpha(strong), base.scaledAlpha(weak)),
                            series.mirrored);
        }
        chart::lineMark(canvas, s, run, base, kLineWidth);
        i = j;
    }
}

void drawCallout(gfx::Canvas& canvas, const HistoryChart& chart, const HistoryChartLook& look, const gfx::Rect& bounds,
                 double ruleX, double plotTop, const HistoryChart::Point& at)
{
    const std::vector<HistoryChart::CalloutRow> rows = chart.calloutRows(at);
    const std::string age = HistoryChart::calloutAge(at);
    const gfx::Size size = historyChartCalloutSize(chart, rows, age);
    double left = ruleX - size.width / 2;
    left = std::max(bounds.x, std::min(left, bounds.maxX() - size.width));
    const gfx::Rect box{left, plotTop - kCalloutGap - size.height, size.width, size.height};
    {
        gfx::CanvasStateSaver saver(canvas);
        const double scale = canvas.userToDeviceTransform().averageScale();
        canvas.setShadow({{0, look.shadowY * scale}, look.shadowRadius * scale, look.shadow});
        canvas.fillPath(gfx::Path::continuousRoundedRect(box, kCalloutRadius), look.raisedFill);
    }
    const gfx::Font& font = valueFont();
    const gfx::TextMetrics m = gfx::Text::measure("0", font);
    const double rowHeight = lineHeight(font);
    double y = box.y + kCalloutPadY;
    for (const HistoryChart::CalloutRow& row : rows) {
        double x = box.x + kCalloutPadX;
        if (chart.series.size() >= 2) {
            const double cy = y + rowHeight / 2;
            canvas.fillPath(gfx::Path::circle({x + kCalloutSwatch / 2, cy}, kCalloutSwatch / 2), row.color.resolve(look.scheme));
            x += kCalloutSwatch + kCalloutSwatchGap;
        }
        canvas.drawText(row.text, font, look.primaryLabel, {x, y + m.ascent});
        y += rowHeight + kCalloutRowSpacing;
    }
    const gfx::Font& micro = Theme::Typography::micro();
    canvas.drawText(age, micro, look.secondaryLabel, {box.x + kCalloutPadX, y + gfx::Text::measure("0", micro).ascent});
}

double shownWindow(const HistoryChart& chart)
{
    return std::isfinite(chart.window) ? std::max(0.0, chart.window) : 0.0;
}

chart::Scales layOutIn(const HistoryChart& chart, const gfx::Rect& bounds, const std::vector<chart::AxisLabel>& values)
{
    chart::Scales s = chart::layOut({bounds.width, bounds.height}, -shownWindow(chart), 0, chart.yDomain, values,
                                    Theme::Typography::micro());
    s.plot.x += bounds.x;
    s.plot.y += bounds.y;
    return s;
}

} // namespace

chart::Scales historyChartScales(const HistoryChart& chart, const gfx::Rect& bounds)
{
    return layOutIn(chart, bounds, toLabels(chart.valueMarks()));
}

HistoryChartLook HistoryChartLook::resolve(views::ColorScheme scheme)
{
    const views::Env env = views::Env().with<views::ColorSchemeKey>(scheme);
    HistoryChartLook look;
    look.scheme = scheme;
    look.hairline = Theme::Surface::hairline().resolve(scheme);
    look.track = Theme::Surface::track().resolve(scheme).scaledAlpha(0.5);
    look.tertiaryLabel = views::Style(views::Hierarchy::tertiary).resolveColor(env);
    look.secondaryLabel = views::Style(views::Hierarchy::secondary).resolveColor(env);
    look.primaryLabel = views::Style(views::Hierarchy::primary).resolveColor(env);
    look.raisedFill = Theme::Surface::raisedFill().resolve(scheme);
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    look.shadow = shadow.color.resolve(scheme);
    look.shadowRadius = shadow.radius;
    look.shadowY = shadow.y;
    return look;
}

gfx::Size historyChartCalloutSize(const HistoryChart& chart, const std::vector<HistoryChart::CalloutRow>& rows,
                                  const std::string& age)
{
    const gfx::Font& font = valueFont();
    const gfx::Font& micro = Theme::Typography::micro();
    double width = gfx::Text::measure(age, micro).width;
    const double swatch = chart.series.size() >= 2 ? kCalloutSwatch + kCalloutSwatchGap : 0;
    for (const auto& row : rows)
        width = std::max(width, swatch + gfx::Text::measure(row.text, font).width);
    const double height = double(rows.size()) * (lineHeight(font) + kCalloutRowSpacing) + lineHeight(micro);
    return {std::ceil(width) + 2 * kCalloutPadX, height + 2 * kCalloutPadY};
}

double historyChartHeadroom(const HistoryChart& chart)
{
    const std::vector<HistoryChart::CalloutRow> rows(chart.series.size());
    const double callout = historyChartCalloutSize(chart, rows, "").height;
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    return std::ceil(callout + kCalloutGap + shadow.radius + std::abs(shadow.y));
}

void drawHistoryChart(gfx::Canvas& canvas, const HistoryChart& chart, const HistoryChartLook& look,
                      const gfx::Rect& bounds, std::optional<double> hoverX)
{
    const std::vector<chart::AxisLabel> times = toLabels(chart.timeMarks());
    const std::vector<chart::AxisLabel> values = toLabels(chart.valueMarks());
    const gfx::Font& labelFont = Theme::Typography::micro();
    const double window = shownWindow(chart);
    const chart::Scales s = layOutIn(chart, bounds, values);

    const std::vector<HistoryChart::Point> points = chart.points();
    std::optional<HistoryChart::Point> hovered;
    if (hoverX)
        hovered = chart.nearest(*hoverX, HistoryChart::grouped(points));

    chart::plotBackground(canvas, s, kPlotRadius, look.track);
    {
        gfx::CanvasStateSaver saver(canvas);
        chart::clipToPlot(canvas, s, kPlotRadius);
        chart::timeGrid(canvas, s, times, look.hairline, kGridWidth);
        chart::valueGrid(canvas, s, values, look.hairline, kGridWidth);
        for (const ChartBand& band : chart.bands)
            chart::rectangleMark(canvas, s, -window, 0, band.range, band.color.resolve(look.scheme));
        if (std::any_of(chart.series.begin(), chart.series.end(), [](const ChartSeries& c) { return c.mirrored; }))
            chart::ruleAtValue(canvas, s, 0, look.hairline, kGridWidth, gfx::LineCap::butt);
        drawSeries(canvas, s, chart, look, points);
        if (hovered) {
            chart::ruleAtTime(canvas, s, hovered->x, look.secondaryLabel.scaledAlpha(0.6), kRuleWidth);
            for (const HistoryChart::Point& p : HistoryChart::dots(points, *hovered))
                chart::pointMark(canvas, s, p.x, p.y, kDotDiameter, chart.seriesColor(p.series).resolve(look.scheme),
                                     look.raisedFill, kDotRing);
        }
    }
    const std::vector<chart::PlacedLabel> timeLabels = chart::placeTimeLabels(s, times, labelFont);
    const std::vector<chart::PlacedLabel> valueLabels = chart::placeValueLabels(s, values, labelFont);
    chart::drawLabels(canvas, timeLabels, labelFont, look.tertiaryLabel);
    chart::drawLabels(canvas, valueLabels, labelFont, look.tertiaryLabel);
    if (hovered)
        drawCallout(canvas, chart, look, bounds, s.x(hovered->x), s.plot.y, *hovered);
}

} // namespace qelvane
