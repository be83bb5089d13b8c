#include "UI/Snapshots/ComponentsSheet.h"

#include "Core/Util/Format.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/BatteryGlyph.h"
#include "UI/DesignSystem/Components/Binding.h"
#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/CoinPill.h"
#include "UI/DesignSystem/Components/FanGlyph.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/FormQelToggle.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/LiquidGauge.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/Components/QelSegmented.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/PanelBackground.h"

#include <algorithm>
#include <string>

namespace qelvane {

namespace components_sheet {

using namespace views;
namespace Palette = Theme::Palette;

// A control's binding to a value nobody can change: choices are dropped.
template<typename T>
Binding<T> constant(T value)
{
    static const char source = 0;
    return Binding<T>::through({.get = [value] { return value; },
                                .peek = [value] { return value; },
                                .set = [](T) {},
                                .source = &source,
                                .mapping = "constant"});
}

View section(const std::string& title, View content)
{
    return VStack(
        HAlign::leading, 8,
        {Text(title).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary), std::move(content)});
}

// The secondary label colour, for glyphs that take a colour pair rather than a style.
const views::ColorPair kSecondaryInk{gfx::Color::grey(0, 0.50), gfx::Color::grey(1, 0.55)};

View rings()
{
    Children row;
    const Thresholds limits{.warn = 0.7, .critical = 0.9, .inverted = false};
    for (double v : {0.0, 0.35, 0.75, 0.95}) {
        RingGauge gauge{
            .value = v,
            .color = Palette::cpu(),
            .diameter = 56,
            .lineWidth = 7,
            .thresholds = limits,
            .sweepDelay = std::nullopt,
            .center = Text(Format::percent(v))
                          .font(gfx::Font::system(Theme::Typography::label().size, gfx::FontWeight::semibold))
                          .monospacedDigit()};
        row.add(View(std::move(gauge)).id(Key(Format::percent(v))));
    }
    row.add(View(RingGauge{.value = 0.62, .color = Palette::gpu(), .diameter = 36, .lineWidth = 5}));
    row.add(View(RingGauge{.value = 0.62, .color = Palette::disk(), .diameter = 36, .lineWidth = 5}));
    return HStack(VAlign::center, 16, std::move(row));
}

View jars()
{
    struct Jar {
        double level;
        StatusLevel pressure;
        double w, h;
    };
    Children row;
    for (const Jar& j : {Jar{0.42, StatusLevel::ok, 52, 64}, Jar{0.71, StatusLevel::warn, 52, 64},
                         Jar{0.93, StatusLevel::critical, 52, 64}, Jar{0.58, StatusLevel::ok, 64, 84}})
        row.add(
            View(LiquidGauge{.level = j.level, .color = Palette::memory(), .pressure = j.pressure}).frame(j.w, j.h));
    return HStack(VAlign::center, 16, std::move(row));
}

Sparkline trace(std::vector<double> samples, const MetricColor& color, std::optional<double> maxValue, double floor,
                bool mirrored)
{
    return Sparkline{.samples = std::move(samples),
                     .color = color,
                     .maxValue = maxValue,
                     .floor = floor,
                     .mirrored = mirrored,
                     .lineWidth = 1.5,
                     .showsDot = true,
                     .fillOpacity = 0.35,
                     .scrollDuration = 1,
                     .autoRange = true};
}

View sparklines()
{
    const View cpu = View(trace(MetricsFixtures::history(MetricsFixture::busy, HistoryKey::cpu, 60), Palette::cpu(), 1,
                                0, false))
                         .frame(148, 22);
    const View network = VStack(HAlign::center, 0,
                                {View(trace(MetricsFixtures::history(MetricsFixture::normal, HistoryKey::netDown, 90),
                                            Palette::netDown(), std::nullopt, 65536, false)),
                                 View(trace(MetricsFixtures::history(MetricsFixture::normal, HistoryKey::netUp, 90),
                                            Palette::netUp(), std::nullopt, 65536, true))})
                             .frame(328, 36);
    return VStack(HAlign::leading, 8, {cpu, network});
}

View bars()
{
    const MetricColor& disk = Palette::disk();
    return VStack(
               HAlign::leading, 8,
               {View(StackedBar{
                    .segments = ComponentsSheet::memorySegments(), .track = Palette::memory().soft, .height = 10}),
                View(StackedBarLegend{.segments = ComponentsSheet::memorySegments(), .hovered = std::string("wired")}),
                View(CapacityBar{.value = 0.41, .color = disk, .height = 8}),
                View(CapacityBar{.value = 0.93,
                                 .color = disk,
                                 .height = 8,
                                 .thresholds = Thresholds{.warn = 0.85, .critical = 0.95, .inverted = false}})})
        .frame(328, std::nullopt, Alignment::leading());
}

View strips()
{
    return VStack(
        HAlign::leading, 8,
        {View(HeatStrip{.loads = ComponentsSheet::loads(8), .height = 14, .spacing = 2}).frame(88, std::nullopt),
         View(HeatStrip{.loads = ComponentsSheet::loads(12), .height = 14, .spacing = 2}).frame(200, std::nullopt),
         View(HeatStrip{.loads = ComponentsSheet::loads(16), .height = 22, .spacing = 2}).frame(328, std::nullopt),
         View(CoreBars{.loads = ComponentsSheet::loads(10), .barWidth = 14, .height = 40, .spacing = 5})});
}

View pills()
{
    const auto status = [](const char* text, StatusLevel level) {
        return View(Pill{text, statusSoft(level), statusInk(level), std::nullopt, statusColor(level)});
    };
    const MetricColor& net = Palette::netDown();
    return VStack(
        HAlign::leading, 8,
        {HStack(VAlign::center, 6,
                {status("Pressure OK", StatusLevel::ok), status("Pressure high", StatusLevel::warn),
                 status("Pressure critical", StatusLevel::critical)}),
         HStack(VAlign::center, 6,
                {View(Pill{"Wi-Fi", net.soft, net.ink, std::string("wifi"), std::nullopt}),
                 View(Pill{"+1 volume", Theme::Surface::controlFill(), Hierarchy::secondary}),
                 View(CoinAmountPill{2400, false}), View(CoinPill{1284, 0})}),
         HStack(VAlign::center, 8,
                {View(FishCoin{14}), View(FishCoin{24}), View(FishCoin{40}), View(BatteryGlyph{86, false, 34, 16}),
                 View(BatteryGlyph{9, false, 34, 16}), View(BatteryGlyph{54, true, 34, 16}),
                 View(FanGlyph{2400, 16, components_sheet::kSecondaryInk})})});
}

View buttons()
{
    const auto form = [](FormButton::Variant variant, View label) {
        return View(FormButton{
            .variant = variant, .large = false, .fullWidth = false, .label = std::move(label), .action = {}});
    };
    const FormButton::Variant primary = FormButton::Variant::primary(Palette::cpu());
    const View buy = HStack(VAlign::center, 4, {Text("Buy for"), View(FishCoin{13}), Text("250")}).fixedSize();
    return VStack(
        HAlign::leading, 8,
        {HStack(VAlign::center, 6,
                {form(primary, Text("Equip Dova")), form(FormButton::Variant::coin(), buy),
                 form(FormButton::Variant::secondary(), Text("Quit")),
                 form(FormButton::Variant::destructive(), Text("Force quit"))}),
         HStack(VAlign::center, 6,
                {View(QelButton::plain(Palette::cpu(), Text("Show all"), {})),
                 View(QelButton::icon(Symbol("chevron.left"), {})),
                 form(primary, Text("Equipped")).environment<IsEnabledKey>(false),
                 form(FormButton::Variant::coin(), Text("Need 116 more")).environment<IsEnabledKey>(false)})});
}

View toggles()
{
    return HStack(VAlign::center, 16,
                  {View(FormQelToggle{constant(true), Palette::cpu().base, ""}),
                   View(FormQelToggle{constant(false), Palette::cpu().base, ""}),
                   View(FormQelToggle{constant(true), Palette::battery().base, ""}),
                   View(QelSegmented<int>{.selection = constant(1),
                                          .options = {{0, "1m"}, {1, "5m"}, {2, "15m"}},
                                          .size = QelSegmentedMetrics::Size::inlined,
                                          .minItemWidth = 44}),
                   View(QelSegmented<std::string>{.selection = constant(std::string("cpu")),
                                                  .options = {{"cpu", "CPU"}, {"mem", "Memory"}},
                                                  .size = QelSegmentedMetrics::Size::tab,
                                                  .minItemWidth = 44})});
}

} // namespace components_sheet

