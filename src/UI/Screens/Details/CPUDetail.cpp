#include "UI/Screens/Details/CPUDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Thresholds.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Details/TopProcessesSection.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double mean(const std::vector<double>& loads)
{
    if (loads.empty())
        return 0;
    double sum = 0;
    for (double v : loads)
        sum += v;
    return sum / static_cast<double>(loads.size());
}

// A load as a whole percent: halves away from zero, never below 0.
long long wholePercent(double load)
{
    const double v = std::round(load * 100);
    return std::isfinite(v) ? static_cast<long long>(std::max(v, 0.0)) : 0;
}

} // namespace

std::string CPUDetail::chipLine(const SystemInfo& system, const CPUMetrics& cpu)
{
    const std::size_t p = cpu.performanceCores().size();
    const std::size_t e = cpu.efficiencyCores().size();
    const std::size_t n = cpu.perCore.size();
    std::string cores = std::to_string(n) + " cores";
    if (p + e >= 1)
        cores += " (" + std::to_string(p) + "P + " + std::to_string(e) + "E)";
    if (system.chip)
        return CardPieces::chipName(*system.chip) + ", " + cores;
    return cores;
}

std::vector<std::pair<std::string, std::vector<double>>> CPUDetail::clusters(const CPUMetrics& cpu)
{
    const auto totals = [](const std::vector<CoreLoad>& cores) {
        std::vector<double> out;
        for (const CoreLoad& core : cores)
            out.push_back(core.total);
        return out;
    };
    if (cpu.perCore.empty())
        return {};
    const std::vector<CoreLoad> p = cpu.performanceCores();
    const std::vector<CoreLoad> e = cpu.efficiencyCores();
    if (p.empty() || e.empty())
        return {{"All cores", totals(cpu.perCore)}};
    return {{"Performance", totals(p)}, {"Efficiency", totals(e)}};
}

View LegendValue::body(Ctx&) const
{
    return HStack(VAlign::center, 4,
                  {Shape::roundedRect(2).fill(color).frame(7, 7),
                   Text(title).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary),
                   Text(value).font(Theme::Typography::pill()).monospacedDigit()});
}

double CoreClusters::barWidth(double width) const
{
    std::size_t total = 0;
    for (const auto& cluster : clusters)
        total += cluster.second.size();
    const double N = static_cast<double>(std::max<std::size_t>(total, 1));
    const double D = clusters.empty() ? 0 : static_cast<double>(clusters.size() - 1);
    return std::max((width - gap * (N - D - 1) - divider * D) / N, minBarWidth);
}

double CoreClusters::clusterWidth(std::size_t count, double bar) const
{
    if (count == 0)
        return 0;
    return bar * static_cast<double>(count) + gap * static_cast<double>(count - 1);
}

std::string CoreClusters::accessibilityLabel() const
{
    std::string text;
    for (const auto& [name, loads] : clusters) {
        if (!text.empty())
            text += ", ";
        text += name + " average " + std::to_string(wholePercent(mean(loads))) + "%";
    }
    return text;
}

std::string CoreClusters::accessibilityValue() const
{
    std::string text;
    int core = 0;
    for (const auto& cluster : clusters)
        for (double load : cluster.second)
            text += (text.empty() ? "" : ", ") + std::string("Core ") + std::to_string(++core) + " " +
                std::to_string(wholePercent(load)) + "%";
    return text;
}

View CoreClusters::body(Ctx&) const
{
    return GeometryReader([self = *this](const GeometryProxy& proxy) {
               const double bar = self.barWidth(proxy.size.width);
               Children row;
               for (std::size_t c = 0; c < self.clusters.size(); ++c) {
                   const auto& [name, loads] = self.clusters[c];
                   if (c > 0)
                       row.add(Shape::rect()
                                   .fill(Theme::Surface::hairline())
                                   .frame(0.5, self.barHeight + 34)
                                   .frame(self.divider, std::nullopt));
                   const double width = self.clusterWidth(loads.size(), bar);
                   Children header;
                   header.add(Text(name).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary));
                   header.add(Spacer(2));
                   if (width > averageMinWidth)
                       header.add(Text("avg " + Format::percent(mean(loads)))
                                      .font(Theme::Typography::micro())
                                      .foregroundStyle(Hierarchy::tertiary)
                                      .monospacedDigit());
                   Children labels;
                   for (double load : loads)
                       labels.add(Text(std::to_string(wholePercent(load)))
                                      .font(Theme::Typography::coreLoad())
                                      .monospacedDigit()
                                      .foregroundStyle(Hierarchy::tertiary)
                                      .lineLimit(1)
                                      .frame(bar, std::nullopt));
                   row.add(VStack(HAlign::leading, 6,
                                  {HStack(VAlign::center, 4, std::move(header)).lineLimit(1).frame(std::nullopt, 14),
                                   CoreBars{loads, bar, self.barHeight, self.gap},
                                   HStack(VAlign::center, self.gap, std::move(labels))})
                               .frame(width, std::nullopt, Alignment::leading()));
               }
               return HStack(VAlign::top, 0, std::move(row));
           })
        .frame(std::nullopt, height())
        .accessibilityElement()
        .accessibilityLabel(accessibilityLabel())
        .accessibilityValue(accessibilityValue());
}

