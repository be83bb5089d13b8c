/*
 * Checks the numbers behind the picture: colours, positions, seeded layouts and flash strengths,
 * with no canvas or image involved. Expected colours are rebuilt here with hex(), lerpColour() and
 * times(), so they do not lean on the painter's own mixing. Tests of static functions pass an
 * eased state or plain numbers, while the others take a painter() of a given size, change its
 * fields and read the result. Values that come from a seed are pinned to fixed decimals, because a
 * change there would silently rearrange the scenery.
 */
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/GoldenFishPainter.h"
#include "UI/Sky/SkyPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sky_painter_values_test {

using namespace qelvane;

namespace {

// Reads 0xRRGGBB into channels from 0 to 1 with full alpha: 0xFF9466 gives red 1, green 148/255
// and blue 102/255.
RGBAColor hex(std::uint32_t v)
{
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1};
}
// t = 0 gives a and t = 1 gives b; alpha is mixed as well, and t is not clamped.
RGBAColor lerpColour(const RGBAColor& a, const RGBAColor& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Alpha is left alone, so darkening a colour does not make it transparent. Results are not
// clamped: a factor such as 1.04 must not push a channel above 1.
RGBAColor times(const RGBAColor& c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void expectColor(const RGBAColor& actual, const RGBAColor& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-9) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-9) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-9) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-9) << what;
}

// Palette and nightness are set separately, so the caller has to pass a pair that belongs
// together. Clouds at 0.5 stay below the 0.7 up to which the deck leaves the colours untouched;
// other levels keep their defaults.
SkyEngine::Eased eased(SkyPhase phase, double nightness)
{
    SkyEngine::Eased e;
    e.palette = Theme::Sky::palette(phase);
    e.nightness = nightness;
    e.clouds = 0.5;
    return e;
}

// Only size and e are set. A test that depends on the phase in conditions, such as the one for the
// sun and moon, must set it itself.
SkyPainter painter(double width, double height)
{
    SkyPainter p;
    p.size = {width, height};
    p.e = eased(SkyPhase::day, 0);
    return p;
}

} // namespace

TEST(SkyPainterColors, ClearDayKeepsThePaletteAndEachStepStaysBelowItsThreshold)
{
    SkyEngine::Eased e = eased(SkyPhase::day, 0);
    const Theme::SkyPalette& day = Theme::Sky::day();
    const SkyPainter::Colors plain{day.topRGBA, day.horizonRGBA, day.farRGBA, day.nearRGBA, day.groundRGBA};
    // Exact equality works because no mixing step runs on a clear day, so the palette values come
    // through without rounding.
    EXPECT_EQ(SkyPainter::colors(e), plain);
    // All five levels are put on their limits together; the colours stay equal only if every one
    // of the steps is skipped.
    e.heatwave = 0.001;
    e.rain = 0.001;
    e.clouds = 0.7;
    e.snow = 0.001;
    e.fog = 0.001;
    EXPECT_EQ(SkyPainter::colors(e), plain);
}

