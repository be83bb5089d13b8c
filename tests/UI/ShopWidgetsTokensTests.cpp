#include "Shop/Model/Achievement.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/ShopPricePill.h"
#include "UI/DesignSystem/Components/ShopRarityBadge.h"
#include "UI/DesignSystem/RarityStyle.h"
#include "UI/Screens/Shop/ShopReadModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qelvane {
namespace {

using views::ColorScheme;

gfx::Color word(std::uint32_t w, double alpha = 1) { return views::ColorPair::toColor(colorFromWord(w, alpha)); }

TEST(ShopWidgetsTokens, SingleColoursInBothAppearances)
{
    struct Case {
        const char* name;
        const views::ColorPair& pair;
        gfx::Color light, dark;
    };
    const std::vector<Case> cases{
        {"toggleOff", Theme::ShopTokens::toggleOff(), word(0x000000, 0.11), word(0xFFFFFF, 0.14)},
        {"sheetFill", Theme::ShopTokens::sheetFill(), word(0xFFFFFF, 0.92), word(0x2B2F4A, 0.96)},
        {"belt", Theme::ShopTokens::belt(), word(0x2A2440, 0.78), word(0x0B0D1E, 0.85)},
        {"beltStripe", Theme::ShopTokens::beltStripe(), word(0xFFFFFF, 0.22), word(0xFFFFFF, 0.16)},
        {"roller", Theme::ShopTokens::roller(), word(0x8E97A8), word(0x5B6178)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pair.resolve(ColorScheme::light), c.light);
        EXPECT_EQ(c.pair.resolve(ColorScheme::dark), c.dark);
    }
}

TEST(ShopWidgetsTokens, GradientsInOrder)
{
    const auto& holo = Theme::ShopTokens::holo();
    ASSERT_EQ(holo.size(), 5u);
    EXPECT_EQ(holo.front(), holo.back());
    const std::vector<std::uint32_t> holoWords{0xFFC83D, 0xFF78B4, 0x8C92FF, 0x2FD6C3, 0xFFC83D};
    for (std::size_t i = 0; i < holo.size(); ++i) {
        EXPECT_EQ(holo[i].resolve(ColorScheme::light), word(holoWords[i]));
        EXPECT_EQ(holo[i].resolve(ColorScheme::dark), word(holoWords[i]));
    }
    const auto& flame = Theme::ShopTokens::flame();
    ASSERT_EQ(flame.size(), 3u);
    EXPECT_EQ(flame[0].light, word(0xFFD24D));
    EXPECT_EQ(flame[2].dark, word(0xF0304F));
}

TEST(ShopWidgetsRarity, TableOfStyles)
{
    struct Case {
        Rarity rarity;
        const char* title;
        const char* symbol;
        std::uint32_t tintLight, tintDark, inkDark;
        gfx::Color softLight, softDark;
        bool holo, sparkles;
    };
    const std::vector<Case> cases{
        {Rarity::starter, "Starter", "circle.fill", 0x8E97A8, 0xA9B1C2, 0xC9CFDB, word(0x8E97A8, 0.16),
         word(0xA9B1C2, 0.18), false, false},
        {Rarity::common, "Common", "circle.fill", 0x8E97A8, 0xA9B1C2, 0xC9CFDB, word(0x8E97A8, 0.16),
         word(0xA9B1C2, 0.18), false, false},
        {Rarity::rare, "Rare", "diamond.fill", 0x2F8CF0, 0x5FB0FF, 0xA9D3FF, word(0x2F8CF0, 0.14), word(0x5FB0FF, 0.2),
         false, false},
        {Rarity::epic, "Epic", "hexagon.fill", 0xA347E8, 0xC77DFF, 0xE2B5FF, word(0xA347E8, 0.14), word(0xC77DFF, 0.2),
         false, true},
        // The legendary wash is the dark tint in both appearances.
        {Rarity::legendary, "Legendary", "star.fill", 0xE89A00, 0xFFC83D, 0xFFD970, word(0xFFC83D, 0.2),
         word(0xFFC83D, 0.18), true, true},
        {Rarity::secret, "Secret", "questionmark.diamond.fill", 0x6B5A2E, 0xD9B45A, 0xF0D58A, word(0x6B5A2E, 0.14),
         word(0xD9B45A, 0.18), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const RarityStyle s = RarityStyle::of(c.rarity);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.symbol, c.symbol);
        EXPECT_EQ(s.tint.resolve(ColorScheme::light), word(c.tintLight));
        EXPECT_EQ(s.tint.resolve(ColorScheme::dark), word(c.tintDark));
        EXPECT_EQ(s.ink.resolve(ColorScheme::dark), word(c.inkDark));
        EXPECT_EQ(s.soft.resolve(ColorScheme::light), c.softLight);
        EXPECT_EQ(s.soft.resolve(ColorScheme::dark), c.softDark);
        EXPECT_EQ(s.isHolo, c.holo);
        EXPECT_EQ(s.sparkles, c.sparkles);
    }
    EXPECT_EQ(RarityStyle::of(Rarity::secret).symbol.size(), 25u);
    RarityStyle starter = RarityStyle::of(Rarity::starter);
    const RarityStyle common = RarityStyle::of(Rarity::common);
    EXPECT_NE(starter, common);
    starter.title = common.title;
    EXPECT_EQ(starter, common);
}

TEST(ShopWidgetsRead, MinutesToNextFish)
{
    const std::vector<std::pair<double, int>> cases{
        {0, 1},    {1, 1},  {59.9, 1},
        {60, 1},   {61, 2}, {540.5, 10},
        {600, 10}, {-5, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& [seconds, minutes] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(ShopReadModel::minutesToNextFish(seconds), minutes);
    }
}

TEST(ShopWidgetsRead, RelativeTimes)
{
    const Date now = Date::fromSecondsSinceReferenceDate(800'000'000);
    const std::vector<std::pair<double, std::string>> cases{
        {59.9, "Just now"},
        {60, "1m ago"},
        {3599, "59m ago"},
        {3600, "1h ago"},
        {86399, "23h ago"},
        {86400, "Yesterday"},
        {172799, "Yesterday"},
        {172800, "2 days ago"},
        {40 * 86400 + 5, "40 days ago"},
        {-30, "Just now"},
        {std::numeric_limits<double>::quiet_NaN(), "Just now"},
    };
    for (const auto& [ago, text] : cases) {
        SCOPED_TRACE(ago);
        const Date date = std::isnan(ago) ? Date::fromSecondsSinceReferenceDate(ago) : now.addingSeconds(-ago);
        EXPECT_EQ(ShopReadModel::relative(date, now), text);
    }
    // Far beyond any integer's range: still a count of days, no overflow.
    const std::string ancient = ShopReadModel::relative(now.addingSeconds(-1e30), now);
    EXPECT_EQ(ancient.substr(0, 8), "11574074");
    EXPECT_TRUE(ancient.ends_with(" days ago"));
}

TEST(ShopWidgetsRead, LedgerTints)
{
    const views::Style secondary(views::Hierarchy::secondary);
    const std::vector<std::pair<const char*, views::Style>> cases{
        {"welcomeGift", Theme::Palette::memory().base},
        {"passive", Theme::Palette::disk().base},
        {"checkIn", Theme::Status::warn()},
        {"goldenFish", Theme::Coin::edge()},
        {"achievement", Theme::Palette::gpu().base},
        {"purchase", Theme::Palette::cpu().base},
        {"Passive", secondary},
        {"", secondary},
        {"debug", secondary},
        {"carryover", secondary},
    };
    for (const auto& [kind, style] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ShopReadModel::tint(kind), style);
    }
}

TEST(ShopWidgetsRead, StatusPills)
{
    using S = Inventory::ItemStatus;
    const std::vector<std::pair<S, ShopPricePillKind>> cases{
        {S{S::Equipped{}}, ShopPricePillKind::equipped()},
        {S{S::Owned{}}, ShopPricePillKind::owned()},
        {S{S::Affordable{1500}}, ShopPricePillKind::price(1500, true)},
        {S{S::Unaffordable{120, 45}}, ShopPricePillKind::price(120, false)},
        {S{S::Locked{UnlockCondition{UnlockCondition::Streak{30}}}}, ShopPricePillKind::locked("30 days")},
        {S{S::Locked{UnlockCondition{UnlockCondition::Streak{1}}}}, ShopPricePillKind::locked("1 days")},
        {S{S::Locked{UnlockCondition{UnlockCondition::Achievement{AchievementID::nightOwl}}}},
         ShopPricePillKind::locked(Achievement::definition(AchievementID::nightOwl).title)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pill(cases[i].first), cases[i].second);
    }
}

TEST(ShopWidgetsPricePill, KindEquality)
{
    EXPECT_EQ(ShopPricePillKind::price(10, true), ShopPricePillKind::price(10, true));
    EXPECT_NE(ShopPricePillKind::price(10, true), ShopPricePillKind::price(10, false));
    EXPECT_NE(ShopPricePillKind::price(10, true), ShopPricePillKind::price(11, true));
    EXPECT_NE(ShopPricePillKind::locked("a"), ShopPricePillKind::locked("b"));
    EXPECT_NE(ShopPricePillKind::equipped(), ShopPricePillKind::owned());
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(ShopWidgetsPricePill, ColoursPerKind)
{
    using Kind = ShopPricePill::Kind;
    const views::Style secondary(views::Hierarchy::secondary);
    const views::Style control(Theme::Surface::controlFill());
    struct Case {
        const char* name;
        Kind kind;
        views::Style foreground, background;
    };
    const std::vector<Case> cases{
        {"affordable", Kind::price(1500, true), Theme::Coin::ink(), views::Style(Theme::Coin::face()).opacity(0.2)},
        {"not affordable", Kind::price(1500, false), secondary, control},
        {"locked", Kind::locked("30 days"), secondary, control},
        {"equipped", Kind::equipped(), views::ColorPair(word(0x13804C), word(0x7FEBB2)),
         views::ColorPair(word(0x1FAF6A, 0.16), word(0x3DDC8A, 0.18))},
        {"owned", Kind::owned(), secondary, control},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShopPricePill::foreground(c.kind), c.foreground);
        EXPECT_EQ(ShopPricePill::background(c.kind), c.background);
    }
}

TEST(ShopWidgetsCoin, RimAndShineWidths)
{
    EXPECT_DOUBLE_EQ(FishCoin::rimWidth(9), 1);
    EXPECT_DOUBLE_EQ(FishCoin::shineWidth(9), 1);
    EXPECT_DOUBLE_EQ(FishCoin::rimWidth(28), 2);
    EXPECT_NEAR(FishCoin::shineWidth(28), 2.333, 0.001);
}

TEST(ShopWidgetsRarity, HoloBadgeInkRunsIntoPink)
{
    const RarityStyle legendary = RarityStyle::of(Rarity::legendary);
    EXPECT_EQ(ShopRarityBadge::foreground(legendary),
              views::Style(views::LinearGradient{views::evenStops({legendary.ink, ShopRarityBadge::holoPink()}),
                                                 views::UnitPoint::leading(), views::UnitPoint::trailing()}));
    EXPECT_EQ(ShopRarityBadge::holoPink().light, word(0xC2337A));
    EXPECT_EQ(ShopRarityBadge::holoPink().dark, word(0xFF9ACB));
    const RarityStyle rare = RarityStyle::of(Rarity::rare);
    EXPECT_EQ(ShopRarityBadge::foreground(rare), views::Style(rare.ink));
}

} // namespace
} // namespace qelvane
