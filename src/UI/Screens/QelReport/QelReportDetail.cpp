#include "UI/Screens/QelReport/QelReportDetail.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/QelReport/QelReportShareCard.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "UI/Screens/Common/HeroModifier.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace qelvane {

using namespace views;

namespace qel_detail {

constexpr double inf = std::numeric_limits<double>::infinity();

std::string peak(double share, std::optional<Date> at, const std::optional<std::string>& process,
                 const std::function<std::string(Date)>& clock)
{
    std::string text = Format::percent(std::isfinite(share) ? share : 0);
    if (at)
        text += " at " + clock(*at);
    if (process)
        text += " \u00B7 " + ProcessDisplayName::text(*process);
    return text;
}

} // namespace qel_detail

std::string QelReportDetail::peakText(double share, std::optional<Date> at, const std::optional<std::string>& process)
{
    return qel_detail::peak(share, at, process,
                            [](Date d) { return WeatherFormat::string(d, "jmm", Calendar::current()); });
}

std::string QelReportDetail::peakText(double share, std::optional<Date> at, const std::optional<std::string>& process,
                                      const Calendar& zone, const std::string& locale)
{
    return qel_detail::peak(share, at, process, [&](Date d) { return WeatherFormat::string(d, "jmm", zone, locale); });
}

views::ColorPair QelReportDetail::tint(std::size_t index)
{
    const MetricColor* colors[] = {&QelReportStyle::color(),  &Theme::Palette::netDown(),
                                   &Theme::Palette::memory(), &Theme::Palette::battery(),
                                   &Theme::Palette::netUp(),  &Theme::Palette::diskWrite()};
    return colors[index % 6]->base;
}

std::string QelReportDetail::marathonText(double fraction)
{
    return Format::fixed((std::isfinite(fraction) ? fraction : 0) * 100, 0) + "%";
}

std::string QelReportDetail::panicText(std::int64_t moments) { return moments == 0 ? "None" : std::to_string(moments); }

std::string QelReportDetail::emptyLifetimeText(const std::string& mascotName)
{
    return "Every step " + mascotName + " runs lands here.";
}

double QelReportDetail::barFraction(double meters, double firstMeters) { return meters / std::max(firstMeters, 1.0); }

double QelReportDetail::barWidth(double width, double fraction) { return std::max(width * fraction, 5.0); }

std::vector<QelTrack::Tick> QelReportHero::ticks(const QelReport::Milestone& next)
{
    std::vector<QelTrack::Tick> out;
    for (const QelReport::Milestone& row : QelReport::ladder()) {
        const double share = row.meters / next.meters;
        if (row.meters < next.meters && share > 0.12)
            out.push_back({share, row.shortText});
    }
    return out;
}

View QelReportHero::body(Ctx&) const
{
    const QelReport::Milestone next = QelReport::milestone(report.todayMeters);
    double p = report.todayMeters / next.meters;
    p = p > 0 ? std::min(p, 1.0) : 0;
    const FormatParts today = QelReport::distanceParts(report.todayMeters);
    const View track = hero(View(QelTrack{.progress = p,
                                          .mascot = report.mascot,
                                          .flag = next.shortText,
                                          .mascotHeight = 34,
                                          .trackHeight = 8,
                                          .ticks = ticks(next),
                                          .sweepDelay = 0.25,
                                          .sweepDuration = 1.3}),
                            "gauge.qelReport");
    return DetailHero{
        MetricDetail::qelReport,
        VStack(
            HAlign::leading, 12,
            {
                HStack(
                    VAlign::top, views::kDefaultSpacing,
                    {
                        VStack(HAlign::leading, 2,
                               {
                                   Text(report.mascotName + " ran today")
                                       .font(Theme::Typography::bodyEmphasis())
                                       .foregroundStyle(Hierarchy::secondary),
                                   HStack(VAlign::firstTextBaseline, 3,
                                          {
                                              Text(today.text).font(Theme::Typography::heroNumber()).monospacedDigit(),
                                              Text(today.unit)
                                                  .font(Theme::Typography::heroNumberUnit())
                                                  .foregroundStyle(Hierarchy::secondary),
                                          }),
                                   Text(report.toGoText())
                                       .font(Theme::Typography::label())
                                       .foregroundStyle(QelReportStyle::color().ink),
                               }),
                        Spacer(0),
                        QelReportShareButton{report},
                    }),
                track,
            })};
}

