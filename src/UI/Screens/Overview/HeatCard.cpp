#include "UI/Screens/Overview/HeatCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

namespace heat_card {

constexpr double inf = std::numeric_limits<double>::infinity();

std::string stateName(ThermalState state) { return std::string(rawValue(state)); }

} // namespace heat_card

std::string HeatCard::caption(const ThermalMetrics& thermal)
{
    if (thermal.state > ThermalState::nominal && thermal.stateKnown)
        return "Thermal " + heat_card::stateName(thermal.state);
    if (thermal.fanCount && *thermal.fanCount == 0)
        return "Fanless";
    if (!thermal.fans.empty()) {
        double fastest = thermal.fans.front().rpm;
        for (const FanReading& fan : thermal.fans)
            fastest = std::max(fastest, fan.rpm);
        // A speed no fan could turn at reads 0.
        const std::int64_t whole = std::isfinite(fastest) && std::fabs(fastest) < 9.2e18
            ? static_cast<std::int64_t>(fastest)
            : 0;
        return "Fans " + Format::grouped(whole) + " rpm";
    }
    return MetricReadings::thermalStateText(thermal);
}

std::vector<HeatCard::Reading> HeatCard::readings(const ThermalMetrics& thermal)
{
    std::vector<Reading> out;
    if (thermal.cpuC)
        out.push_back({"CPU", *thermal.cpuC});
    if (thermal.gpuC)
        out.push_back({"GPU", *thermal.gpuC});
    if (thermal.socC)
        out.push_back({"SoC", *thermal.socC});
    return out;
}

std::string HeatCard::readingText(double celsius, TemperatureUnit unit)
{
    return Format::temperatureParts(celsius, unit).text + "\u00B0";
}

std::string HeatCard::spokenLabel(const ThermalMetrics& thermal, TemperatureUnit unit)
{
    if (const std::optional<double> hottest = thermal.hottestC()) {
        const FormatParts parts = Format::temperatureParts(*hottest, unit);
        return "Heat, " + parts.text + parts.unit;
    }
    if (MetricReadings::heatUnmeasured(thermal))
        return std::string("Heat, ") + MetricReadings::kNoHeatSensorText;
    return "Heat, Thermal " + heat_card::stateName(thermal.state);
}

std::string HeatCard::stateWord(ThermalState state)
{
    std::string word = heat_card::stateName(state);
    if (!word.empty())
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

std::optional<views::ColorPair> HeatCard::temperatureInk(double celsius, bool dark)
{
    if (!dark)
        return std::nullopt;
    const RGBAColor c = sample(Theme::Palette::heatStops(), (celsius - 35) / 60, false);
    return views::ColorPair(c);
}

double HeatCard::smallStripHeight(double cardHeight)
{
    if (!(cardHeight > 0))
        return 14;
    return std::clamp(cardHeight - 90, 8.0, 28.0);
}

bool HeatCard::showsSensorGrid(const CardContext& context) { return !CardPieces::isShortLarge(context); }

std::vector<TemperatureSensor> HeatCard::hottestSensors(const std::vector<TemperatureSensor>& sensors)
{
    std::vector<TemperatureSensor> sorted = sensors;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TemperatureSensor& a, const TemperatureSensor& b) { return a.celsius > b.celsius; });
    if (sorted.size() > 4)
        sorted.resize(4);
    return sorted;
}

std::vector<RGBAColor> HeatCardStrip::colors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark)
{
    // No processor temperature: a colour would claim a heat nobody measured.
    const bool measured = thermal.hottestC() ||
        std::any_of(thermal.sensors.begin(), thermal.sensors.end(),
                    [](const TemperatureSensor& s) { return s.group == SensorGroup::cpu; });
    if (!measured)
        return std::vector<RGBAColor>(cpu.perCore.size(), MetricReadings::unmeasuredCoreColor(dark));
    return MetricReadings::coreTemperatureColors(cpu, thermal, dark);
}

