#include "UI/Screens/Weather/WeatherCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/FlexChart.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Weather/WeatherCardPieces.h"
#include "UI/Screens/Weather/WeatherHourlyCard.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Model/WeatherSun.h"
#include "Weather/Store/WeatherStore.h"

namespace qelvane {

using namespace views;

std::optional<WeatherCard::EmptyTexts> WeatherCard::emptyTexts(const WeatherCardState& state)
{
    switch (state.kind) {
    case WeatherCardState::Kind::noPlace:
        return EmptyTexts{"mappin.and.ellipse", "cloud.sun.fill", "Add your city", std::nullopt,
                          "Its real weather, here and in the header sky."};
    case WeatherCardState::Kind::waiting: {
        const std::string name = state.place ? state.place->name : std::string();
        if (!state.error)
            return EmptyTexts{"cloud.sun", "cloud", "Checking the sky\u2026", "Checking\u2026", "Over " + name};
        if (state.error->kind() == WeatherError::Kind::offline)
            return EmptyTexts{"wifi.slash", "icloud.slash", "Weather unavailable", "Unavailable", "You're offline"};
        return EmptyTexts{"exclamationmark.icloud", "icloud.slash", "Weather unavailable", "Unavailable",
                          "Trying again soon"};
    }
    case WeatherCardState::Kind::ready: break;
    }
    return std::nullopt;
}

View WeatherCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    WeatherStore& store = model->weather();
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
    (void)store.tick().get(); // a new refresh renews ages and badges
    const Date now = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const WeatherCardState state = WeatherCardState::make(store, now);

    View content;
    if (const std::optional<EmptyTexts> empty = emptyTexts(state)) {
        content = WeatherCardEmpty{.size = context.size,
                                   .place = state.place,
                                   .symbol = empty->symbol,
                                   .glyph = empty->glyph,
                                   .title = empty->title,
                                   .shortTitle = empty->shortTitle,
                                   .detail = empty->detail};
    } else {
        content = WeatherCardBody{*state.ready, unit, context};
    }
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::weather,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = std::nullopt,
                                                  .content = content},
                                     MetricDetail::weather, state.spoken(unit));
}

double WeatherCardBody::reveal(bool drawn, bool isSnapshot, bool reduceMotion, bool playEntrance)
{
    if (drawn || isSnapshot || reduceMotion)
        return 1;
    return playEntrance ? 0 : 1;
}

bool WeatherCardBody::isCompact(const CardContext& context)
{
    return context.size == CardSize::large && context.height > 0 && context.height < 200;
}

std::optional<std::string> WeatherCardBody::highLow(const WeatherCardState::Ready& ready, TemperatureUnit unit)
{
    if (!ready.today)
        return std::nullopt;
    return "H " + Format::temperatureParts(ready.today->maxC, unit).text + "°" + "  L " +
        Format::temperatureParts(ready.today->minC, unit).text + "°";
}

bool WeatherCardBody::showsRain(const std::vector<WeatherReport::Hour>& hours)
{
    return WeatherHourlyCard::showsRain(hours);
}

