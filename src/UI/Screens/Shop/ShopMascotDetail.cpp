#include "UI/Screens/Shop/ShopMascotDetail.h"
#include "UI/Screens/Shop/ShopHeroMorph.h"

#include "Core/Util/Format.h"
#include "Core/Util/HashValueStable.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "Shop/Model/Achievement.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/ShopConfetti.h"
#include "UI/DesignSystem/Components/ShopOutlineLayers.h"
#include "UI/DesignSystem/Components/ShopPricePill.h"
#include "UI/DesignSystem/Components/ShopRarityBadge.h"
#include "UI/DesignSystem/Components/ShopRing.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/RarityStyle.h"
#include "UI/Screens/Shop/ShopCardPress.h"
#include "UI/Screens/Shop/ShopLiveStage.h"
#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Common/ShopMascotStage.h"
#include "UI/Screens/Shop/ShopMomentClock.h"
#include "UI/Screens/Shop/ShopReadModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;
using S = Inventory::ItemStatus;

namespace {

using std::numbers::pi;
const views::ColorPair kGrey{gfx::Color::rgb8(142, 142, 147), gfx::Color::rgb8(152, 152, 157)};
constexpr const char* kSpace = "shop.detail";

bool isLocked(const S& s) { return std::holds_alternative<S::Locked>(s.value); }

} // namespace

double ShopMascotDetail::curveB(double c)
{
    const double d = c - 1;
    return 1 + 2.9 * d * d * d + 1.9 * d * d;
}

std::optional<double> ShopMascotDetail::flashRing(std::optional<double> pt, bool reduceMotion)
{
    if (!pt || reduceMotion || !(*pt > 0.42 && *pt < 0.77))
        return std::nullopt;
    return (*pt - 0.42) / 0.35;
}

double ShopMascotDetail::jumpLift(std::optional<double> pt, std::optional<double> et, bool reduceMotion)
{
    if (reduceMotion)
        return 0;
    auto hop = [](double d, double high, double low) {
        if (d <= 0)
            return 0.0;
        if (d < 0.42)
            return high * std::sin(pi * d / 0.42);
        if (d < 0.62)
            return low * std::sin(pi * (d - 0.42) / 0.2);
        return 0.0;
    };
    if (pt)
        return hop(*pt - 0.56, 14, 3.08);
    if (et)
        return hop(*et - 0.05, 10, 2.2);
    return 0;
}

std::optional<double> ShopMascotDetail::equipPuff(std::optional<double> et, bool reduceMotion)
{
    if (!et || reduceMotion || !(*et > 0.05 && *et < 0.6))
        return std::nullopt;
    return (*et - 0.05) / 0.55;
}

double ShopMascotDetail::equipStampScale(std::optional<double> et, bool reduceMotion)
{
    if (!et || reduceMotion)
        return 1;
    const double c = std::clamp(*et / 0.35, 0.0, 1.0);
    return 1.6 - 0.6 * curveB(c);
}

double ShopMascotDetail::pillFlipAngle(std::optional<double> pt, bool reduceMotion)
{
    if (!pt || reduceMotion)
        return 0;
    if (*pt > 0.36 && *pt < 0.48)
        return 90 * (*pt - 0.36) / 0.12;
    if (*pt >= 0.48 && *pt < 0.66)
        return 90 * (1 - curveB((*pt - 0.48) / 0.18));
    return 0;
}

std::optional<double> ShopMascotDetail::reducedMotionBadge(std::optional<double> pt, bool reduceMotion)
{
    if (!pt || !reduceMotion || !(*pt >= 0 && *pt < 1.2))
        return std::nullopt;
    return std::min({*pt / 0.2, (1.2 - *pt) / 0.2, 1.0});
}

std::optional<ShopMascotDetail::Banner> ShopMascotDetail::adoptedBanner(std::optional<double> pt, bool reduceMotion)
{
    const double s = reduceMotion ? 0 : 0.52;
    if (!pt || !(*pt > s))
        return std::nullopt;
    const double a = std::clamp((*pt - s) / 0.3, 0.0, 1.0);
    const double b = std::clamp((1.9 - *pt) / 0.3, 0.0, 1.0);
    return Banner{reduceMotion ? 1 : 0.7 + 0.3 * curveB(a), b * std::min(2 * a, 1.0)};
}

