#include "UI/Screens/Details/HeatDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/FanGlyph.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Details/DieMap.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

namespace heat_detail {

constexpr double kPi = std::numbers::pi;

gfx::Color gfxColor(const RGBAColor& c) { return gfx::Color{c.r, c.g, c.b, c.a}; }

// The heat gradient's colour of a temperature: 35 °C at the cool end, 95 °C at the hot one.
RGBAColor heatColor(double celsius) { return sample(Theme::Palette::heatStops(), (celsius - 35) / 60, false); }

double radians(double degrees) { return degrees * kPi / 180; }

} // namespace heat_detail

HeatDetail::YRange HeatDetail::yRange(const std::vector<double>& values)
{
    std::optional<double> smallest;
    std::optional<double> largest;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        smallest = std::min(smallest.value_or(v), v);
        largest = std::max(largest.value_or(v), v);
    }
    YRange range;
    range.lo = smallest ? std::trunc((*smallest - 5) / 10) * 10 : 20;
    range.lo = std::clamp(range.lo, 0.0, 30.0);
    if (largest) {
        const double roomy = std::trunc(*largest * 1.08 / 10) * 10;
        // Rounded down, the headroom can fall below the largest value itself: then round that up instead.
        range.hi = roomy >= *largest ? roomy : std::ceil(*largest / 10) * 10;
    }
    range.hi = std::max(range.hi, 100.0);
    return range;
}

std::vector<double> HeatDetail::yTicks(const YRange& range) { return {range.lo, (range.lo + range.hi) / 2, range.hi}; }

std::string HeatDetail::groupTitle(SensorGroup group)
{
    switch (group) {
    case SensorGroup::cpu: return "CPU";
    case SensorGroup::gpu: return "GPU";
    case SensorGroup::soc: return "SoC and memory";
    case SensorGroup::battery: return "Battery";
    case SensorGroup::storage: return "Storage";
    case SensorGroup::other: return "Other";
    }
    return "Other";
}

std::vector<HeatDetail::Group> HeatDetail::groups(const std::vector<TemperatureSensor>& sensors)
{
    std::vector<Group> out;
    for (SensorGroup group : {SensorGroup::cpu, SensorGroup::gpu, SensorGroup::soc, SensorGroup::battery,
                              SensorGroup::storage, SensorGroup::other}) {
        Group g{groupTitle(group), {}};
        for (const TemperatureSensor& s : sensors)
            if (s.group == group)
                g.sensors.push_back(s);
        if (!g.sensors.empty())
            out.push_back(std::move(g));
    }
    return out;
}

std::string HeatDetail::temperatureText(double celsius, TemperatureUnit unit)
{
    const FormatParts parts = Format::temperatureParts(celsius, unit);
    return parts.text + parts.unit;
}

std::string HeatDetail::averages(const ThermalMetrics& thermal, TemperatureUnit unit)
{
    std::string text;
    auto add = [&](const char* name, const std::optional<double>& celsius) {
        if (!celsius)
            return;
        if (!text.empty())
            text += ", ";
        text += std::string(name) + " " + temperatureText(*celsius, unit);
    };
    add("CPU", thermal.cpuC);
    add("GPU", thermal.gpuC);
    add("SoC", thermal.socC);
    return text;
}

std::optional<std::string> HeatDetail::clusterTemp(const ThermalMetrics& thermal, CoreKind kind, TemperatureUnit unit)
{
    const std::vector<double> temps = MetricReadings::clusterTemps(thermal, kind);
    if (!temps.empty())
        return temperatureText(*std::ranges::max_element(temps), unit);
    if (kind == CoreKind::performance && thermal.cpuC)
        return temperatureText(*thermal.cpuC, unit);
    return std::nullopt;
}

std::optional<std::string> HeatDetail::gpuText(const std::optional<GPUMetrics>& gpu, const ThermalMetrics& thermal,
                                               TemperatureUnit unit)
{
    if (!gpu)
        return std::nullopt;
    std::string text = Format::percent(gpu->utilization);
    if (thermal.gpuC)
        text += " \u00B7 " + temperatureText(*thermal.gpuC, unit);
    return text;
}

std::optional<RGBAColor> HeatDetail::gpuColor(const ThermalMetrics& thermal, bool dark)
{
    if (!thermal.gpuC)
        return std::nullopt;
    const double position = (*thermal.gpuC - 35) / 60;
    if (dark)
        return sample(Theme::Palette::heatStops(), position, false);
    return cappingLuminance(sample(Theme::Palette::heatStopsLight(), position, true), 0.17);
}

