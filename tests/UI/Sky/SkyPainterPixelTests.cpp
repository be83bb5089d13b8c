/*
 * Checks what SkyPainter puts on a canvas, layer by layer and as a whole frame. render() turns one
 * drawing call into an image that can be compared pixel by pixel, while drawsNothing() only asks
 * whether a call painted at all. Most drawing tests start from busyNight() and then change single
 * fields; the threshold test starts from a calm day instead. The tests that draw call
 * gfx::ensureGuiApplication() first, and the last one needs no canvas because it reads the tint
 * the painter returns.
 */
#include "Support/ImageDifference.h"
#include "Toolkit/Graphics/BoundsRecordingCanvas.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/SkyPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace qelvane;

namespace {

using Draw = std::function<void(const SkyPainter&, gfx::Canvas&)>;

gfx::Image render(const SkyPainter& p, const Draw& draw)
{
    // Two pixels to the point: a 376 × 128 header becomes 752 × 256 pixels, so pixel coordinates
    // are twice the painter's coordinates.
    gfx::Image image = *gfx::Image::createForPoints(p.size, 2);
    {
        // The inner scope destroys the canvas before the image is returned, so nothing still holds
        // the image as its target.
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        draw(p, canvas);
    }
    return image;
}

// Records bounds instead of pixels; bounds that are still null after the call count as nothing
// painted.
bool drawsNothing(const SkyPainter& p, const Draw& draw)
{
    gfx::BoundsRecordingCanvas canvas;
    draw(p, canvas);
    return canvas.bounds().isNull();
}

// A night in snow and wind with the real weather shown: every landscape layer has all its parts.
SkyPainter busyNight(double width = 376, double height = 128)
{
    SkyConditions c = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    c.snow = 1;
    c.fog = 1;
    c.clouds = 1;
    c.heatwave = 0.5;
    c.placeSky = true;
    c.charging = true;
    c.moonPhase = 0.3;
    SkyPainter p;
    p.size = {width, height};
    p.conditions = c;
    // Taken once every condition is set. Later edits of p.conditions do not reach p.e, which is
    // why the tests below change p.e directly when they want another level.
    p.e = SkyEngine::target(c);
    p.t = 5.25;
    p.distance = 820;
    return p;
}

// One scrolling layer and a distance to test it at. With repeats false the distance is a shorter
// one at which the picture must still differ, which shows that the longer period is really needed:
// props change after 240 and come back after 5 × 240 = 1200.
struct Strip {
    std::string name;
    double period;
    bool repeats;
    std::function<void(const SkyPainter&, gfx::Canvas&, double)> draw;
};

} // namespace

TEST(SkyPainterPixels, StripsRepeatAtTheirPeriods)
{
    gfx::ensureGuiApplication();
    const SkyPainter p = busyNight();
    const SkyPainter::Colors c = SkyPainter::colors(p.e);
    // The deck, stratus and fog strips scale with the header, so their periods are given in
    // widths: 5 × 376 = 1880 for the fog bands.
    const double w = p.size.width;
    const std::vector<Strip> strips{
        {"mountains", 760, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintMountains(g, c, o); }},
        {"far hills", 520, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintFarHills(g, c, o); }},
        {"near hills", 360, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintNearHills(g, c, o); }},
        {"trees", 2160, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintTrees(g, c, o, 0.05); }},
        {"grass", 1200, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintGrass(g, c, o, 0.1); }},
        {"props", 1200, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintPropObjects(g, c, o); }},
        {"props", 240, false, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintPropObjects(g, c, o); }},
        {"ground marks", 660, true,
         [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintGroundMarks(g, c, o, o); }},
        {"cloud deck", w, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintCloudDeck(g, o); }},
        {"stratus", w, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintStratus(g, o); }},
        {"fog bands", 5 * w, true, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintFogBands(g, o); }},
        {"fog bands", w, false, [&](const SkyPainter& s, gfx::Canvas& g, double o) { s.paintFogBands(g, o); }},
    };
    for (const Strip& strip : strips) {
        const double o = 137.5;
        const gfx::Image a = render(p, [&](const SkyPainter& s, gfx::Canvas& g) { strip.draw(s, g, o); });
        const gfx::Image b = render(p,
                                    [&](const SkyPainter& s, gfx::Canvas& g) { strip.draw(s, g, o + strip.period); });
        // A control picture: 40 further is not a period of any strip. Without it, a layer that
        // painted nothing or ignored its offset would pass the repeat check.
        const gfx::Image shifted = render(p, [&](const SkyPainter& s, gfx::Canvas& g) { strip.draw(s, g, o + 40); });
        EXPECT_GT(test::largestPremultipliedDifference(a, shifted), 40) << strip.name << " moves with its offset";
        // A repeat may be off by 1, which leaves room for rounding at the larger offset; a real
        // change has to exceed 40.
        if (strip.repeats)
            EXPECT_LE(test::largestPremultipliedDifference(a, b), 1) << strip.name << " at " << strip.period;
        else
            EXPECT_GT(test::largestPremultipliedDifference(a, b), 40) << strip.name << " at " << strip.period;
    }
}