TEST(SkyPainterColors, WeatherStepsMoveTowardsTheirTints)
{
    const Theme::SkyPalette& day = Theme::Sky::day();
    const Theme::SkyPalette& night = Theme::Sky::night();
    struct Case {
        const char* name;
        SkyEngine::Eased e;
        RGBAColor top;
        RGBAColor horizon;
    };
    SkyEngine::Eased hotNight = eased(SkyPhase::night, 1);
    hotNight.heatwave = 1; // h = 0.4 (the floor is 0.35), s = 0.45
    SkyEngine::Eased rain = eased(SkyPhase::day, 0);
    rain.rain = 1;
    // Copied from the rain state, so rain remains 1 and the storm only darkens the rain's tints.
    SkyEngine::Eased storm = rain;
    storm.storm = 1; // tints scaled by 0.82
    SkyEngine::Eased deck = eased(SkyPhase::day, 0);
    deck.clouds = 1;
    const RGBAColor plainDeck = hex(0xADB4C6);
    // Each expected colour is the palette colour moved by the step's weight at full level. On the
    // hot night the top goes 0.78 × 0.4 = 0.312 of the way to a tint that is first darkened to
    // 0.45; rain by day goes 0.85 of the way.
    const std::vector<Case> cases{
        {"hot night", hotNight, lerpColour(night.topRGBA, times(hex(0xFF9466), 0.45), 0.78 * 0.4),
         lerpColour(night.horizonRGBA, times(hex(0xFFD27A), 0.45), 0.85 * 0.4)},
        {"rain by day", rain, lerpColour(day.topRGBA, hex(0x5D6390), 0.85),
         lerpColour(day.horizonRGBA, hex(0xA9ACC9), 0.8)},
        {"storm by day", storm, lerpColour(day.topRGBA, times(hex(0x5D6390), 0.82), 0.85),
         lerpColour(day.horizonRGBA, times(hex(0xA9ACC9), 0.82), 0.8)},
        {"cloud deck", deck, lerpColour(day.topRGBA, times(plainDeck, 1.04), 0.42),
         lerpColour(day.horizonRGBA, lerpColour(plainDeck, {1, 1, 1, 1}, 0.35), 0.35)},
    };
    for (const Case& c : cases) {
        const SkyPainter::Colors colors = SkyPainter::colors(c.e);
        expectColor(colors.top, c.top, c.name);
        expectColor(colors.horizon, c.horizon, c.name);
    }
    // Rain by day: far and near 60 % towards their grey, then darkened; the ground 50 %.
    const auto grey = [](const RGBAColor& c, double t, double k) {
        // Luminance with the Rec. 709 weights. They add up to 1, so a colour that is already grey
        // keeps its value and is only darkened by k.
        const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        return times(RGBAColor{c.r + (l - c.r) * t, c.g + (l - c.g) * t, c.b + (l - c.b) * t, c.a}, k);
    };
    const SkyPainter::Colors wet = SkyPainter::colors(rain);
    expectColor(wet.far, grey(day.farRGBA, 0.6, 0.92), "far");
    expectColor(wet.near, grey(day.nearRGBA, 0.6, 0.9), "near");
    expectColor(wet.ground, grey(day.groundRGBA, 0.5, 0.9), "ground");
}

TEST(SkyPainterColors, SnowFromFiveEighthsCoversTheGround)
{
    SkyEngine::Eased e = eased(SkyPhase::day, 0);
    // The cover is complete at 0.625 and then stays level: both amounts of snow give the same
    // 0.95, which leaves 5 % of the palette's ground colour.
    e.snow = 0.625;
    const RGBAColor land = hex(0xF3F6FB);
    expectColor(SkyPainter::colors(e).ground, lerpColour(Theme::Sky::day().groundRGBA, land, 0.95), "snow 0.625");
    e.snow = 1;
    expectColor(SkyPainter::colors(e).ground, lerpColour(Theme::Sky::day().groundRGBA, land, 0.95), "snow 1");
}

TEST(SkyPainterColors, DeckColourRunsFromDayToNightAndDarkensInRain)
{
    SkyEngine::Eased e = eased(SkyPhase::day, 0);
    expectColor(SkyPainter::deckColor(e), hex(0xADB4C6), "day");
    // Only nightness changes while the day palette stays in place, and the night value is still
    // met exactly: the deck takes its colour from nightness.
    e.nightness = 1;
    expectColor(SkyPainter::deckColor(e), hex(0x41477A), "night");
    // The state is shared by all four checks, so each level goes back to 0 before the next one is
    // raised; otherwise two tints would mix.
    e.nightness = 0;
    e.storm = 1;
    expectColor(SkyPainter::deckColor(e), lerpColour(hex(0xADB4C6), hex(0x737A9F), 0.85), "storm");
    e.storm = 0;
    e.snow = 1;
    expectColor(SkyPainter::deckColor(e), lerpColour(hex(0xADB4C6), hex(0xD2D8E4), 0.6), "snow");
}

TEST(SkyPainterColors, WindStreaksAreDarkOnACalmBrightSkyElseWhite)
{
    struct Case {
        double nightness, rain, storm;
        bool dark;
    };
    // A nightness of 0.3 still counts as bright. Each of the other rows raises a single level, so
    // night, rain and storm are each shown to be enough for white streaks.
    for (const Case& c :
         std::vector<Case>{{0.3, 0, 0, true}, {1, 0, 0, false}, {0, 0.5, 0, false}, {0, 0, 0.5, false}}) {
        SkyPainter p = painter(376, 128);
        p.e.nightness = c.nightness;
        p.e.rain = c.rain;
        p.e.storm = c.storm;
        // Worked out after the levels are set, because the dark streak is the near colour of this
        // very weather at 0.62 of its brightness.
        const SkyPainter::Colors colors = SkyPainter::colors(p.e);
        const auto [colour, opacity] = p.windStreakColor(colors);
        if (c.dark) {
            expectColor(colour, times(colors.near, 0.62), "dark streak");
            EXPECT_EQ(opacity, 0.42);
        } else {
            expectColor(colour, {1, 1, 1, 1}, "white streak");
            EXPECT_EQ(opacity, 0.5);
        }
    }
}