StatusLevel HeatDetail::stateLevel(ThermalState state)
{
    switch (state) {
    case ThermalState::nominal: return StatusLevel::ok;
    case ThermalState::fair: return StatusLevel::warn;
    case ThermalState::serious:
    case ThermalState::critical: return StatusLevel::critical;
    }
    return StatusLevel::ok;
}

std::string HeatDetail::fanLabel(std::size_t index, std::size_t count)
{
    if (count < 2)
        return "Fan";
    if (index == 0)
        return "Left fan";
    if (index == 1)
        return "Right fan";
    return "Fan " + std::to_string(index + 1);
}

std::optional<std::string> HeatDetail::fanNote(const ThermalMetrics& thermal)
{
    if (!thermal.fanCount)
        return thermal.fans.empty() ? std::optional<std::string>(noFanSpeedsText) : std::nullopt;
    if (*thermal.fanCount != 0 && !thermal.fans.empty())
        return std::nullopt;
    return noFansText;
}

std::string HeatDetail::rpmText(double rpm)
{
    if (!std::isfinite(rpm) || std::fabs(rpm) > 1e15)
        return "\u2013 rpm";
    return Format::grouped(static_cast<std::int64_t>(std::trunc(rpm))) + " rpm";
}

double SensorCell::fillWidth(double celsius)
{
    const double d = (celsius - 25) / 80;
    if (!(d > 0.08))
        return 2.24;
    return barWidth * std::min(d, 1.0);
}

std::string SensorCell::shortName(const std::string& name)
{
    std::string out = name;
    for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"CPU performance core", "P-core"},
                                   {"CPU efficiency core", "E-core"},
                                   {"GPU cluster", "Cluster"}}) {
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
            out.replace(at, from.size(), to);
    }
    return out;
}

View SensorCell::body(Ctx&) const
{
    const gfx::Color c = heat_detail::gfxColor(heat_detail::heatColor(sensor.celsius));
    const View bar = Shape::capsule()
                         .fill(views::ColorPair(c.scaledAlpha(0.18)))
                         .frame(barWidth, barHeight)
                         .overlay(
                             Shape::capsule().fill(views::ColorPair(c)).frame(fillWidth(sensor.celsius), barHeight),
                             Alignment::leading());
    return HStack(VAlign::center, 6,
                  {Text(shortName(sensor.name)).font(Theme::Typography::body()).lineLimit(1), Spacer(2), bar,
                   Text(HeatDetail::temperatureText(sensor.celsius, unit))
                       .font(Theme::Typography::bodyEmphasis())
                       .monospacedDigit()
                       .frame(42, std::nullopt, Alignment::trailing())})
        .frame(std::nullopt, 26)
        .help(sensor.name);
}

std::string HeatDetail::dieMapLegend(const ThermalMetrics& thermal)
{
    return MetricReadings::coresHaveTemperature(thermal) ? "color = heat, fill = load" : "no CPU temperature, fill = load";
}

std::vector<RGBAColor> HeatDetail::dieMapColors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark)
{
    if (!MetricReadings::coresHaveTemperature(thermal))
        return std::vector<RGBAColor>(cpu.perCore.size(), MetricReadings::unmeasuredCoreColor(dark));
    return MetricReadings::coreTemperatureColors(cpu, thermal, dark);
}

double ThermoDial::fraction(std::optional<double> celsius) { return celsius ? (*celsius - 30) / 75 : 1.0 / 15; }

double ThermoDial::heatPosition(std::optional<double> celsius) { return celsius ? (*celsius - 35) / 60 : 0; }

double ThermoDial::arcEndDegrees(std::optional<double> celsius)
{
    return startDegrees + sweepDegrees * std::clamp(fraction(celsius), 0.02, 1.0);
}

double ThermoDial::knobDegrees(std::optional<double> celsius)
{
    const double f = fraction(celsius);
    return f > 0 ? startDegrees + sweepDegrees * std::min(f, 1.0) : startDegrees;
}

double ThermoDial::gradientStartDegrees(double radius)
{
    const double g = 5 / (2 * heat_detail::kPi * radius);
    return startDegrees - 360 * g;
}

std::vector<gfx::GradientStop> ThermoDial::stops(double radius)
{
    const double g = 5 / (2 * heat_detail::kPi * radius);
    const std::vector<ColorStop>& heat = Theme::Palette::heatStops();
    std::vector<gfx::GradientStop> out;
    if (heat.empty())
        return out;
    out.push_back({0, heat_detail::gfxColor(heat.front().color)});
    for (const ColorStop& stop : heat)
        out.push_back({g + stop.location * 0.75, heat_detail::gfxColor(stop.color)});
    out.push_back({1, heat_detail::gfxColor(heat.back().color)});
    return out;
}