TEST(SkyPainterPixels, GroundTicksWrapAtTheirOwnPeriod)
{
    gfx::ensureGuiApplication();
    SkyPainter p = busyNight();
    const SkyPainter::Colors c = SkyPainter::colors(p.e);
    // The road offset stays at 0 and only the last argument changes, so any difference between two
    // pictures comes from the ticks.
    const auto marks = [&](double tick) {
        return render(p, [&](const SkyPainter& s, gfx::Canvas& g) { s.paintGroundMarks(g, c, 0, tick); });
    };
    EXPECT_EQ(test::largestPremultipliedDifference(marks(0), marks(60)), 0);
    EXPECT_GT(test::largestPremultipliedDifference(marks(0), marks(9)), 40);
    // The whole ground at distances 0 and 198 (a whole number of dashes and of 9-pt steps) is not the same
    // picture: the ticks moved on with the road instead of jumping back.
    const auto ground = [&](double distance) {
        p.distance = distance;
        return render(p, [&](const SkyPainter& s, gfx::Canvas& g) { s.paintGround(g, c); });
    };
    // The lambda holds p by reference, so this switch and the distance carry over from call to
    // call. It is set before the first picture so that all three are painted alike.
    p.conditions.placeSky = false;
    const gfx::Image start = ground(0);
    // 198 is no multiple of the ticks' period of 60 (18 are left over), but 660 is, being 11 × 60.
    // Hence the first picture differs and the second matches exactly.
    EXPECT_GT(test::largestPremultipliedDifference(start, ground(198)), 8);
    EXPECT_EQ(test::largestPremultipliedDifference(start, ground(660)), 0);
}

TEST(SkyPainterPixels, ReduceMotionStandsStillAndOneValuePaintsTheSameTwice)
{
    gfx::ensureGuiApplication();
    SkyPainter p = busyNight();
    p.mascot = *gfx::Image::create(60, 60, 2);
    p.mascot->fill(gfx::Color::hex(0xE08E00));
    p.culprit = *gfx::Image::create(40, 40, 2);
    p.culprit->fill(gfx::Color::hex(0x4080FF));
    // At t = 5.25 the pet is 0.25 old and the pickup 0.35, so both lie in the recent past when the
    // frame is painted.
    p.petTimes = {5};
    p.pickups = {4.9};
    const Draw all = [](const SkyPainter& s, gfx::Canvas& g) { s.paint(g); };
    const gfx::Image once = render(p, all);
    EXPECT_TRUE(once.pixelsEqual(render(p, all)));

    // The reference picture is taken after both switches are set; the earlier one was painted with
    // motion and cannot serve here.
    p.reduceMotion = true;
    p.particles = false;
    const gfx::Image still = render(p, all);
    // The times are far apart on purpose. The pet at 5 lies in the future at 0.03, is 2.7 old at
    // 7.7 and 118.4 old at 123.4, and none of this may show. 0.03 is also a moment at which a
    // flash would be bright.
    for (auto [t, distance] : std::vector<std::pair<double, double>>{{0.03, 0}, {7.7, 5000}, {123.4, 1e5}}) {
        p.t = t;
        p.distance = distance;
        EXPECT_TRUE(still.pixelsEqual(render(p, all))) << t << " " << distance;
    }
}