bool ShopMascotDetail::cheering(std::optional<double> pt, bool reduceMotion)
{
    return !reduceMotion && pt && *pt > 0.52 && *pt < 1.9;
}

S ShopMascotDetail::shownStatus(const S& status, std::int64_t purchasedPrice, std::optional<double> pt,
                                bool reduceMotion, double until)
{
    if (pt && *pt < until && !reduceMotion)
        return S{S::Affordable{purchasedPrice}};
    return status;
}

std::string ShopMascotDetail::statusKey(const S& status)
{
    switch (status.value.index()) {
    case 0: return "buy";
    case 1: return "need";
    case 2: return "locked";
    case 3: return "equipped";
    default: return "owned";
    }
}

std::int64_t ShopMascotDetail::shownBalance(std::int64_t balance, std::int64_t price, std::optional<double> pt,
                                            bool reduceMotion)
{
    if (!pt || reduceMotion)
        return balance;
    const double d = (*pt - 0.06) / 0.6;
    const double f = d <= 0 ? 1 : 1 - std::min(d, 1.0);
    return balance + static_cast<std::int64_t>(std::round(f * static_cast<double>(price)));
}

double ShopMascotDetail::shake(std::optional<double> pt, bool reduceMotion)
{
    if (!pt || reduceMotion || !(*pt > 0.06 && *pt < 0.36))
        return 0;
    return 2 * std::sin(2 * pi * 3 * (*pt - 0.06) / 0.3);
}

ShopMascotDetail::Note ShopMascotDetail::walletNote(const S& shown, std::int64_t balance, std::int64_t estimatedDays,
                                                    bool purchaseActive, bool equipActive)
{
    if (const auto* a = std::get_if<S::Affordable>(&shown.value))
        return {"", Format::grouped(purchaseActive ? balance : balance - a->price) + " left after adopting"};
    if (std::holds_alternative<S::Unaffordable>(shown.value))
        return {"",
                "About " + std::to_string(estimatedDays) + (estimatedDays == 1 ? " day" : " days") + " of Fish to go"};
    if (const auto* l = std::get_if<S::Locked>(&shown.value)) {
        if (const auto* streak = std::get_if<UnlockCondition::Streak>(&l->condition.value))
            return {"", "Unlocks with a " + std::to_string(streak->days) + "-day streak"};
        return {"",
                "Unlocks with a " +
                    Achievement::definition(std::get<UnlockCondition::Achievement>(l->condition.value).id).title};
    }
    if (std::holds_alternative<S::Equipped>(shown.value))
        return {"menubar.arrow.up.rectangle", equipActive ? "Now in your tray" : "In your tray"};
    return {"heart.fill", "Yours forever"};
}

double ShopMascotDetail::affordabilityFill(double width, std::int64_t balance, std::int64_t price)
{
    return std::max(6.0,
                    width * static_cast<double>(std::max<std::int64_t>(balance, 0)) /
                        static_cast<double>(std::max<std::int64_t>(price, 1)));
}

double ShopMascotDetail::streakFill(double width, std::int64_t streak, std::int64_t days)
{
    const std::int64_t d = std::max<std::int64_t>(days, 1); // a 0-day condition must not divide by zero
    return std::max(6.0, width * static_cast<double>(std::clamp<std::int64_t>(streak, 0, d)) / static_cast<double>(d));
}

ShopMascotDetail::Button ShopMascotDetail::primaryButton(const S& shown)
{
    switch (shown.value.index()) {
    case 0: return Button::buy;
    case 1: return Button::need;
    case 2: return Button::locked;
    case 3: return Button::equipped;
    default: return Button::equip;
    }
}

bool ShopMascotDetail::showsTryOn(const S& shown, const S& status)
{
    return !std::holds_alternative<S::Equipped>(shown.value) && !std::holds_alternative<S::Owned>(shown.value) &&
        !isLocked(status);
}

std::string ShopMascotDetail::secondsText(double remaining)
{
    const double r = std::isfinite(remaining) ? std::max(0.0, remaining) : 0.0;
    return std::to_string(static_cast<long long>(std::ceil(r))) + "s";
}