TEST(SkyPainterColors, RainStyleTable)
{
    struct Case {
        double rain, wind;
        SkyPainter::RainStyle style;
    };
    // Speed, length and splashes jump at 0.6, from 200, 4.5 and 3 to 260, 7 and 7. Opacity rises
    // evenly as 0.45 × (0.4 + 0.6 × rain), so rain 0.3 gives 0.45 × 0.58 = 0.261. Drift follows
    // the wind, and the full 40 drops are reached at 0.99.
    const std::vector<Case> cases{
        {0.3, 0, {21, 200, 4.5, 55, 0.261, 3}},
        {1, 1, {40, 260, 7, 205, 0.45, 7}},
        {0.98, 0, {39, 260, 7, 55, 0.45 * 0.988, 7}},
        {0.99, 0, {40, 260, 7, 55, 0.45 * 0.994, 7}},
        {0.59, 0, {29, 200, 4.5, 55, 0.45 * (0.4 + 0.6 * 0.59), 3}},
        {0.6, 0, {29, 260, 7, 55, 0.45 * 0.76, 7}},
    };
    for (const Case& c : cases) {
        const SkyPainter::RainStyle s = SkyPainter::rainStyle(c.rain, c.wind);
        EXPECT_EQ(s.count, c.style.count) << c.rain;
        EXPECT_EQ(s.speed, c.style.speed) << c.rain;
        EXPECT_EQ(s.length, c.style.length) << c.rain;
        EXPECT_NEAR(s.drift, c.style.drift, 1e-12) << c.rain;
        EXPECT_NEAR(s.opacity, c.style.opacity, 1e-12) << c.rain;
        EXPECT_EQ(s.splashes, c.style.splashes) << c.rain;
    }
    // Converting NaN to an integer is undefined in C++, so such a level has to end in a count of 0
    // before any conversion.
    EXPECT_EQ(SkyPainter::rainStyle(std::nan(""), 0).count, 0);
}

TEST(SkyPainterGeometry, CelestialPointAtBothHeaderHeights)
{
    struct Case {
        double height, arc;
        SkyPhase phase;
        double heat;
        double x, y, r;
    };
    // x runs from 40 to 360 in a width of 400, a tenth of the width from either edge. The top of
    // the arc keeps to 11 or 24, even at heights 40 and 200. Heat enlarges the disc by day and at
    // dawn, but at night the radius stays 9.
    const std::vector<Case> cases{
        {128, 0.5, SkyPhase::day, 0, 200, 24, 11},
        {128, 0, SkyPhase::day, 0, 40, 84.8, 11},
        {128, 1, SkyPhase::dusk, 0, 360, 84.8, 11},
        {128, 0.5, SkyPhase::day, 1, 200, 24, 15},
        {128, 0.5, SkyPhase::night, 1, 200, 24, 9},
        {56, 0.5, SkyPhase::day, 0, 200, 11, 7},
        {56, 0, SkyPhase::dawn, 1, 40, 35.2, 9},
        {56, 0.5, SkyPhase::night, 0, 200, 11, 6},
        {40, 0.5, SkyPhase::day, 0, 200, 11, 7},
        {200, 0.5, SkyPhase::day, 0, 200, 24, 11},
        {200, 0, SkyPhase::day, 0, 40, 200 - 23 - 0.55 * 44 + 4, 11}, // the horizon follows the ground
    };
    for (const Case& c : cases) {
        SkyPainter p = painter(400, c.height);
        p.conditions.arcProgress = c.arc;
        p.conditions.phase = c.phase;
        p.e.heatwave = c.heat;
        const auto [point, radius] = p.celestialPoint();
        EXPECT_NEAR(point.x, c.x, 1e-9) << c.height << " " << c.arc;
        EXPECT_NEAR(point.y, c.y, 1e-9) << c.height << " " << c.arc;
        EXPECT_NEAR(radius, c.r, 1e-9) << c.height << " " << c.arc;
    }
}