TEST(SkyPainterPixels, LevelsAtTheirThresholdsPaintNothing)
{
    gfx::ensureGuiApplication();
    SkyPainter calm;
    calm.size = {376, 128};
    calm.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm);
    calm.e = SkyEngine::target(calm.conditions);
    calm.t = 0.03; // a flash would be at its brightest
    // Colours of the calm day. Several cases capture them by value and keep them although they
    // change p.e, which is harmless where only the presence of paint counts.
    const SkyPainter::Colors c = SkyPainter::colors(calm.e);
    // set changes a fresh copy of the calm painter, and draw then calls the layer under test.
    // Levels sit exactly on the limit, so a comparison that let the limit itself through would
    // fail here.
    struct Case {
        std::string name;
        std::function<void(SkyPainter&)> set;
        Draw draw;
    };
    const std::vector<Case> cases{
        {"fog bands", [](SkyPainter& p) { p.e.fog = 0.01; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintFogBands(g, 0); }},
        {"fog veil", [](SkyPainter& p) { p.e.fog = 0.01; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintFogVeil(g); }},
        {"haze", [](SkyPainter& p) { p.e.heatwave = 0.01; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintHaze(g); }},
        {"deck", [](SkyPainter& p) { p.e.clouds = 0.7029; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintCloudDeck(g, 0); }},
        {"stratus", [](SkyPainter& p) { p.e.clouds = 0.7; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintStratus(g, 0); }},
        {"storm banks", [](SkyPainter& p) { p.e.rain = 0.01; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintStormFronts(g, 0); }},
        {"fireflies", [](SkyPainter& p) { p.e.nightness = 0.6; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintFireflies(g); }},
        {"fireflies in a gale",
         [](SkyPainter& p) {
             // Higher than the 0.6 of the case before: with breezy at 1, this level must paint
             // nothing either.
             p.e.nightness = 0.64;
             p.e.breezy = 1;
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintFireflies(g); }},
        {"stars", [](SkyPainter& p) { p.e.nightness = 0.15; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintStars(g); }},
        {"hidden moon",
         [](SkyPainter& p) {
             // The phase is read from conditions and not from e, so it has to be set here. The
             // colours are worked out again in the draw call because e has changed.
             p.conditions.phase = SkyPhase::night;
             p.e.fog = 1;
             p.e.rain = 1;
             p.e.overcast = 1;
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintCelestial(g, SkyPainter::colors(p.e)); }},
        {"weather",
         [](SkyPainter& p) {
             // All five levels stand at 0.03 together, so the case fails as soon as one of them
             // paints.
             p.e.breezy = 0.03;
             p.e.rain = 0.03;
             p.e.snow = 0.03;
             p.e.shimmer = 0.03;
             p.e.heatwave = 0.03;
         },
         [c](const SkyPainter& p, gfx::Canvas& g) { p.paintWeather(g, c); }},
        {"weather without particles",
         [](SkyPainter& p) {
             // The reverse of the case before: the levels are full, and the particles switch alone
             // has to keep the layer empty.
             p.e.breezy = 1;
             p.e.rain = 1;
             p.e.snow = 1;
             p.particles = false;
         },
         [c](const SkyPainter& p, gfx::Canvas& g) { p.paintWeather(g, c); }},
        {"lightning", [](SkyPainter& p) { p.e.storm = 0.05; },
         [c](const SkyPainter& p, gfx::Canvas& g) { p.paintLightning(g, c, true); }},
        {"no culprit", [](SkyPainter&) {}, [](const SkyPainter& p, gfx::Canvas& g) { p.paintCulprit(g); }},
        {"pet in the future or too old",
         [](SkyPainter& p) {
             // At t = 0.03 these ages are -0.97 and 1.43, one on either side of the time in which
             // hearts show.
             p.petTimes = {1, -1.4};
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintHearts(g); }},
        {"pet at age 0", [](SkyPainter& p) { p.petTimes = {0.03}; },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintHearts(g); }},
        {"pickups without particles",
         [](SkyPainter& p) {
             p.pickups = {0};
             p.particles = false;
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintPickups(g); }},
        {"spark between twinkles",
         [](SkyPainter& p) {
             p.conditions.charging = true;
             p.t = 6.7;
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintChargingSpark(g); }},
        {"spark under reduce motion",
         [](SkyPainter& p) {
             p.conditions.charging = true;
             p.t = 6.3;
             p.reduceMotion = true;
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paintChargingSpark(g); }},
        {"fish before its spawn",
         [](SkyPainter& p) {
             // The fish appears at 1 while t is 0.03, so its progress along the lane would be
             // negative.
             p.fish = GoldenFishFrame{1, std::nullopt, 5, std::nullopt, 4};
         },
         [](const SkyPainter& p, gfx::Canvas& g) { p.paint(g); }},
        {"mountain snow", [](SkyPainter& p) { p.e.snow = 0.006; },
         [c](const SkyPainter& p, gfx::Canvas& g) { p.paintMountains(g, c, 0); }},
    };
    for (const Case& cs : cases) {
        SkyPainter p = calm;
        cs.set(p);
        // Two cases are picked out by name because their draw call paints even when the level has
        // no effect. The strings must match the table, or the case falls through to the
        // drawsNothing() check.
        if (cs.name == "fish before its spawn") {
            // The whole frame: the same as without the fish.
            SkyPainter plain = p;
            plain.fish.reset();
            EXPECT_TRUE(render(p, cs.draw).pixelsEqual(render(plain, cs.draw))) << cs.name;
            EXPECT_FALSE(p.paint(*std::make_unique<gfx::BoundsRecordingCanvas>()).fish) << cs.name;
        } else if (cs.name == "mountain snow") {
            // Mountains are painted at any snow level, so the picture is compared with one at snow
            // 0. Both use the same colours c, which leaves only the snow that paintMountains()
            // adds itself.
            SkyPainter bare = p;
            bare.e.snow = 0;
            EXPECT_TRUE(render(p, cs.draw).pixelsEqual(render(bare, cs.draw))) << cs.name;
        } else {
            EXPECT_TRUE(drawsNothing(p, cs.draw)) << cs.name;
        }
    }
}

