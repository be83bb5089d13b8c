#include "UI/Screens/Shop/ShopAchievementsSection.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Shop/State/AchievementTracker.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/ShopRing.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Shop/ShopEarnParts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace qelvane {

using namespace views;

namespace {

views::ColorPair word(std::uint32_t w) { return views::ColorPair(colorFromWord(w)); }

// A number is whole when rounding it half away from zero leaves it unchanged.
bool isWhole(double v) { return std::round(v) == v; }

std::string wholeText(double v)
{
    if (!std::isfinite(v))
        return "0";
    return std::to_string(static_cast<long long>(std::clamp(v, -9.0e18, 9.0e18)));
}

std::size_t codePoints(const std::string& text)
{
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

const views::ColorPair& earnedInk()
{
    static const views::ColorPair ink{views::ColorPair::toColor(colorFromWord(0x13804C)),
                                      views::ColorPair::toColor(colorFromWord(0x7FEBB2))};
    return ink;
}

const views::ColorPair& earnedFill()
{
    static const views::ColorPair fill{views::ColorPair::toColor(colorFromWord(0x1FAF6A, 0.16)),
                                       views::ColorPair::toColor(colorFromWord(0x3DDC8A, 0.18))};
    return fill;
}

} // namespace

const std::vector<views::ColorPair>& ShopAchievementTile::medalColors(AchievementID id)
{
    static const std::map<AchievementID, std::vector<views::ColorPair>> table{
        {AchievementID::helloHuman, {word(0xFFB0D3), word(0xF23D8E)}},
        {AchievementID::curiousPaws, {word(0x8C92FF), word(0x5B63F5)}},
        {AchievementID::fullThrottle, {word(0xFFC24D), word(0xF2662E)}},
        {AchievementID::catNap, {word(0xBBA5FF), word(0x6343C7)}},
        {AchievementID::hotPaws, {word(0xFF8A55), word(0xE5304A)}},
        {AchievementID::cleanupCrew, {word(0x4FE0CF), word(0x0FA898)}},
        {AchievementID::goodKitty, {word(0xFF8EC0), word(0xE5304A)}},
        {AchievementID::dataHoarder, {word(0x5FCFFA), word(0x0B97D9)}},
        {AchievementID::nightOwl, {word(0x7A6CF0), word(0x141A45)}},
        {AchievementID::weekStreak, {word(0xFFD24D), word(0xFF8A3D)}},
        {AchievementID::marathon, {word(0xA8E66A), word(0x5DAE12)}},
        {AchievementID::luckyCatch, {word(0xFFE38A), word(0xE08E00)}},
        {AchievementID::collector, {word(0xD995FF), word(0xB44DF2)}},
        {AchievementID::monthlyRegular, {word(0xFFE38A), word(0xFF78B4), word(0x8C92FF)}},
    };
    static const std::vector<views::ColorPair> coin{Theme::Coin::face(), Theme::Coin::edge()};
    const auto it = table.find(id);
    return it == table.end() ? coin : it->second;
}

std::string ShopAchievementTile::progressText(const Achievement& a, double value)
{
    if (a.goal <= 1)
        return codePoints(a.detail) < 18 ? a.detail : "Not yet";
    const std::string current = a.goal < 50 && !isWhole(a.goal) ? Format::fixed(value, 1)
                                                                : wholeText(std::trunc(value));
    const std::string goal = isWhole(a.goal) ? wholeText(a.goal) : Format::fixed(a.goal, 0);
    std::string text = current + "/" + goal;
    if (a.unit && (*a.unit == "km" || *a.unit == "GB"))
        text += " " + *a.unit;
    return text;
}

View ShopAchievementTile::body(Ctx&) const
{
    const std::vector<views::ColorPair>& colors = medalColors(achievement.id);
    const views::ColorPair& glow = colors.back();
    // Shadows sit on the plain fills, where the host keeps them blurred once; a locked medal has none.
    View fill = Shape::circle().fill(
        unlocked ? Style(LinearGradient{evenStops(colors), UnitPoint::topLeading(), UnitPoint::bottomTrailing()})
                 : Style(Theme::Surface::track()));
    if (unlocked)
        fill = fill.shadow(Style(glow).opacity(0.35), 4, 0, 1);
    View disc = ZStack(Alignment::center(),
                       {fill,
                        Shape::circle().strokeBorder(Style(gfx::Color{1, 1, 1, 1}).opacity(unlocked ? 0.45 : 0), 0.75)})
                    .frame(36, 36);
    const auto glyph = [&](Style style) {
        return Symbol(achievement.symbol)
            .font(Theme::Typography::symbol(15, gfx::FontWeight::semibold))
            .foregroundStyle(std::move(style));
    };
    // The white glyph's faint drop shadow (0.5 pt down, 0.5 pt blur) as a copy under it: too small to blur.
    View symbol = unlocked
        ? ZStack(Alignment::center(),
                 {glyph(Style(gfx::Color{0, 0, 0, 0.15})).offset(0, 0.5), glyph(Style(gfx::Color{1, 1, 1, 1}))})
        : glyph(Style(Hierarchy::tertiary));
    View medal = ZStack(Alignment::center(),
                        {ShopRing{.value = unlocked ? 1 : fraction,
                                  .colors = colors,
                                  .track = Theme::Surface::track(),
                                  .diameter = 46,
                                  .lineWidth = 3},
                         disc, symbol});

    View footer;
    if (unlocked) {
        footer = HStack(VAlign::center, 3,
                        {Symbol("checkmark").font(Theme::Typography::symbol(7, gfx::FontWeight::heavy)),
                         Text("+" + Format::grouped(achievement.reward))
                             .font(Theme::Typography::micro().withWeight(gfx::FontWeight::bold))})
                     .foregroundStyle(earnedInk())
                     .padding(EdgeInsets{0, 6, 0, 6})
                     .frame(std::nullopt, 16)
                     .background(Shape::capsule().fill(earnedFill()));
    } else {
        footer = HStack(
                     VAlign::center, 3,
                     {Text(progressText(achievement, value)).monospacedDigit().foregroundStyle(Hierarchy::secondary),
                      View(FishCoin{.size = 9}).opacity(0.85),
                      Text(Format::grouped(achievement.reward)).monospacedDigit().foregroundStyle(Theme::Coin::ink())})
                     .font(Theme::Typography::micro())
                     .frame(std::nullopt, 16);
    }
    const std::string spoken = unlocked ? "Earned, " + std::to_string(achievement.reward) + " Fish"
                                        : progressText(achievement, value) + ", " + achievement.detail;
    return VStack(HAlign::center, 6,
                  {medal,
                   Text(achievement.title)
                       .font(Theme::Typography::pill())
                       .foregroundStyle(unlocked ? Hierarchy::primary : Hierarchy::secondary)
                       .lineLimit(1)
                       .minimumScaleFactor(0.85),
                   footer})
        .padding(EdgeInsets{10, 6, 10, 6})
        .frame(width, std::nullopt)
        .background(ShopEarnParts::listCard())
        .help(achievement.detail)
        .accessibilityElement()
        .accessibilityLabel(achievement.title)
        .accessibilityValue(spoken);
}

ShopAchievementsSection::Header ShopAchievementsSection::header(const AchievementTracker& tracker)
{
    Header h;
    h.unlocked = static_cast<std::int64_t>(tracker.unlocked().size());
    h.count = static_cast<std::int64_t>(Achievement::all().size());
    for (const Achievement& a : Achievement::all()) {
        h.totalFish += a.reward;
        if (tracker.isUnlocked(a.id))
            h.earnedFish += a.reward;
    }
    return h;
}

std::vector<Achievement> ShopAchievementsSection::sorted(const AchievementTracker& tracker)
{
    std::vector<Achievement> rows = Achievement::all();
    std::ranges::stable_sort(rows, [&tracker](const Achievement& a, const Achievement& b) {
        const bool ua = tracker.isUnlocked(a.id), ub = tracker.isUnlocked(b.id);
        if (ua != ub)
            return ua;
        return tracker.fraction(a.id) > tracker.fraction(b.id);
    });
    return rows;
}

std::vector<Achievement> ShopAchievementsSection::visible(const AchievementTracker& tracker, bool showAll)
{
    std::vector<Achievement> rows = sorted(tracker);
    if (!showAll && rows.size() > collapsedCount)
        rows.resize(collapsedCount);
    return rows;
}

View ShopAchievementsSection::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const AchievementTracker& tracker = model->shop().achievements();
    const bool showAll = local.showAll.get();
    const Header h = header(tracker);

