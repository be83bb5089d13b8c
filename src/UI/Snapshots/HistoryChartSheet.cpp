#include "UI/Snapshots/HistoryChartSheet.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Snapshots/SheetParts.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
constexpr double kStep = 2; // seconds between samples
constexpr int kSamples = 180; // a 6 min window at 2 s
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A smooth, repeatable signal between `low` and `high`.
std::vector<double> wave(int count, double low, double high, double phase, double wobble = 0.35)
{
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.11 + phase;
        const double s = 0.5 + 0.5 * (0.6 * std::sin(t) + wobble * std::sin(t * 2.7 + 1.3) + 0.05 * std::sin(t * 9.1));
        v.push_back(low + (high - low) * std::clamp(s, 0.0, 1.0));
    }
    return v;
}

std::string percent(double v) { return Format::percent(v); }
std::string celsius(double v) { return Format::temperatureParts(v, TemperatureUnit::celsius).joined(); }
std::string rate(double v) { return Format::rateParts(v, false).joined(); }

HistoryChart cpuChart()
{
    HistoryChart c;
    c.series = {
        {.id = "system", .name = "CPU", .values = wave(kSamples, 0.06, 0.22, 0.4), .color = Theme::Palette::cpu()},
        {.id = "user", .name = "User", .values = wave(kSamples, 0.12, 0.48, 2.1), .color = Theme::Palette::cpuUser()},
    };
    c.step = kStep;
    c.window = kSamples * kStep;
    c.yDomain = {0, 1};
    c.yTicks = {0.5, 1};
    c.format = percent;
    c.stacked = true;
    return c;
}

HistoryChart networkChart()
{
    const double downScale = 8e6, upScale = 1.5e6;
    HistoryChart c;
    c.series = {
        {.id = "down",
         .name = "Download",
         .values = wave(kSamples, 0.2e6, 7.2e6, 0.9, 0.6),
         .color = Theme::Palette::netDown(),
         .scale = downScale},
        {.id = "up",
         .name = "Upload",
         .values = wave(kSamples, 0.05e6, 1.3e6, 3.3, 0.6),
         .color = Theme::Palette::netUp(),
         .mirrored = true,
         .scale = upScale},
    };
    c.step = kStep;
    c.window = kSamples * kStep;
    c.yDomain = {-1, 1};
    c.yTicks = {-1, 1};
    c.format = rate;
    c.tickLabel = [=](double tick) { return rate(std::abs(tick) * (tick < 0 ? upScale : downScale)); };
    return c;
}

HistoryChart heatChart()
{
    HistoryChart c;
    c.series = {{.id = "heat",
                 .name = "Heat",
                 .values = wave(kSamples, 52, 93, 1.7, 0.5),
                 .color = Theme::Palette::heat(),
                 .style = ChartSeries::Style::line}};
    c.step = kStep;
    c.window = kSamples * kStep;
    c.yDomain = {30, 105};
    c.yTicks = {40, 70, 100};
    c.format = celsius;
    c.bands = {{.label = "warm", .range = {80, 90}, .color = Theme::Status::warn().opacity(0.12)},
               {.label = "hot", .range = {90, 105}, .color = Theme::Status::critical().opacity(0.12)}};
    return c;
}

HistoryChart batteryChart()
{
    HistoryChart c;
    std::vector<double> charge;
    for (int i = 0; i < 90; ++i)
        charge.push_back(0.62 - i * 0.0055); // draining towards the low range
    c.series = {{.id = "battery", .name = "Battery", .values = charge, .color = Theme::Palette::battery()}};
    c.step = 4;
    c.window = 360;
    c.yDomain = {0, 1};
    c.yTicks = {0.2, 0.5, 1};
    c.format = percent;
    c.bands = {{.label = "low", .range = {0, 0.2}, .color = Theme::Status::critical().opacity(0.1)}};
    return c;
}

HistoryChart gapChart()
{
    HistoryChart c;
    std::vector<double> v = wave(60, 0.25, 0.7, 0.2);
    for (int i : {12, 13, 14, 30, 44, 45})
        v[std::size_t(i)] = kNaN;
    v[59] = kNaN; // the newest sample is missing too
    std::vector<double> wired = wave(60, 0.1, 0.2, 1.4);
    for (int i : {20, 21, 22})
        wired[std::size_t(i)] = kNaN;
    c.series = {{.id = "memory", .name = "Memory", .values = v, .color = Theme::Palette::memory()},
                {.id = "wired",
                 .name = "Wired",
                 .values = wired,
                 .color = Theme::Palette::disk(),
                 .style = ChartSeries::Style::line}};
    c.step = 1;
    c.window = 60;
    c.yDomain = {0, 1};
    c.yTicks = {0.5, 1};
    c.format = percent;
    return c;
}

View caption(const std::string& title, const std::string& detail)
{
    return VStack(HAlign::leading, 1,
                  {
                      Text(title).font(Typography::label()).foregroundStyle(Hierarchy::primary),
                      Text(detail).font(Typography::micro()).foregroundStyle(Hierarchy::secondary).lineLimit(2),
                  });
}

View cell(const std::string& title, const std::string& detail, View chart, double headroom = 0)
{
    return VStack(HAlign::leading, 8 + headroom, {caption(title, detail), std::move(chart)})
        .frame(HistoryChartSheet::chartWidth, std::nullopt, Alignment::topLeading());
}

View live(HistoryChart chart) { return View(std::move(chart)); }

View row(View a, View b) { return HStack(VAlign::top, kMargin, {std::move(a), std::move(b)}); }

} // namespace

View HistoryChartSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const HistoryChart cpu = cpuChart();
    const HistoryChart net = networkChart();
    HistoryChart heat = heatChart();
    return VStack(
               HAlign::leading, 28,
               {
                   VStack(HAlign::leading, 2,
                          {
                              Text("History chart").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                              Text(dark ? "dark appearance" : "light appearance")
                                  .font(Typography::micro())
                                  .foregroundStyle(Hierarchy::secondary),
                          }),
                   row(cell("CPU, stacked", cpu.summary(), live(cpu)),
                       cell("Network, mirrored", "download over 8 MB/s, upload under 1.5 MB/s", live(net))),
                   row(cell("Heat, warm and hot bands", heat.summary(), live(heat)),
                       cell("Battery, low band", batteryChart().summary(), live(batteryChart()))),
                   row(cell("Gaps", gapChart().summary(), live(gapChart())),
                       cell("Single point, empty", "one value; no series",
                            VStack(HAlign::leading, 12,
                                   {
                                       live(HistoryChart{.series = {{.id = "one",
                                                                     .name = "One",
                                                                     .values = {0.4},
                                                                     .color = Theme::Palette::gpu()}},
                                                         .yDomain = {0, 1},
                                                         .yTicks = {0.5},
                                                         .format = percent,
                                                         .height = 54}),
                                       live(HistoryChart{
                                           .yDomain = {0, 1}, .yTicks = {0.5, 1}, .format = percent, .height = 54}),
                                   }))),
                   row(cell("Hover at -40s, two series", "callout held at a fixed time", HistoryChartPicture{cpu, -40},
                            52),
                       cell("Hover near now, mirrored", "the callout stays inside the chart",
                            HistoryChartPicture{net, -1}, 52)),
                   row(cell("Hover over a gap of the second series", "an en dash and no dot for it",
                            HistoryChartPicture{gapChart(), -38}, 52),
                       cell("Hover, line with bands", "one series: no swatches", HistoryChartPicture{heat, -200}, 52)),
               })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