TEST(SkyPainterPixels, DimDarkensTheFinishedFrame)
{
    gfx::ensureGuiApplication();
    SkyPainter p = busyNight();
    p.reduceMotion = true;
    p.particles = false;
    const Draw all = [](const SkyPainter& s, gfx::Canvas& g) { s.paint(g); };
    p.e.dim = 0;
    const gfx::Image bright = render(p, all);
    // Still at the limit: the frame must be identical, not merely close.
    p.e.dim = 0.001;
    EXPECT_TRUE(bright.pixelsEqual(render(p, all)));
    p.e.dim = 0.15;
    const gfx::Image dim = render(p, all);
    // Pixel positions in the 752 × 256 image: near the bottom left, near the top, and at
    // mid-height on the right.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 240}, {400, 20}, {700, 128}}) {
        const gfx::Rgba8 a = bright.premultipliedPixel(x, y), b = dim.premultipliedPixel(x, y);
        // A dim of 0.15 leaves 0.85 of each channel, so 200 becomes 170. The tolerance allows one
        // step of 8-bit rounding.
        EXPECT_NEAR(b.r, a.r * 0.85, 1.01);
        EXPECT_NEAR(b.g, a.g * 0.85, 1.01);
        EXPECT_NEAR(b.b, a.b * 0.85, 1.01);
    }
}

