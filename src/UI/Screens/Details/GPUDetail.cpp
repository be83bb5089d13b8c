#include "UI/Screens/Details/GPUDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Thresholds.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/HeroModifier.h"

namespace qelvane {

using namespace views;

std::vector<std::string> GPUDetail::engineRows(const GPUMetrics& gpu)
{
    std::vector<std::string> rows{"Device"};
    if (gpu.renderer)
        rows.push_back("Renderer");
    if (gpu.tiler)
        rows.push_back("Tiler");
    if (gpu.memoryUsedBytes)
        rows.push_back("Memory in use");
    return rows;
}

std::optional<std::string> GPUDetail::coresLine(const GPUMetrics& gpu)
{
    if (!gpu.cores)
        return std::nullopt;
    return std::to_string(*gpu.cores) + "-core GPU";
}

View EngineBar::body(Ctx&) const
{
    return HStack(
        VAlign::center, 8,
        {View(CapacityBar{
                  .value = value, .color = color, .height = 5, .thresholds = std::nullopt, .sweepDelay = std::nullopt})
             .frame(barWidth, std::nullopt),
         Text(Format::percent(value))
             .font(Theme::Typography::bodyEmphasis())
             .monospacedDigit()
             .frame(textWidth, std::nullopt, Alignment::trailing())});
}

View GPUDetail::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model || !model->metrics().gpu()) {
        return DetailSection{.title = std::nullopt,
                             .trailing = std::nullopt,
                             .index = 0,
                             .padding = 12,
                             .content = EmptyNote{unavailableText, "square.stack.3d.up.slash"}};
    }
    const MetricsStore& store = model->metrics();
    const GPUMetrics& gpu = *store.gpu();
    const MetricColor& palette = Theme::Palette::gpu();

    Children lines;
    lines.add(Ticker{.parts = Format::percentParts(gpu.utilization)}.withFont(Theme::Typography::heroNumber()));
    lines.add(Text(gpu.name).font(Theme::Typography::bodyEmphasis()));
    if (const auto cores = coresLine(gpu))
        lines.add(Text(*cores).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::tertiary));
    const View ring = hero(View(RingGauge{.value = gpu.utilization,
                                          .color = palette,
                                          .diameter = 84,
                                          .lineWidth = 10,
                                          .thresholds = Thresholds{0.8, 0.95, false},
                                          .sweepDelay = std::nullopt,
                                          .center = View{}})
                               .frame(84, 84),
                           "gauge.gpu");
    const View heroBlock = DetailHero{MetricDetail::gpu,
                                      HStack(VAlign::center, 16, {ring, VStack(HAlign::leading, 4, std::move(lines))})};

    const ChartHistory series = chartHistory(store, HistoryKey::gpu, range, model->clock().now());
    HistoryChart chart;
    chart.series = {ChartSeries{"gpu", "Utilization", series.values, palette, ChartSeries::Style::area, false, 1}};
    chart.step = series.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {0, 1};
    chart.yTicks = {0, 0.5, 1};
    chart.format = [](double v) { return Format::percent(v); };
    chart.height = 120;
    const View chartSection = DetailSection{
        .title = std::nullopt, .trailing = std::nullopt, .index = 0, .padding = 12, .content = std::move(chart)};

    // Each divider goes with the row below it, so a missing row leaves none behind.
    Children rows;
    rows.add(InfoRow{"Device", "square.stack.3d.up", EngineBar{gpu.utilization, palette}});
    if (gpu.renderer) {
        rows.add(RowDivider{});
        rows.add(InfoRow{"Renderer", "paintbrush", EngineBar{*gpu.renderer, palette}});
    }
    if (gpu.tiler) {
        rows.add(RowDivider{});
        rows.add(InfoRow{"Tiler", "square.grid.3x3", EngineBar{*gpu.tiler, palette}});
    }
    if (gpu.memoryUsedBytes) {
        rows.add(RowDivider{});
        rows.add(InfoRow::text("Memory in use", Format::bytes(static_cast<double>(*gpu.memoryUsedBytes)), "memorychip",
                               false));
    }
    const View engines = DetailSection{.title = "Engines",
                                       .trailing = std::nullopt,
                                       .index = 1,
                                       .padding = 12,
                                       .content = VStack(HAlign::leading, 8,
                                                         {VStack(HAlign::center, 0, std::move(rows)),
                                                          Text(enginesNote)
                                                              .font(Theme::Typography::micro())
                                                              .foregroundStyle(Hierarchy::tertiary)
                                                              .fixedSize(Axes::vertical)})};

    return VStack(HAlign::leading, 8, {heroBlock, chartSection, engines});
}

} // namespace qelvane