std::string ShopMascotDetail::tryOnHelp(const CatalogItem& item, bool running)
{
    return running ? item.name + " is in your tray. Click to stop."
                   : "Run " + item.name + " in your tray for 30 seconds";
}

std::string ShopMascotDetail::perkText(double bonus)
{
    return "+" + std::to_string(static_cast<long long>(std::round(bonus * 100))) + "% Qel-time";
}

// Views

View ShopMascotDetail::topRow() const
{
    Children row;
    row.add(View(FormButton{
                     .variant = FormButton::Variant::plain(Theme::Palette::cpu().ink),
                     .large = false,
                     .fullWidth = false,
                     .label = HStack(VAlign::center, 3,
                                     {Symbol("chevron.left").font(Theme::Typography::symbol(11, gfx::FontWeight::bold)),
                                      Text("All mascots")}),
                     .action = close})
                .keyboardShortcut(KeyboardShortcut::cancelAction()));
    row.add(Spacer(0));
    row.add(View(ShopRarityBadge{RarityStyle::of(item.rarity), false}));
    if (const auto* fish = std::get_if<Price::Fish>(&item.price.value); fish && item.rarity != Rarity::secret) {
        row.add(HStack(VAlign::center, 2, {FishCoin{.size = 11}, Text(Format::grouped(fish->amount)).monospacedDigit()})
                    .font(Theme::Typography::pill())
                    .foregroundStyle(Hierarchy::secondary));
    }
    return HStack(VAlign::center, 8, std::move(row)).frame(std::nullopt, 28);
}

View ShopMascotDetail::stage(bool reduceMotion, std::optional<double> pt, std::optional<double> et) const
{
    const RarityStyle style = RarityStyle::of(item.rarity);
    const views::ColorPair tint = ShopMascotCard::signature(item.id);
    const bool locked = isLocked(status);
    const bool cheer = cheering(pt, reduceMotion);

    Children layers;
    layers.add(View(ShopLiveStage{.id = item.id,
                                  .tint = locked ? kGrey : tint,
                                  .rarity = style,
                                  .mascotHeight = stageMascotHeight,
                                  .cyclesPerSecond = cheer ? cyclesPerSecond * 1.6 : cyclesPerSecond,
                                  .mood = cheer ? MascotMood::celebrating : MascotMood::running,
                                  .locked = locked,
                                  .lift = jumpLift(pt, et, reduceMotion),
                                  .cornerRadius = 14,
                                  .restTime = 0.42,
                                  .animating = true,
                                  .springLift = false}));
    if (const std::optional<double> p = flashRing(pt, reduceMotion)) {
        layers.add(Shape::circle()
                       .strokeBorder(gfx::Color::white(), 3)
                       .frame(96, 96)
                       .scaleEffect(1 + 0.35 * *p)
                       .opacity(1 - *p)
                       .offset(0, 4));
    }
    if (const std::optional<double> p = equipPuff(et, reduceMotion)) {
        Children puffs;
        for (int i = 0; i < 6; ++i) {
            const double s = (8 + 3 * (i % 3)) * (1 + 1.2 * *p);
            const double theta = pi + pi * i / 6;
            puffs.add(
                ZStack({Shape::circle().fill(gfx::Color{1, 1, 1, 0.75}), Shape::circle().fill(tint.opacity(0.45))})
                    .frame(s, s)
                    .offset((26 + 46 * *p) * std::cos(theta), 14 * *p * std::sin(theta)));
        }
        layers.add(ZStack(std::move(puffs)).opacity(1 - *p).offset(0, 62));
    }
    if (const std::optional<double> opacity = reducedMotionBadge(pt, reduceMotion)) {
        layers.add(Symbol("checkmark.circle.fill")
                       .font(Theme::Typography::symbol(34, gfx::FontWeight::bold))
                       .foregroundStyle(Theme::Status::ok())
                       .shadow(gfx::Color{0, 0, 0, 0.2}, 4, 0, 1)
                       .opacity(*opacity)
                       .offset(0, -19.68)
                       .accessibilityLabel("Adopted"));
    }

    // A plain outline is stamped from a bitmap while the stage animates beneath it; the holo one spins.
    View outline = style.isHolo ? View(ShopHoloStroke{14, 1.5})
                                : Shape::roundedRect(14)
                                      .strokeBorder(item.rarity == Rarity::rare || item.rarity == Rarity::epic
                                                        ? Style(style.tint.opacity(0.6))
                                                        : Style(Theme::Surface::cardStrokeTop()),
                                                    1)
                                      .drawingCache();

    // The badge: the pre-adoption status until 0.48 s, stamped in after an equip, turned about x.
    const S badgeStatus = shownStatus(status, purchasedPrice, pt, reduceMotion, 0.48);
    View badge;
    if (std::holds_alternative<S::Equipped>(badgeStatus.value))
        badge = View(ShopPricePill{ShopPricePillKind::equipped()});
    else if (std::holds_alternative<S::Owned>(badgeStatus.value))
        badge = View(ShopPricePill{ShopPricePillKind::owned()});
    const double flip = std::cos(pillFlipAngle(pt, reduceMotion) * pi / 180);
    // Stamped from a bitmap while the stage animates beneath it; turned or stamped in, it is drawn as it is.
    badge = badge.drawingCache();
    badge = badge.scaleEffect(equipStampScale(et, reduceMotion)).scaleEffect(1, std::max(flip, 0.001)).padding(8);

    // The shadow is cast by a plain card fill under the stage, so the host blurs it once, not per frame; that
    // backdrop is stamped from a bitmap while the stage animates above it.
    const Theme::ShadowStyle& shadow = Theme::Shadow::card();
    return ZStack(std::move(layers))
        .frame(View::Flex{.maxWidth = kInfinity})
        .frame(std::nullopt, stageHeight)
        .background(Shape::roundedRect(14)
                        .fill(Theme::Surface::cardFill())
                        .shadow(shadow.color, shadow.radius, 0, shadow.y)
                        .drawingCache())
        .overlay(outline)
        .overlay(badge, Alignment::topLeading());
}

