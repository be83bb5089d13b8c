#include "UI/Screens/QelReport/QelReportCard.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "UI/Screens/QelReport/QelTrack.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

namespace qel_report_card {

constexpr double inf = std::numeric_limits<double>::infinity();

views::LinearGradient reportFill()
{
    return views::LinearGradient{evenStops(QelReportStyle::color().gradient), UnitPoint::leading(),
                                 UnitPoint::trailing()};
}

View distanceLine(const FormatParts& parts, double size, bool today)
{
    return HStack(VAlign::firstTextBaseline, 2,
                  {
                      Text(parts.text).font(Theme::Typography::number(size)),
                      Text(parts.unit)
                          .font(Theme::Typography::unit(QelReportCard::unitSize(size)))
                          .foregroundStyle(Hierarchy::secondary),
                      when(today,
                           Text("today")
                               .font(Theme::Typography::label())
                               .foregroundStyle(Hierarchy::secondary)
                               .padding(EdgeInsets{0, 3, 0, 0})),
                  })
        .lineLimit(1);
}

View factParts(const std::string& symbol, const std::string& text, double symbolWidth)
{
    return HStack(VAlign::center, symbolWidth > 12 ? 6 : 5,
                  {
                      Symbol(symbol)
                          .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))
                          .foregroundStyle(QelReportStyle::color().base)
                          .frame(symbolWidth, std::nullopt),
                      Text(text)
                          .font(Theme::Typography::micro())
                          .foregroundStyle(Hierarchy::secondary)
                          .lineLimit(1)
                          .truncationMode(Truncation::tail),
                  })
        .frame(std::nullopt, 13);
}

} // namespace qel_report_card

double QelReportCard::progress(const QelReport& report)
{
    const QelReport::Milestone next = QelReport::milestone(report.todayMeters);
    const double p = report.todayMeters / next.meters;
    if (!(p > 0))
        return 0;
    return std::min(p, 1.0);
}

std::string QelReportCard::flag(const QelReport& report) { return QelReport::milestone(report.todayMeters).shortText; }

bool QelReportCard::isCompact(const CardContext& context) { return CardPieces::isShortLarge(context); }

double QelReportCard::sweepDelay(const CardContext& context)
{
    return 0.15 + (context.playEntrance ? OverviewCard::entranceDelay(context.rank) : 0);
}

std::vector<QelReport::FunFact> QelReportCard::listedFacts(const QelReport& report, const CardContext& context)
{
    if (isCompact(context))
        return {};
    std::vector<QelReport::FunFact> facts = report.funFacts();
    if (facts.size() > 3)
        facts.resize(3);
    return facts;
}

std::string QelReportCard::spokenLabel(const QelReport& report)
{
    const std::optional<QelReport::FunFact> fact = report.featuredFact();
    return "Qel Report. " + report.headline() + ". " + (fact ? fact->text : report.toGoText());
}

std::string QelReportCard::lifetimeText(const QelReport& report)
{
    return QelReport::distanceParts(report.lifetimeMeters).joined() + " lifetime";
}

double QelReportCard::unitSize(double size) { return std::round(size * 0.58); }

double MilestoneBar::fillWidth(double width, double progress)
{
    const double p = progress > 0 ? std::min(progress, 1.0) : 0;
    return std::max(width * p, 6.0);
}

View MilestoneBar::body(Ctx&) const
{
    const MetricColor& color = QelReportStyle::color();
    const double p = progress;
    const gfx::Font flagFont = Theme::Typography::micro().withWeight(gfx::FontWeight::semibold);
    return HStack(VAlign::center, 5,
                  {
                      GeometryReader([p, &color](const GeometryProxy& proxy) {
                          return ZStack(Alignment::leading(),
                                        {
                                            Shape::capsule().fill(color.soft).frame(proxy.size.width, 6),
                                            Shape::capsule()
                                                .fill(qel_report_card::reportFill())
                                                .frame(fillWidth(proxy.size.width, p), 6),
                                        });
                      }).frame(std::nullopt, 6),
                      Text(flag).font(flagFont).foregroundStyle(color.ink).lineLimit(1).fixedSize(),
                  })
        .frame(std::nullopt, 13);
}

View QelReportCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const QelReport report = QelReport::make(model->shop(), model->clock().now());
    const double p = progress(report);
    const std::string flagText = flag(report);
    const FormatParts today = QelReport::distanceParts(report.todayMeters);
    using qel_report_card::distanceLine;
    using qel_report_card::inf;

    auto header = [&](const std::string& title) {
        return View(CardHeader{.metric = MetricDetail::qelReport,
                               .symbol = "pawprint.fill",
                               .title = title,
                               .color = &QelReportStyle::color(),
                               .status = std::nullopt,
                               .hideOkDot = false});
    };
    auto secondary = [](const std::string& text, const gfx::Font& font) {
        return Text(text).font(font).foregroundStyle(Hierarchy::secondary).lineLimit(1);
    };
    auto lifetime = [&] {
        return Text(lifetimeText(report))
            .font(Theme::Typography::label())
            .foregroundStyle(Hierarchy::secondary)
            .monospacedDigit()
            .lineLimit(1)
            .fixedSize();
    };
    auto track = [&](double mascotHeight) {
        return hero(View(QelTrack{.progress = p,
                                  .mascot = report.mascot,
                                  .flag = flagText,
                                  .mascotHeight = mascotHeight,
                                  .trackHeight = 6,
                                  .ticks = {},
                                  .sweepDelay = sweepDelay(context),
                                  .sweepDuration = 1.1}),
                    "gauge.qelReport");
    };
    auto factLine = [&] {
        const std::optional<QelReport::FunFact> fact = report.featuredFact();
        return qel_report_card::factParts(fact ? fact->symbol : "flag.checkered", fact ? fact->text : report.toGoText(),
                                          12);
    };

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(
            HAlign::leading, 4,
            {
                header("Qel"),
                secondary(report.mascotName + " ran", Theme::Typography::micro()),
                HStack(VAlign::firstTextBaseline, 2,
                       {
                           Text(today.text).font(Theme::Typography::cardNumberSmall()).monospacedDigit(),
                           Text(today.unit)
                               .font(Theme::Typography::cardNumberSmallUnit())
                               .foregroundStyle(Hierarchy::secondary),
                       })
                    .lineLimit(1),
                hero(View(MilestoneBar{.progress = p, .flag = flagText}), "gauge.qelReport")
                    .frame(View::Flex{
                        .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::center, VAlign::bottom}}),
            });
        break;
    case CardSize::medium:
        content = VStack(
            HAlign::leading, 6,
            {
                header("Qel Report"),
                VStack(HAlign::leading, 0,
                       {
                           secondary(report.mascotName + " ran today", Theme::Typography::label()),
                           distanceLine(today, 24, false),
                       }),
                track(22).frame(View::Flex{
                    .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::center, VAlign::bottom}}),
                secondary(report.toGoText(), Theme::Typography::micro()),
            });
        break;
    case CardSize::wide:
        content = VStack(
            HAlign::leading, 3,
            {
                HStack(VAlign::center, 8, {header("Qel Report"), lifetime()}),
                HStack(VAlign::bottom, 12,
                       {
                           VStack(HAlign::leading, 0,
                                  {
                                      secondary(report.mascotName + " ran", Theme::Typography::label()),
                                      distanceLine(QelReport::distanceParts(88'800), 24, true)
                                          .hidden()
                                          .overlay(distanceLine(today, 24, true), Alignment::leading()),
                                  })
                               .fixedSize(),
                           track(22),
                       })
                    .frame(View::Flex{
                        .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::center, VAlign::bottom}}),
                factLine(),
            });
        break;
    case CardSize::large: {
        const bool compact = isCompact(context);
        std::vector<View> facts;
        for (const QelReport::FunFact& fact : listedFacts(report, context))
            facts.push_back(qel_report_card::factParts(fact.symbol, fact.text, 14).id(Key(fact.id)));
        content = VStack(
            HAlign::leading, 8,
            {
                HStack(VAlign::center, 8, {header("Qel Report"), lifetime()}),
                HStack(VAlign::firstTextBaseline, views::kDefaultSpacing,
                       {
                           VStack(HAlign::leading, 0,
                                  {
                                      secondary(report.mascotName + " ran", Theme::Typography::label()),
                                      distanceLine(today, 30, true),
                                  })
                               .fixedSize(),
                           Spacer(8),
                           secondary(report.toGoText(), Theme::Typography::label()),
                       }),
                track(compact ? 22 : 28),
                when(!compact,
                     VStack(HAlign::leading, 4, Children(std::move(facts)))
                         .frame(View::Flex{
                             .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::leading, VAlign::top}})),
            });
        break;
    }
    }

    return content;
}

View QelReportCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const QelReport report = QelReport::make(model->shop(), model->clock().now());
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::qelReport,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = std::nullopt,
                                                  .content = Content{context}},
                                     MetricDetail::qelReport, spokenLabel(report));
}

} // namespace qelvane
