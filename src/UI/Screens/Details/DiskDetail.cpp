#include "UI/Screens/Details/DiskDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/ProgressSpinner.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Thresholds.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/MetricReadings.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using namespace views;

void DiskDetail::Session::eject(const VolumeInfo& volume, VolumeEjecting* ejector)
{
    ejecting.set(volume.path);
    ejectNote.set(std::nullopt);
    auto finish = [weak = weak_from_this(), path = volume.path, name = volume.name](EjectOutcome outcome) {
        const auto self = weak.lock();
        if (!self)
            return;
        if (outcome.kind != EjectOutcome::Kind::ok)
            self->ejectNote.set(EjectNote{path, ejectFailure(name, outcome)});
        self->ejecting.set(std::nullopt);
    };
    if (!ejector) {
        finish(EjectOutcome::failed(VolumeEjecting::kNoDiskService));
        return;
    }
    ejector->eject(volume.path, std::move(finish));
}

std::string DiskDetail::ejectFailure(const std::string& name, const EjectOutcome& outcome)
{
    const std::string quoted = "\u201C" + name + "\u201D";
    switch (outcome.kind) {
    case EjectOutcome::Kind::busy:
        if (outcome.holder && !outcome.holder->empty())
            return quoted + " is in use by " + *outcome.holder + " and wasn't ejected. Quit it and try again.";
        return quoted + " is in use and wasn't ejected. Quit the apps using it and try again.";
    case EjectOutcome::Kind::failed: return outcome.text;
    case EjectOutcome::Kind::ok: break;
    }
    return "";
}

FormatParts DiskDetail::usedParts(std::int64_t used, std::int64_t total)
{
    const Format::ScaledParts totalParts = Format::scaledParts(static_cast<double>(total), 1000);
    const double u = static_cast<double>(std::max<std::int64_t>(used, 0)) / std::pow(1000.0, totalParts.exponent);
    const int decimals = u >= 100 ? 0 : u >= 10 ? 1 : 2;
    return FormatParts{Format::fixed(u, decimals), totalParts.parts.unit, u};
}

std::int64_t DiskDetail::usedBytes(const VolumeInfo& volume)
{
    return std::max<std::int64_t>(volume.totalBytes - volume.availableBytes, 0);
}

double DiskDetail::usedFraction(const VolumeInfo& volume)
{
    if (volume.totalBytes < 1)
        return 0;
    return static_cast<double>(usedBytes(volume)) / static_cast<double>(volume.totalBytes);
}

FormatParts DiskDetail::rateParts(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond))
        return FormatParts{"\u2013", "KB/s", 0};
    return Format::rateParts(*bytesPerSecond, false);
}

std::string DiskDetail::tickLabel(double tick, double readMax, double writeMax)
{
    if (tick > 0.5)
        return Format::rateParts(readMax, false).joined();
    if (tick < -0.5)
        return Format::rateParts(writeMax, false).joined();
    return "0";
}

VolumeRow::BarStyle VolumeRow::barStyle(const VolumeInfo& volume, bool dark)
{
    if (showsLock(volume))
        return {&Theme::Palette::readOnlyBar(), std::nullopt};
    return {dark ? &Theme::Palette::disk() : &Theme::Palette::diskBarLight(), Thresholds{0.85, 0.95, false}};
}

View VolumeRow::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const bool locked = showsLock(volume);
    const MetricColor& disk = Theme::Palette::disk();

    Children nameRow;
    nameRow.add(Text(volume.name).font(Theme::Typography::bodyEmphasis()).lineLimit(1));
    if (locked)
        nameRow.add(Symbol("lock.fill")
                        .font(Theme::Typography::symbol(9, gfx::FontWeight::semibold))
                        .foregroundStyle(Hierarchy::tertiary)
                        .help("Read-only volume"));
    nameRow.add(Spacer(4));
    nameRow.add(Text(MetricReadings::storageUsedOfTotal(DiskDetail::usedBytes(volume), volume.totalBytes))
                    .font(Theme::Typography::label())
                    .foregroundStyle(Hierarchy::secondary)
                    .monospacedDigit());

    Children column;
    column.add(HStack(VAlign::center, 4, std::move(nameRow)));
    const BarStyle bar = barStyle(volume, dark);
    column.add(CapacityBar{.value = DiskDetail::usedFraction(volume),
                           .color = *bar.color,
                           .height = 6,
                           .thresholds = bar.thresholds,
                           .sweepDelay = std::nullopt});
    if (note)
        column.add(Text(*note)
                       .font(Theme::Typography::micro())
                       .foregroundStyle(Theme::Status::warnInk().dynamic())
                       .fixedSize(Axes::vertical));

    View slotView = Shape::rect().fill(gfx::Color::clear());
    if (volume.isRemovable) {
        const View label = ejecting
            ? View(ProgressSpinner{ProgressSpinner::Size::mini})
            : Symbol("eject.fill").font(Theme::Typography::symbol(11, gfx::FontWeight::semibold));
        slotView = layoutQAFrame(View(QelButton::icon(label, eject)).help("Eject " + volume.name),
                                 "eject." + volume.name);
    }

    return HStack(VAlign::center, 8,
                  {Symbol(volume.isInternal ? "internaldrive.fill" : "externaldrive.fill")
                       .font(Theme::Typography::symbol(14))
                       .foregroundStyle(disk.base)
                       .frame(20, std::nullopt),
                   VStack(HAlign::leading, 4, std::move(column)), slotView.frame(slot, slot)})
        .padding(EdgeInsets{7, 0, 7, 0});
}