void ThermoDial::draw(gfx::Canvas& canvas, gfx::Size size, bool dark) const
{
    const gfx::Point centre{size.width / 2, size.height / 2};
    const double r = std::min(size.width, size.height) / 2 - 6;
    if (r <= 0)
        return;
    gfx::StrokeStyle stroke = gfx::StrokeStyle::rounded(lineWidth);
    gfx::Path track;
    track.addArc(centre, r, heat_detail::radians(startDegrees), heat_detail::radians(startDegrees + sweepDegrees),
                 gfx::ArcDirection::counterClockwise);
    const views::ColorPair& trackColor = Theme::Surface::track();
    canvas.strokePath(track, dark ? trackColor.dark : trackColor.light, stroke);

    if (!celsius)
        return; // nothing measured: a value arc would claim a heat
    gfx::Path value;
    value.addArc(centre, r, heat_detail::radians(startDegrees), heat_detail::radians(arcEndDegrees(celsius)),
                 gfx::ArcDirection::counterClockwise);
    canvas.strokePath(value, gfx::ConicGradient{{stops(r)}, centre, heat_detail::radians(gradientStartDegrees(r))},
                      stroke);

    const double knob = heat_detail::radians(knobDegrees(celsius));
    const gfx::Point at{centre.x + r * std::cos(knob), centre.y + r * std::sin(knob)};
    canvas.fillPath(gfx::Path::circle(at, 6), gfx::Color::grey(1, 1));
    canvas.fillPath(gfx::Path::circle(at, 3.5),
                    heat_detail::gfxColor(sample(Theme::Palette::heatStops(), heatPosition(celsius), false)));
}

View ThermoDial::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const gfx::Color symbol = heat_detail::gfxColor(sample(Theme::Palette::heatStops(), heatPosition(celsius), false));
    Children layers;
    layers.add(CanvasView([dial = *this, dark](gfx::Canvas& canvas, Size size) { dial.draw(canvas, size, dark); }));
    if (!celsius) {
        layers.add(VStack(
            HAlign::center, 1,
            {Symbol("thermometer.medium")
                 .font(Theme::Typography::symbol(17, gfx::FontWeight::semibold))
                 .foregroundStyle(Hierarchy::tertiary),
             Text(noReadingText).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary).lineLimit(1)}));
        return ZStack(std::move(layers));
    }
    layers.add(Symbol("thermometer.medium")
                   .font(Theme::Typography::symbol(20, gfx::FontWeight::semibold))
                   .foregroundStyle(views::ColorPair(symbol)));
    return ZStack(std::move(layers));
}

HistoryChart HeatDetail::historyChart(const ChartHistory& history, HistoryRange range, TemperatureUnit unit)
{
    const YRange y = yRange(history.values);
    HistoryChart chart;
    chart.series = {
        ChartSeries{"hot", "Hottest", history.values, Theme::Palette::heat(), ChartSeries::Style::area, false, 1}};
    chart.step = history.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {y.lo, y.hi};
    chart.yTicks = yTicks(y);
    // Values and bands stay in Celsius; only the texts follow the unit.
    chart.format = [unit](double v) { return temperatureText(v, unit); };
    chart.bands = {ChartBand{"warm", {80, 95}, Theme::Status::warn().opacity(0.07)},
                   ChartBand{"hot", {95, y.hi}, Theme::Status::critical().opacity(0.08)}};
    chart.height = 120;
    return chart;
}