View ShopMascotDetail::titleBlock() const
{
    const bool hidden = isLocked(status);
    Children row;
    row.add(Text(hidden ? "A secret friend" : item.name).font(Theme::Typography::mascotDetailName()));
    row.add(Text(hidden ? "" : "the " + item.species)
                .font(Theme::Typography::mascotDetailSpecies())
                .foregroundStyle(Hierarchy::secondary));
    row.add(Spacer(0));
    if (item.perk) {
        row.add(HStack(VAlign::center, 3, {FishCoin{.size = 11}, Text(perkText(item.perk->passiveFishBonus))})
                    .font(Theme::Typography::micro().withWeight(gfx::FontWeight::bold))
                    .foregroundStyle(Theme::Coin::ink())
                    .padding(EdgeInsets{0, 6, 0, 6})
                    .frame(std::nullopt, 18)
                    .background(Shape::capsule().fill(Theme::Coin::face().opacity(0.22))));
    }
    return VStack(
               HAlign::leading, 3,
               {HStack(VAlign::firstTextBaseline, 6, std::move(row)),
                Text(hidden ? "Keep your streak alive and someone shiny shows up." : "\u201C" + item.tagline + "\u201D")
                    .font(Theme::Typography::body())
                    .foregroundStyle(Hierarchy::secondary)
                    .fixedSize(Axes::vertical)})
        .padding(EdgeInsets{0, 2, 0, 2});
}

View ShopMascotDetail::moods() const
{
    const bool locked = isLocked(status);
    const views::ColorPair tint = ShopMascotCard::signature(item.id);
    const std::pair<const char*, MascotMood> tiles[] = {{"Run", MascotMood::running},
                                                        {"Sit", MascotMood::sitting},
                                                        {"Nap", MascotMood::sleeping},
                                                        {"Cheer", MascotMood::celebrating}};
    Children row;
    for (const auto& [label, mood] : tiles) {
        row.add(VStack(HAlign::center, 3,
                       {View(ShopMascotStage{.id = item.id,
                                             .tint = locked ? kGrey : tint,
                                             .rarity = RarityStyle::of(Rarity::common),
                                             .mascotHeight = 30,
                                             .time = 0.35,
                                             .cyclesPerSecond = 1,
                                             .mood = mood,
                                             .locked = locked,
                                             .lift = 0,
                                             .cornerRadius = 8,
                                             .showBelt = false,
                                             .liveLayers = false})
                            .frame(std::nullopt, 46),
                        Text(label).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary)})
                    .frame(View::Flex{.maxWidth = kInfinity}));
    }
    return HStack(VAlign::center, 6, std::move(row)).accessibilityHidden();
}

