#include "Toolkit/Views/Style.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

namespace qelvane {
namespace {

using views::ColorScheme;
using qelvane::ColorPair; // the design system's, not the views' own

TEST(SkyPhaseTest, HoursGivePhases)
{
    struct Case {
        int hour;
        bool dark;
        SkyPhase phase;
    };
    const std::vector<Case> cases{
        {4, false, SkyPhase::night},  {5, false, SkyPhase::dawn},   {7, false, SkyPhase::dawn},
        {8, false, SkyPhase::day},    {16, false, SkyPhase::day},   {17, false, SkyPhase::dusk},
        {19, false, SkyPhase::dusk},  {20, false, SkyPhase::night}, {0, false, SkyPhase::night},
        {23, false, SkyPhase::night}, {-1, false, SkyPhase::night}, {24, false, SkyPhase::night},
        {4, true, SkyPhase::night},   {5, true, SkyPhase::dusk},    {12, true, SkyPhase::dusk},
        {19, true, SkyPhase::dusk},   {20, true, SkyPhase::night},  {-5, true, SkyPhase::night},
        {30, true, SkyPhase::night},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hour " << c.hour << (c.dark ? " dark" : " light"));
        EXPECT_EQ(skyPhase(c.hour, c.dark), c.phase);
        EXPECT_EQ(&Theme::Sky::palette(c.hour, c.dark), &Theme::Sky::palette(c.phase));
        if (c.dark) {
            EXPECT_TRUE(isDark(skyPhase(c.hour, c.dark)));
        }
    }
    EXPECT_EQ(&Theme::Sky::palette(SkyPhase::day), &Theme::Sky::day());
    EXPECT_EQ(Theme::Sky::palette(10, false).topRGBA, colorFromWord(0x8FD0FF));
    EXPECT_EQ(Theme::Sky::palette(22, false).groundRGBA, colorFromWord(0x171A45));
}

TEST(SkyPhaseTest, DarknessAndRawValues)
{
    EXPECT_FALSE(isDark(SkyPhase::dawn));
    EXPECT_FALSE(isDark(SkyPhase::day));
    EXPECT_TRUE(isDark(SkyPhase::dusk));
    EXPECT_TRUE(isDark(SkyPhase::night));
    const auto all = allCases<SkyPhase>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(rawValue(all[0]), "dawn");
    EXPECT_EQ(rawValue(all[3]), "night");
    EXPECT_EQ(fromRawValue<SkyPhase>("dusk"), SkyPhase::dusk);
    EXPECT_EQ(fromRawValue<SkyPhase>("noon"), std::nullopt);
    EXPECT_EQ(fromRawValue<SkyPhase>("Dawn"), std::nullopt);
}

TEST(ThemePaletteTest, HeatPositionBands)
{
    struct Case {
        double load;
        double position;
    };
    const std::vector<Case> cases{{-1, 0},     {0, 0},        {0.15, 0.125}, {0.3, 0.25}, {0.425, 0.375},
                                  {0.55, 0.5}, {0.65, 0.625}, {0.75, 0.75},  {0.95, 1},   {1, 1.0625}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        EXPECT_NEAR(Theme::Palette::heatPosition(c.load), c.position, 1e-12);
    }
    EXPECT_TRUE(std::isnan(Theme::Palette::heatPosition(std::nan(""))));
    EXPECT_EQ(Theme::Palette::heatStops().size(), 5u);
    EXPECT_EQ(Theme::Palette::heatStops()[2].location, 0.5);
    EXPECT_EQ(Theme::Palette::heatStops()[2].color, colorFromWord(0xFFD24D));
    EXPECT_EQ(Theme::Palette::heatStopsLight()[4].color, colorFromWord(0xD01E38));
}

TEST(ThemePaletteTest, MetricColourFields)
{
    const MetricColor& cpu = Theme::Palette::cpu();
    EXPECT_EQ(cpu.basePair, (ColorPair{colorFromWord(0x5B63F5), colorFromWord(0x8C92FF)}));
    EXPECT_EQ(cpu.inkPair, (ColorPair{colorFromWord(0x3A40C9), colorFromWord(0xB8BCFF)}));
    EXPECT_EQ(cpu.base.resolve(ColorScheme::light), gfx::Color::hex(0x5B63F5));
    EXPECT_EQ(cpu.base.resolve(ColorScheme::dark), gfx::Color::hex(0x8C92FF));
    EXPECT_EQ(cpu.soft.resolve(ColorScheme::light), gfx::Color::hex(0x5B63F5, 0.16));
    EXPECT_EQ(cpu.soft.resolve(ColorScheme::dark), gfx::Color::hex(0x8C92FF, 0.2));
    EXPECT_EQ(cpu.ink.resolve(ColorScheme::dark), gfx::Color::hex(0xB8BCFF));
    EXPECT_EQ(cpu.gradientStops, (std::vector<RGBAColor>{colorFromWord(0x8C92FF), colorFromWord(0x5B63F5)}));
    ASSERT_EQ(cpu.gradient.size(), 2u);
    EXPECT_EQ(cpu.gradient[1].resolve(ColorScheme::light), cpu.gradient[1].resolve(ColorScheme::dark));
    EXPECT_EQ(Theme::Palette::heat().gradientStops.size(), 3u);
    EXPECT_EQ(Theme::Palette::wired().dark, colorFromWord(0xFF4F9E));

    const MetricColor empty(0x112233, 0x445566, 0x778899, 0xAABBCC, {});
    EXPECT_TRUE(empty.gradient.empty());
    EXPECT_TRUE(empty.gradientStops.empty());
    EXPECT_EQ(empty.base.resolve(ColorScheme::light), gfx::Color::hex(0x112233));
    EXPECT_EQ(empty.soft.resolve(ColorScheme::dark), gfx::Color::hex(0x445566, 0.2));
    EXPECT_EQ(empty.ink.resolve(ColorScheme::light), gfx::Color::hex(0x778899));
}

TEST(ThemePaletteTest, ColourWordsIgnoreTheTopByte)
{
    EXPECT_EQ(colorFromWord(0xFF5B63F5), colorFromWord(0x5B63F5));
    EXPECT_EQ(colorFromWord(0x805B63F5, 0.5), colorFromWord(0x5B63F5, 0.5));
    const MetricColor top(0xAA112233, 0x01445566, 0xFF778899, 0x10AABBCC, {0xEE000000, 0x7FFFFFFF});
    const MetricColor plain(0x112233, 0x445566, 0x778899, 0xAABBCC, {0x000000, 0xFFFFFF});
    EXPECT_EQ(top.basePair, plain.basePair);
    EXPECT_EQ(top.inkPair, plain.inkPair);
    EXPECT_EQ(top.gradientStops, plain.gradientStops);
    EXPECT_EQ(colorFromWord(0x00FF80), (RGBAColor{0, 1, 128 / 255.0, 1}));
}

TEST(ThemeColorsTest, StatusSurfaceAndCoin)
{
    EXPECT_EQ(Theme::Status::warnPair().light, colorFromWord(0xE99A0B));
    EXPECT_EQ(Theme::Status::critical(), Theme::Status::criticalPair().dynamic());
    EXPECT_EQ(Theme::Status::ok().resolve(ColorScheme::dark), gfx::Color::hex(0x3DDC8A));
    EXPECT_EQ(Theme::Status::criticalInk().dark, colorFromWord(0xFFA3AE));
    EXPECT_EQ(Theme::Surface::cardFill().resolve(ColorScheme::light), gfx::Color::white().withAlpha(0.62));
    EXPECT_EQ(Theme::Surface::cardFill().resolve(ColorScheme::dark), gfx::Color::white().withAlpha(0.065));
    EXPECT_EQ(Theme::Surface::panelTint().resolve(ColorScheme::dark), gfx::Color::hex(0x151833, 0.38));
    EXPECT_EQ(Theme::Surface::hairline().resolve(ColorScheme::light), gfx::Color::black().withAlpha(0.07));
    EXPECT_EQ(Theme::Surface::snapshotMaterial().resolve(ColorScheme::dark), gfx::Color::hex(0x23263A));
    EXPECT_EQ(Theme::Coin::faceRGBA(), colorFromWord(0xFFC83D));
    EXPECT_EQ(Theme::Coin::edge().resolve(ColorScheme::dark), gfx::Color::hex(0xE08E00));
    EXPECT_EQ(Theme::Coin::ink().resolve(ColorScheme::dark), gfx::Color::hex(0xFFD970));
    EXPECT_EQ(Theme::Coin::buttonInk().resolve(ColorScheme::dark), gfx::Color::hex(0x5A3500));
}

TEST(ColorPairTest, DynamicFollowsTheSchemeAndEqualityCoversAllComponents)
{
    const ColorPair pair{{0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}};
    const views::ColorPair dynamic = pair.dynamic();
    EXPECT_EQ(dynamic.resolve(ColorScheme::light), (gfx::Color{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(dynamic.resolve(ColorScheme::dark), (gfx::Color{0.5, 0.6, 0.7, 0.8}));

    ColorPair other = pair;
    other.dark.a = 0.81;
    EXPECT_NE(pair, other);
    const ColorPair zero{{0, 0, 0, 1}, {0, 0, 0, 1}};
    const ColorPair negativeZero{{-0.0, 0, 0, 1}, {0, -0.0, 0, 1}};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(std::hash<ColorPair>{}(zero), std::hash<ColorPair>{}(negativeZero));
    const std::unordered_set<ColorPair> set{pair, other, pair};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ThemeSkyTest, PaletteLerp)
{
    const Theme::SkyPalette& day = Theme::Sky::day();
    const Theme::SkyPalette& night = Theme::Sky::night();
    EXPECT_EQ(day.lerp(night, 0), day);
    EXPECT_EQ(day.lerp(night, -2), day);
    EXPECT_EQ(day.lerp(night, 1), night);
    EXPECT_EQ(day.lerp(night, 4), night);
    const Theme::SkyPalette half = day.lerp(night, 0.5);
    EXPECT_NEAR(half.horizonRGBA.r, (day.horizonRGBA.r + night.horizonRGBA.r) / 2, 1e-12);
    Theme::SkyPalette faded = night;
    faded.groundRGBA.a = 0;
    EXPECT_DOUBLE_EQ(night.lerp(faded, 0.25).groundRGBA.a, 0.75); // alpha moves too
    EXPECT_EQ(Theme::Sky::stormHorizonRGBA(), colorFromWord(0xA9ACC9));
}

TEST(ThemeShadowTest, CardShadowIsInvisibleInTheDark)
{
    EXPECT_EQ(Theme::Shadow::card().color.resolve(ColorScheme::dark).a, 0);
    EXPECT_EQ(Theme::Shadow::card().color.resolve(ColorScheme::light), gfx::Color::hex(0x2E3370, 0.08));
    EXPECT_GT(Theme::Shadow::raised().color.resolve(ColorScheme::dark).a, 0.3);
    EXPECT_GT(Theme::Shadow::cardHover().color.resolve(ColorScheme::dark).a, 0.2);
    EXPECT_EQ(Theme::Shadow::raised().color.resolve(ColorScheme::dark), gfx::Color::black().withAlpha(0.35));
    EXPECT_EQ(Theme::Shadow::cardHover().radius, 14);
    EXPECT_EQ(Theme::Shadow::cardHover().y, 6);
    EXPECT_EQ(Theme::Shadow::card().y, 3);
}

TEST(ThemeTypographyTest, Fonts)
{
    using gfx::DigitSpacing;
    using gfx::FontDesign;
    using gfx::FontWeight;
    struct Case {
        const char* name;
        const gfx::Font& font;
        gfx::Font expected;
    };
    const std::vector<Case> cases{
        {"heroNumber",
         Theme::Typography::heroNumber(),
         {40, FontWeight::semibold, FontDesign::rounded, DigitSpacing::tabular}},
        {"cardNumber",
         Theme::Typography::cardNumber(),
         {24, FontWeight::semibold, FontDesign::rounded, DigitSpacing::tabular}},
        {"cardNumberSmall",
         Theme::Typography::cardNumberSmall(),
         {18, FontWeight::semibold, FontDesign::rounded, DigitSpacing::tabular}},
        {"greeting", Theme::Typography::greeting(),
         gfx::Font{17, FontWeight::bold, FontDesign::rounded, DigitSpacing::proportional}.withStretch(97)},
        {"title",
         Theme::Typography::title(),
         {15, FontWeight::semibold, FontDesign::rounded, DigitSpacing::proportional}},
        {"body", Theme::Typography::body(), {13, FontWeight::regular, FontDesign::system, DigitSpacing::proportional}},
        {"bodyEmphasis",
         Theme::Typography::bodyEmphasis(),
         {13, FontWeight::semibold, FontDesign::system, DigitSpacing::proportional}},
        {"label", Theme::Typography::label(), {11, FontWeight::medium, FontDesign::system, DigitSpacing::proportional}},
        {"micro", Theme::Typography::micro(), {10, FontWeight::medium, FontDesign::system, DigitSpacing::proportional}},
        {"machine",
         Theme::Typography::machine(),
         {11, FontWeight::regular, FontDesign::monospaced, DigitSpacing::proportional}},
        {"coin", Theme::Typography::coin(), {13, FontWeight::semibold, FontDesign::rounded, DigitSpacing::tabular}},
        {"pill", Theme::Typography::pill(), {11, FontWeight::semibold, FontDesign::system, DigitSpacing::proportional}},
        {"segmentedTab",
         Theme::Typography::segmentedTab(),
         {12, FontWeight::semibold, FontDesign::system, DigitSpacing::proportional}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font, c.expected);
    }
}

TEST(ThemeMotionTest, NamedAnimations)
{
    using views::Animation;
    EXPECT_EQ(Theme::Motion::snappy(), Animation::spring(0.28, 0.82));
    EXPECT_EQ(Theme::Motion::smooth(), Animation::spring(0.45, 1));
    EXPECT_EQ(Theme::Motion::hero(), Animation::springDuration(0.5, 0.16));
    EXPECT_EQ(Theme::Motion::heroSpring(), views::SpringCurve::fromDuration(0.5, 0.16));
    EXPECT_EQ(Theme::Motion::hover(), Animation::easeOut(0.14));
    EXPECT_EQ(Theme::Motion::fade(), Animation::easeInOut(0.2));
    EXPECT_EQ(Theme::Motion::chartReveal(), Animation::easeOut(0.6));
    EXPECT_EQ(Theme::Motion::settle(), Animation::spring(0.42, 0.74));
    EXPECT_NE(Theme::Motion::reflow(), Theme::Motion::section());
}

} // namespace
} // namespace qelvane