std::optional<std::pair<std::string, std::string>> WeatherCardBody::nextSunEvent(const WeatherCardState::Ready& ready)
{
    const WeatherReport& report = ready.report;
    const auto conditions = report.conditions(ready.now);
    const bool isDay = conditions ? conditions->isDay : report.current.isDay;
    const WeatherSun sun = WeatherSun::at(ready.now, report.daily, isDay);
    const auto time = [&report](Date d) { return WeatherFormat::string(d, "jmm", report.timeZone()); };
    if (sun.sunset && *sun.sunset > ready.now && sun.phase != WeatherSun::Phase::night)
        return std::make_pair(std::string("Sunset"), time(*sun.sunset));
    for (const WeatherReport::Day& day : report.daily)
        if (day.sunrise && *day.sunrise > ready.now)
            return std::make_pair(std::string("Sunrise"), time(*day.sunrise));
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> WeatherCardBody::facts(const WeatherCardState::Ready& ready,
                                                                        TemperatureUnit unit)
{
    std::vector<std::pair<std::string, std::string>> items;
    if (const auto& f = ready.facts) {
        if (f->apparentC)
            items.emplace_back("Feels", Format::temperatureParts(*f->apparentC, unit).text + "°");
        if (f->humidity)
            items.emplace_back("Humidity", std::to_string(*f->humidity) + "%");
        if (f->windKmh) {
            std::string wind = WeatherFormat::wind(*f->windKmh, WeatherFormat::usesImperialWind());
            if (f->windDirection)
                wind += " " + WeatherFormat::compass(*f->windDirection);
            items.emplace_back("Wind", wind);
        }
    }
    if (auto sun = nextSunEvent(ready))
        items.push_back(std::move(*sun));
    return items;
}

std::string WeatherCardBody::conditionLine(const WeatherCardState::Ready& ready)
{
    if (!ready.current)
        return "Forecast out of date";
    return std::string(WeatherConditions::title(ready.current->code, ready.current->isDay));
}

View WeatherCardBody::body(Ctx& cx, Local& local) const
{
    const bool isSnapshot = cx.env<IsSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const double shown = reveal(local.drawn.get(), isSnapshot, reduceMotion, context.playEntrance);
    const WeatherReport& report = ready.report;
    const MetricColor& color = WeatherStyle::color();
    const gfx::Font micro = Theme::Typography::micro();
    const gfx::Font label = Theme::Typography::label();

    View badge;
    if (ready.badge) {
        switch (ready.badge->kind) {
        case WeatherCardState::Ready::Badge::Kind::stale:
            badge = Text(ready.badge->age)
                        .font(micro.withWeight(gfx::FontWeight::semibold))
                        .foregroundStyle(Hierarchy::tertiary)
                        .monospacedDigit()
                        .help("Updated " + ready.badge->age + " ago");
            break;
        case WeatherCardState::Ready::Badge::Kind::offline:
            badge = Symbol("wifi.slash")
                        .font(Theme::Typography::symbol(9, gfx::FontWeight::semibold))
                        .foregroundStyle(Hierarchy::tertiary)
                        .help("Offline: showing the last forecast");
            break;
        case WeatherCardState::Ready::Badge::Kind::error:
            badge = Symbol("exclamationmark.triangle.fill")
                        .font(Theme::Typography::symbol(9, gfx::FontWeight::semibold))
                        .foregroundStyle(Theme::Status::warn());
            break;
        }
    }
    const auto header = [&](bool flag) {
        std::string title = ready.place.name;
        const std::string mark = ready.place.flag();
        if (flag && !mark.empty())
            title += " " + mark;
        return HStack(VAlign::center, 4,
                      {CardHeader{.metric = MetricDetail::weather,
                                  .symbol = "location.fill",
                                  .title = title,
                                  .color = &color,
                                  .status = std::nullopt,
                                  .hideOkDot = false},
                       badge});
    };
    const auto temperature = [&](double size) -> View {
        if (ready.current) {
            const Format::Parts parts = Format::temperatureParts(ready.current->temperatureC, unit);
            const auto n = static_cast<long long>(parts.value);
            return returnReveal(
                View(Ticker{.parts = FormatParts{std::to_string(n) + "°", "", static_cast<double>(n)}}.withFont(
                         Theme::Typography::number(size)))
                    .fixedSize());
        }
        return returnReveal(Text("\u2013")
                                .font(Theme::Typography::title().withSize(size))
                                .foregroundStyle(Hierarchy::secondary)
                                .fixedSize());
    };
    const std::optional<std::string> hiLo = highLow(ready, unit);
    const std::string condition = conditionLine(ready);
    const auto glyph = [&](double size) {
        if (!ready.current)
            return View(WeatherCardGlyph{
                "cloud", views::ColorPair(WeatherStyle::glow(WeatherCondition::partlyCloudy, true)), size});
        return View(WeatherCardGlyph{
            std::string(WeatherConditions::symbol(ready.current->code, ready.current->isDay)),
            views::ColorPair(WeatherStyle::glow(WeatherConditions::fromWMO(ready.current->code), ready.current->isDay)),
            size});
    };
    const auto curve = [&](const std::vector<WeatherReport::Hour>& hours) {
        return View(WeatherCardCurve{hours, showsRain(hours), shown});
    };

    View layout;
    double spacing = 4;
    switch (context.size) {
    case CardSize::small: {
        Children rows;
        rows.add(header(false).padding(EdgeInsets{0, 0, 2, 0}));
        rows.add(HStack(VAlign::center, 5, {glyph(17), temperature(20)}).frame(std::nullopt, 22));
        rows.add(returnReveal(Text(condition).font(micro).foregroundStyle(Hierarchy::secondary).lineLimit(1)));
        if (hiLo)
            rows.add(
                returnReveal(Text(*hiLo)
                                 .font(micro)
                                 .foregroundStyle(Hierarchy::tertiary)
                                 .monospacedDigit()
                                 .lineLimit(1)
                                 .frame(View::Flex{.maxHeight = kInfinity, .alignment = Alignment::bottomLeading()})));
        layout = VStack(HAlign::leading, 4, std::move(rows));
        spacing = 4;
        break;
    }
    case CardSize::medium: {
        const std::vector<WeatherReport::Hour> hours = ready.hours(13, 1);
        Children reading;
        reading.add(temperature(28));
        if (hiLo)
            reading.add(returnReveal(
                Text(*hiLo).font(micro).foregroundStyle(Hierarchy::secondary).monospacedDigit().lineLimit(1)));
        layout = VStack(HAlign::leading, 6,
                        {header(true),
                         HStack(VAlign::center, 8, {glyph(26), VStack(HAlign::leading, 0, std::move(reading))}),
                         returnReveal(Text(condition).font(label).foregroundStyle(Hierarchy::secondary).lineLimit(1)),
                         curve(hours).frame(View::Flex{.minHeight = 16, .maxHeight = kInfinity}),
                         HourTicks{hours, report.timeZone(), {0, 6, 12}}});
        spacing = 6;
        break;
    }
    case CardSize::wide: {
        Children lines;
        lines.add(Text(condition).font(label).foregroundStyle(Hierarchy::secondary));
        if (hiLo)
            lines.add(Text(*hiLo).font(micro).foregroundStyle(Hierarchy::tertiary).monospacedDigit());
        const View reading = VStack(HAlign::leading, 4,
                                    {header(true),
                                     HStack(VAlign::center, 7,
                                            {glyph(20), temperature(24),
                                             returnReveal(VStack(HAlign::leading, 0, std::move(lines)).lineLimit(1))})})
                                 .fixedSize();
        Children candidates;
        for (int n : {5, 4, 3}) {
            std::vector<WeatherReport::Hour> hours = ready.hours(2 * n + 2, 2);
            if (hours.size() > static_cast<std::size_t>(n))
                hours.resize(static_cast<std::size_t>(n));
            candidates.add(HStack(VAlign::center, 8,
                                  {reading, Spacer(0), returnReveal(HourColumns{hours, report.timeZone(), unit})}));
        }
        const std::vector<WeatherReport::Hour> day = ready.hours(24, 1);
        const View dayCurve = curve(day);
        layout = VStack(HAlign::leading, 0,
                        {ViewThatFits(Axes::horizontal, std::move(candidates)).frame(std::nullopt, 52),
                         FlexChart{30, [dayCurve] {
                                       return dayCurve.padding(EdgeInsets{6, 0, 0, 0});
                                   }}});
        spacing = 0;
        break;
    }
    case CardSize::large: {
        const bool compact = isCompact(context);
        const double s = compact ? 32 : 38;
        Children lines;
        lines.add(Text(condition).font(Theme::Typography::bodyEmphasis()).lineLimit(1));
        if (hiLo)
            lines.add(Text(*hiLo).font(label).foregroundStyle(Hierarchy::secondary).monospacedDigit().lineLimit(1));
        Children rows;
        rows.add(header(true));
        rows.add(
            HStack(VAlign::center, 12,
                   {glyph(s), temperature(s), returnReveal(VStack(HAlign::leading, 2, std::move(lines))), Spacer(0)}));
        rows.add(View(LargeHourly{ready.hours(24, 3), report.timeZone(), unit, shown})
                     .frame(View::Flex{.minHeight = 70, .maxHeight = kInfinity}));
        if (!compact) {
            Children items;
            for (const auto& [title, value] : facts(ready, unit))
                items.add(HStack(VAlign::center, 4,
                                 {Text(title).foregroundStyle(Hierarchy::tertiary),
                                  Text(value).monospacedDigit().foregroundStyle(Hierarchy::secondary)})
                              .fixedSize()
                              .id(title));
            items.add(Spacer(0));
            rows.add(returnReveal(
                HStack(VAlign::center, 12, std::move(items)).font(micro).lineLimit(1).frame(std::nullopt, 13)));
        }
        layout = VStack(HAlign::leading, 8, std::move(rows));
        spacing = 8;
        break;
    }
    }

    Observable<bool>* drawn = &local.drawn;
    const bool playEntrance = context.playEntrance;
    const std::int64_t rank = context.rank;
    return VStack(HAlign::leading, spacing, {layout}).onAppear([drawn, playEntrance, isSnapshot, reduceMotion, rank] {
        if (drawn->peek() || !playEntrance || isSnapshot || reduceMotion)
            return;
        withAnimation(FrozenAnimation::whileCapturing(Animation::easeOut(0.7).delay(entranceDelay(rank))),
                      [drawn] { drawn->set(true); });
    });
}

} // namespace qelvane