View ShopMascotDetail::balancePill(std::optional<double> pt, bool reduceMotion) const
{
    const Theme::ShadowStyle& raised = Theme::Shadow::raised();
    return HStack(VAlign::center, 4,
                  {FishCoin{.size = 14},
                   Text(Format::grouped(shownBalance(balance, purchasedPrice, pt, reduceMotion)))
                       .font(Theme::Typography::coin())
                       .foregroundStyle(Theme::Coin::ink())
                       .contentTransition(ContentTransition::numericText(false))})
        .padding(EdgeInsets{0, 8, 0, 8})
        .frame(std::nullopt, 24)
        .background(
            Shape::capsule().fill(Theme::Surface::raisedFill()).shadow(raised.color, raised.radius, 0, raised.y))
        .offset(shake(pt, reduceMotion), 0)
        .accessibilityElement()
        .accessibilityLabel("You have " + Format::grouped(balance) + " Fish");
}

View ShopMascotDetail::tryOnButton() const
{
    const std::vector<views::ColorPair>& gradient = Theme::Palette::cpu().gradient;
    const std::vector<views::ColorPair> reversed(gradient.rbegin(), gradient.rend());
    Children label;
    bool running = false;
    if (tryOnEndsAt) {
        running = true;
        const Date ends = *tryOnEndsAt;
        label.add(
            View(ShopCountdownRingView{ends, tryOnSeconds, reversed, Theme::Palette::cpu().soft, 2.5}).frame(14, 14));
        label.add(Text(secondsText(ends.secondsSince(Date::now()))).monospacedDigit());
    } else if (tryOnRemaining) {
        running = true;
        label.add(View(ShopRing{.value = *tryOnRemaining / tryOnSeconds,
                                .colors = reversed,
                                .track = Theme::Palette::cpu().soft,
                                .diameter = 14,
                                .lineWidth = 2.5}));
        label.add(Text(secondsText(*tryOnRemaining)).monospacedDigit());
    } else {
        label.add(Symbol("menubar.rectangle"));
        label.add(Text("Try on"));
    }
    return View(FormButton{.variant = FormButton::Variant::secondary(),
                           .large = true,
                           .fullWidth = false,
                           .label = HStack(VAlign::center, 6, std::move(label)).frame(View::Flex{.minWidth = 72}),
                           .action = tryOn})
        .help(tryOnHelp(item, running));
}