TEST(SkyPainterPaint, ReturnsTheRunnerAndFishRects)
{
    gfx::ensureGuiApplication();
    gfx::Image frame = *gfx::Image::create(60, 60, 2); // 30 × 30 pt
    frame.fill(gfx::Color::hex(0xE08E00));
    for (auto [height, feet, side] : std::vector<std::tuple<double, double, double>>{{56, 42, 30}, {128, 108, 44}}) {
        SkyPainter p = busyNight(400, height);
        gfx::BoundsRecordingCanvas canvas;
        // Without a mascot image the result is a zero rectangle, not an empty optional as for the
        // fish. The canvas is reused because only the returned rectangles matter.
        EXPECT_EQ(p.paint(canvas).mascot, (gfx::Rect{0, 0, 0, 0}));
        p.mascot = frame;
        const gfx::Rect r = p.paint(canvas).mascot;
        EXPECT_NEAR(r.maxY(), feet, 1e-9) << height;
        // The 30-point frame keeps its size in the low header and is enlarged to 44 in the tall
        // one.
        EXPECT_NEAR(r.width, side, 1e-9) << height;
        EXPECT_NEAR(r.height, side, 1e-9) << height;
        EXPECT_NEAR(r.midX(), 112, 1e-9) << height;
        // y grows downwards, so a negative hop lifts the feet: from 108 to 98 in the tall header.
        p.mascotHop = -10;
        EXPECT_NEAR(p.paint(canvas).mascot.maxY(), feet - 10, 1e-9);
    }
    SkyPainter p = busyNight(400, 128);
    gfx::BoundsRecordingCanvas canvas;
    EXPECT_FALSE(p.paint(canvas).fish);
    // Spawned 2 ago with a crossing time of 4, so the fish is halfway: from 424 down to -24 is
    // 448, and 424 - 224 = 200.
    p.fish = GoldenFishFrame{p.t - 2, std::nullopt, 5, std::nullopt, 4};
    const auto swim = p.paint(canvas).fish;
    // ASSERT ends the test here if there is no rectangle; EXPECT would go on and dereference an
    // empty optional.
    ASSERT_TRUE(swim);
    EXPECT_EQ(swim->width, 44);
    EXPECT_EQ(swim->height, 36);
    EXPECT_NEAR(swim->midX(), 424 - 448 * 0.5, 1e-9);
    p.fish->caughtTime = p.t - 0.5;
    EXPECT_FALSE(p.paint(canvas).fish); // the burst cannot be tapped
    // The crossing still has half its time to run, so it is the catch alone that keeps the
    // rectangle away.
    p.fish->caughtTime = p.t - 1.1;
    EXPECT_FALSE(p.paint(canvas).fish);
}

TEST(SkyPainterPaint, RunnerWashFollowsTheFirstRuleThatHolds)
{
    struct Case {
        double nightness, heatwave, rain;
        SkyPhase phase;
        std::uint32_t colour;
        double amount;
    };
    // The order of the rules shows in the first two rows: at nightness 0.61 night wins over full
    // heat, while at exactly 0.6 heat takes over. The amounts fit 0.3 × 0.61 = 0.183 for night and
    // 0.18 × 0.5 = 0.09 for rain.
    for (const Case& c : std::vector<Case>{{0.61, 1, 0, SkyPhase::night, 0x2B2F6B, 0.183},
                                           {0.6, 1, 0, SkyPhase::night, 0xFF9466, 0.12},
                                           {0, 0, 0.5, SkyPhase::day, 0x5D6390, 0.09},
                                           {0.3, 0, 0, SkyPhase::dusk, 0x7A6CF0, 0.14},
                                           {0, 0, 0, SkyPhase::day, 0x000000, 0}}) {
        SkyPainter p;
        p.size = {376, 128};
        p.e.nightness = c.nightness;
        p.e.heatwave = c.heatwave;
        p.e.rain = c.rain;
        p.conditions.phase = c.phase;
        const auto [colour, amount] = p.runnerTint();
        EXPECT_NEAR(amount, c.amount, 1e-12) << c.nightness;
        // The red values 2B, FF, 5D, 7A and 00 all differ, so this one channel tells which rule
        // was chosen.
        EXPECT_NEAR(colour.r, ((c.colour >> 16) & 0xFF) / 255.0, 1e-12) << c.nightness;
    }
}