TEST(SkyPainterGeometry, StarsAndTheirOpacity)
{
    SkyPainter p = painter(376, 128);
    const auto stars = p.stars();
    ASSERT_EQ(stars.size(), 30u);
    for (const auto& s : stars) {
        EXPECT_GE(s.x, 0);
        EXPECT_LT(s.x, 376);
        // 80.8 is 128 - 23 - 0.55 × 44, the ground line of the celestial test without its 4 extra
        // points; the stars stay at least 8 above it.
        EXPECT_LT(s.y, 80.8 - 8);
        EXPECT_GE(s.period, 2);
        EXPECT_LT(s.period, 5);
    }
    // A second call gives the same first star, so the stars do not jump between frames.
    EXPECT_EQ(p.stars().front().x, stars.front().x);
    SkyPainter flat = painter(376, 30);
    for (const auto& s : flat.stars())
        EXPECT_LT(s.y, 10);
    p.e.nightness = 1;
    p.e.clouds = 0.55;
    EXPECT_DOUBLE_EQ(p.starAlpha(), 1);
    p.e.clouds = 1;
    // Clouds dim the stars only beyond 0.55: the value fits 1 - 1.5 × (1 - 0.55) = 0.325.
    EXPECT_NEAR(p.starAlpha(), 0.325, 1e-12);
    p.e.nightness = 0.15;
    EXPECT_DOUBLE_EQ(p.starAlpha(), 0);
}