View ShopMascotDetail::actionPanel(bool reduceMotion, Local& local, std::optional<double> pt) const
{
    const S shown = shownStatus(status, purchasedPrice, pt, reduceMotion, 0.7);
    const Note note = walletNote(shown, balance, estimatedDays, purchase.isActive(), equipMoment.isActive());

    Observable<std::optional<Point>>* wallet = &local.wallet;
    Children noteRow;
    noteRow.add(balancePill(pt, reduceMotion)
                    .onGeometryChange(
                        [wallet](const Rect& r) {
                            wallet->set(Point{r.x + r.width / 2, r.y + r.height / 2});
                        },
                        kSpace));
    noteRow.add(Spacer(6));
    View noteText = note.symbol.empty() ? View(Text(note.text))
                                        : HStack(VAlign::center, 4, {Symbol(note.symbol), Text(note.text)});
    noteRow.add(noteText.font(Theme::Typography::label())
                    .foregroundStyle(Hierarchy::secondary)
                    .lineLimit(1)
                    .minimumScaleFactor(0.85));

    Children rows;
    rows.add(HStack(VAlign::center, 6, std::move(noteRow)));
    if (const auto* u = std::get_if<S::Unaffordable>(&shown.value)) {
        const std::int64_t price = u->price, have = balance;
        rows.add(GeometryReader([price, have](const GeometryProxy& proxy) {
                     return ZStack(Alignment::leading(),
                                   {Shape::capsule().fill(Theme::Coin::face().opacity(0.16)),
                                    Shape::capsule()
                                        .fill(LinearGradient{evenStops(Theme::ShopTokens::coinButtonGradient()),
                                                             UnitPoint::leading(), UnitPoint::trailing()})
                                        .frame(affordabilityFill(proxy.size.width, have, price), 6)});
                 })
                     .frame(std::nullopt, 6)
                     .accessibilityElement()
                     .accessibilityLabel(Format::grouped(balance) + " of " + Format::grouped(price) + " Fish")
                     // Read as the progress it draws, with its count as the value.
                     .accessibilityValue(Format::grouped(balance) + " of " + Format::grouped(price))
                     .accessibilityAddTraits(AccessibilityTraits::isProgress));
    }
    if (const auto* l = std::get_if<S::Locked>(&shown.value)) {
        if (const auto* cond = std::get_if<UnlockCondition::Streak>(&l->condition.value)) {
            const std::int64_t days = cond->days, have = streak;
            rows.add(HStack(VAlign::center, 6,
                            {Symbol("flame.fill")
                                 .foregroundStyle(LinearGradient{evenStops(Theme::ShopTokens::flame()),
                                                                 UnitPoint::top(), UnitPoint::bottom()}),
                             GeometryReader([days, have](const GeometryProxy& proxy) {
                                 return ZStack(Alignment::leading(),
                                               {Shape::capsule().fill(Theme::Surface::track()),
                                                Shape::capsule()
                                                    .fill(LinearGradient{evenStops(Theme::ShopTokens::flame()),
                                                                         UnitPoint::leading(), UnitPoint::trailing()})
                                                    .frame(streakFill(proxy.size.width, have, days), 6)});
                             }).frame(std::nullopt, 6),
                             Text(std::to_string(streak) + " of " + std::to_string(days))
                                 .font(Theme::Typography::micro())
                                 .monospacedDigit()
                                 .foregroundStyle(Hierarchy::secondary)
                                 .fixedSize()}));
        }
    }

    Children buttons;
    if (showsTryOn(shown, status))
        buttons.add(tryOnButton());
    switch (primaryButton(shown)) {
    case Button::buy: {
        const std::int64_t price = std::get<S::Affordable>(shown.value).price;
        buttons.add(View(FormButton{.variant = FormButton::Variant::coin(),
                                    .large = true,
                                    .fullWidth = true,
                                    .label = HStack(VAlign::center, 4,
                                                    {Text("Buy for"), FishCoin{.size = 15},
                                                     Text(Format::grouped(price)).monospacedDigit()})
                                                 .accessibilityElement()
                                                 .accessibilityLabel("Buy for " + Format::grouped(price) + " Fish"),
                                    .action = buy})
                        .keyboardShortcut(KeyboardShortcut::defaultAction()));
        break;
    }
    case Button::need: {
        const std::int64_t missing = std::get<S::Unaffordable>(shown.value).missing;
        buttons.add(View(FormButton{.variant = FormButton::Variant::secondary(),
                                    .large = true,
                                    .fullWidth = true,
                                    .label = HStack(VAlign::center, 4,
                                                    {Text("Need"), FishCoin{.size = 15},
                                                     Text(Format::grouped(missing) + " more").monospacedDigit()})
                                                 .foregroundStyle(Hierarchy::secondary)})
                        .allowsHitTesting(false)
                        // Drawn as a button that takes no clicks, undimmed; a screen reader hears a button that
                        // cannot be pressed yet.
                        .accessibilityHidden()
                        .overlay(Shape::rect()
                                     .fill(gfx::Color::clear())
                                     .allowsHitTesting(false)
                                     .accessibilityLabel("Need " + Format::grouped(missing) + " more Fish")
                                     .accessibilityAddTraits(AccessibilityTraits::isButton)
                                     .environment<IsEnabledKey>(false)));
        break;
    }
    case Button::locked:
        buttons.add(View(FormButton{.variant = FormButton::Variant::secondary(),
                                    .large = true,
                                    .fullWidth = true,
                                    .label = HStack(VAlign::center, 4, {Symbol("lock.fill"), Text("Locked")})})
                        .environment<IsEnabledKey>(false));
        break;
    case Button::equipped:
        buttons.add(
            View(FormButton{.variant = FormButton::Variant::secondary(),
                            .large = true,
                            .fullWidth = true,
                            .label = HStack(VAlign::center, 4, {Symbol("checkmark.circle.fill"), Text("Equipped")})})
                .environment<IsEnabledKey>(false));
        break;
    case Button::equip:
        buttons.add(View(FormButton{.variant = FormButton::Variant::primary(Theme::Palette::cpu()),
                                    .large = true,
                                    .fullWidth = true,
                                    .label = Text("Equip " + item.name),
                                    .action = equip})
                        .keyboardShortcut(KeyboardShortcut::defaultAction())
                        .transition(Transition::scale(0.9).combined(Transition::opacity())));
        break;
    }
    // The panel's still parts are stamped from bitmaps while an adoption's coins fly over them and its
    // balance counts down; the balance pill and the note are drawn as they are.
    rows.add(HStack(VAlign::center, 8, std::move(buttons)).drawingCache());

    const Theme::ShadowStyle& raised = Theme::Shadow::raised();
    const Shape sheet = Shape::roundedRect(14);
    return VStack(HAlign::leading, 8, std::move(rows))
        .padding(12)
        .background(ZStack({sheet.fill(Theme::ShopTokens::sheetFill()).shadow(raised.color, raised.radius, 0, raised.y),
                            sheet.strokeBorder(Theme::Surface::cardStrokeTop(), 0.5)})
                        .drawingCache())
        .animation(reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth(), statusKey(shown));
}

