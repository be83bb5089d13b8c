/*
 * Checks how a ticker's settings become a style and how a style and a text become a layout of
 * placed glyphs. Expected positions are worked out from the fonts' own measurements and not
 * written down as numbers. Layouts and fonts are kept in caches shared by the whole process, so
 * the tests that count entries purge them first. The last test reads the label that a mounted
 * ticker gives to accessibility.
 */
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Semantics.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qelvane {
namespace {

// The number is passed separately and not parsed from the text, so the text may be empty or hold
// other characters.
FormatParts parts(std::string text, std::string unit = {}, double value = 0)
{
    return {std::move(text), std::move(unit), value};
}

// The unit has to match exactly: " %" with its leading space gets the usual gap, 0.12 of the size,
// or 2.88 at size 24.
TEST(TickerStyleTest, DefaultGapIsFlushForPercentAndDegreesOnly)
{
    struct Case {
        const char* unit;
        double size;
        double gap;
    };
    // The escape takes exactly four hex digits, so the C or F after it is a letter of its own.
    const Case cases[] = {
        {"%", 24, 0},          {"\u00B0C", 24, 0},      {"\u00B0F", 18, 0},    {"\u00B0", 11, 0},
        {" %", 24, 0.12 * 24}, {"KB/s", 24, 0.12 * 24}, {"MB", 40, 0.12 * 40}, {"", 18, 0.12 * 18},
    };
    for (const Case& c : cases) {
        // The gap is checked twice, from the function and through a style that was given no
        // spacing, since both must agree.
        EXPECT_DOUBLE_EQ(Ticker::defaultGap(c.unit, c.size), c.gap) << c.unit;
        EXPECT_DOUBLE_EQ((Ticker{.parts = parts("1", c.unit), .size = c.size}.style().spacing), c.gap) << c.unit;
    }
}

// The default turns at size 24: there the digits roll with tracking -0.3, at 23.9 they stand still
// with -0.2. Given values win over the size, and a given spacing of 0 counts as given, not as
// unset.
TEST(TickerStyleTest, RollsAndTrackingFollowTheSizeUnlessGiven)
{
    struct Case {
        Ticker ticker;
        bool rolls;
        double tracking;
        double spacing;
    };
    const Case cases[] = {
        {Ticker{.parts = parts("1", "MB"), .size = 24}, true, -0.3, 0.12 * 24},
        {Ticker{.parts = parts("1", "MB"), .size = 23.9}, false, -0.2, 0.12 * 23.9},
        {Ticker{.parts = parts("1", "MB"), .size = 40, .rolls = false}, false, -0.3, 0.12 * 40},
        {Ticker{.parts = parts("1", "MB"), .size = 11, .unitSpacing = 0, .rolls = true, .tracking = 0.5}, true, 0.5, 0},
    };
    for (const Case& c : cases) {
        const TickerStyle s = c.ticker.style();
        EXPECT_EQ(s.rolls, c.rolls) << c.ticker.size;
        EXPECT_DOUBLE_EQ(s.tracking, c.tracking) << c.ticker.size;
        EXPECT_DOUBLE_EQ(s.spacing, c.spacing) << c.ticker.size;
    }
    EXPECT_DOUBLE_EQ(Ticker{}.resolvedDuration(), 0.25);
    EXPECT_TRUE(Ticker{.design = gfx::FontDesign::rounded}.style().rounded);
    EXPECT_FALSE(Ticker{.design = gfx::FontDesign::monospaced}.style().rounded);
}

TEST(TickerStyleTest, UnitFontRoundsHalvesAwayFromZero)
{
    // The unit's size is 0.58 of the number's, rounded to a whole point: 11.6 becomes 12.
    EXPECT_EQ(TickerStyle::unitFontSize(20), 12); // 11.6
    EXPECT_EQ(TickerStyle::unitFontSize(75), 44); // 43.5
    EXPECT_EQ(TickerStyle::unitFontSize(25), 14); // just below 14.5 in binary
    // The bold weight goes to the number; the unit stays medium.
    const TickerStyle style = Ticker{.size = 20, .weight = gfx::FontWeight::bold}.style();
    const gfx::Font unit = style.unitFont().font;
    EXPECT_EQ(unit.size, 12);
    EXPECT_EQ(unit.weight, gfx::FontWeight::medium);
    EXPECT_EQ(unit.design, gfx::FontDesign::rounded);
    EXPECT_EQ(unit.digits, gfx::DigitSpacing::proportional);
    const gfx::Font number = style.numberFont().font;
    EXPECT_EQ(number.weight, gfx::FontWeight::bold);
    EXPECT_EQ(number.digits, gfx::DigitSpacing::tabular);
    EXPECT_GT(style.numberFont().ascender, 0);
    EXPECT_LT(style.numberFont().descender, 0);
}

// Glyph positions are sums: two digit cells with their tracking, then the gap, then the unit. A
// font's id ends in its size, so the unit of a 24 point number carries 14.0, from 13.92 rounded.
TEST(TickerLayoutTest, PlacesTheUnitAfterTheGapAndIdsFontsBySize)
{
    TickerGlyphCache::purge();
    const TickerStyle style = Ticker{.parts = parts("42", "MB"), .size = 24}.style();
    const TickerLayout layout = TickerLayout::make(parts("42", "MB"), style);
    ASSERT_EQ(layout.number.size(), 2u);
    ASSERT_EQ(layout.unit.size(), 2u);
    EXPECT_TRUE(layout.number[0].fontID.starts_with("Inter")) << layout.number[0].fontID;
    EXPECT_TRUE(layout.number[0].fontID.ends_with("@24.0")) << layout.number[0].fontID;
    EXPECT_TRUE(layout.unit[0].fontID.starts_with("Comfortaa")) << layout.unit[0].fontID;
    EXPECT_TRUE(layout.unit[0].fontID.ends_with("@14.0")) << layout.unit[0].fontID;

    const double cell = gfx::Text::digitCellWidth(style.numberFont().font);
    // Two digits, each one cell wide less the 0.3 of tracking that size 24 brings.
    const double w1 = 2 * (cell - 0.3);
    EXPECT_NEAR(layout.unit[0].x, w1 + 0.12 * 24, 1e-9);
    const double unitWidth = gfx::Text::measure("MB", style.unitFont().font).width;
    EXPECT_NEAR(layout.width, w1 + 0.12 * 24 + unitWidth, 1e-9);

    // No unit: the width is the number's, the gap left out.
    const TickerLayout bare = TickerLayout::make(parts("42"), style);
    EXPECT_TRUE(bare.unit.empty());
    EXPECT_NEAR(bare.width, w1, 1e-9);
    EXPECT_EQ(bare.number, layout.number);
    // An explicit zero gap puts the unit right after the number.
    const TickerLayout flush = TickerLayout::make(parts("42", "MB"), Ticker{.size = 24, .unitSpacing = 0}.style());
    EXPECT_NEAR(flush.unit[0].x, w1, 1e-9);
    // An empty number is empty.
    EXPECT_TRUE(TickerLayout::make(parts(""), style).number.empty());
    EXPECT_EQ(TickerLayout::make(parts(""), style).width, 0);
}

// Digits have cells of one width, so 10 and 18 are equally wide and the shared 1 keeps its place.
// A live ticker relies on this to leave unchanged digits alone.
TEST(TickerLayoutTest, DigitsTakeTheirCellsWhereTextDrawingPutsThem)
{
    const TickerStyle style = Ticker{.size = 40}.style();
    const gfx::Font font = style.numberFont().font.withTracking(style.tracking);
    const TickerLayout a = TickerLayout::make(parts("10"), style);
    const TickerLayout b = TickerLayout::make(parts("18"), style);
    ASSERT_EQ(a.number.size(), 2u);
    EXPECT_EQ(a.number[0], b.number[0]) << "the 1 stays put when the second digit changes";
    EXPECT_NEAR(a.width, gfx::Text::measure("10", font).width, 1e-9);
    EXPECT_NEAR(a.width, b.width, 1e-9);
}

// Colours change how glyphs are painted, not where they sit, so both tickers must find the same
// cached layout: one entry after two lookups.
TEST(TickerLayoutTest, ColoursAndOpacityDoNotKeyLayouts)
{
    TickerGlyphCache::purge();
    const Ticker plain{.parts = parts("87", "%"), .size = 18};
    Ticker tinted = plain;
    tinted.color = views::ColorPair(gfx::Color{1, 0, 0, 1});
    tinted.unitColor = views::ColorPair(gfx::Color{0, 0, 1, 1});
    tinted.opacity = 0.5;
    const TickerLayout first = TickerLayout::make(plain.parts, plain.style());
    const TickerLayout second = TickerLayout::make(tinted.parts, tinted.style());
    EXPECT_EQ(first, second);
    EXPECT_EQ(TickerLayout::cacheCount(), 1u);
}

// The numbers 0 to 511 fill the cache, and asking for 0 again adds nothing. One more layout
// empties it and is then stored itself, which leaves 1 and not 0.
TEST(TickerLayoutTest, The513thLayoutEmptiesTheCache)
{
    TickerGlyphCache::purge();
    const TickerStyle style = Ticker{.size = 11}.style();
    for (int i = 0; i < 512; ++i)
        TickerLayout::make(parts(std::to_string(i)), style);
    EXPECT_EQ(TickerLayout::cacheCount(), 512u);
    TickerLayout::make(parts("0"), style); // a hit
    EXPECT_EQ(TickerLayout::cacheCount(), 512u);
    TickerLayout::make(parts("512"), style);
    EXPECT_EQ(TickerLayout::cacheCount(), 1u);
}

// The snowman is drawn in another font than the 4 but at the same size, so its id differs in the
// name and still ends in 24.0. The cache then knows two fonts.
TEST(TickerLayoutTest, ACharacterInterLacksCarriesItsFallbackFontsId)
{
    TickerGlyphCache::purge();
    const TickerStyle style = Ticker{.size = 24}.style();
    const TickerLayout layout = TickerLayout::make(parts("4\u2603"), style);
    ASSERT_EQ(layout.number.size(), 2u);
    EXPECT_TRUE(layout.number[0].fontID.starts_with("Inter"));
    EXPECT_NE(layout.number[1].fontID, layout.number[0].fontID);
    EXPECT_TRUE(layout.number[1].fontID.ends_with("@24.0")) << layout.number[1].fontID;
    EXPECT_EQ(layout.number[1].font.id(), layout.number[1].fontID);
    EXPECT_EQ(TickerLayout::fontCount(), 2u);
}

// The ticker is a single element to accessibility, live or not, and not one for each digit. The
// space joins number and unit only where there is a unit.
TEST(TickerTest, TheAccessibilityLabelJoinsTextAndUnit)
{
    struct Case {
        FormatParts parts;
        bool live;
        const char* label;
    };
    const Case cases[] = {
        {parts("12", "MB", 12), false, "12 MB"},
        {parts("87", "", 87), false, "87"},
        {parts("12", "MB", 12), true, "12 MB"},
    };
    for (const Case& c : cases) {
        views::Host host(views::View(Ticker{.parts = c.parts, .size = 18}).environment<views::AnimatesLiveKey>(c.live));
        host.update(views::Size{200, 40});
        const auto tree = views::semanticsOf(host);
        ASSERT_EQ(tree.size(), 1u) << c.label;
        EXPECT_EQ(tree[0].label, c.label);
    }
}

} // namespace
} // namespace qelvane