TEST(SkyPainterGeometry, VisibleCloudsAndTheirHeights)
{
    using Set = std::set<int>;
    EXPECT_EQ(SkyPainter::visibleClouds(0), Set{});
    EXPECT_EQ(SkyPainter::visibleClouds(-1), Set{});
    EXPECT_EQ(SkyPainter::visibleClouds(0.04), Set{});
    // The counts fit 12 × clouds rounded to the nearest whole number: 0.04 gives 0.48 and no
    // cloud, 1/24 gives 0.5 and the first one, 0.25 gives 3, and from 0.5 on all six show.
    // Negative and NaN levels give none.
    EXPECT_EQ(SkyPainter::visibleClouds(1.0 / 24), Set{2});
    EXPECT_EQ(SkyPainter::visibleClouds(0.25), (Set{2, 4, 0}));
    EXPECT_EQ(SkyPainter::visibleClouds(0.5), (Set{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(SkyPainter::visibleClouds(7), (Set{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(SkyPainter::visibleClouds(std::nan("")), Set{});

    // Both headers keep the same vertical order, with cloud 5 highest and cloud 2 lowest, but the
    // low one squeezes it from 24.28 to 49.4 into 11.32 to 16.6.
    const std::array<double, 6> tall{44.376, 25.536, 49.4, 30.56, 46.888, 24.28};
    const std::array<double, 6> compact{15.544, 11.584, 16.6, 12.64, 16.072, 11.32};
    const SkyPainter high = painter(376, 128), low = painter(376, 56);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(high.cloudY(i), tall[static_cast<std::size_t>(i)], 1e-9) << i;
        EXPECT_NEAR(low.cloudY(i), compact[static_cast<std::size_t>(i)], 1e-9) << i;
    }
}

TEST(SkyPainterGeometry, FirstFlakeMatchesItsSeed)
{
    const auto& flakes = SkyPainter::flakes();
    ASSERT_EQ(flakes.size(), 40u);
    // One flake pinned in all nine fields stands for the table: another seed or number sequence
    // would show here. The tolerances are half a unit of the last decimal given.
    const SkyPainter::Flake& f = flakes[0];
    EXPECT_NEAR(f.x, 0.2541, 5e-5);
    EXPECT_NEAR(f.offset, 0.0838, 5e-5);
    EXPECT_NEAR(f.speed, 26.831, 5e-4);
    EXPECT_NEAR(f.amp, 6.434, 5e-4);
    EXPECT_NEAR(f.period, 2.219, 5e-4);
    EXPECT_NEAR(f.phase, 2.059, 5e-4);
    EXPECT_NEAR(f.size, 2.883, 5e-4);
    EXPECT_NEAR(f.depth, 0.5832, 5e-5);
    EXPECT_NEAR(f.alpha, 0.8125, 5e-5);
}

TEST(SkyPainterGeometry, BoltOfSeedZeroInAWideHeader)
{
    SkyPainter p = painter(400, 128);
    const gfx::Path bolt = p.boltPath(0);
    const auto& points = bolt.elements();
    // The start point and seven segments after it. The asserted size also protects the front() and
    // back() calls below.
    ASSERT_EQ(points.size(), 8u);
    EXPECT_NEAR(points.front().end().x, 266.86, 0.005);
    EXPECT_NEAR(points.front().end().y, 18, 1e-9);
    EXPECT_NEAR(points.back().end().x, 272.30, 0.005);
    EXPECT_NEAR(points.back().end().y, 78.6, 1e-9);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].end().x, 265 - 4);
        EXPECT_LE(points[i].end().x, 400 - 8);
    }
    // A narrow header keeps the bolt 30 pt from its right edge; a flat one gives the start alone.
    SkyPainter narrow = painter(200, 128);
    // The path gets a name so that it outlives the loop; a temporary in the range expression could
    // be gone while its elements are still being read.
    const gfx::Path narrowBolt = narrow.boltPath(3);
    for (const auto& element : narrowBolt.elements())
        EXPECT_LE(element.end().x, 192);
    SkyPainter flat = painter(400, 20);
    EXPECT_EQ(flat.boltPath(0).elements().size(), 1u);
}

TEST(SkyPainterGeometry, FlashStrengthsOverOneCycle)
{
    SkyPainter p = painter(376, 128);
    p.e.storm = 1;
    struct Case {
        double t, strength;
        std::uint64_t seed;
    };
    // A short flash of 0.85 is followed by a weaker one of 0.6, which falls from 0.36 to 0.12
    // between 0.3 and 0.4 and is gone at 0.45. A cycle lasts 5.2 and picks the seed: 5.23 belongs
    // to cycle 1, and cycle 10001 has seed 1 again.
    for (const Case& c : std::vector<Case>{{0.03, 0.85, 0},
                                           {0.1, 0.15, 0},
                                           {0.15, 0.6, 0},
                                           {0.3, 0.36, 0},
                                           {0.4, 0.12, 0},
                                           {0.45, 0, 0},
                                           {3, 0, 0},
                                           {5.2 + 0.03, 0.85, 1},
                                           {5.2 * 10001 + 0.01, 0.85, 1}}) {
        p.t = c.t;
        const auto [strength, seed] = p.lightningFlash();
        EXPECT_NEAR(strength, c.strength, 1e-9) << c.t;
        EXPECT_EQ(seed, c.seed) << c.t;
    }
    // Back to the bright moment, so that the zero comes from the switch and not from the time.
    // Particles are turned on again before the storm level is tried for the same reason.
    p.t = 0.03;
    p.particles = false;
    EXPECT_EQ(p.lightningFlash(), (std::pair<double, std::uint64_t>{0, 0}));
    p.particles = true;
    p.e.storm = 0.05;
    EXPECT_EQ(p.lightningFlash().first, 0);
}

TEST(SkyPainterGeometry, TreesAndTuftsOfTheSeededTiles)
{
    struct Tree {
        double x;
        bool pine;
    };
    const std::vector<std::pair<int, std::vector<Tree>>> trees{
        {0, {{270.83, false}}},
        {2, {{276.78, false}, {283.90, true}, {298.59, false}}},
        {4, {{230.30, true}}},
    };
    for (const auto& [kind, expected] : trees) {
        const auto spots = SkyPainter::treeTile(kind + 6); // kinds repeat every six tiles
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(spots.size(), expected.size()) << kind;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            EXPECT_NEAR(spots[i].x, expected[i].x, 0.005) << kind << " " << i;
            EXPECT_EQ(spots[i].pine, expected[i].pine) << kind << " " << i;
        }
    }
    EXPECT_NEAR(SkyPainter::treeTile(0)[0].size, 1.009, 0.0005);
    // Tile numbers go below zero when the view reaches left of the start. The C++ remainder of a
    // negative number is not positive, so the wrap has to bring -6 back to the layout of tile 0.
    EXPECT_EQ(SkyPainter::treeTile(-6)[0].x, SkyPainter::treeTile(0)[0].x);

    const std::array<double, 5> tufts{78.89, 69.98, 83.86, 94.42, 168.61};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(SkyPainter::tufts(-5)[i].x, tufts[i], 0.005) << i;
    const auto flowers = SkyPainter::flowers(0);
    EXPECT_NEAR(flowers[0].x, 150.41, 0.005);
    EXPECT_EQ(flowers[0].colour, 1); // yellow
    EXPECT_NEAR(flowers[1].x, 195.46, 0.005);
    EXPECT_EQ(flowers[1].colour, 2); // white
    EXPECT_NEAR(flowers[2].x, 7.53, 0.005);
    EXPECT_EQ(flowers[2].colour, 1);
}

TEST(SkyPainterGeometry, PropTilesAndTreeLean)
{
    SkyPainter p = painter(420, 128);
    // Both ranges span four tiles and begin one tile left of the view. With tiles 240 wide, -250
    // lies in tile -2, so the range starts at -3; rounding towards zero would start it one tile
    // too late.
    EXPECT_EQ(p.propTiles(0), (std::pair<std::int64_t, std::int64_t>{-1, 3}));
    EXPECT_EQ(p.propTiles(-250), (std::pair<std::int64_t, std::int64_t>{-3, 1}));
    p.e.wind = 1;
    p.e.breezy = 0.2;
    p.reduceMotion = true;
    p.t = 3;
    // With reduced motion the wind still bends the trees, to 3 × 0.6 = 1.8 degrees, but the sway
    // is gone: the lean at t = 9 must equal the one at t = 3.
    const double still = p.treeLean();
    EXPECT_NEAR(still, 3 * 0.6 * M_PI / 180, 1e-12);
    p.t = 9;
    EXPECT_EQ(p.treeLean(), still);
}

TEST(GoldenFishPainterGeometry, PathBendTiltTapRectAndLabel)
{
    const gfx::Size size{376, 128};
    const double gT = 105, k = 1;
    // The lane: enters 24 pt beyond the right edge, three hops of 16 pt over the lane at 45.85.
    EXPECT_NEAR(GoldenFishPainter::position(0, size, gT, k, std::nullopt).x, 400, 1e-9);
    EXPECT_NEAR(GoldenFishPainter::position(0, size, gT, k, std::nullopt).y, 45.85, 1e-9);
    // The run goes from 24 beyond one edge to 24 beyond the other, 376 + 48 = 424 in all. The
    // first of the three hops peaks halfway through its third, at 1/6.
    EXPECT_NEAR(GoldenFishPainter::position(1, size, gT, k, std::nullopt).x, -24, 1e-9);
    EXPECT_NEAR(GoldenFishPainter::position(1.0 / 6, size, gT, k, std::nullopt).y, 45.85 - 16, 1e-9);
    EXPECT_NEAR(GoldenFishPainter::position(0, {376, 56}, 40, 0, std::nullopt).y, 25.7, 1e-9);

    // Directly under the sun it passes at least 26 pt below its centre; 56 pt aside it is not bent.
    const double p = 1.0 / 6; // x = 400 - 424/6
    const double x = GoldenFishPainter::position(p, size, gT, k, std::nullopt).x;
    const gfx::Point sun{x, 24};
    // Unbent, the fish would be at 45.85 - 16 = 29.85 here, only 5.85 below the centre of the sun,
    // so it is pushed down to 50.
    EXPECT_NEAR(GoldenFishPainter::position(p, size, gT, k, sun).y, 24 + 26, 1e-9);
    EXPECT_NEAR(GoldenFishPainter::position(p, size, gT, k, gfx::Point{x + 56, 24}).y, 45.85 - 16, 1e-9);
    EXPECT_NEAR(GoldenFishPainter::position(p, size, gT, k, gfx::Point{x, -40}).y, 45.85 - 16, 1e-9); // already lower

    // The steep start of a hop tilts the fish by no more than 0.6 rad.
    for (double q : {0.0, 0.001, 0.1, 0.33, 0.5, 0.999, 1.0})
        EXPECT_LE(std::fabs(GoldenFishPainter::tilt(q, {60, 128}, gT, k, std::nullopt)), 0.6 + 1e-12) << q;
    // A width of 60 leaves only 108 for the same three hops, which makes them steep enough to
    // reach the limit itself and not just stay under it.
    EXPECT_NEAR(GoldenFishPainter::tilt(0.01, {60, 128}, gT, k, std::nullopt), -0.6, 1e-12);

    EXPECT_EQ(GoldenFishPainter::labelPoint({100, 80}, 0.5).x, 100);
    EXPECT_NEAR(GoldenFishPainter::labelPoint({100, 80}, 0.5).y, 45, 1e-12);
    // High in the sky the label stands beside the ring, never above y = 10.
    const gfx::Point beside = GoldenFishPainter::labelPoint({100, 20}, 0.5);
    // The label moves 19 + 18 = 37 to the side and sits 5 above the given point. For a point at y
    // = 12 that would be 7, so the lower bound of 10 applies.
    EXPECT_NEAR(beside.x, 100 + 19 + 18, 1e-12);
    EXPECT_NEAR(beside.y, 15, 1e-12);
    EXPECT_EQ(GoldenFishPainter::labelPoint({100, 12}, 0.5).y, 10);
    EXPECT_EQ(GoldenFishPainter::label(5), "+5");
    EXPECT_EQ(GoldenFishPainter::label(0), "+0");
}

} // namespace sky_painter_values_test
