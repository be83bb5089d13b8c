#include "UI/Screens/Overview/DiskCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Thresholds.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Common/HeroModifier.h"
#include "Weather/Service/SearchText.h"

#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

namespace disk_card {

constexpr double inf = std::numeric_limits<double>::infinity();
const Thresholds kVolumeThresholds{0.85, 0.95, false};

std::string decimal(std::int64_t bytes) { return Format::scaledParts(static_cast<double>(bytes), 1000).parts.joined(); }

const MetricColor& barColor(bool dark) { return dark ? Theme::Palette::disk() : Theme::Palette::diskBarLight(); }

} // namespace disk_card

std::int64_t DiskCard::usedBytes(const VolumeInfo& volume)
{
    const std::int64_t used = volume.totalBytes - volume.availableBytes;
    return used > 0 ? used : 0;
}

double DiskCard::usedFraction(const VolumeInfo& volume)
{
    if (volume.totalBytes < 1)
        return 0;
    return static_cast<double>(usedBytes(volume)) / static_cast<double>(volume.totalBytes);
}

StatusLevel DiskCard::level(const VolumeInfo& root)
{
    if (root.totalBytes < 1)
        return StatusLevel::ok;
    return disk_card::kVolumeThresholds.level(usedFraction(root));
}

FormatParts DiskCard::rateParts(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond))
        return FormatParts{"\u2013", "KB/s", 0};
    return Format::rateParts(*bytesPerSecond, false);
}

std::vector<VolumeInfo> DiskCard::otherVolumes(const DiskMetrics& disks)
{
    std::vector<VolumeInfo> out;
    for (const VolumeInfo& v : disks.volumes) {
        if (!v.isRoot)
            out.push_back(v);
    }
    return out;
}

std::string DiskCard::countText(std::size_t volumeCount)
{
    return "+" + std::to_string(volumeCount > 0 ? volumeCount - 1 : 0);
}

std::string DiskCard::countWords(std::size_t volumeCount)
{
    const std::size_t others = volumeCount > 0 ? volumeCount - 1 : 0;
    return countText(volumeCount) + " volume" + (others == 1 ? "" : "s");
}

std::string DiskCard::smallTitle(const std::string& name)
{
    // Counted as the reader sees them: an accented letter, a flag or a joined emoji is one character.
    return SearchText::characterCount(name) <= 9 ? name : "Disk";
}

std::string DiskCard::freeLine(const VolumeInfo& volume) { return disk_card::decimal(volume.availableBytes) + " free"; }

std::string DiskCard::spokenLabel(const VolumeInfo& root)
{
    return root.name + ", " + disk_card::decimal(usedBytes(root)) + " of " + disk_card::decimal(root.totalBytes) +
        " used";
}

std::size_t DiskCard::listedVolumes(const CardContext& context)
{
    return context.height > 0 && context.height < 200 ? 1 : 2;
}

View VolumeList::body(Ctx& cx) const
{
    if (volumes.empty())
        return Text("No other volumes mounted")
            .font(Theme::Typography::micro())
            .foregroundStyle(Hierarchy::tertiary)
            .frame(std::nullopt, 13);
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    std::vector<View> rows;
    for (const VolumeInfo& v : volumes) {
        const bool readOnly = v.isReadOnly;
        rows.push_back(
            HStack(VAlign::center, 8,
                   {
                       Symbol(v.isRemovable ? "externaldrive" : "internaldrive")
                           .font(Theme::Typography::symbol(9, gfx::FontWeight::semibold))
                           .foregroundStyle(Hierarchy::tertiary)
                           .frame(12, std::nullopt),
                       Text(v.name)
                           .font(Theme::Typography::micro())
                           .foregroundStyle(Hierarchy::secondary)
                           .lineLimit(1)
                           .frame(96, std::nullopt, Alignment{HAlign::leading, VAlign::center}),
                       CapacityBar{.value = DiskCard::usedFraction(v),
                                   .color = readOnly ? Theme::Palette::readOnlyBar() : disk_card::barColor(dark),
                                   .height = 5,
                                   .thresholds = readOnly ? std::nullopt
                                                          : std::optional<Thresholds>(disk_card::kVolumeThresholds),
                                   .sweepDelay = std::nullopt},
                       Text(MetricReadings::storageUsedOfTotal(DiskCard::usedBytes(v), v.totalBytes))
                           .font(Theme::Typography::micro())
                           .monospacedDigit()
                           .foregroundStyle(Hierarchy::tertiary)
                           .lineLimit(1)
                           .frame(92, std::nullopt, Alignment{HAlign::trailing, VAlign::center}),
                   })
                .frame(std::nullopt, 13)
                .id(Key(v.path)));
    }
    return VStack(HAlign::leading, 4, Children(std::move(rows)));
}

View MiniChip::body(Ctx&) const
{
    const gfx::Font font = Theme::Typography::micro().withWeight(gfx::FontWeight::semibold);
    return Text(text)
        .font(font)
        .foregroundStyle(Hierarchy::secondary)
        .lineLimit(1)
        .padding(EdgeInsets{0, 6, 0, 6})
        .frame(std::nullopt, 16)
        .background(Shape::capsule().fill(Theme::Surface::controlFill()));
}

View IOTicker::body(Ctx&) const
{
    const views::ColorPair dot = color ? color->base : views::ColorPair(gfx::Color::clear());
    return HStack(VAlign::firstTextBaseline, 5,
                  {
                      // Sits on the text's baseline, half a point below it.
                      Shape::circle().fill(dot).frame(6, 6).offset(0, 0.5),
                      Text(label).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary),
                      Ticker{.parts = parts, .opacity = 1}.withFont(Theme::Typography::coin()),
                  });
}

View DiskCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    const DiskMetrics& disks = store.disks();
    const std::optional<VolumeInfo> rootVolume = disks.rootVolume();
    if (!rootVolume)
        return View();
    const VolumeInfo& root = *rootVolume;
    const StatusLevel status = level(root);
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const MetricColor& palette = Theme::Palette::disk();
    const std::size_t volumeCount = disks.volumes.size();
    using disk_card::inf;

    auto header = [&](const std::string& title) {
        return View(CardHeader{.metric = MetricDetail::disk,
                               .symbol = "internaldrive",
                               .title = title,
                               .color = &palette,
                               .status = status,
                               .hideOkDot = true});
    };
    auto bar = [&](const VolumeInfo& volume, double height) {
        return hero(View(CapacityBar{.value = usedFraction(volume),
                                     .color = disk_card::barColor(dark),
                                     .height = height,
                                     .thresholds = disk_card::kVolumeThresholds,
                                     .sweepDelay = CardPieces::sweepDelay(context)})
                        .frame(std::nullopt, height),
                    "gauge.disk");
    };
    auto percent = [&](double size) {
        return View(Ticker{.parts = Format::percentParts(usedFraction(root)), .opacity = 1}.withFont(
            Theme::Typography::number(size)));
    };
    auto freeText = [&] {
        return Text(freeLine(root)).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary).lineLimit(1);
    };
    auto storageText = [&] {
        return Text(MetricReadings::storageUsedOfTotal(usedBytes(root), root.totalBytes))
            .font(Theme::Typography::label())
            .foregroundStyle(Hierarchy::secondary)
            .monospacedDigit();
    };
    auto read = [&] {
        return View(IOTicker{.label = "Read", .parts = rateParts(disks.readBps), .color = &Theme::Palette::disk()});
    };
    auto write = [&] {
        return View(
            IOTicker{.label = "Write", .parts = rateParts(disks.writeBps), .color = &Theme::Palette::diskWrite()});
    };
    auto io = [&] { return HStack(VAlign::center, views::kDefaultSpacing, {read(), Spacer(), write()}); };
    auto mirrored = [&](std::int64_t points) {
        auto line = [&](HistoryKey key, const MetricColor& color, bool hanging) {
            const MetricHistory series = store.history(key);
            return View(Sparkline{.samples = series.sparkline(points),
                                  .color = color,
                                  .maxValue = std::nullopt,
                                  .floor = 262144,
                                  .mirrored = hanging,
                                  .lineWidth = 1.5,
                                  .showsDot = false,
                                  .fillOpacity = 0.35,
                                  .scrollDuration = series.spacing(),
                                  .autoRange = true});
        };
        return returnReveal(VStack(HAlign::center, 0,
                                   {
                                       line(HistoryKey::diskRead, Theme::Palette::disk(), false),
                                       Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 0.5),
                                       line(HistoryKey::diskWrite, Theme::Palette::diskWrite(), true),
                                   }));
    };

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(
            HAlign::leading, 6,
            {
                header(smallTitle(root.name)).help(root.name),
                returnReveal(VStack(HAlign::leading, 0, {percent(18), freeText()})),
                bar(root, 8).frame(View::Flex{
                    .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::center, VAlign::bottom}}),
            });
        break;
    case CardSize::medium:
        content = VStack(HAlign::leading, 8,
                         {
                             HStack(VAlign::center, 6,
                                    {
                                        header(root.name),
                                        when(volumeCount >= 2,
                                             returnReveal(Pill{.text = countText(volumeCount),
                                                               .background = Theme::Surface::controlFill(),
                                                               .foreground = Hierarchy::secondary,
                                                               .symbol = std::nullopt,
                                                               .dot = std::nullopt})),
                                    }),
                             VStack(HAlign::leading, 5,
                                    {
                                        returnReveal(HStack(VAlign::firstTextBaseline, views::kDefaultSpacing,
                                                            {percent(22), Spacer(2), freeText()})),
                                        bar(root, 8),
                                    }),
                             returnReveal(VStack(HAlign::leading, 2, {read(), write()})),
                             mirrored(48).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
                         });
        break;
    case CardSize::wide:
        content = VStack(HAlign::leading, 5,
                         {
                             HStack(VAlign::center, 6,
                                    {
                                        header(root.name).fixedSize(),
                                        when(volumeCount >= 2, returnReveal(MiniChip{countWords(volumeCount)})),
                                        Spacer(),
                                        returnReveal(storageText()),
                                    })
                                 .frame(std::nullopt, 16),
                             bar(root, 8),
                             returnReveal(io()),
                         });
        break;
    case CardSize::large: {
        std::vector<VolumeInfo> others = otherVolumes(disks);
        if (others.size() > listedVolumes(context))
            others.resize(listedVolumes(context));
        content = VStack(
            HAlign::leading, 8,
            {
                HStack(VAlign::center, 6, {header(root.name).fixedSize(), Spacer(), returnReveal(storageText())}),
                bar(root, 10),
                returnReveal(VolumeList{std::move(others)}),
                returnReveal(io()),
                mirrored(120).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
            });
        break;
    }
    }

    return content;
}

View DiskCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<VolumeInfo> root = model->metrics().disks().rootVolume();
    if (!root)
        return View();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::disk,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = level(*root),
                                                  .content = Content{context}},
                                     MetricDetail::disk, spokenLabel(*root));
}

} // namespace qelvane