View ShopMascotDetail::celebration(std::optional<double> t, const Local& local, bool reduceMotion) const
{
    const std::optional<Point> stageAt = local.stage.get(), walletAt = local.wallet.get();
    const ShopMascotDetail page = *this;
    return GeometryReader([page, t, stageAt, walletAt, reduceMotion](const GeometryProxy& proxy) {
               // Until the page reports where the stage and the balance pill were laid out (a still render
               // lays out once), they are where the page's layout puts them: the stage 120 pt down the
               // middle, the pill at the start of the 92 pt panel that adopting shows.
               const Point stage = stageAt.value_or(Point{proxy.size.width / 2, 28 + 10 + stageHeight / 2});
               Point wallet;
               if (walletAt) {
                   wallet = *walletAt;
               } else {
                   const std::string shown = Format::grouped(
                       shownBalance(page.balance, page.purchasedPrice, t, reduceMotion));
                   const double width = 8 + 14 + 4 + gfx::Text::measure(shown, Theme::Typography::coin()).width + 8;
                   wallet = {12 + width / 2, proxy.size.height - 92 + 12 + 12};
               }
               return page.celebrationAt(t, stage, wallet, reduceMotion);
           })
        .allowsHitTesting(false);
}

View ShopMascotDetail::celebrationAt(std::optional<double> t, Point stageCentre, Point walletCentre,
                                     bool reduceMotion) const
{
    const std::optional<Point> S0 = stageCentre, W = walletCentre;
    Children layers;
    // The coins and the confetti are canvases framed to where their pieces are at this moment and placed by
    // layout: the host repaints a view's frame, so a canvas as large as the page would repaint the page on
    // every frame of the moment.
    if (t && !reduceMotion && *t < 1.9) {
        ShopCoinStream coins{.t = *t - 0.06,
                             .from = *W,
                             .to = {S0->x, S0->y + 10},
                             .count = 10,
                             .interval = 0.03,
                             .flight = 0.42,
                             .lift = 70,
                             .coinSize = 13};
        if (const std::vector<ShopCoinStream::Coin> flying = coins.coins(); !flying.empty()) {
            Rect box = Rect::null();
            for (const ShopCoinStream::Coin& coin : flying) {
                const double reach =
                    coins.coinSize / 2 * std::max({std::abs(coin.scaleX), std::abs(coin.scaleY), 1.0}) + 1;
                box = box.united({coin.center.x - reach, coin.center.y - reach, 2 * reach, 2 * reach});
            }
            coins.from = {coins.from.x - box.x, coins.from.y - box.y};
            coins.to = {coins.to.x - box.x, coins.to.y - box.y};
            layers.add(
                View(coins).frame(box.width, box.height).padding(EdgeInsets{box.y, box.x, 0, 0}).id(Key("coins")));
        }
        if (*t > 0.52) {
            ShopConfetti confetti{.t = *t - 0.52,
                                  .origin = {S0->x, S0->y - 6},
                                  .colors = {ShopMascotCard::signature(item.id), Theme::Coin::face(),
                                             Theme::Palette::memory().base, Theme::Palette::cpu().base,
                                             Theme::Palette::disk().base},
                                  .count = 44,
                                  .seed = hashValueStable(item.id.rawValue()),
                                  .speedLow = 240,
                                  .speedHigh = 420,
                                  .scale = 1.15};
            const Point origin = confetti.origin;
            const Rect reach = confetti.reach();
            const double left = reach.minX(), right = reach.maxX(), bottom = reach.maxY();
            double top = reach.minY();
            // Pieces fly up past the page into the 12 pt gap under the screen's Mascots/Earn control, whose
            // shadow reaches down into it: the canvas always reaches above the gap, so a repaint of the gap
            // also draws the control that casts that shadow.
            top = std::min(top, -16.0);
            confetti.origin = {origin.x - left, origin.y - top};
            layers.add(View(confetti)
                           .compositingGroup()
                           .frame(right - left, bottom - top)
                           .padding(EdgeInsets{top, left, 0, 0})
                           .id(Key("confetti")));
        }
    }
    if (const std::optional<Banner> banner = adoptedBanner(t, reduceMotion)) {
        const Theme::ShadowStyle& raised = Theme::Shadow::raised();
        View pill = HStack(VAlign::center, 4,
                           {Symbol("heart.fill").foregroundStyle(Theme::Palette::memory().base),
                            Text("Welcome home, " + item.name + "!")})
                        .font(Theme::Typography::mascotWelcome())
                        .padding(EdgeInsets{0, 12, 0, 12})
                        .frame(std::nullopt, 26)
                        .background(Shape::capsule()
                                        .fill(Theme::Surface::raisedFill())
                                        .shadow(raised.color, raised.radius, 0, raised.y))
                        .fixedSize()
                        .scaleEffect(banner->scale)
                        .opacity(banner->opacity);
        const Point at{S0->x, S0->y - 82 + 8 + 13};
        layers.add(pill.frame(0, 0).offset(at.x, at.y));
    }
    return ZStack(Alignment::topLeading(), std::move(layers)).allowsHitTesting(false);
}