View HeatDetail::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return VStack({});
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const MetricsStore& store = model->metrics();
    const ThermalMetrics& thermal = store.thermal();
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
    const std::optional<double> hottest = thermal.hottestC();
    const StatusLevel state = stateLevel(thermal.state);

    Children column;
    if (hottest) {
        const FormatParts parts = Format::temperatureParts(*hottest, unit);
        const std::optional<views::ColorPair> ink = dark
            ? std::optional(views::ColorPair(heat_detail::gfxColor(heat_detail::heatColor(*hottest))))
            : std::nullopt;
        column.add(Ticker{.parts = parts, .color = ink}.withFont(Theme::Typography::heroNumber()));
    }
    if (MetricReadings::heatUnmeasured(thermal))
        column.add(Pill{.text = MetricReadings::thermalStateText(thermal),
                        .background = Theme::Surface::controlFill(),
                        .foreground = Hierarchy::secondary});
    else
        column.add(Pill{.text = MetricReadings::thermalStateText(thermal),
                        .background = statusSoft(state),
                        .foreground = statusInk(state),
                        .symbol = std::nullopt,
                        .dot = statusColor(state)});
    column.add(Text(averages(thermal, unit))
                   .font(Theme::Typography::micro())
                   .foregroundStyle(Hierarchy::tertiary)
                   .lineLimit(1));
    Children blocks;
    blocks.add(DetailHero{MetricDetail::heat,
                          HStack(VAlign::center, 16,
                                 {hero(View(ThermoDial{hottest}).frame(84, 84), "gauge.heat"),
                                  VStack(HAlign::leading, 5, std::move(column))})});

    const ChartHistory history = chartHistory(store, HistoryKey::cpuTemperature, range, model->clock().now());
    const bool anyValue = std::ranges::any_of(history.values, [](double v) { return std::isfinite(v); });
    if (anyValue && hottest) {
        HistoryChart chart = historyChart(history, range, unit);
        blocks.add(DetailSection{
            .title = std::nullopt, .trailing = std::nullopt, .index = 0, .padding = 12, .content = std::move(chart)});
    }

    const CPUMetrics& cpu = store.cpu();
    const std::optional<GPUMetrics>& gpu = store.gpu();
    blocks.add(DetailSection{
        .title = "Die map",
        .trailing = dieMapLegend(thermal),
        .index = 1,
        .padding = 12,
        .content = DieMap{.cores = cpu.perCore,
                          .coreColors = dieMapColors(cpu, thermal, dark),
                          .gpuUtilization = gpu ? std::optional(gpu->utilization) : std::nullopt,
                          .gpuCores = gpu && gpu->cores ? std::optional(static_cast<int>(*gpu->cores)) : std::nullopt,
                          .gpuColor = gpuColor(thermal, dark),
                          .pLabel = clusterTemp(thermal, CoreKind::performance, unit),
                          .eLabel = clusterTemp(thermal, CoreKind::efficiency, unit),
                          .gpuLabel = gpuText(gpu, thermal, unit)}});

    View sensors;
    if (thermal.sensors.empty()) {
        sensors = EmptyNote{noSensorsText, std::nullopt};
    } else {
        Children list;
        for (const Group& group : groups(thermal.sensors)) {
            Children cells;
            for (const TemperatureSensor& sensor : group.sensors)
                cells.add(View(SensorCell{sensor, unit}).id(Key(sensor.name)));
            list.add(VStack(HAlign::leading, 2,
                            {Text(group.title).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary),
                             Grid({GridItem::flexible(10), GridItem::flexible(10)}, 14, 0, std::move(cells),
                                  Alignment::leading())})
                         .id(Key(group.title)));
        }
        sensors = VStack(HAlign::leading, 6, std::move(list));
    }
    blocks.add(
        DetailSection{.title = "Sensors", .trailing = std::nullopt, .index = 2, .padding = 12, .content = sensors});

    View fans;
    if (const auto note = fanNote(thermal)) {
        fans = EmptyNote{*note, std::nullopt};
    } else {
        Children rows;
        for (std::size_t i = 0; i < thermal.fans.size(); ++i) {
            const FanReading& fan = thermal.fans[i];
            Children row;
            row.add(FanGlyph{.rpm = fan.rpm, .size = 14, .color = Theme::Palette::netDown().base});
            row.add(Text(fanLabel(i, thermal.fans.size()))
                        .font(Theme::Typography::body())
                        .foregroundStyle(Hierarchy::secondary));
            row.add(Spacer());
            if (fan.maxRpm && *fan.maxRpm > 0)
                row.add(View(CapacityBar{.value = std::clamp(fan.rpm / *fan.maxRpm, 0.0, 1.0),
                                         .color = Theme::Palette::netDown(),
                                         .height = 5,
                                         .thresholds = std::nullopt,
                                         .sweepDelay = std::nullopt})
                            .frame(72, std::nullopt));
            row.add(Text(rpmText(fan.rpm))
                        .font(Theme::Typography::bodyEmphasis())
                        .monospacedDigit()
                        .frame(84, std::nullopt, Alignment::trailing()));
            Children entry;
            if (i > 0)
                entry.add(RowDivider{});
            entry.add(HStack(VAlign::center, 8, std::move(row)).frame(std::nullopt, 32));
            rows.add(VStack(HAlign::leading, 0, std::move(entry)).id(Key(static_cast<int>(i))));
        }
        fans = VStack(HAlign::leading, 0, std::move(rows));
    }
    blocks.add(DetailSection{.title = "Fans", .trailing = std::nullopt, .index = 3, .padding = 12, .content = fans});

    return VStack(HAlign::leading, 8, std::move(blocks));
}

} // namespace qelvane