View DiskDetail::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return VStack({});
    const MetricsStore& store = model->metrics();
    const DiskMetrics& disks = store.disks();
    const MetricColor& disk = Theme::Palette::disk();

    Children blocks;
    if (const auto root = disks.rootVolume()) {
        const View ring = View(RingGauge{.value = usedFraction(*root),
                                         .color = disk,
                                         .diameter = 84,
                                         .lineWidth = 10,
                                         .thresholds = Thresholds{0.85, 0.95, false},
                                         .sweepDelay = std::nullopt,
                                         .center = Symbol("internaldrive.fill")
                                                       .font(Theme::Typography::symbol(18))
                                                       .foregroundStyle(disk.base)})
                              .frame(84, 84);
        const std::string total = Format::scaledParts(static_cast<double>(root->totalBytes), 1000).parts.joined();
        const std::string available =
            Format::scaledParts(static_cast<double>(root->availableBytes), 1000).parts.joined();
        blocks.add(DetailHero{
            MetricDetail::disk,
            HStack(
                VAlign::center, 16,
                {ring,
                 VStack(
                     HAlign::leading, 4,
                     {Text(root->name).font(Theme::Typography::bodyEmphasis()),
                      HStack(
                          VAlign::firstTextBaseline, 6,
                          {Ticker{.parts = usedParts(usedBytes(*root), root->totalBytes)}.withFont(
                               Theme::Typography::heroNumber()),
                           Text("of " + total).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary)}),
                      Text(available + " available")
                          .font(Theme::Typography::micro())
                          .foregroundStyle(Hierarchy::tertiary)})})});
    }

    const ChartHistory reads = chartHistory(store, HistoryKey::diskRead, range, model->clock().now());
    const ChartHistory writes = chartHistory(store, HistoryKey::diskWrite, range, model->clock().now());
    const double readMax = niceMax(reads.values, rateFloor);
    const double writeMax = niceMax(writes.values, rateFloor);
    HistoryChart chart;
    chart.series = {ChartSeries{"read", "Read", reads.values, disk, ChartSeries::Style::area, false, readMax},
                    ChartSeries{"write", "Write", writes.values, Theme::Palette::diskWrite(), ChartSeries::Style::area,
                                true, writeMax}};
    chart.step = reads.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {-1, 1};
    chart.yTicks = {-1, 0, 1};
    chart.format = [](double v) { return Format::rateParts(v, false).joined(); };
    chart.height = 120;
    chart.tickLabel = [readMax, writeMax](double t) { return tickLabel(t, readMax, writeMax); };
    blocks.add(DetailSection{
        .title = std::nullopt,
        .trailing = std::nullopt,
        .index = 0,
        .padding = 12,
        .content = VStack(
            HAlign::center, 8,
            {std::move(chart),
             HStack(VAlign::center, 12,
                    {LegendChip{"Read " + rateParts(disks.readBps).joined(), disk.base},
                     LegendChip{"Write " + rateParts(disks.writeBps).joined(), Theme::Palette::diskWrite().base}})})});

    Session& session = *local.session;
    const std::optional<std::string> ejecting = session.ejecting.get();
    const std::optional<EjectNote> note = session.ejectNote.get();
    VolumeEjecting* ejector = model->volumeEjector();
    View volumes;
    if (disks.volumes.empty()) {
        volumes = EmptyNote{"No volumes are mounted.", std::nullopt};
    } else {
        std::weak_ptr<Session> weak = local.session;
        Children rows;
        bool first = true;
        for (const VolumeInfo& volume : disks.volumes) {
            Children entry;
            if (!first)
                entry.add(RowDivider{});
            first = false;
            entry.add(VolumeRow{.volume = volume,
                                .ejecting = ejecting == volume.path,
                                .note = note && note->path == volume.path ? std::optional(note->text) : std::nullopt,
                                .eject = [weak, volume, ejector] {
                                    if (const auto s = weak.lock())
                                        s->eject(volume, ejector);
                                }});
            rows.add(VStack(HAlign::leading, 0, std::move(entry)).id(Key(volume.path)));
        }
        Children list;
        list.add(VStack(HAlign::leading, 0, std::move(rows)));
        if (disks.volumes.size() == 1)
            list.add(Text("No other volumes are mounted.")
                         .font(Theme::Typography::micro())
                         .foregroundStyle(Hierarchy::tertiary));
        volumes = VStack(HAlign::leading, 4, std::move(list));
    }
    blocks.add(
        DetailSection{.title = "Volumes", .trailing = std::nullopt, .index = 1, .padding = 12, .content = volumes});

    if (disks.totalReadBytes || disks.totalWrittenBytes) {
        Children cells;
        if (disks.totalReadBytes)
            cells.add(StatCell{Format::bytes(static_cast<double>(*disks.totalReadBytes)), "Read", true});
        if (disks.totalWrittenBytes)
            cells.add(StatCell{Format::bytes(static_cast<double>(*disks.totalWrittenBytes)), "Written", true});
        blocks.add(DetailSection{.title = "Since boot",
                                 .trailing = std::nullopt,
                                 .index = 2,
                                 .padding = 12,
                                 .content = HStack(VAlign::center, 8, std::move(cells))});
    }
    return VStack(HAlign::leading, 8, std::move(blocks));
}

} // namespace qelvane
