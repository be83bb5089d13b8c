/*
 * Pins the weather screen's colours and glyph styling, moving from plain values to painted pixels.
 * Calls to WeatherStyle and WeatherGlyph are compared with literal colour words and a table of
 * symbol names. The symbols that weather codes produce are then looked up in the shared registry,
 * where their layer count and extent must match the style chosen by name. Last, one glyph is drawn
 * into an image and its pixels are counted by colour, which ties the name table, the layers and
 * the shades together.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Host.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherCondition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qelvane {
namespace weather_style_test {

using Mode = WeatherGlyph::Mode;

// Colour channels may differ by 1e-9, which absorbs rounding in interpolated results, while alpha
// must be exactly 1. The `what` text names the case, since a failure is reported inside this
// helper and not at the calling line.
void expectColor(const RGBAColor& actual, std::uint32_t word, const std::string& what)
{
    const RGBAColor expected = colorFromWord(word);
    EXPECT_NEAR(actual.r, expected.r, 1e-9) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-9) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-9) << what;
    EXPECT_EQ(actual.a, 1) << what;
}

TEST(WeatherDetailStyleTest, TemperatureColours)
{
    // The scale spans -10 to 38 °C, so 14 °C lies at (14 + 10) / 48 = 0.5 and must return that
    // stop's colour unmixed.
    expectColor(WeatherStyle::tempColor(14), 0x7EDB8F, "14 °C is a stop");
    expectColor(WeatherStyle::tempColor(-10), 0x5B8CFF, "-10 °C");
    // Outside the span the end colours hold: -25 gives the same word as -10, and 45 the same as
    // 38.
    expectColor(WeatherStyle::tempColor(-25), 0x5B8CFF, "held below");
    expectColor(WeatherStyle::tempColor(45), 0xF0304F, "held above");
    expectColor(WeatherStyle::tempColor(38), 0xF0304F, "38 °C");
    // 0 °C stands at 10/48, 0.694 of the way between the first two stops, mixed in OKLab.
    const double fraction = (10.0 / 48) / 0.3;
    // Checks the expectation's own arithmetic: 10/48 is 0.2083, and dividing by the second stop's
    // position, 0.3, gives 0.6944.
    EXPECT_NEAR(fraction, 0.694, 0.001);
    // Built with the shared mix function, so this tests which two stops are picked and the weight
    // between them, not the mixing formula.
    const RGBAColor expected = mix(colorFromWord(0x5B8CFF), colorFromWord(0x4CC9F0), fraction);
    const RGBAColor zero = WeatherStyle::tempColor(0);
    EXPECT_NEAR(zero.r, expected.r, 1e-9);
    EXPECT_NEAR(zero.g, expected.g, 1e-9);
    EXPECT_NEAR(zero.b, expected.b, 1e-9);
    // Fahrenheit is converted first: 57.2 °F is 14 °C.
    expectColor(WeatherStyle::tempColor((57.2 - 32) * 5 / 9), 0x7EDB8F, "57.2 °F");
}

TEST(WeatherDetailStyleTest, GlowTable)
{
    struct Case {
        WeatherCondition condition;
        bool isDay;
        std::uint32_t glow;
    };
    // Thunderstorm appears twice, 0x9A7CFF by day and 0x7C83FF by night, so a lookup that ignored
    // isDay would fail. The three night rows expect one colour for three different conditions.
    const Case cases[] = {
        {WeatherCondition::clear, true, 0xFFC94D},        {WeatherCondition::mainlyClear, true, 0xFFC94D},
        {WeatherCondition::partlyCloudy, true, 0xFFD98A}, {WeatherCondition::overcast, true, 0x9AA6BF},
        {WeatherCondition::fog, true, 0x9AA6BF},          {WeatherCondition::drizzle, true, 0x4FA8FF},
        {WeatherCondition::rain, true, 0x4FA8FF},         {WeatherCondition::snow, true, 0xB9D7FF},
        {WeatherCondition::thunderstorm, true, 0x9A7CFF}, {WeatherCondition::thunderstorm, false, 0x7C83FF},
        {WeatherCondition::clear, false, 0x7C83FF},       {WeatherCondition::snow, false, 0x7C83FF},
    };
    for (const Case& c : cases)
        expectColor(WeatherStyle::glow(c.condition, c.isDay), c.glow, std::to_string(static_cast<int>(c.condition)));
}

TEST(WeatherDetailStyleTest, AccentColour)
{
    const MetricColor& c = WeatherStyle::color();
    EXPECT_EQ(c.basePair.light, colorFromWord(0x2E8FE0));
    EXPECT_EQ(c.basePair.dark, colorFromWord(0x5CC2FF));
    EXPECT_EQ(c.inkPair.light, colorFromWord(0x0E64AE));
    EXPECT_EQ(c.inkPair.dark, colorFromWord(0xA6DCFF));
    // Vector equality covers the number and order of the stops as well as their values; the last
    // stop is the light base colour again.
    EXPECT_EQ(c.gradientStops, (std::vector<RGBAColor>{colorFromWord(0x7CD0FF), colorFromWord(0x2E8FE0)}));
}

TEST(WeatherDetailGlyphTest, StyleTableMatchesNamesExactly)
{
    using P = views::ColorPair;
    struct Case {
        std::string name;
        Mode mode;
        std::vector<P> colors;
    };
    // Taken from WeatherGlyph itself, so the table tests which colour goes where and survives a
    // change of shade; AppearanceColours pins shades separately.
    const P cloud = WeatherGlyph::cloud(), sun = WeatherGlyph::sun(), moon = WeatherGlyph::moon();
    const P rain = WeatherGlyph::rain(), snow = WeatherGlyph::snow(), bolt = WeatherGlyph::bolt();
    // The last three rows are near misses: a missing ".fill", a name that merely contains "cloud",
    // and a capital C. They must get the hierarchical style without colours, so matching by
    // prefix, substring or ignoring case would fail.
    const Case cases[] = {
        {"sun.max.fill", Mode::multicolour, {}},
        {"sunrise", Mode::multicolour, {}},
        {"sunset.fill", Mode::multicolour, {}},
        {"moon.fill", Mode::palette, {moon, sun}},
        {"moon.stars.fill", Mode::palette, {moon, sun}},
        {"cloud.sun.fill", Mode::palette, {cloud, sun}},
        {"cloud.moon.fill", Mode::palette, {cloud, moon}},
        {"cloud.sun.rain.fill", Mode::palette, {cloud, sun, rain}},
        {"cloud.moon.rain.fill", Mode::palette, {cloud, moon, rain}},
        {"cloud.rain.fill", Mode::palette, {cloud, rain}},
        {"cloud.heavyrain.fill", Mode::palette, {cloud, rain}},
        {"cloud.drizzle.fill", Mode::palette, {cloud, rain}},
        {"cloud.snow.fill", Mode::palette, {cloud, snow}},
        {"cloud.bolt.rain.fill", Mode::palette, {cloud, bolt, rain}},
        {"cloud.fog.fill", Mode::palette, {cloud, cloud.opacity(0.7)}},
        {"cloud.fill", Mode::monochrome, {cloud}},
        {"cloud", Mode::monochrome, {cloud}},
        {"cloud.sun", Mode::hierarchical, {}},
        {"icloud.slash", Mode::hierarchical, {}},
        {"Cloud.fill", Mode::hierarchical, {}},
    };
    for (const Case& c : cases) {
        const WeatherGlyph::Style s = WeatherGlyph::style(c.name);
        // The mode needs its own check because multicolour and hierarchical rows both have empty
        // colour lists.
        EXPECT_EQ(s.mode, c.mode) << c.name;
        EXPECT_EQ(s.colors, c.colors) << c.name;
    }
}

TEST(WeatherDetailGlyphTest, AppearanceColours)
{
    EXPECT_EQ(WeatherGlyph::cloud().light, gfx::Color(154 / 255.0, 165 / 255.0, 188 / 255.0, 1));
    EXPECT_EQ(WeatherGlyph::cloud().dark, gfx::Color(211 / 255.0, 219 / 255.0, 234 / 255.0, 1));
    EXPECT_EQ(WeatherGlyph::sun().light, WeatherGlyph::sun().dark);
    EXPECT_EQ(WeatherGlyph::bolt().light, WeatherGlyph::bolt().dark);
    EXPECT_NE(WeatherGlyph::moon().light, WeatherGlyph::moon().dark);
}

// Every palette symbol a condition can produce has as many layers as its palette has colours, and the
// layers cover the symbol's one outline.
TEST(WeatherDetailGlyphTest, ConditionSymbolsHaveTheirLayers)
{
    const gfx::SymbolRegistry& registry = gfx::SymbolRegistry::shared();
    for (std::int64_t code : {0, 1, 2, 3, 45, 51, 61, 65, 71, 80, 95}) {
        for (bool isDay : {true, false}) {
            const std::string name(WeatherConditions::symbol(code, isDay));
            // ASSERT ends the whole test at the first unknown symbol, because the path lookups
            // below dereference their results.
            ASSERT_TRUE(registry.contains(name)) << name;
            const WeatherGlyph::Style s = WeatherGlyph::style(name);
            // Hierarchical is what a name without a row gets, so seeing it here means a weather
            // code's symbol was left out of the style table.
            EXPECT_NE(s.mode, Mode::hierarchical) << name << " has a row of its own";
            // Only palettes pair several colours with layers. "moon.fill" is a palette too but is
            // exempt, so its two colours are not compared with its layers.
            if (s.mode != Mode::palette || name == "moon.fill")
                continue;
            const auto layers = registry.layerPaths(name, 20, {10, 10});
            ASSERT_TRUE(layers) << name;
            EXPECT_EQ(layers->size(), s.colors.size()) << name;
            // Uses the same size and point as the layers, otherwise the two boxes could not be
            // compared.
            const gfx::Rect outline = registry.path(name, 20, {10, 10})->boundingBox();
            // The union starts from the first layer's box, so no default rectangle at the origin
            // can stretch it.
            gfx::Rect covered = (*layers)[0].boundingBox();
            for (const gfx::Path& layer : *layers)
                covered = covered.united(layer.boundingBox());
            EXPECT_NEAR(covered.width, outline.width, 0.01) << name;
            EXPECT_NEAR(covered.height, outline.height, 0.01) << name;
        }
    }
}

// A palette glyph draws its layers in their colours: the sun of "cloud.sun.fill" is yellow, its cloud grey.
TEST(WeatherDetailGlyphTest, PaletteGlyphPaintsEachLayerInItsColour)
{
    gfx::ensureGuiApplication();
    views::Host host(views::View(WeatherGlyph{"cloud.sun.fill", 40, gfx::FontWeight::regular}));
    host.update(views::Proposal{});
    auto image = gfx::Image::createForPoints({40, 40}, 1);
    ASSERT_TRUE(image);
    {
        // The canvas lives only in this block, so its destructor has run before any pixel is read.
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    int sunny = 0;
    int cloudy = 0;
    for (int y = 0; y < image->heightPx(); ++y) {
        for (int x = 0; x < image->widthPx(); ++x) {
            const gfx::Color c = image->pixel(x, y);
            // Edge pixels are only partly covered and hold blended values, so only practically
            // opaque ones are classified.
            if (c.a < 0.99)
                continue;
            // The 0.02 tolerance is about 5 steps of 255, enough for rounding but far too little
            // to confuse the sun with the cloud.
            if (std::abs(c.r - 1) < 0.02 && std::abs(c.g - 184 / 255.0) < 0.02 && c.b < 0.02)
                ++sunny;
            if (std::abs(c.r - 154 / 255.0) < 0.02 && std::abs(c.g - 165 / 255.0) < 0.02 &&
                std::abs(c.b - 188 / 255.0) < 0.02)
                ++cloudy;
        }
    }
    // Lower bounds out of 40 x 40 = 1600 pixels: they prove both layers were painted without
    // fixing the exact shape.
    EXPECT_GT(sunny, 20);
    EXPECT_GT(cloudy, 200);
}

} // namespace weather_style_test
} // namespace qelvane
