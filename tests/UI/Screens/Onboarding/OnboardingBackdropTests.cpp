/*
 * Checks that a kept copy of the onboarding sky's backdrop gives exactly the pixels the painter
 * would draw itself. Each frame is painted twice, once with the copy offered and once without, and
 * the two images are compared pixel by pixel. The copy is stamped first and the painter adds the
 * moving scene over it; when the copy declines, the painter draws the backdrop too. The count of
 * builds shows when the copy was redrawn.
 */
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/Sky/SkyPainter.h"
#include "UI/Screens/Onboarding/OnboardingBackdrop.h"
#include "UI/Screens/Onboarding/OnboardingDiorama.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qelvane {
namespace onboarding_backdrop_test {

// A diorama's painter on a clear day at the reference date, as a live frame sets it up.
SkyPainter dayPainter()
{
    SkyPainter p;
    p.size = {120, 80};
    p.t = 3.5;
    p.distance = 40;
    p.conditions = OnboardingDiorama::conditions(MetricsFixtures::referenceDate(), false, 0.35, false, 2, false);
    // Set after the conditions are made and before the engine's target, which is computed from
    // them. The other way round, the target could belong to a different phase.
    p.conditions.phase = SkyPhase::day;
    p.e = SkyEngine::target(p.conditions);
    return p;
}

// The painted image, and whether its backdrop came from the copy.
struct Frame {
    gfx::Image image;
    bool stamped = false;
};

// One frame at 2x on a canvas `prepare` sets up, the backdrop from `backdrop` when given and it can.
Frame paint(const SkyPainter& painter, OnboardingBackdrop* backdrop,
            const std::function<void(gfx::Canvas&)>& prepare = {})
{
    Frame frame{*gfx::Image::createForPoints(painter.size, 2)};
    // An opaque green under everything, so a spot left unpainted or see-through in only one of the
    // two frames shows up as a difference.
    frame.image.fill(gfx::Color{0.2, 0.6, 0.3, 1});
    gfx::RasterCanvas canvas(frame.image, gfx::CanvasOrientation::yDown);
    if (prepare)
        prepare(canvas);
    // Works on a copy, so switching the painter's own backdrop off does not leak into the caller's
    // next frame.
    SkyPainter p = painter;
    // Runs after the canvas is prepared, because its transform and alpha help decide whether a
    // stamp is possible. The painter draws its own backdrop exactly when this gives false.
    frame.stamped = backdrop && backdrop->draw(canvas, p);
    p.paintsBackdrop = !frame.stamped;
    p.paint(canvas);
    return frame;
}

// Walks the size of the first image, so the second must be at least as large.
int differingPixels(const gfx::Image& a, const gfx::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x)
            n += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return n;
}

class OnboardingBackdropTest : public testing::Test {
protected:
    // Runs once before the tests of this suite, since they all draw into images.
    static void SetUpTestSuite() { ASSERT_TRUE(gfx::ensureGuiApplication()); }
};

