#include "UI/Screens/Details/BatteryDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/BatteryGlyph.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Details/TopProcessesSection.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qelvane {

using namespace views;

// The page reads its level as the Overview's card does.
StatusLevel BatteryDetail::level(const BatteryMetrics& battery) { return MetricReadings::batteryLevel(battery); }

std::string BatteryDetail::stateText(const BatteryMetrics& battery)
{
    if (battery.charging)
        return "Charging";
    if (battery.pluggedIn)
        return "On power adapter";
    return "On battery";
}

std::string BatteryDetail::wattsText(double watts)
{
    const double magnitude = std::fabs(watts);
    return Format::fixed(magnitude, magnitude < 10 ? 1 : 0) + " W";
}

std::optional<BatteryDetail::Row> BatteryDetail::powerRow(const BatteryMetrics& battery)
{
    if (battery.pluggedIn && !battery.charging && battery.systemWatts)
        return Row{"System draw now", wattsText(*battery.systemWatts)};
    if (battery.watts)
        return Row{battery.charging ? "Charging at" : "Power draw now", wattsText(*battery.watts)};
    return std::nullopt;
}

BatteryDetail::Row BatteryDetail::timeRow(const BatteryMetrics& battery)
{
    const std::string label = battery.charging || battery.pluggedIn ? "Time to full" : "Time to empty";
    if (battery.fullyCharged)
        return {label, "Charged"};
    if (!battery.charging && battery.pluggedIn)
        return {label, "Not charging"};
    if (!battery.timeRemainingMin)
        return {label, "Calculating\u2026"};
    return {label, Format::duration(static_cast<double>(*battery.timeRemainingMin) * 60)};
}

StatusLevel BatteryDetail::conditionLevel(const std::string& condition)
{
    std::string lower = condition;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "normal" ? StatusLevel::ok : StatusLevel::warn;
}

bool BatteryDetail::namesUSBC(const std::string& adapterName)
{
    std::string lower = adapterName;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* mark : {"usb-c", "usb c", "usbc", "usb type-c", "type-c"})
        if (lower.find(mark) != std::string::npos)
            return true;
    return false;
}

std::string BatteryDetail::adapterText(const BatteryMetrics& battery)
{
    if (!battery.adapterWatts)
        return "Not connected";
    std::string text = std::to_string(*battery.adapterWatts) + " W";
    if (battery.adapterName && namesUSBC(*battery.adapterName))
        text += " USB-C";
    return text;
}

std::string BatteryDetail::capacityText(double healthPct)
{
    if (!std::isfinite(healthPct))
        return "\u2013";
    return std::to_string(std::llround(healthPct)) + "%";
}

std::vector<std::string> BatteryDetail::healthLabels(const BatteryMetrics& battery)
{
    std::vector<std::string> labels;
    if (battery.healthPct)
        labels.push_back("Maximum capacity");
    if (battery.condition)
        labels.push_back("Condition");
    if (battery.cycles)
        labels.push_back("Cycle count");
    if (battery.temperatureC)
        labels.push_back("Temperature");
    if (const auto power = powerRow(battery))
        labels.push_back(power->label);
    labels.push_back("Adapter");
    labels.push_back(timeRow(battery).label);
    labels.push_back("Low Power Mode");
    return labels;
}

std::vector<PowerBars::Bar> PowerBars::bars(const std::vector<double>& values, double width, double height)
{
    std::vector<Bar> out;
    if (values.empty())
        return out;
    const double n = static_cast<double>(values.size());
    double top = 1;
    for (double v : values)
        if (std::isfinite(v))
            top = std::max(top, v);
    const double barWidth = (width - (n - 1)) / n;
    const double pitch = barWidth + 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = std::isfinite(values[i]) ? values[i] : 0;
        const double h = std::max(value / top * height, minimumHeight);
        out.push_back(Bar{gfx::Rect{pitch * static_cast<double>(i), height - h, barWidth, h},
                          std::min(barWidth * 0.5, 1.5), 0.35 + 0.65 * static_cast<double>(i) / n});
    }
    return out;
}

View PowerBars::body(Ctx& cx) const
{
    const gfx::Color base = Theme::Palette::diskWrite().base.resolve(cx.env<ColorSchemeKey>());
    return CanvasView([values = values, base](gfx::Canvas& canvas, Size size) {
               for (const Bar& bar : bars(values, size.width, size.height))
                   canvas.fillPath(gfx::Path::continuousRoundedRect(bar.rect, bar.radius),
                                   base.scaledAlpha(bar.opacity));
           })
        .accessibilityHidden();
}