const std::vector<BarSegment>& ComponentsSheet::memorySegments()
{
    static const std::vector<BarSegment> segments{
        {"app", "App", 0.28, Theme::Palette::memory().base, false, "9.10 GB"},
        {"wired", "Wired", 0.10, views::ColorPair(Theme::Palette::wired().light, Theme::Palette::wired().dark), false,
         "3.20 GB"},
        {"compressed", "Compressed", 0.05, Theme::Palette::gpu().base, false, "1.40 GB"},
        {"cached", "Cached files", 0.19, Theme::Palette::memory().base, true, "6.20 GB"},
    };
    return segments;
}

std::vector<double> ComponentsSheet::loads(int count)
{
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::clamp(static_cast<double>((i * 37) % 100) / 100 * 0.95 + 0.08, 0.0, 1.0));
    return out;
}

views::View ComponentsSheet::body(views::Ctx&) const
{
    using namespace components_sheet;
    return VStack(HAlign::leading, 16,
                  {section("Ring gauge: 0 / 35 / 75 / 95%, then metric colors", rings()),
                   section("Liquid gauge: ok / warn / critical", jars()), section("Sparklines", sparklines()),
                   section("Stacked memory bar + capacity bars", bars()),
                   section("Heat strips: 8 / 12 / 16 cores, core bars", strips()), section("Pills and coins", pills()),
                   section("Buttons: primary, coin, secondary, destructive, plain, icon, disabled", buttons()),
                   section("Qel toggle, segmented", toggles())})
        .padding(20)
        .frame(width, std::nullopt, Alignment::leading())
        .background(PanelBackground{});
}

} // namespace qelvane
