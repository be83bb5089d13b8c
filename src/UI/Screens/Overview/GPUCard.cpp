#include "UI/Screens/Overview/GPUCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Thresholds.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <limits>

namespace qelvane {

using namespace views;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const Thresholds kThresholds{0.8, 0.95, false};

} // namespace

StatusLevel GPUCard::level(double utilization) { return kThresholds.level(utilization); }

std::string GPUCard::spokenLabel(const GPUMetrics& gpu)
{
    return "GPU, " + std::to_string(CardPieces::wholePercent(gpu.utilization)) + " percent";
}

std::string GPUCard::nameLine(const GPUMetrics& gpu)
{
    std::string name = CardPieces::chipName(gpu.name);
    const std::string vendor = "Apple ";
    for (std::size_t at = name.find(vendor); at != std::string::npos; at = name.find(vendor, at))
        name.erase(at, vendor.size());
    std::vector<std::string> pieces;
    if (!name.empty())
        pieces.push_back(name);
    if (gpu.cores)
        pieces.push_back(std::to_string(*gpu.cores) + " cores");
    std::string line;
    for (const std::string& piece : pieces)
        line += (line.empty() ? "" : " \u00B7 ") + piece;
    return line;
}

std::vector<GPUCard::Stat> GPUCard::pipeline(const GPUMetrics& gpu)
{
    std::vector<Stat> stats;
    if (gpu.renderer)
        stats.push_back({"Renderer", Format::percent(*gpu.renderer)});
    if (gpu.tiler)
        stats.push_back({"Tiler", Format::percent(*gpu.tiler)});
    if (gpu.memoryUsedBytes)
        stats.push_back({"Memory", Format::bytes(static_cast<double>(*gpu.memoryUsedBytes))});
    return stats;
}

double GPUCard::largeRingDiameter(const CardContext& context) { return CardPieces::isShortLarge(context) ? 58 : 68; }

View GPUCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    const std::optional<GPUMetrics>& sample = store.gpu();
    if (!sample)
        return View();
    const GPUMetrics& gpu = *sample;
    const StatusLevel status = level(gpu.utilization);
    const MetricColor& palette = Theme::Palette::gpu();

    const View header = CardHeader{.metric = MetricDetail::gpu,
                                   .symbol = "square.stack.3d.up.fill",
                                   .title = "GPU",
                                   .color = &palette,
                                   .status = status,
                                   .hideOkDot = false};
    auto ring = [&](double diameter, double lineWidth) {
        return hero(View(RingGauge{.value = gpu.utilization,
                                   .color = palette,
                                   .diameter = diameter,
                                   .lineWidth = lineWidth,
                                   .thresholds = kThresholds,
                                   .sweepDelay = CardPieces::sweepDelay(context)})
                        .frame(diameter, diameter),
                    "gauge.gpu");
    };
    auto percent = [&](double size) {
        return View(Ticker{.parts = Format::percentParts(gpu.utilization), .opacity = 1}.withFont(
            Theme::Typography::number(size)));
    };
    auto stats = [&] {
        std::vector<View> items;
        for (const Stat& s : pipeline(gpu)) {
            items.push_back(HStack(VAlign::center, 4,
                                   {
                                       Text(s.label).foregroundStyle(Hierarchy::tertiary),
                                       Text(s.value).monospacedDigit().foregroundStyle(Hierarchy::secondary),
                                   })
                                .id(Key(s.label)));
        }
        return HStack(VAlign::center, 12, Children(std::move(items))).font(Theme::Typography::micro()).lineLimit(1);
    };
    auto sparkline = [&](std::int64_t points, bool dot) {
        const MetricHistory series = store.history(HistoryKey::gpu);
        return returnReveal(Sparkline{.samples = series.sparkline(points),
                                      .color = palette,
                                      .maxValue = 1.0,
                                      .floor = 0,
                                      .mirrored = false,
                                      .lineWidth = 1.5,
                                      .showsDot = dot,
                                      .fillOpacity = 0.35,
                                      .scrollDuration = series.spacing(),
                                      .autoRange = true});
    };
    const std::string name = nameLine(gpu);
    auto nameText = [&] { return Text(name).font(Theme::Typography::micro()); };

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(HAlign::leading, 6,
                         {
                             header,
                             HStack(VAlign::center, 7, {ring(32, 5), returnReveal(percent(18))}),
                             sparkline(40, false).frame(View::Flex{.minHeight = 14, .maxHeight = inf}),
                         });
        break;
    case CardSize::medium:
        content = VStack(
            HAlign::leading, 8,
            {
                header,
                HStack(
                    VAlign::center, 10,
                    {
                        ring(52, 7),
                        returnReveal(VStack(
                            HAlign::leading, 2,
                            {
                                percent(24),
                                nameText().foregroundStyle(Hierarchy::secondary).lineLimit(2).fixedSize(Axes::vertical),
                            })),
                    }),
                sparkline(60, true).frame(View::Flex{.minHeight = 22, .maxHeight = inf}),
                returnReveal(stats()),
            });
        break;
    case CardSize::wide:
        content = HStack(
            VAlign::top, 12,
            {
                ring(48, 6).padding(EdgeInsets{2, 0, 0, 0}),
                VStack(HAlign::leading, 4,
                       {
                           HStack(VAlign::center, 8,
                                  {
                                      header.fixedSize(),
                                      Spacer(4),
                                      returnReveal(nameText().foregroundStyle(Hierarchy::tertiary).lineLimit(1)),
                                  }),
                           HStack(VAlign::center, 12,
                                  {
                                      returnReveal(percent(24).fixedSize()),
                                      sparkline(80, true).frame(
                                          View::Flex{.maxWidth = inf, .minHeight = 28, .maxHeight = inf}),
                                  }),
                       }),
            });
        break;
    case CardSize::large: {
        const double d = largeRingDiameter(context);
        content = VStack(HAlign::leading, 8,
                         {
                             HStack(VAlign::center, 8,
                                    {
                                        header.fixedSize(),
                                        Spacer(4),
                                        returnReveal(nameText().foregroundStyle(Hierarchy::tertiary).lineLimit(1)),
                                    }),
                             HStack(VAlign::center, 14,
                                    {
                                        ring(d, 8),
                                        returnReveal(VStack(HAlign::leading, 4, {percent(30), stats()})),
                                        Spacer(0),
                                    }),
                             sparkline(120, true).frame(View::Flex{.minHeight = 24, .maxHeight = inf}),
                         });
        break;
    }
    }

    return content;
}

View GPUCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<GPUMetrics>& sample = model->metrics().gpu();
    if (!sample)
        return View();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::gpu,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = level(sample->utilization),
                                                  .content = Content{context}},
                                     MetricDetail::gpu, spokenLabel(*sample));
}

} // namespace qelvane