    std::vector<View> tiles;
    for (const Achievement& a : visible(tracker, showAll)) {
        const auto stored = tracker.progress().find(a.id);
        tiles.push_back(View(ShopAchievementTile{.achievement = a,
                                                 .unlocked = tracker.isUnlocked(a.id),
                                                 .value = stored == tracker.progress().end() ? 0 : stored->second,
                                                 .fraction = tracker.fraction(a.id)})
                            .id(Key("achievement." + std::to_string(static_cast<int>(a.id)))));
    }

    View headerRow =
        HStack(VAlign::firstTextBaseline, kDefaultSpacing,
               {Text("Achievements").font(Theme::Typography::bodyEmphasis()),
                Text(std::to_string(h.unlocked) + " of " + std::to_string(h.count))
                    .font(Theme::Typography::label())
                    .foregroundStyle(Hierarchy::secondary)
                    .monospacedDigit(),
                Spacer(),
                HStack(VAlign::center, 3,
                       {FishCoin{.size = 11},
                        Text(Format::grouped(h.earnedFish) + " of " + Format::grouped(h.totalFish)).monospacedDigit()})
                    .font(Theme::Typography::label())
                    .foregroundStyle(Hierarchy::tertiary)})
            .padding(EdgeInsets{0, 2, 0, 2});

    Observable<bool>* flag = &local.showAll;
    View toggle = FormButton{
        .variant = FormButton::Variant::plain(Theme::Palette::cpu().ink),
        .label = HStack(VAlign::center, 3,
                        {Text(showAll ? "Show fewer" : "Show all " + std::to_string(h.count) + " achievements"),
                         Symbol(showAll ? "chevron.up" : "chevron.down")
                             .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))}),
        .action = [flag] { withAnimation(Theme::Motion::smooth(), [&] { flag->set(!flag->peek()); }); }};

    const std::vector<GridItem> columns(3, GridItem::fixed(ShopAchievementTile::width));
    return VStack(HAlign::leading, 8,
                  {headerRow, Grid(columns, 8, 8, Children(std::move(tiles))).frame(View::Flex{.maxWidth = kInfinity}),
                   toggle.frame(View::Flex{.maxWidth = kInfinity}).id(Key("toggle"))});
}

} // namespace qelvane
