#include "UI/Screens/Shop/ShopCheckInCard.h"

#include "Core/Util/Format.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Shop/State/Shop.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/ShopConfetti.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Shop/ShopEarnParts.h"
#include "UI/Screens/Shop/ShopMomentClock.h"
#include "Weather/Model/WeatherFormat.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qelvane {

using namespace views;

namespace {

const views::ColorPair kGoldTop{gfx::Color{1.0, 0xD6 / 255.0, 0x66 / 255.0, 1}};
const views::ColorPair kFlameGlow{gfx::Color{1.0, 0x8A / 255.0, 0x3D / 255.0, 1}};

std::string shortTime(Date date, const Calendar& calendar, const std::string& locale)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale(locale.c_str())));
    if (!format)
        return {};
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.zoneId())));
    icu::UnicodeString text;
    format->format(date.unixSeconds() * 1000.0, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::vector<ShopStreakDots::Dot> dotsOf(const StreakWeek& week)
{
    std::vector<ShopStreakDots::Dot> dots;
    for (const StreakDot& d : week.dots) {
        ShopStreakDots::Dot::State state = ShopStreakDots::Dot::State::future;
        switch (d.state) {
        case StreakDot::State::collected: state = ShopStreakDots::Dot::State::collected; break;
        case StreakDot::State::saved: state = ShopStreakDots::Dot::State::saved; break;
        case StreakDot::State::available: state = ShopStreakDots::Dot::State::today; break;
        case StreakDot::State::upcoming: state = ShopStreakDots::Dot::State::future; break;
        }
        dots.push_back({d.id, state, d.reward});
    }
    return dots;
}

} // namespace

double ShopCheckInCard::flameSize(std::int64_t streak)
{
    if (streak < 1)
        return 22;
    return 22 * (1 + std::min(0.05 * static_cast<double>(streak), 0.35));
}

std::string ShopCheckInCard::subtitle(const StreakWeek& week)
{
    if (!week.collectReward) {
        if (week.best <= week.current)
            return "Collected today, your best yet";
        return "Collected today, best is " + std::to_string(week.best) + " days";
    }
    if (week.restartsToday && week.best > 0)
        return "New streak starts today";
    std::int64_t n = week.dayInWeek;
    if (const auto today = std::ranges::find_if(week.dots, &StreakDot::isToday); today != week.dots.end())
        n = today->streakDay;
    if (n < 8)
        return "Day " + std::to_string(n) + " of 7 is waiting for you";
    return "Day " + std::to_string(n) + " is waiting for you";
}

std::optional<ShopCheckInCard::SaverPill> ShopCheckInCard::saverPill(const StreakWeek& week)
{
    if (week.saverCovering)
        return SaverPill{"Saving yesterday",
                         "You missed yesterday. Collect today and your streak saver keeps the streak going."};
    if (week.saverAvailable)
        return SaverPill{"Saver ready", "Miss a day and your streak survives. Recharges every 7 days."};
    return std::nullopt;
}

ShopCheckInCard::ActionRow ShopCheckInCard::actionRow(const StreakWeek& week, bool clockBehind)
{
    if (!week.canCollect)
        return ActionRow::collected;
    return clockBehind ? ActionRow::clockBehind : ActionRow::collect;
}

std::optional<ShopStreakDots::Popping> ShopCheckInCard::popping(std::optional<double> t, std::int64_t dayInWeek,
                                                                bool reduceMotion)
{
    if (!t || reduceMotion)
        return std::nullopt;
    return ShopStreakDots::Popping{dayInWeek, (*t - 0.25) / 0.4};
}

ShopCheckInCard::Chip ShopCheckInCard::chip(double t, double x, double y, double width, bool reduceMotion)
{
    const double u = std::min(t / 0.35, 1.0) - 1;
    const double q = std::clamp(t / 1.3, 0.0, 1.0);
    Chip c;
    c.scale = reduceMotion ? 1 : 0.6 + 0.4 * (1 + 2.9 * u * u * u + 1.9 * u * u);
    c.opacity = q < 0.75 ? 1 : (1 - q) * 4;
    // Never closer than 40 pt to either edge; a row narrower than that centres it.
    c.center.x = std::min(width - chipEdge, std::max(x, chipEdge));
    c.center.y = (y - 26) - (reduceMotion ? 0 : 30 * q);
    return c;
}

