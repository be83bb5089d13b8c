#include "UI/Screens/Details/MemoryDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/LiquidGauge.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Details/TopProcessesSection.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/HeroModifier.h"

namespace qelvane {

using namespace views;

std::string MemoryDetail::explanation(MemoryPressure pressure)
{
    switch (pressure) {
    case MemoryPressure::normal: return "Memory pressure is normal. There's room to spare.";
    case MemoryPressure::warning: return "Memory pressure is elevated. The system is reclaiming memory.";
    case MemoryPressure::critical: return "Memory pressure is critical. Quitting a big app will help.";
    }
    return "";
}

std::vector<BarSegment> MemoryDetail::segments(const MemoryMetrics& memory)
{
    std::vector<BarSegment> out = memorySegments(memory);
    for (BarSegment& segment : out)
        if (segment.id == "cached")
            segment.title = "Cached files";
    return out;
}

std::vector<BarSegment> MemoryDetail::legendSegments(const MemoryMetrics& memory)
{
    std::vector<BarSegment> out = segments(memory);
    out.push_back(BarSegment{.id = "free",
                             .title = "Free",
                             .fraction = 0,
                             .color = Theme::Surface::track(),
                             .hatched = false,
                             .valueText = Format::bytes(static_cast<double>(memory.free))});
    return out;
}

std::string MemoryDetail::swapText(const MemoryMetrics& memory)
{
    const std::string used = Format::bytes(static_cast<double>(memory.swapUsed));
    if (memory.swapTotal == 0)
        return used;
    return used + " of " + Format::bytes(static_cast<double>(memory.swapTotal));
}

double MemoryDetail::usedShare(const MemoryMetrics& memory)
{
    return memory.total == 0 ? 0 : static_cast<double>(memory.used) / static_cast<double>(memory.total);
}

View MemoryDetail::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model || !model->metrics().memory())
        return VStack({});
    const MetricsStore& store = model->metrics();
    const MemoryMetrics& m = *store.memory();
    const StatusLevel level = MetricReadings::memoryLevel(m.pressure);
    const MetricColor& palette = Theme::Palette::memory();
    const double share = usedShare(m);

    const View jar = hero(
        View(LiquidGauge{.level = share, .color = palette, .pressure = level, .sweepDelay = std::nullopt})
            .frame(64, 84),
        "gauge.memory");
    const View heroBlock = DetailHero{
        MetricDetail::memory,
        HStack(VAlign::center, 16,
               {jar,
                VStack(HAlign::leading, 5,
                       {HStack(VAlign::firstTextBaseline, 6,
                               {Ticker{.parts = Format::scaledParts(static_cast<double>(m.used), 1024).parts}.withFont(
                                    Theme::Typography::heroNumber()),
                                Text("of " + totalText(m.total))
                                    .font(Theme::Typography::label())
                                    .foregroundStyle(Hierarchy::secondary)}),
                        Pill{.text = pressureLabel(m.pressure),
                             .background = statusSoft(level),
                             .foreground = statusInk(level),
                             .symbol = std::nullopt,
                             .dot = statusColor(level)},
                        Text(explanation(m.pressure))
                            .font(Theme::Typography::micro())
                            .foregroundStyle(Hierarchy::tertiary)
                            .fixedSize(Axes::vertical)})})};

    const ChartHistory used = chartHistory(store, HistoryKey::memoryUsed, range, model->clock().now());
    HistoryChart chart;
    chart.series = {ChartSeries{"used", "Used", used.values, palette, ChartSeries::Style::area, false, 1}};
    chart.step = used.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {0, 1};
    chart.yTicks = {0, 0.5, 1};
    chart.format = [](double v) { return Format::percent(v); };
    chart.height = 120;
    const View chartSection = DetailSection{
        .title = std::nullopt,
        .trailing = std::nullopt,
        .index = 0,
        .padding = 12,
        .content = VStack(HAlign::leading, 8,
                          {std::move(chart),
                           HStack(VAlign::center, 12,
                                  {LegendChip{"Memory used", palette.base}, Spacer(0),
                                   Text("now " + Format::percent(share))
                                       .font(Theme::Typography::micro())
                                       .foregroundStyle(Hierarchy::secondary)
                                       .monospacedDigit()})})};

    const View composition = DetailSection{
        .title = "Composition",
        .trailing = Format::bytes(static_cast<double>(m.total)) + " total",
        .index = 1,
        .padding = 12,
        .content = VStack(HAlign::leading, 8,
                          {StackedBar{.segments = segments(m),
                                      .track = palette.soft,
                                      .height = 10,
                                      .hovered = HoveredSegment{&local.hovered}},
                           StackedBarLegend{.segments = legendSegments(m), .hovered = local.hovered.get()},
                           RowDivider{}, InfoRow::text("Swap used", swapText(m), "arrow.left.arrow.right", false)})};

    return VStack(HAlign::leading, 8,
                  {heroBlock, chartSection, composition, TopProcessesSection{TopProcessesSection::Key::memory, 2, 5}});
}

} // namespace qelvane