View ShopMascotDetail::body(Ctx& cx, Local& local) const
{
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const std::shared_ptr<ShopMomentClock> clock = cx.env<ShopMomentClockKey>();
    const ShopMascotDetail page = *this;
    Observable<std::optional<Point>>* stagePoint = &local.stage;
    Local* state = &local;

    View stageBlock = View(ShopMomentReader{clock,
                                            [page, reduceMotion](Date d) {
                                                return page.stage(reduceMotion, page.purchase.elapsed(d),
                                                                  page.equipMoment.elapsed(d));
                                            }})
                          .pictureWhileMoving() // stamped while the page grows out of its card
                          .onGeometryChange(
                              [stagePoint](const Rect& r) {
                                  stagePoint->set(Point{r.x + r.width / 2, r.y + r.height / 2});
                              },
                              kSpace);
    View panel = View(ShopMomentReader{clock, [page, reduceMotion, state](Date d) {
                                           return page.actionPanel(reduceMotion, *state, page.purchase.elapsed(d));
                                       }});

    // Only the stage is there from the start of a morph; the rest fades in over its last part. The still parts
    // are stamped from bitmaps while a celebration's confetti repaints over them.
    const double hero = cx.env<ShopHeroProgressKey>();
    View content = VStack(HAlign::leading, 10,
                          {shopHeroFollower(topRow().drawingCache(), hero), stageBlock,
                           shopHeroFollower(titleBlock().drawingCache(), hero),
                           shopHeroFollower(moods().drawingCache(), hero), shopHeroFollower(panel, hero)});
    if (purchase.isActive()) {
        content = content.overlay(View(ShopMomentReader{clock, [page, state, reduceMotion](Date d) {
                                                            return page.celebration(page.purchase.elapsed(d), *state,
                                                                                    reduceMotion);
                                                        }}));
    }
    return content.coordinateSpace(kSpace);
}

} // namespace qelvane