std::string ShopCheckInCard::collectAfter(Date until, Date now, const Calendar& calendar, const std::string& locale)
{
    const std::string time = shortTime(until, calendar, locale);
    const int days = calendar.daysBetween(calendar.startOfDay(now), calendar.startOfDay(until));
    if (days == 0)
        return time;
    if (days == 1)
        return "tomorrow " + time;
    // Further off (or a clock set forward again): the date itself.
    return WeatherFormat::string(until, "MMMd", calendar, locale) + " " + time;
}

std::string ShopCheckInCard::clockBehindText(Date until, Date now, const Calendar& calendar, const std::string& locale)
{
    return "Your computer's clock is behind. Collect after " + collectAfter(until, now, calendar, locale) + ".";
}

View ShopCheckInCard::flame(std::int64_t streak) const
{
    const bool lit = streak >= 1;
    const double size = flameSize(streak);
    View glow = Shape::circle().fill(
        lit ? Style(RadialGradient{
                  {{kFlameGlow.opacity(0.35), 0}, {kFlameGlow.opacity(0), 1}}, UnitPoint::center(), 0, 22})
            : Style(gfx::Color{0, 0, 0, 0}));
    View symbol;
    if (lit) {
        std::vector<GradientStop> stops = evenStops(Theme::ShopTokens::flame());
        symbol = Shape::path(
                     [](const Rect& r) {
                         const double s = std::min(r.width, r.height);
                         return gfx::SymbolRegistry::shared()
                             .path("flame.fill", s, {r.x + r.width / 2, r.y + r.height / 2}, gfx::FontWeight::semibold,
                                   true)
                             .value_or(gfx::Path());
                     },
                     "symbol.flame.fill")
                     .fill(LinearGradient{stops})
                     .frame(size, size);
    } else {
        symbol = Symbol("flame")
                     .font(Theme::Typography::symbol(size, gfx::FontWeight::semibold))
                     .foregroundStyle(Hierarchy::tertiary);
    }
    return ZStack(Alignment::center(), {glow, symbol}).frame(40, 40).accessibilityHidden();
}

View ShopCheckInCard::rewardBurst(double t, double width, std::int64_t dayInWeek, bool reduceMotion) const
{
    const double x = (static_cast<double>(dayInWeek) - 0.5) * width / 7;
    const double y = dotDiameter / 2;
    std::vector<View> layers;
    if (!reduceMotion) {
        ShopConfetti confetti{
            .t = t,
            .origin = {x, y},
            .colors = {Theme::Coin::face(), Theme::Coin::edge(), kGoldTop, Theme::Palette::memory().base},
            .count = 22,
            .seed = 11,
            .speedLow = 140,
            .speedHigh = 240,
            .scale = 0.9};
        // The canvas is framed to where the pieces are now: the host repaints a view's frame, so pieces
        // flying beyond a smaller frame would leave trails.
        const Rect reach = confetti.reach();
        const double left = reach.minX(), top = reach.minY(), right = reach.maxX(), bottom = reach.maxY();
        confetti.origin = {x - left, y - top};
        // Placed by layout (an offset would be drawn where the host does not repaint).
        layers.push_back(
            View(confetti).frame(right - left, bottom - top).padding(EdgeInsets{top, left, 0, 0}).id(Key("confetti")));
    }
    const Chip c = chip(t, x, y, width, reduceMotion);
    View chipView =
        HStack(VAlign::center, 3, {Text("+" + Format::grouped(rewardAmount)), FishCoin{.size = 18}})
            .font(Theme::Typography::checkInReward())
            .foregroundStyle(Theme::Coin::ink())
            .padding(EdgeInsets{0, 8, 0, 8})
            .frame(std::nullopt, 28)
            .background(
                Shape::capsule().fill(Theme::Surface::raisedFill()).shadow(Style(Theme::Coin::face()).opacity(0.55), 8))
            .fixedSize()
            .scaleEffect(c.scale)
            .opacity(c.opacity)
            // A box that holds the chip and its glow, centred on the chip, so its frame is what
            // the chip can paint.
            .frame(chipBox.width, chipBox.height)
            .padding(EdgeInsets{c.center.y - chipBox.height / 2, c.center.x - chipBox.width / 2, 0, 0})
            .id(Key("chip"));
    layers.push_back(chipView);
    return ZStack(Alignment::topLeading(), Children(std::move(layers))).allowsHitTesting(false);
}

