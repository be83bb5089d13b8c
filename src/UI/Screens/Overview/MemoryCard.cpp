#include "UI/Screens/Overview/MemoryCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/LiquidGauge.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/CPUCard.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/FlexChart.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <limits>

namespace qelvane {

using namespace views;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

StatusLevel MemoryCard::level(MemoryPressure pressure) { return MetricReadings::memoryLevel(pressure); }

std::string MemoryCard::pressureWord(MemoryPressure pressure)
{
    std::string label = pressureLabel(pressure);
    const std::string prefix = "Pressure ";
    if (const std::size_t at = label.find(prefix); at != std::string::npos)
        label.erase(at, prefix.size());
    return label;
}

std::string MemoryCard::swapLine(std::uint64_t swapUsed)
{
    return swapUsed == 0 ? "No swap used" : "Swap " + Format::bytes(static_cast<double>(swapUsed));
}

double MemoryCard::usedShare(const MemoryMetrics& memory)
{
    return memory.total == 0 ? 0 : static_cast<double>(memory.used) / static_cast<double>(memory.total);
}

std::string MemoryCard::spokenLabel(const MemoryMetrics& memory)
{
    return "Memory, " + Format::bytes(static_cast<double>(memory.used)) + " of " + totalText(memory.total) + ", " +
        pressureLabel(memory.pressure);
}

MemoryCard::JarSize MemoryCard::jarSize(const CardContext& context)
{
    switch (context.size) {
    case CardSize::small: return {26, 36};
    case CardSize::medium: return {52, 64};
    case CardSize::wide: return {36, 50};
    case CardSize::large: return CardPieces::isShortLarge(context) ? JarSize{46, 58} : JarSize{52, 68};
    }
    return {26, 36};
}

View MemoryCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    const std::optional<MemoryMetrics>& sample = store.memory();
    if (!sample)
        return View();
    const MemoryMetrics& m = *sample;
    const StatusLevel status = level(m.pressure);
    const MetricColor& palette = Theme::Palette::memory();
    const JarSize jar = jarSize(context);
    const bool shortLarge = CardPieces::isShortLarge(context);

    const View header = CardHeader{.metric = MetricDetail::memory,
                                   .symbol = "memorychip",
                                   .title = "Memory",
                                   .color = &palette,
                                   .status = status,
                                   .hideOkDot = false};
    const View jarView = hero(View(LiquidGauge{.level = usedShare(m),
                                               .color = palette,
                                               .pressure = status,
                                               .sweepDelay = CardPieces::sweepDelay(context)})
                                  .frame(jar.width, jar.height),
                              "gauge.memory");
    auto used = [&](double size) {
        return Ticker{.parts = Format::scaledParts(static_cast<double>(m.used), 1024).parts}.withFont(
            Theme::Typography::number(size));
    };
    const std::string ofTotal = "of " + totalText(m.total);
    auto ofTotalLine = [&](const gfx::Font& font) {
        return Text(ofTotal).font(font).foregroundStyle(Hierarchy::secondary);
    };
    const View pill = Pill{.text = pressureWord(m.pressure),
                           .background = statusSoft(status),
                           .foreground = statusInk(status),
                           .symbol = std::nullopt,
                           .dot = statusColor(status)};
    const View swap = Text(swapLine(m.swapUsed)).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::tertiary);
    auto history = [&](std::int64_t points) {
        const MetricHistory series = store.history(HistoryKey::memoryUsed);
        return returnReveal(Sparkline{.samples = series.sparkline(points),
                                      .color = palette,
                                      .maxValue = 1.0,
                                      .floor = 0,
                                      .mirrored = false,
                                      .lineWidth = 1.5,
                                      .showsDot = false,
                                      .fillOpacity = 0.35,
                                      .scrollDuration = series.spacing(),
                                      .autoRange = true});
    };
    const std::vector<BarSegment> segments = memorySegments(m);

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(
            HAlign::leading, 6,
            {
                header,
                HStack(
                    VAlign::center, 8,
                    {
                        jarView,
                        returnReveal(VStack(HAlign::leading, 1, {used(16), ofTotalLine(Theme::Typography::micro())})),
                    }),
                returnReveal(
                    HStack(VAlign::center, 5,
                           {
                               StatusDot{.color = statusColor(status), .size = 5},
                               Text(pressureLabel(m.pressure))
                                   .font(Theme::Typography::micro())
                                   .foregroundStyle(Hierarchy::secondary),
                           })
                        .frame(std::nullopt, 12)
                        .frame(View::Flex{.maxHeight = inf, .alignment = Alignment{HAlign::leading, VAlign::bottom}})),
            });
        break;
    case CardSize::medium:
        content = VStack(HAlign::leading, 8,
                         {
                             header,
                             HStack(VAlign::center, 10,
                                    {
                                        jarView,
                                        returnReveal(VStack(HAlign::leading, 2,
                                                            {
                                                                used(18),
                                                                ofTotalLine(Theme::Typography::label()),
                                                                pill.padding(EdgeInsets{3, 0, 0, 0}),
                                                            })),
                                    }),
                             returnReveal(swap),
                             history(48).frame(View::Flex{.minHeight = 10, .maxHeight = inf}),
                         });
        break;
    case CardSize::wide:
        content = HStack(
            VAlign::top, 12,
            {
                jarView,
                VStack(HAlign::leading, 4,
                       {
                           HStack(VAlign::center, 8, {header.fixedSize(), Spacer(4), returnReveal(swap)}),
                           returnReveal(
                               HStack(VAlign::center, 10,
                                      {
                                          HStack(VAlign::firstTextBaseline, 5,
                                                 {used(22), ofTotalLine(Theme::Typography::label())})
                                              .fixedSize(),
                                          pill.fixedSize(),
                                          Spacer(6),
                                          View(StackedBar{.segments = segments, .track = palette.soft, .height = 8})
                                              .frame(View::Flex{.maxWidth = 120}),
                                      })),
                           FlexChart{.minimum = 14, .content = [chart = history(80)] { return chart; }},
                       }),
            });
        break;
    case CardSize::large:
        content = VStack(
            HAlign::leading, 8,
            {
                HStack(VAlign::center, 8, {header.fixedSize(), Spacer(4), returnReveal(pill)}),
                HStack(VAlign::center, 14,
                       {
                           jarView,
                           returnReveal(VStack(HAlign::leading, 2,
                                               {used(28), ofTotalLine(Theme::Typography::label()).lineLimit(1), swap})
                                            .fixedSize()),
                           Spacer(8),
                           returnReveal(
                               View(TopProcessColumn{.byMemory = true, .color = palette}).frame(136, std::nullopt)),
                       }),
                returnReveal(VStack(HAlign::leading, 6,
                                    {
                                        StackedBar{.segments = segments, .track = palette.soft, .height = 9},
                                        when(!shortLarge, CompactLegend{segments}),
                                    })),
                history(90).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
            });
        break;
    }

    return content;
}

View MemoryCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<MemoryMetrics>& sample = model->metrics().memory();
    if (!sample)
        return View();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::memory,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = level(sample->pressure),
                                                  .content = Content{context}},
                                     MetricDetail::memory, spokenLabel(*sample));
}

} // namespace qelvane