TEST_F(OnboardingBackdropTest, StampsTheSamePixelsAndRedrawsWhatChanged)
{
    OnboardingBackdrop backdrop;
    SkyPainter painter = dayPainter();
    ASSERT_TRUE(painter.backdropHoldsStill());
    for (int i = 0; i < 2; ++i) {
        painter.t += 0.5; // the scene moves on; the backdrop does not
        painter.distance += 7;
        const Frame frame = paint(painter, &backdrop);
        EXPECT_TRUE(frame.stamped);
        EXPECT_EQ(differingPixels(frame.image, paint(painter, nullptr).image), 0);
    }
    // Time and distance moved between the two frames, yet one build served both: neither is an
    // input of the backdrop.
    EXPECT_EQ(backdrop.builds(), 1);

    // Each input of the backdrop, changed and then held: the new backdrop shows, drawn once.
    struct Case {
        const char* name;
        std::function<void(SkyPainter&)> change;
    };
    const Case cases[] = {
        {"hour", [](SkyPainter& p) { p.conditions.arcProgress = 0.2; }},
        {"overcast", [](SkyPainter& p) { p.e.overcast = 0.8; }},
        {"nightness", [](SkyPainter& p) { p.e.nightness = 0.1; }},
        {"palette",
         [](SkyPainter& p) {
             p.e.palette.topRGBA = {0.3, 0.5, 0.9, 1};
         }},
        {"size",
         [](SkyPainter& p) {
             p.size = {140, 90};
         }},
        {"reduce motion", [](SkyPainter& p) { p.reduceMotion = true; }},
    };
    int builds = backdrop.builds();
    // The changes pile up on one painter, so each case differs from the one before by its own
    // input alone.
    for (const Case& c : cases) {
        c.change(painter);
        for (int i = 0; i < 2; ++i) {
            const Frame frame = paint(painter, &backdrop);
            EXPECT_EQ(differingPixels(frame.image, paint(painter, nullptr).image), 0) << c.name << " frame " << i;
            EXPECT_TRUE(frame.stamped) << c.name;
        }
        // Exactly one more build for two frames: the first redraws the backdrop, the second reuses
        // it.
        EXPECT_EQ(backdrop.builds(), ++builds) << c.name;
    }
}

TEST_F(OnboardingBackdropTest, LeavesToThePainterWhatACopyWouldChange)
{
    struct Case {
        const char* name;
        std::function<void(SkyPainter&)> change;
        std::function<void(gfx::Canvas&)> prepare;
    };
    // Stars and a pulsing sun change with time, so no copy stays true. A shift of 0.25 points is
    // half a pixel at 2x, which cannot be copied pixel for pixel.
    const Case cases[] = {
        {"twinkling stars",
         [](SkyPainter& p) {
             p.conditions.phase = SkyPhase::night;
             p.e = SkyEngine::target(p.conditions);
         },
         {}},
        {"pulsing sun", [](SkyPainter& p) { p.e.heatwave = 1; }, {}},
        {"half alpha", {}, [](gfx::Canvas& c) { c.setAlpha(0.5); }},
        {"off the pixel grid", {}, [](gfx::Canvas& c) { c.translate(0.25, 0); }},
        {"stretched", {}, [](gfx::Canvas& c) { c.scale(1, 1.5); }},
        {"see-through sky", [](SkyPainter& p) { p.e.palette.topRGBA.a = 0.5; }, {}},
    };
    for (const Case& c : cases) {
        // A new backdrop for each case, so a count of 0 shows that it declined without building
        // anything.
        OnboardingBackdrop backdrop;
        SkyPainter painter = dayPainter();
        if (c.change)
            c.change(painter);
        const Frame frame = paint(painter, &backdrop, c.prepare);
        EXPECT_FALSE(frame.stamped) << c.name;
        EXPECT_EQ(backdrop.builds(), 0) << c.name;
        // The comparison frame gets the same preparation, otherwise the canvas change itself would
        // count as a difference.
        EXPECT_EQ(differingPixels(frame.image, paint(painter, nullptr, c.prepare).image), 0) << c.name;
    }

    // A sky still easing changes on every frame: after the first change the painter draws it until it holds.
    OnboardingBackdrop backdrop;
    SkyPainter painter = dayPainter();
    EXPECT_TRUE(paint(painter, &backdrop).stamped);
    EXPECT_TRUE(paint(painter, &backdrop).stamped);
    std::vector<bool> stamped;
    for (int i = 1; i <= 3; ++i) {
        // Overcast 0.1 follows a backdrop that held, so it is rebuilt and stamped. 0.2 and 0.3
        // each follow a change and are left to the painter. The extra frame repeats 0.3 and is
        // stamped again. With the build from the start, that makes three.
        painter.e.overcast = 0.1 * i;
        stamped.push_back(paint(painter, &backdrop).stamped);
    }
    stamped.push_back(paint(painter, &backdrop).stamped);
    EXPECT_EQ(stamped, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(backdrop.builds(), 3);
}

} // namespace onboarding_backdrop_test
} // namespace qelvane