View HeatCardStrip::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const MetricsStore& store = model->metrics();
    const CPUMetrics& cpu = store.cpu();
    std::vector<double> loads;
    loads.reserve(cpu.perCore.size());
    for (const CoreLoad& core : cpu.perCore)
        loads.push_back(core.total);
    return View(HeatStrip{.loads = std::move(loads),
                          .colors = colors(cpu, store.thermal(), dark),
                          .height = height,
                          .spacing = 2})
        .frame(std::nullopt, height);
}

std::string SensorGrid::shortName(std::string name)
{
    const std::pair<const char*, const char*> swaps[] = {
        {"performance core", "P-core"},
        {"efficiency core", "E-core"},
        {"Performance core", "P-core"},
        {"Efficiency core", "E-core"},
    };
    for (const auto& [from, to] : swaps) {
        const std::string f = from;
        for (std::size_t at = name.find(f); at != std::string::npos; at = name.find(f, at)) {
            name.replace(at, f.size(), to);
            at += std::string(to).size();
        }
    }
    return name;
}

View SensorGrid::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    std::vector<View> rows;
    for (std::size_t i = 0; i < sensors.size(); i += 2) {
        std::vector<View> cells;
        for (std::size_t j = i; j < std::min(i + 2, sensors.size()); ++j) {
            const TemperatureSensor& s = sensors[j];
            const FormatParts parts = Format::temperatureParts(s.celsius, unit);
            const std::optional<views::ColorPair> ink = HeatCard::temperatureInk(s.celsius, dark);
            const Style dot = ink ? Style(*ink) : Style(Hierarchy::primary);
            cells.push_back(HStack(VAlign::center, 5,
                                   {
                                       Shape::circle().fill(dot).frame(5, 5),
                                       Text(shortName(s.name))
                                           .foregroundStyle(Hierarchy::secondary)
                                           .lineLimit(1)
                                           .truncationMode(Truncation::tail),
                                       Spacer(2),
                                       Text(parts.text + parts.unit)
                                           .monospacedDigit()
                                           .foregroundStyle(Hierarchy::primary)
                                           .opacity(0.75),
                                   })
                                .frame(View::Flex{.maxWidth = heat_card::inf})
                                .id(Key(s.name)));
        }
        if (cells.size() == 1)
            cells.push_back(View(Shape::rect().fill(views::ColorPair(gfx::Color::clear())))
                                .frame(View::Flex{.maxWidth = heat_card::inf, .maxHeight = 1}));
        rows.push_back(HStack(VAlign::center, 16, Children(std::move(cells))).id(Key(static_cast<int>(i / 2))));
    }
    return VStack(HAlign::leading, 3, Children(std::move(rows))).font(Theme::Typography::micro());
}

View HeatCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    const ThermalMetrics thermal = store.thermal();
    const std::optional<StatusLevel> status = MetricReadings::heatStatus(thermal);
    const bool unmeasured = MetricReadings::heatUnmeasured(thermal);
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const std::optional<double> hottest = thermal.hottestC();
    const MetricColor& palette = Theme::Palette::heat();
    using heat_card::inf;

    const View header = CardHeader{.metric = MetricDetail::heat,
                                   .symbol = "thermometer.medium",
                                   .title = "Heat",
                                   .color = &palette,
                                   .status = status,
                                   .hideOkDot = false};
    auto reading = [&](double size) {
        if (hottest)
            return View(Ticker{.parts = Format::temperatureParts(*hottest, unit),
                               .color = temperatureInk(*hottest, dark),
                               .opacity = 1}
                            .withFont(Theme::Typography::number(size)));
        return View(Text(unmeasured ? std::string(MetricReadings::kNoHeatSensorText) : stateWord(thermal.state))
                        .font(Theme::Typography::title().withSize(size))
                        .lineLimit(1)
                        .minimumScaleFactor(0.6));
    };
    auto captionText = [&] {
        return Text(caption(thermal))
            .font(Theme::Typography::micro())
            .foregroundStyle(Hierarchy::tertiary)
            .lineLimit(1)
            .minimumScaleFactor(0.75);
    };
    auto readingRow = [&](double spacing) {
        std::vector<View> items;
        for (const Reading& r : readings(thermal)) {
            items.push_back(
                HStack(VAlign::center, 3,
                       {
                           Text(r.label).foregroundStyle(Hierarchy::tertiary),
                           Text(readingText(r.celsius, unit)).monospacedDigit().foregroundStyle(Hierarchy::secondary),
                       })
                    .id(Key(r.label)));
        }
        return HStack(VAlign::center, spacing, Children(std::move(items)))
            .font(Theme::Typography::micro())
            .lineLimit(1)
            .minimumScaleFactor(0.75);
    };
    auto history = [&](std::int64_t points) {
        const MetricHistory series = store.history(HistoryKey::cpuTemperature);
        return returnReveal(Sparkline{.samples = series.sparkline(points),
                                      .color = palette,
                                      .maxValue = std::nullopt,
                                      .floor = 30,
                                      .mirrored = false,
                                      .lineWidth = 1.5,
                                      .showsDot = false,
                                      .fillOpacity = 0.35,
                                      .scrollDuration = series.spacing(),
                                      .autoRange = true});
    };
    auto strip = [&](double height) {
        return View(HeatCardStrip{.dark = dark, .height = height}).composesFramesTogether();
    };

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(
            HAlign::leading, 4,
            {
                header.padding(EdgeInsets{0, 0, 2, 0}),
                returnReveal(reading(18).frame(View::Flex{.maxWidth = inf,
                                                          .minHeight = 22,
                                                          .maxHeight = 22,
                                                          .alignment = Alignment{HAlign::leading, VAlign::center}})),
                returnReveal(strip(smallStripHeight(context.height))),
                returnReveal(captionText().frame(View::Flex{
                    .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::leading, VAlign::bottom}})),
            });
        break;
    case CardSize::medium:
        content = VStack(
            HAlign::leading, 8,
            {
                header,
                returnReveal(HStack(VAlign::firstTextBaseline, 6, {reading(26), Spacer(0), captionText()})),
                returnReveal(strip(18)),
                returnReveal(readingRow(6)),
                history(48).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
            });
        break;
    case CardSize::wide:
        content = VStack(HAlign::leading, 6,
                         {
                             HStack(VAlign::center, 8, {header.fixedSize(), Spacer(4), returnReveal(captionText())}),
                             returnReveal(HStack(VAlign::center, 12,
                                                 {
                                                     reading(24).fixedSize(),
                                                     strip(20).frame(View::Flex{.maxWidth = inf}),
                                                 })),
                         });
        break;
    case CardSize::large: {
        const bool grid = showsSensorGrid(context);
        content = VStack(
            HAlign::leading, 8,
            {
                HStack(VAlign::center, 8,
                       {
                           header.fixedSize(),
                           Spacer(4),
                           returnReveal(status ? Pill{.text = MetricReadings::thermalStateText(thermal),
                                                      .background = statusSoft(*status),
                                                      .foreground = statusInk(*status),
                                                      .symbol = std::nullopt,
                                                      .dot = statusColor(*status)}
                                               : Pill{.text = MetricReadings::thermalStateText(thermal),
                                                      .background = Theme::Surface::controlFill(),
                                                      .foreground = Hierarchy::secondary}),
                       }),
                returnReveal(HStack(VAlign::firstTextBaseline, 12,
                                    {
                                        reading(32),
                                        VStack(HAlign::leading, 2, {readingRow(10), captionText()}),
                                        Spacer(0),
                                    })),
                returnReveal(strip(grid ? 26 : 20)),
                when(grid, returnReveal(SensorGrid{.sensors = hottestSensors(thermal.sensors), .unit = unit})),
                history(120).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
            });
        break;
    }
    }

    return content;
}

View HeatCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const ThermalMetrics& thermal = model->metrics().thermal();
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::heat,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = MetricReadings::heatStatus(thermal),
                                                  .content = Content{context}},
                                     MetricDetail::heat, spokenLabel(thermal, unit));
}

} // namespace qelvane