View MascotDistanceRow::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const RGBAColor signature = MascotRoster::library().character(entry.id).signatureColor();
    const views::ColorPair tone(signature);
    Children portrait;
    portrait.add(Shape::circle().fill(tone.opacity(0.16)));
    if (model) {
        // One moment of the run: the one frame, not the whole loop.
        const MascotRenderer::Still still =
            model->renderer().colorStill(entry.id, MascotMood::running, MascotAccessories{}, 44, 0, 0.3);
        if (const gfx::Image* frame = still.image()) {
            const gfx::Size size = frame->sizePoints();
            portrait.add(
                ImageView(*frame, ImageSizing::resizable).frame(22 * (size.width / std::max(size.height, 1.0)), 22));
        }
    }
    const double f = fraction;
    const std::string distance = QelReport::distanceParts(entry.meters).joined();
    return HStack(VAlign::center, 8,
                  {
                      ZStack(std::move(portrait)).frame(32, 32),
                      VStack(HAlign::leading, 3,
                             {
                                 HStack(VAlign::center, 4,
                                        {
                                            Text(entry.name).font(Theme::Typography::bodyEmphasis()),
                                            when(equipped,
                                                 Text("running now")
                                                     .font(Theme::Typography::micro())
                                                     .foregroundStyle(QelReportStyle::color().ink)),
                                            Spacer(0),
                                            Text(distance)
                                                .font(Theme::Typography::label())
                                                .foregroundStyle(Hierarchy::secondary)
                                                .monospacedDigit(),
                                        }),
                                 GeometryReader([f, tone](const GeometryProxy& proxy) {
                                     return ZStack(
                                         Alignment::leading(),
                                         {
                                             Shape::capsule().fill(Theme::Surface::track()).frame(proxy.size.width, 5),
                                             Shape::capsule()
                                                 .fill(views::LinearGradient{{{tone.opacity(0.75), 0}, {tone, 1}},
                                                                             UnitPoint::leading(),
                                                                             UnitPoint::trailing()})
                                                 .frame(QelReportDetail::barWidth(proxy.size.width, f), 5),
                                         });
                                 }).frame(std::nullopt, 5),
                             }),
                  })
        .frame(View::Flex{.minHeight = 34})
        .accessibilityElement()
        .accessibilityLabel(entry.name + ", " + distance);
}

View QelReportDetail::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const QelReport report = QelReport::make(model->shop(), model->clock().now());
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
    using qel_detail::inf;

    // Today.
    const QelReport::Today& t = report.today;
    std::vector<View> todayRows{
        HStack(VAlign::top, views::kDefaultSpacing,
               {
                   StatCell{Format::duration(t.activeSeconds), "Active with you", true},
                   StatCell{Format::duration(t.secondsAsleep), "Napping", false},
                   StatCell{panicText(t.panicMoments), "Panic moments", false},
               }),
        HStack(VAlign::top, views::kDefaultSpacing,
               {
                   StatCell{std::to_string(t.goldenFishCaught), "Golden Fish caught", false},
                   StatCell{std::to_string(t.qelTimeFish), "Qel-time Fish", false},
                   StatCell{marathonText(report.marathonFraction), "Marathon badge", false},
               }),
    };
    if (t.peakCPU || t.hottestC) {
        std::vector<View> rows{RowDivider{}};
        if (t.peakCPU)
            rows.push_back(
                InfoRow::text("Peak CPU", peakText(*t.peakCPU, t.peakCPUAt, t.peakCPUProcess), "flame.fill"));
        if (t.hottestC) {
            const FormatParts parts = Format::temperatureParts(*t.hottestC, unit);
            rows.push_back(RowDivider{});
            rows.push_back(InfoRow::text("Hottest", parts.text + parts.unit, "thermometer.high"));
        }
        todayRows.push_back(VStack(HAlign::center, 0, Children(std::move(rows))));
    }
    const View todaySection = DetailSection{.title = "Today",
                                            .trailing = std::nullopt,
                                            .index = 0,
                                            .padding = 12,
                                            .content = VStack(HAlign::leading, 8, Children(std::move(todayRows)))};

    // Fun conversions.
    const std::vector<QelReport::FunFact> facts = report.funFacts();
    std::vector<View> factRows;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const QelReport::FunFact& fact = facts[i];
        std::vector<View> parts;
        if (i > 0)
            parts.push_back(RowDivider{});
        parts.push_back(HStack(VAlign::center, 8,
                               {
                                   FormIconTile{.symbol = fact.symbol, .tint = tint(i), .size = 22},
                                   Text(fact.text).font(Theme::Typography::body()).fixedSize(Axes::vertical),
                                   Spacer(0),
                               })
                            .frame(View::Flex{.minHeight = 36}));
        factRows.push_back(VStack(HAlign::center, 0, Children(std::move(parts))).id(Key(fact.id)));
    }
    const View factsSection = when(!facts.empty(),
                                   DetailSection{.title = "Fun conversions",
                                                 .trailing = std::nullopt,
                                                 .index = 1,
                                                 .padding = 12,
                                                 .content = VStack(HAlign::center, 0, Children(std::move(factRows)))});

    // Lifetime distance.
    View lifetimeContent;
    if (report.byMascot.empty()) {
        lifetimeContent = EmptyNote{emptyLifetimeText(report.mascotName), std::nullopt};
    } else {
        std::vector<View> rows;
        const double first = report.byMascot.front().meters;
        for (const QelReport::MascotDistance& entry : report.byMascot)
            rows.push_back(View(MascotDistanceRow{entry, barFraction(entry.meters, first), entry.id == report.mascot})
                               .id(Key(entry.id.rawValue())));
        lifetimeContent = VStack(HAlign::center, 6, Children(std::move(rows)));
    }
    const View lifetimeSection = DetailSection{.title = "Lifetime distance",
                                               .trailing = QelReport::distanceParts(report.lifetimeMeters).joined(),
                                               .index = 2,
                                               .padding = 12,
                                               .content = lifetimeContent};

    return VStack(HAlign::leading, 8, {QelReportHero{report}, todaySection, factsSection, lifetimeSection})
        .frame(View::Flex{.maxWidth = inf, .alignment = Alignment::topLeading()});
}

} // namespace qelvane