View ShopCheckInCard::button(const StreakWeek& week) const
{
    const auto row = [](View content) {
        return content.font(Theme::Typography::label())
            .foregroundStyle(Hierarchy::secondary)
            .frame(View::Flex{.maxWidth = kInfinity})
            .frame(std::nullopt, 36)
            .background(Shape::roundedRect(10).fill(Theme::Surface::controlFill()));
    };
    switch (actionRow(week, clockBehindUntil.has_value())) {
    case ActionRow::collect:
        return FormButton{.variant = FormButton::Variant::coin(),
                          .large = true,
                          .fullWidth = true,
                          .label = HStack(VAlign::center, 4,
                                          {Text("Collect"), FishCoin{.size = 15},
                                           Text(Format::grouped(week.collectReward.value_or(0))).monospacedDigit()}),
                          .action = collect};
    case ActionRow::collected:
        return row(HStack(VAlign::center, 6,
                          {Symbol("checkmark.circle.fill").foregroundStyle(Theme::Status::ok()),
                           Text("Come back tomorrow for"), FishCoin{.size = 13},
                           Text(Format::grouped(week.tomorrowReward))
                               .monospacedDigit()
                               .font(Theme::Typography::pill())
                               .foregroundStyle(Theme::Coin::ink())}));
    case ActionRow::clockBehind:
        return row(HStack(VAlign::center, 6,
                          {Symbol("clock.badge.exclamationmark").foregroundStyle(Theme::Status::warn()),
                           Text(clockBehindText(*clockBehindUntil, read.now, Calendar::current(),
                                                WeatherFormat::userLocaleName()))
                               .lineLimit(1)
                               .minimumScaleFactor(0.8)})
                       .padding(EdgeInsets{0, 8, 0, 8}))
            .help("Qelvane already saw a later time today, so the check-in waits until your clock catches up.");
    }
    return View();
}

View ShopCheckInCard::body(Ctx& cx) const
{
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const std::shared_ptr<ShopMomentClock> clock = cx.env<ShopMomentClockKey>();
    const StreakWeek week = read.shop.economy().checkIn().streakWeek();

    std::vector<View> header{
        flame(week.current),
        VStack(HAlign::leading, 1,
               {HStack(VAlign::firstTextBaseline, 4,
                       {Text(std::to_string(week.current))
                            .font(Theme::Typography::cardNumberSmall())
                            .contentTransition(ContentTransition::numericText(false)),
                        Text("day streak").font(Theme::Typography::bodyEmphasis())})
                    .accessibilityElement()
                    .accessibilityLabel(std::to_string(week.current) + " day streak"),
                Text(subtitle(week)).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary)})
            .layoutPriority(1),
        Spacer(0)};
    if (const auto pill = saverPill(week)) {
        header.push_back(
            HStack(VAlign::center, 3,
                   {Symbol("shield.lefthalf.filled").font(Theme::Typography::symbol(9, gfx::FontWeight::bold)),
                    Text(pill->text)})
                .font(Theme::Typography::micro().withWeight(gfx::FontWeight::semibold))
                .foregroundStyle(Theme::Palette::cpu().ink)
                .padding(EdgeInsets{0, 6, 0, 6})
                .frame(std::nullopt, 18)
                .background(Shape::capsule().fill(Theme::Palette::cpu().soft))
                .fixedSize()
                .help(pill->help)
                .id(Key("saver")));
    }

    const ShopMoment moment = reward;
    const std::vector<ShopStreakDots::Dot> dots = dotsOf(week);
    const std::int64_t dayInWeek = week.dayInWeek;
    const bool pulse = livePulse;
    const ShopCheckInCard self = *this;
    View dotRow = ShopMomentReader{
        .clock = clock, .content = [moment, dots, dayInWeek, pulse, reduceMotion, self](Date date) {
            const std::optional<double> t = moment.elapsed(date);
            View row = ShopStreakDots{.dots = dots,
                                      .livePulse = pulse,
                                      .popping = popping(t, dayInWeek, reduceMotion),
                                      .diameter = dotDiameter};
            if (t && *t < burstSeconds) {
                const double seconds = *t;
                row = row.overlay(GeometryReader([self, seconds, dayInWeek, reduceMotion](const GeometryProxy& proxy) {
                                      return self.rewardBurst(seconds, proxy.size.width, dayInWeek, reduceMotion);
                                  }).allowsHitTesting(false));
            }
            return row;
        }};

    // What lies under and around the burst is stamped from bitmaps, so a frame of the burst draws its
    // confetti and chip and copies the rest. This is CardSurface with its background cached.
    return VStack(HAlign::leading, 12,
                  {HStack(VAlign::center, 8, Children(std::move(header))).drawingCache(), dotRow.id(Key("dots")),
                   button(week).drawingCache()})
        .padding(12)
        .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topLeading()})
        .background(View(CardBackground{false, 14, std::nullopt}).drawingCache());
}

} // namespace qelvane