View BatteryDetail::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model || !model->metrics().battery()) {
        return DetailSection{.title = std::nullopt,
                             .trailing = std::nullopt,
                             .index = 0,
                             .padding = 12,
                             .content = EmptyNote{noBatteryText, "powerplug"}};
    }
    const MetricsStore& store = model->metrics();
    const BatteryMetrics& battery = *store.battery();
    const StatusLevel status = level(battery);
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();

    Children pills;
    pills.add(Pill{.text = stateText(battery),
                   .background = statusSoft(status),
                   .foreground = statusInk(status),
                   .symbol = std::nullopt,
                   .dot = statusColor(status)});
    if (battery.lowPowerMode)
        pills.add(Pill{.text = "Low Power",
                       .background = Theme::Surface::controlFill(),
                       .foreground = Hierarchy::secondary,
                       .symbol = "leaf.fill",
                       .dot = std::nullopt});
    const int percent = static_cast<int>(battery.percent);
    const View glyph =
        hero(View(BatteryGlyph{.percent = percent, .charging = battery.charging, .width = 64, .height = 30})
                 .frame(64, 30),
             "gauge.battery")
            .frame(84, std::nullopt);
    const View heroBlock = DetailHero{
        MetricDetail::battery,
        HStack(VAlign::center, 16,
               {glyph,
                VStack(HAlign::leading, 5,
                       {Ticker{.parts = FormatParts{std::to_string(percent), "%", static_cast<double>(battery.percent)}}
                            .withFont(Theme::Typography::heroNumber()),
                        HStack(VAlign::center, 6, std::move(pills)),
                        Text(MetricReadings::batteryTimeText(battery))
                            .font(Theme::Typography::label())
                            .foregroundStyle(Hierarchy::secondary)})})};

    const ChartHistory charge = chartHistory(store, HistoryKey::battery, range, model->clock().now());
    std::vector<double> fractions = charge.values;
    for (double& v : fractions)
        v /= 100;
    HistoryChart chart;
    chart.series = {ChartSeries{"charge", "Charge", std::move(fractions), Theme::Palette::battery(),
                                ChartSeries::Style::area, false, 1}};
    chart.step = charge.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {0, 1};
    chart.yTicks = {0, 0.5, 1};
    chart.format = [](double v) { return Format::percent(v); };
    chart.bands = {ChartBand{"low", {0, 0.2}, Theme::Status::critical().opacity(0.06)}};
    chart.height = 120;

    Children drawRow;
    drawRow.add(Text("Power draw").font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary));
    drawRow.add(Spacer());
    if (const auto power = MetricReadings::batteryPowerText(battery)) {
        const gfx::Font font = Theme::Typography::pill();
        drawRow.add(Text(*power).font(font).monospacedDigit());
    }
    const View chargeSection = DetailSection{
        .title = std::nullopt,
        .trailing = std::nullopt,
        .index = 0,
        .padding = 12,
        .content = VStack(HAlign::leading, 8,
                          {std::move(chart),
                           VStack(HAlign::leading, 4,
                                  {HStack(VAlign::center, 8, std::move(drawRow)),
                                   View(PowerBars{store.history(HistoryKey::batteryWatts).suffix(powerBarCount, 0.0)})
                                       .frame(std::nullopt, 22)})})};

    // Every row but the last is followed by a divider; a missing row takes its divider with it.
    Children rows;
    auto add = [&rows](View row) {
        rows.add(std::move(row));
        rows.add(RowDivider{});
    };
    if (battery.healthPct)
        add(InfoRow::text("Maximum capacity", capacityText(*battery.healthPct), "heart.fill", false));
    if (battery.condition) {
        const StatusLevel conditionStatus = conditionLevel(*battery.condition);
        add(InfoRow{"Condition", "stethoscope",
                    Pill{.text = *battery.condition,
                         .background = statusSoft(conditionStatus),
                         .foreground = statusInk(conditionStatus),
                         .symbol = std::nullopt,
                         .dot = std::nullopt}});
    }
    if (battery.cycles)
        add(InfoRow::text("Cycle count", Format::grouped(*battery.cycles), "arrow.triangle.2.circlepath", false));
    if (battery.temperatureC) {
        const FormatParts t = Format::temperatureParts(*battery.temperatureC, unit);
        add(InfoRow::text("Temperature", t.text + t.unit, "thermometer.medium", false));
    }
    if (const auto power = powerRow(battery))
        add(InfoRow::text(power->label, power->value, "bolt.fill", false));
    add(InfoRow::text("Adapter", adapterText(battery), "powerplug.fill", false));
    const Row time = timeRow(battery);
    add(InfoRow::text(time.label, time.value, "clock", false));
    rows.add(InfoRow::text("Low Power Mode", battery.lowPowerMode ? "On" : "Off", "leaf", false));
    const View health = DetailSection{.title = "Health",
                                      .trailing = std::nullopt,
                                      .index = 1,
                                      .padding = 12,
                                      .content = VStack(HAlign::center, 0, std::move(rows))};

    return VStack(HAlign::leading, 8,
                  {heroBlock, chargeSection, health, TopProcessesSection{TopProcessesSection::Key::cpu, 2, 3}});
}

} // namespace qelvane