View CPUDetail::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return VStack({});
    const MetricsStore& store = model->metrics();
    const CPUMetrics& cpu = store.cpu();
    const SystemInfo& system = store.system();
    const bool perCore = model->settings().monitoring.showPerCoreCPU.get();
    const MetricColor& palette = Theme::Palette::cpu();
    const MetricColor& userColor = Theme::Palette::cpuUser();

    const View ring = hero(View(RingGauge{.value = cpu.total,
                                          .color = palette,
                                          .diameter = 84,
                                          .lineWidth = 10,
                                          .thresholds = Thresholds{0.7, 0.9, false},
                                          .sweepDelay = std::nullopt,
                                          .center = View{}})
                               .frame(84, 84),
                           "gauge.cpu");
    const auto shares = [&](bool idle) {
        Children items;
        items.add(LegendValue{"user", Format::percent(cpu.user), userColor.base});
        items.add(LegendValue{"system", Format::percent(cpu.system), palette.base});
        if (idle)
            items.add(LegendValue{"idle", Format::percent(std::max(0.0, 1 - cpu.total)), Theme::Surface::track()});
        return HStack(VAlign::center, 10, std::move(items)).fixedSize(Axes::horizontal);
    };
    const View heroBlock = DetailHero{
        MetricDetail::cpu,
        HStack(VAlign::center, 16,
               {ring,
                VStack(HAlign::leading, 4,
                       {Ticker{.parts = Format::percentParts(cpu.total)}.withFont(Theme::Typography::heroNumber()),
                        ViewThatFits(Axes::horizontal, {shares(true), shares(false)}),
                        Text(chipLine(system, cpu))
                            .font(Theme::Typography::micro())
                            .foregroundStyle(Hierarchy::tertiary)
                            .lineLimit(1)
                            .minimumScaleFactor(0.8)})})};

    const Date fallback = model->clock().now();
    const ChartHistory systemSeries = chartHistory(store, HistoryKey::cpuSystem, range, fallback);
    const ChartHistory userSeries = chartHistory(store, HistoryKey::cpuUser, range, fallback);
    HistoryChart chart;
    chart.series = {ChartSeries{"system", "System", systemSeries.values, palette, ChartSeries::Style::area, false, 1},
                    ChartSeries{"user", "User", userSeries.values, userColor, ChartSeries::Style::area, false, 1}};
    chart.step = userSeries.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {0, 1};
    chart.yTicks = {0, 0.5, 1};
    chart.format = [](double v) { return Format::percent(v); };
    chart.stacked = true;
    chart.height = 120;
    const View chartSection = DetailSection{
        .title = std::nullopt,
        .trailing = std::nullopt,
        .index = 0,
        .padding = 12,
        .content = VStack(
            HAlign::leading, 8,
            {std::move(chart),
             HStack(VAlign::center, 12, {LegendChip{"User", userColor.base}, LegendChip{"System", palette.base}})})};

    Children coreRows;
    if (perCore) {
        const auto groups = clusters(cpu);
        if (groups.empty())
            coreRows.add(EmptyNote{"Per-core data isn't available yet.", std::nullopt});
        else
            coreRows.add(CoreClusters{groups, 4, 13, 44});
        coreRows.add(RowDivider{});
    }
    Children stats;
    if (cpu.loadAvg.size() == 3) {
        stats.add(StatCell{Format::fixed(cpu.loadAvg[0], 2), "Load 1 min", true});
        stats.add(StatCell{Format::fixed(cpu.loadAvg[1], 2), "5 min", false});
        stats.add(StatCell{Format::fixed(cpu.loadAvg[2], 2), "15 min", false});
    }
    if (cpu.processCount)
        stats.add(StatCell{Format::grouped(*cpu.processCount), "Processes", false});
    if (cpu.threadCount)
        stats.add(StatCell{Format::grouped(*cpu.threadCount), "Threads", false});
    coreRows.add(HStack(VAlign::top, kDefaultSpacing, std::move(stats)));
    const View coresSection = DetailSection{.title = perCore ? "Cores" : "Load",
                                            .trailing = std::to_string(cpu.perCore.size()) + " cores",
                                            .index = 1,
                                            .padding = 12,
                                            .content = VStack(HAlign::leading, 8, std::move(coreRows))};

    return VStack(HAlign::leading, 8,
                  {heroBlock, chartSection, coresSection, TopProcessesSection{TopProcessesSection::Key::cpu, 2, 5}});
}

} // namespace qelvane
