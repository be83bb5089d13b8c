/*
 * Checks the ring gauge in its two forms: the layer-drawn ring that animates, and the still arc
 * drawn straight into a canvas. Layer tests feed a Config to a ring inside a layer host on a
 * virtual loop, then read the layers' models, their animations and the values presented at chosen
 * times. Still tests check the arc's geometry and gradient stops and sample pixels. The last tests
 * put the whole gauge into a view host and compare a picture mended from damage regions with one
 * drawn afresh. Time passes only when a test advances the loop, so an animation can be examined at
 * an exact moment.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Layers/LayerProperty.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/RingLayerDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Core/Runtime/Observable.h"
#include "Support/ImageDifference.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace qelvane {
namespace ring_gauge_test {

using layers::BasicAnimation;
using Config = RingLayerDrawing::Config;

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The colour lives in a static, so its address stays valid for the RingArc values that keep a
// pointer to it. Its gradient runs from green 0xCC, 0.8, to green 0x66, 0.4, which is why the
// pixel tests below measure green.
const MetricColor& blueMetric()
{
    static const MetricColor c(0x3366FF, 0x5588FF, 0x2244AA, 0xAACCFF, {0x22CCFF, 0x3366FF});
    return c;
}

Config config(double value, std::optional<Thresholds> thresholds = std::nullopt, bool dark = false,
              double lineWidth = 6)
{
    Config c;
    c.value = value;
    c.color = blueMetric();
    c.lineWidth = lineWidth;
    c.thresholds = thresholds;
    c.dark = dark;
    return c;
}

// A ring in a layer host on a virtual loop whose monotonic time is the media time.
struct RingFixture {
    // Order matters: the host runs on the loop and the ring draws into the host, so destruction
    // has to go ring, host, loop. Starting at 100 s keeps media time away from zero, so code that
    // forgot to add the current time would show.
    VirtualMainLoop loop{durationFromSeconds(100)};
    layers::LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop)};
    std::unique_ptr<RingLayerDrawing> ring;

    explicit RingFixture(std::optional<double> sweepDelay = std::nullopt)
    {
        ring = std::make_unique<RingLayerDrawing>(host, sweepDelay);
        // The ring learns its size only through this callback, so setSize is what lays it out. The
        // lambda holds this, so the fixture must not move while the host can call it.
        host.setOnLayout([this](gfx::Size size) { ring->layout(size); });
    }
    double now() const { return host.mediaTime(); }
    // Runs the loop's timers on the way, so frames fire and finished animations are removed. A
    // pointer taken from animation() must be read before this is called.
    void advance(double seconds) { loop.advanceBy(durationFromSeconds(seconds)); }
    const RingLayerDrawing::Layers& l() const { return ring->layerTree(); }
    const BasicAnimation* animation(const layers::Layer& layer, const char* key) const
    {
        // Gives null both when no animation has this key and when it is of another kind, so
        // callers check it before reading its fields.
        return dynamic_cast<const BasicAnimation*>(layer.animation(key));
    }
    double presented(const layers::Layer& layer, const char* keyPath, double at) const
    {
        // Reads what the layer shows at the given time, in contrast to the model, which already
        // holds the target. A key path whose value is not a double would throw.
        return std::get<double>(*layer.presentationValue(keyPath, at));
    }
};

void expectRect(const gfx::Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(RingLayerDrawingTest, GeometryOfASixtyPointRing)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.5));
    const auto& l = f.l();
    EXPECT_EQ(l.track->model().lineWidth, 6);
    EXPECT_EQ(l.arcMask->model().lineWidth, 6);
    EXPECT_EQ(l.arcMask->model().lineCap, gfx::LineCap::round);
    // r = 27: the path's bounding box is the circle of radius 27 about the centre.
    expectRect(l.track->model().path.boundingBox(), 3, 3, 54, 54);
    EXPECT_EQ(l.spinner->model().position, (gfx::Point{30, 30}));
    // The head's box is 30 points square. It sits at the radius plus half a point along the
    // spinner's x axis: 27 + 0.5 = 27.5. Turning the spinner then carries it round the circle.
    expectRect(l.head->model().bounds, 0, 0, 30, 30);
    EXPECT_EQ(l.head->model().position, (gfx::Point{27.5, 0.5}));
    // The dot is as wide as the line, 6, and centred in the box: (30 - 6) / 2 = 12.
    expectRect(l.dot->frame(), 12, 12, 6, 6);
    EXPECT_EQ(l.dot->model().cornerRadius, 3);
    // The shine scales with the line width: 0.28 * 6 = 1.68 for the offset and 0.44 * 6 = 2.64 for
    // the side. Its corner radius is half the side, which makes it a circle.
    expectRect(l.shine->frame(), 1.68, 1.68, 2.64, 2.64);
    EXPECT_NEAR(l.shine->model().cornerRadius, 1.32, 1e-9);
    EXPECT_EQ(l.shine->model().backgroundColor, gfx::Color::grey(1, 0.35));
    EXPECT_EQ(l.arc->mask(), l.arcMask);
    // The track takes the soft colour of the scheme.
    EXPECT_EQ(l.track->model().strokeColor, blueMetric().soft.light);

    // A wide frame uses its height.
    RingFixture wide;
    wide.host.setSize({80, 50});
    wide.ring->update(config(0.5));
    // The smaller side counts: (50 - 6) / 2 = 22 for the radius, plus the half point. The spinner
    // still sits in the middle of the whole frame.
    EXPECT_EQ(wide.l().head->model().position, (gfx::Point{22.5, 0.5}));
    EXPECT_EQ(wide.l().spinner->model().position, (gfx::Point{40, 25}));
}

TEST(RingLayerDrawingTest, LooksForValues)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.5));
    // The share of the circle that a round cap covers: half the line over the circumference, 3 /
    // (2 * pi * 27).
    const double c = 0.017684;
    struct Case {
        double v;
        std::array<double, 5> locations;
        double angle;
    };
    // The fourth location is the value plus one cap, held at 1 minus a cap: 0.5 gives 0.517684 and
    // 1 gives 0.982316. The third lies 60 % of the way from the second to the fourth: 0.017684 +
    // 0.6 * 0.5 = 0.317684. At 0 the three fall together, so the stops never run backwards.
    const std::vector<Case> cases{
        {0, {0, c, c, c, 1}, 0},
        {0.5, {0, c, 0.317684, 0.517684, 1}, pi},
        {1, {0, c, 0.596463, 0.982316, 1}, 2 * pi},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.v);
        const RingLayerDrawing::Look look = f.ring->look(k.v, config(k.v));
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(look.locations[i], k.locations[i], 1e-6) << i;
        EXPECT_NEAR(look.angle, k.angle, 1e-12);
        EXPECT_EQ(look.strokeEnd, k.v);
    }
    // Without thresholds the tint is the last stop, the middle the start mixed 60 % toward it.
    const RingLayerDrawing::Look half = f.ring->look(0.5, config(0.5));
    const RGBAColor first = blueMetric().gradientStops.front(), last = blueMetric().gradientStops.back();
    EXPECT_EQ(half.colors[0], (gfx::Color{first.r, first.g, first.b, first.a}));
    EXPECT_EQ(half.colors[4], (gfx::Color{last.r, last.g, last.b, last.a}));
    EXPECT_EQ(half.head, half.colors[4]);
    const RGBAColor middle = mix(first, last, 0.6);
    EXPECT_EQ(half.colors[2], (gfx::Color{middle.r, middle.g, middle.b, middle.a}));

    // A radius below one point counts a circumference of 2 pi.
    RingFixture tiny;
    // A side of 5 with a line of 4 leaves a radius of 0.5, which is raised to 1. The cap is then 2
    // / (2 * pi) = 0.31831.
    tiny.host.setSize({5, 5});
    tiny.ring->update(config(0.5, std::nullopt, false, 4));
    EXPECT_NEAR(tiny.ring->look(0.5, config(0.5, std::nullopt, false, 4)).locations[1], 0.31831, 1e-5);
}

// The two limits differ in kind: the arc shows strictly above 0.001, while the head shows from
// 0.02 on, the limit included.
TEST(RingLayerDrawingTest, VisibilityLimits)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.5));
    struct Case {
        double v;
        bool arc;
        bool head;
    };
    for (const Case& k :
         std::vector<Case>{{0.001, false, false}, {0.0011, true, false}, {0.0199, true, false}, {0.02, true, true}}) {
        const RingLayerDrawing::Look look = f.ring->look(k.v, config(k.v));
        EXPECT_EQ(look.arcVisible, k.arc) << k.v;
        EXPECT_EQ(look.headVisible, k.head) << k.v;
    }
}

TEST(RingLayerDrawingTest, ClampsAndDrawsNaNAsZero)
{
    // Infinity is clamped like any large number, but NaN needs its own rule, since it compares
    // false with both ends of the range.
    for (const auto& [in, out] : std::vector<std::pair<double, double>>{
             {-0.2, 0}, {0, 0}, {0.3, 0.3}, {1, 1}, {1.7, 1}, {nan, 0}, {std::numeric_limits<double>::infinity(), 1}})
        EXPECT_EQ(RingLayerDrawing::clampedValue(in), out) << in;

    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(nan));
    const auto& m = f.l().arcMask->model();
    EXPECT_EQ(m.strokeEnd, 0);
    // Stop locations are derived from the value, so an unfiltered NaN would spread into them. The
    // clamp therefore has to come before the look is computed.
    for (double location : f.l().arc->model().locations)
        EXPECT_TRUE(std::isfinite(location));
    EXPECT_TRUE(f.l().arc->model().hidden);
    EXPECT_TRUE(f.l().head->model().hidden);
    EXPECT_EQ(f.ring->current(f.now() + 1), 0);
}

// A look covers what is drawn apart from the value, so a changed value alone keeps it the same.
// Gradient and ink don't take part either; colours are told apart by their two base colours. Each
// pair is compared both ways round, because the relation must be symmetric.
TEST(RingLayerDrawingTest, SameLookComparesLineWidthThresholdsSchemeAndBase)
{
    const Config a = config(0.3, Thresholds{0.7, 0.9, false});
    Config otherValue = a;
    otherValue.value = 0.9;
    Config otherGradient = a;
    otherGradient.color = MetricColor(0x3366FF, 0x5588FF, 0x000000, 0x000000, {0xFF0000});
    Config otherBase = a;
    otherBase.color = MetricColor(0x3366FE, 0x5588FF, 0x2244AA, 0xAACCFF, {0x22CCFF, 0x3366FF});
    Config otherDarkBase = a;
    otherDarkBase.color = MetricColor(0x3366FF, 0x5588FE, 0x2244AA, 0xAACCFF, {0x22CCFF, 0x3366FF});
    Config otherWidth = a;
    otherWidth.lineWidth = 7;
    Config noThresholds = a;
    noThresholds.thresholds.reset();
    Config inverted = a;
    inverted.thresholds->inverted = true;
    Config dark = a;
    dark.dark = true;
    struct Case {
        const char* what;
        const Config* other;
        bool same;
    };
    for (const Case& k : std::vector<Case>{{"value", &otherValue, true},
                                           {"gradient and ink", &otherGradient, true},
                                           {"light base", &otherBase, false},
                                           {"dark base", &otherDarkBase, false},
                                           {"line width", &otherWidth, false},
                                           {"no thresholds", &noThresholds, false},
                                           {"inverted", &inverted, false},
                                           {"dark", &dark, false}}) {
        EXPECT_EQ(a.sameLook(*k.other), k.same) << k.what;
        EXPECT_EQ(k.other->sameLook(a), k.same) << k.what;
    }
}

TEST(RingLayerDrawingTest, GlowBreathesAtCriticalUnlessReduceMotion)
{
    const Thresholds t{0.7, 0.9, false};
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        RingFixture f;
        f.host.setSize({60, 60});
        // 0.95 lies above the upper threshold of 0.9 and the thresholds are not inverted, so the
        // ring is critical.
        f.ring->update(config(0.95, t, dark));
        EXPECT_TRUE(f.ring->isBreathing());
        const auto* breathe = f.animation(*f.l().glow, "breathe");
        ASSERT_NE(breathe, nullptr);
        EXPECT_EQ(breathe->keyPath(), "transform.scale");
        // Breathing starts from 0.68 in both schemes, although the resting scale in dark is 0.84.
        // The model keeps the identity, which matches the far end of the swing.
        EXPECT_NEAR(std::get<double>(*breathe->fromValue), 0.68, 1e-12);
        EXPECT_EQ(std::get<double>(*breathe->toValue), 1);
        EXPECT_EQ(breathe->timing.duration, 1.2);
        EXPECT_TRUE(breathe->timing.autoreverses);
        EXPECT_EQ(breathe->timing.repeatCount, layers::MediaTiming::forever);
        // One breath out and back takes 2 * 1.2 = 2.4 s. Offsetting by the media time modulo 2.4,
        // here 100 mod 2.4 = 1.6, ties the phase to the clock and not to the start, so rings that
        // turn critical at different times breathe in step.
        EXPECT_NEAR(breathe->timing.timeOffset, std::fmod(f.now(), 2.4), 1e-9);
        EXPECT_TRUE(f.l().glow->model().transform.isIdentity());
        EXPECT_NEAR(f.l().glow->model().locations[0], 0.12, 1e-12);
        EXPECT_EQ(f.l().glow->model().colors[0].a, dark ? 0.6 : 0.45);
        EXPECT_EQ(f.l().glow->model().colors[1].a, 0);

        // Below critical it rests, smaller in light than in dark.
        const double rest = dark ? 0.84 : 0.68;
        // Leaving critical has to remove the endless animation as well as set the resting scale.
        // Left in place, it would hide the model's value and keep frames running.
        f.ring->update(config(0.5, t, dark));
        EXPECT_FALSE(f.ring->isBreathing());
        EXPECT_EQ(f.l().glow->animation("breathe"), nullptr);
        EXPECT_NEAR(f.l().glow->model().transform.a, rest, 1e-12);
        EXPECT_NEAR(f.l().glow->model().transform.d, rest, 1e-12);

        // Reduce Motion: critical, yet at rest.
        f.ring->setReduceMotion(true);
        f.ring->update(config(0.96, t, dark));
        EXPECT_FALSE(f.ring->isBreathing());
        EXPECT_EQ(f.l().glow->animation("breathe"), nullptr);
        EXPECT_NEAR(f.l().glow->model().transform.a, rest, 1e-12);
        // Turning Reduce Motion off and on again takes effect at once, without a new value.
        f.advance(1);
        // The ring remembers its last config, so the switch alone can decide again whether to
        // breathe: the value is still 0.96.
        f.ring->setReduceMotion(false);
        EXPECT_TRUE(f.ring->isBreathing());
        f.ring->setReduceMotion(true);
        EXPECT_FALSE(f.ring->isBreathing());
        EXPECT_EQ(f.l().glow->animation("breathe"), nullptr);
        // Without thresholds never.
        f.ring->setReduceMotion(false);
        // Even 0.99 is not critical when there are no thresholds to measure it against.
        f.ring->update(config(0.99, std::nullopt, dark));
        EXPECT_FALSE(f.ring->isBreathing());
    }
}

// Separates three cases: a first value on a ring already laid out moves, a repeated value does
// nothing, and a new scheme with the same value recolours the layers without motion.
TEST(RingLayerDrawingTest, SameValueAndLookAddsNothingANewLookAppliesAtOnce)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.5));
    // Laid out before its first value: it animates from 0 over 0.25 s.
    const auto* first = f.animation(*f.l().arcMask, "strokeEnd");
    // The animation belongs to the layer and is dropped once it finishes, so its fields are read
    // before time advances.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::get<double>(*first->fromValue), 0);
    EXPECT_EQ(first->timing.duration, 0.25);
    EXPECT_EQ(first->timingFunction, RingLayerDrawing::ease);
    f.advance(1); // frames finish and drop the animations
    EXPECT_TRUE(f.l().arcMask->animationKeys().empty());
    EXPECT_FALSE(f.host.isRequestingFrames()) << "a settled ring asks for no frames";

    f.ring->update(config(0.5));
    EXPECT_TRUE(f.l().arcMask->animationKeys().empty());
    EXPECT_TRUE(f.l().spinner->animationKeys().empty());

    f.ring->update(config(0.5, std::nullopt, true));
    EXPECT_TRUE(f.l().arcMask->animationKeys().empty()) << "ends equal: applied at once";
    EXPECT_EQ(f.l().track->model().strokeColor, blueMetric().soft.dark);
    EXPECT_EQ(f.l().arc->model().colors.size(), 5u);
    EXPECT_EQ(f.l().arcMask->model().strokeEnd, 0.5);
}

TEST(RingLayerDrawingTest, NewValueEasesFromWhatIsOnScreen)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.2));
    f.advance(1);
    // Taken before the update, so it marks the start of the move that is interrupted 0.1 s later.
    const double t0 = f.now();
    f.ring->update(config(0.8));
    EXPECT_EQ(f.l().arcMask->model().strokeEnd, 0.8) << "the model holds the target at once";
    f.advance(0.1);
    const double shown = f.ring->current(f.now());
    EXPECT_GT(shown, 0.2);
    EXPECT_LT(shown, 0.8);
    const double p = 0.1 / 0.25;
    // The easing matches a cubic ease-out. At p = 0.4 it has covered 1 - 0.6^3 = 0.784 of the way,
    // so the ring shows 0.2 + 0.6 * 0.784 = 0.6704.
    EXPECT_NEAR(shown, 0.2 + 0.6 * (1 - std::pow(1 - p, 3)), 1e-9);
    // Interrupted: the next move starts from the value on screen.
    f.ring->update(config(0.4));
    const auto* move = f.animation(*f.l().arcMask, "strokeEnd");
    ASSERT_NE(move, nullptr);
    // Starting from the old target, 0.8, would make the ring jump; it has to start from the 0.6704
    // on screen.
    EXPECT_NEAR(std::get<double>(*move->fromValue), shown, 1e-9);
    // The new move gets a full 0.25 s of its own, counted from the interruption and not from the
    // first update.
    EXPECT_NEAR(f.ring->current(t0 + 0.1 + 0.25), 0.4, 1e-12);
    // The spinner turns from the head's angle on screen.
    const auto* turn = f.animation(*f.l().spinner, "transform.rotation.z");
    ASSERT_NE(turn, nullptr);
    // The head sits on the spinner's x axis, at three o'clock. Subtracting a quarter turn puts
    // value 0 at twelve.
    EXPECT_NEAR(std::get<double>(*turn->fromValue), 2 * pi * shown - pi / 2, 1e-9);
    EXPECT_NEAR(std::get<double>(*turn->toValue), 2 * pi * 0.4 - pi / 2, 1e-9);
}

// A resize in the middle of a move has to rebuild the geometry without restarting the move or
// losing its target. The ring therefore starts a new animation from the value on screen, with the
// time that was left.
TEST(RingLayerDrawingTest, ResizeMidMoveKeepsTheTargetInTheTimeLeft)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.1));
    f.advance(1);
    f.ring->update(config(0.9));
    const double start = f.now();
    f.advance(0.1);
    const double shown = f.ring->current(f.now());
    f.host.setSize({70, 70});
    const auto* move = f.animation(*f.l().arcMask, "strokeEnd");
    ASSERT_NE(move, nullptr);
    // Of the 0.25 s, 0.1 s has passed, so 0.15 s remains.
    EXPECT_NEAR(move->timing.duration, 0.15, 1e-9);
    EXPECT_NEAR(std::get<double>(*move->fromValue), shown, 1e-9);
    EXPECT_EQ(std::get<double>(*move->toValue), 0.9);
    EXPECT_EQ(f.l().head->model().position, (gfx::Point{32.5, 0.5})) << "the geometry follows the size";

    // Late in the move the rest takes at least 0.05 s.
    f.loop.advanceTo(durationFromSeconds(start + 0.24));
    f.host.setSize({60, 60});
    EXPECT_NEAR(f.animation(*f.l().arcMask, "strokeEnd")->timing.duration, 0.05, 1e-9);

    // A settled ring starts no motion.
    f.advance(1);
    f.host.setSize({64, 64});
    EXPECT_TRUE(f.l().arcMask->animationKeys().empty());
    EXPECT_EQ(f.l().arcMask->model().strokeEnd, 0.9);
}

// The sweep is an entrance from 0 that waits for both a value and a size. Once it has been started
// or replaced, later values use the ordinary short move.
TEST(RingLayerDrawingTest, SweepsInOnceAfterItsDelay)
{
    RingFixture f(0.3);
    // The order of value and size is the point: without a size there is nothing to lay out, so the
    // sweep stays pending until setSize.
    f.ring->update(config(0.6)); // before any size: recorded only
    EXPECT_TRUE(f.ring->sweepPending());
    EXPECT_TRUE(f.l().arcMask->animationKeys().empty());
    f.host.setSize({60, 60});
    EXPECT_FALSE(f.ring->sweepPending());
    const double t0 = f.now();
    const auto* sweep = f.animation(*f.l().arcMask, "strokeEnd");
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->timing.duration, 0.8);
    // The model holds 0.6 from the start. Filling backwards covers it with the start value during
    // the delay; without that the full arc would flash before the sweep begins.
    EXPECT_EQ(sweep->timing.fillMode, layers::FillMode::backwards);
    EXPECT_NEAR(f.presented(*f.l().arcMask, "strokeEnd", t0 + 0.1), 0, 1e-12) << "the start shows during the delay";
    EXPECT_EQ(f.ring->current(t0 + 0.2), 0);
    EXPECT_NEAR(f.presented(*f.l().arcMask, "strokeEnd", t0 + 1.2), 0.6, 1e-12);
    // The delay of 0.3 s and the duration of 0.8 s end together at 1.1 s.
    EXPECT_NEAR(f.ring->current(t0 + 1.1), 0.6, 1e-12);
    // Halfway through the sweep in time: (0.7 - 0.3) / 0.8 = 0.5.
    const double mid = f.presented(*f.l().arcMask, "strokeEnd", t0 + 0.7);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 0.6);

    // A new value during the delay starts at once from 0 and replaces the sweep under the same keys.
    RingFixture g(0.5);
    g.ring->update(config(0.6));
    g.host.setSize({60, 60});
    // Only 0.2 s of the 0.5 s delay has passed, so nothing but 0 has been on screen when the new
    // value arrives.
    g.advance(0.2);
    g.ring->update(config(0.3));
    const auto* move = g.animation(*g.l().arcMask, "strokeEnd");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(std::get<double>(*move->fromValue), 0);
    EXPECT_EQ(move->timing.duration, 0.25);
    EXPECT_NEAR(move->timing.beginTime, g.now(), 1e-9) << "begins now, not after the delay";

    // Without a delay a ring laid out after its first value shows it without motion.
    RingFixture h;
    h.ring->update(config(0.6));
    h.host.setSize({60, 60});
    EXPECT_TRUE(h.l().arcMask->animationKeys().empty());
    EXPECT_EQ(h.l().arcMask->model().strokeEnd, 0.6);
}

// The head appears and disappears differently. Crossing 0.02 upwards fades it in, while dropping
// below hides it at once and removes the fade, so no leftover animation works on a hidden layer.
TEST(RingLayerDrawingTest, HeadFadesInAndGoesAtOnce)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.01));
    f.advance(1);
    EXPECT_TRUE(f.l().head->model().hidden);
    f.ring->update(config(0.5));
    EXPECT_FALSE(f.l().head->model().hidden);
    const auto* fade = f.animation(*f.l().head, "opacity");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(std::get<double>(*fade->fromValue), 0);
    EXPECT_EQ(std::get<double>(*fade->toValue), 1);
    f.advance(1);
    f.ring->update(config(0.01));
    EXPECT_TRUE(f.l().head->model().hidden);
    EXPECT_EQ(f.l().head->animation("opacity"), nullptr);
    // The arc going to nothing stays shown while it shrinks.
    f.advance(1);
    f.ring->update(config(0));
    // A value of 0 would hide the arc by the visibility limit. While the move from 0.01 runs it
    // has to stay shown, or the shrinking could not be seen.
    EXPECT_FALSE(f.l().arc->model().hidden);
}

// The colour at a point (y down, in points) of an image rendered at scale 2.
gfx::Color colorAt(const gfx::Image& image, double x, double y)
{
    // Image rows count from the bottom, while y here counts from the top, so the row is flipped.
    // In a 60-point image of 120 px, y = 3 reads row 120 - 1 - 6 = 113.
    return image.pixel(int(x * 2), image.heightPx() - 1 - int(y * 2));
}

TEST(RingLayerDrawingTest, DrawsClockwiseFromTwelve)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.25));
    // Lets the move from 0 finish, since the snapshot would otherwise show a shorter arc.
    f.advance(1);
    const auto image = f.host.snapshot(2);
    ASSERT_TRUE(image);
    // The centre line of the stroke touches y = 3 at twelve, so these points lie in the middle of
    // the line and clear of its soft edges.
    EXPECT_GT(colorAt(*image, 33, 3).a, 0.95) << "just after twelve o'clock: the arc";
    EXPECT_GT(colorAt(*image, 55, 15).a, 0.95) << "between twelve and three: the arc";
    EXPECT_LT(colorAt(*image, 3, 30).a, 0.3) << "nine o'clock: the track alone";
    EXPECT_LT(colorAt(*image, 30, 57).a, 0.3) << "six o'clock: the track alone";
}

// The green of the arc's centre line at `degrees` clockwise from twelve, in a 60-point ring of line 6.
double greenAt(const gfx::Image& image, double degrees, double size = 60)
{
    // Sine and cosine start at three o'clock, so 90 degrees come off to start at twelve. With y
    // pointing down, growing angles run clockwise: 90 degrees gives a = 0 and the point (57, 30).
    const double a = (degrees - 90) * pi / 180, r = (size - 6) / 2;
    return colorAt(image, size / 2 + r * std::cos(a), size / 2 + r * std::sin(a)).g;
}

// The arc covers 270 degrees here, so the samples at 15, 135 and 250 all lie on it. Comparing them
// in pairs checks the direction of the gradient as well as its ends.
TEST(RingLayerDrawingTest, GradientRunsFromStartAtTwelveToTintAtTheHead)
{
    RingFixture f;
    f.host.setSize({60, 60});
    f.ring->update(config(0.75));
    f.advance(1);
    const auto image = f.host.snapshot(2);
    ASSERT_TRUE(image);
    // The gradient runs from cyan (green 0.8) to blue (green 0.4).
    EXPECT_GT(greenAt(*image, 15), 0.7);
    EXPECT_LT(greenAt(*image, 250), 0.5);
    EXPECT_GT(greenAt(*image, 15), greenAt(*image, 135));
    EXPECT_GT(greenAt(*image, 135), greenAt(*image, 250));
}

TEST(RingArcTest, StillGeometryAndStops)
{
    // A 40-point ring with a line of 6 has the radius (40 - 6) / 2 = 17. The head is given
    // relative to the centre with y down, so +17 is the bottom.
    const RingArcGeometry g = RingArcGeometry::of(40, 40, 6, 0.5);
    EXPECT_EQ(g.radius, 17);
    EXPECT_NEAR(g.cap, 3 / (17 * 2 * pi), 1e-12);
    EXPECT_NEAR(g.cap, 0.0281, 1e-4);
    EXPECT_NEAR(g.tintStop, 0.5281, 1e-4);
    EXPECT_NEAR(g.head.x, 0, 1e-9);
    EXPECT_NEAR(g.head.y, 17, 1e-9) << "six o'clock";
    const RingArcGeometry full = RingArcGeometry::of(40, 40, 6, 1);
    EXPECT_NEAR(full.head.y, -17, 1e-9) << "back at twelve";
    // A full ring would put the tint stop past the end of the gradient, so it is held one cap
    // before 1.
    EXPECT_NEAR(full.tintStop, 1 - full.cap, 1e-12);
    // (8 - 7.5) / 2 is 0.25, raised to 1 so that the division for the cap stays bounded.
    EXPECT_NEAR(RingArcGeometry::of(8, 8, 7.5, 0.5).cap, 3.75 / (2 * pi), 1e-12) << "a radius of at least 1";

    RingArc arc{0.5, &blueMetric(), 6, std::nullopt, false};
    // The still arc drops the middle stop when it would add nothing, whereas the layer-drawn look
    // keeps five locations for each value.
    EXPECT_EQ(arc.stops({40, 40}).size(), 4u) << "no thresholds: end equals tint, no middle stop";
    arc.thresholds = Thresholds{0.75, 0.9, false};
    EXPECT_EQ(arc.stops({40, 40}).size(), 4u) << "far below the limits";
    // 0.8 lies between the limits of 0.75 and 0.9. The tint then differs from the gradient's end,
    // and the middle stop is needed.
    arc.value = 0.8;
    const auto warm = arc.stops({40, 40});
    ASSERT_EQ(warm.size(), 5u);
    const RingArcGeometry g8 = RingArcGeometry::of(40, 40, 6, 0.8);
    // With a cap of 0.0281 and a tint stop of 0.8281, the middle falls at 0.0281 + 0.6 * 0.8 =
    // 0.5081, the same 60 % rule as in the layer-drawn ring.
    EXPECT_NEAR(warm[2].location, g8.cap + 0.6 * (g8.tintStop - g8.cap), 1e-12);
    arc.value = nan;
    for (const auto& stop : arc.stops({40, 40}))
        EXPECT_TRUE(std::isfinite(stop.location));
}

// The inner braces end the canvas before the image is returned, so no canvas still refers to the
// image when the caller gets it.
std::optional<gfx::Image> drawStill(const RingArc& arc)
{
    auto image = gfx::Image::createForPoints({40, 40}, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        arc.draw(canvas, {40, 40});
    }
    return image;
}

// The still arc has its own drawing path, so the rules for NaN, direction and gradient are checked
// again here on pixels.
TEST(RingArcTest, StillRingDrawsNaNAsZeroAndRunsClockwise)
{
    const auto empty = drawStill(RingArc{0, &blueMetric(), 6, std::nullopt, false});
    const auto notANumber = drawStill(RingArc{nan, &blueMetric(), 6, std::nullopt, false});
    ASSERT_TRUE(empty && notANumber);
    EXPECT_TRUE(notANumber->pixelsEqual(*empty));
    EXPECT_LT(colorAt(*empty, 20, 3).a, 0.3) << "only the track";

    const auto threeQuarters = drawStill(RingArc{0.75, &blueMetric(), 6, std::nullopt, false});
    EXPECT_GT(greenAt(*threeQuarters, 15, 40), 0.7) << "the start colour at twelve";
    EXPECT_LT(greenAt(*threeQuarters, 250, 40), 0.5) << "the tint at the head";
    EXPECT_GT(greenAt(*threeQuarters, 135, 40), greenAt(*threeQuarters, 250, 40));

    const auto half = drawStill(RingArc{0.5, &blueMetric(), 6, std::nullopt, false});
    // The centre is 20 and the radius 17, so three o'clock lies at x = 37 and nine o'clock at x =
    // 3.
    EXPECT_GT(colorAt(*half, 37, 20).a, 0.95) << "three o'clock lies on the arc";
    EXPECT_LT(colorAt(*half, 3, 20).a, 0.3) << "nine o'clock does not";
}

// Draws the host's whole content, whatever its damage region says, which makes it the reference
// for the pictures mended piece by piece below.
std::optional<gfx::Image> drawHost(views::Host& host)
{
    auto image = gfx::Image::createForPoints({60, 60}, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    return image;
}

TEST(RingGaugeTest, LiveAndStillFormsDrawNaNAsZero)
{
    using namespace std::chrono_literals;
    // Still (a capture): not a number draws exactly as 0.
    const auto still = [](double v) {
        // The image renderer takes the still form of the gauge, so this covers the same view as
        // the live case but not the same drawing code.
        return views::ImageRenderer(
                   views::View(RingGauge{.value = v, .color = blueMetric(), .diameter = 60, .lineWidth = 6}))
            .scale(2)
            .render();
    };
    const auto zero = still(0), notANumber = still(nan), half = still(0.5);
    ASSERT_TRUE(zero && notANumber && half);
    EXPECT_EQ(zero->widthPx(), 120);
    EXPECT_TRUE(notANumber->pixelsEqual(*zero));
    EXPECT_FALSE(half->pixelsEqual(*zero));

    // Live: the layer-drawn ring, settled.
    const auto live = [](double v, bool reduceMotion) {
        uitest::ViewHarness h;
        h.host = std::make_unique<views::Host>(
            views::View(RingGauge{.value = v, .color = blueMetric(), .diameter = 60, .lineWidth = 6})
                .environment<views::ReduceMotionKey>(reduceMotion),
            views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        // Several passes give the view time to mount and lay out its layers before the clock
        // moves.
        for (int i = 0; i < 4; ++i)
            h.host->update(views::Size{60, 60});
        h.loop.advanceBy(durationFromSeconds(1));
        h.host->update(views::Size{60, 60});
        // A pending timer means that the host has asked for another frame. After a full second the
        // 0.25 s move is over, so a settled ring must have none.
        const bool framesWanted = h.loop.pendingTimerCount() > 0;
        return std::pair{drawHost(*h.host), framesWanted};
    };
    const auto [liveZero, zeroFrames] = live(0, false);
    const auto [liveNaN, nanFrames] = live(nan, false);
    const auto [liveHalf, halfFrames] = live(0.5, false);
    ASSERT_TRUE(liveZero && liveNaN && liveHalf);
    EXPECT_TRUE(liveNaN->pixelsEqual(*liveZero));
    EXPECT_GT(colorAt(*liveHalf, 57, 30).a, 0.95) << "three o'clock lies on the live arc";
    EXPECT_LT(colorAt(*liveZero, 57, 30).a, 0.3);
    EXPECT_FALSE(zeroFrames || nanFrames || halfFrames) << "settled rings ask for no frames";
    // A critical ring breathes: frames go on; under Reduce Motion the still form draws it.
    RingGauge critical{.value = 0.95,
                       .color = blueMetric(),
                       .diameter = 60,
                       .lineWidth = 6,
                       .thresholds = Thresholds{0.7, 0.9, false}};
    uitest::ViewHarness b;
    // The only difference between the two harnesses is the Reduce Motion setting, so the timer
    // counts show its effect alone.
    b.mount(views::ZStack({views::View(critical)}));
    b.advance(1s);
    EXPECT_GT(b.loop.pendingTimerCount(), 0u) << "breathing runs frames";
    uitest::ViewHarness r;
    r.mount(views::ZStack({views::View(critical).environment<views::ReduceMotionKey>(true)}));
    r.advance(1s);
    r.loop.runUntilIdle();
    EXPECT_EQ(r.loop.pendingTimerCount(), 0u) << "under Reduce Motion nothing moves";
}

// A 60-point ring gauge reading its value from an observable.
struct ObservedGauge {
    // Borrowed, so the observable must outlive the host. Equality compares the pointer and not the
    // number, so two of these views stay equal when the value changes; the change reaches the host
    // through the read in body.
    Observable<double>* value;
    bool operator==(const ObservedGauge&) const = default;
    views::View body(views::Ctx&) const
    {
        return views::View(RingGauge{.value = value->get(), .color = blueMetric(), .diameter = 60, .lineWidth = 6})
            .frame(60, 60, views::Alignment::topLeading());
    }
};

// Under Reduce Motion the still ring's track is drawn once and stamped from a bitmap while the arc over it
// takes each new value: repainting only what each value damages leaves what a fresh drawing of the ring gives,
// but for the stamp's rounding, in both appearances.
TEST(RingGaugeTest, AStillRingsTrackIsStampedUnderEachNewValue)
{
    for (const views::ColorScheme scheme : {views::ColorScheme::light, views::ColorScheme::dark}) {
        SCOPED_TRACE(scheme == views::ColorScheme::dark ? "dark" : "light");
        // On a card's colour, where a stamp's rounding would show.
        const gfx::Color card = scheme == views::ColorScheme::dark ? gfx::Color{0.16, 0.17, 0.25, 1}
                                                                   : gfx::Color{0.96, 0.97, 1, 1};
        // Builds the same view for the ring that lives through all the values and for each
        // reference ring, so that the two can differ only in how their pixels came about.
        const auto host = [&](Observable<double>& value, uitest::ViewHarness& h) {
            h.host = std::make_unique<views::Host>(views::View(ObservedGauge{&value})
                                                       .background(views::Shape::rect().fill(card))
                                                       .environment<views::ReduceMotionKey>(true)
                                                       .environment<views::ColorSchemeKey>(scheme),
                                                   views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
            // The limit of eight passes ends the loop even if a host keeps asking for updates.
            for (int i = 0; i < 8 && h.host->needsUpdate(); ++i)
                h.host->update(views::Size{60, 60});
        };
        // Declared before the harness so that it is destroyed after the host whose view points to
        // it.
        Observable<double> value{0.3};
        uitest::ViewHarness h;
        host(value, h);
        auto image = drawHost(*h.host);
        ASSERT_TRUE(image);
        (void)h.host->takeDamageRegion();
        // The values go up and down, so both growing the arc and uncovering the track beneath it
        // are repaired.
        for (double next : {0.8, 0.45, 0.02, 0.97}) {
            SCOPED_TRACE(next);
            value.set(next);
            for (int i = 0; i < 8 && h.host->needsUpdate(); ++i)
                h.host->update(views::Size{60, 60});
            for (const views::Rect& r : h.host->takeDamageRegion()) {
                // A new canvas for each rectangle starts without the previous clip, which would
                // otherwise cut this one down.
                gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
                // Widened to whole points, which are whole pixels at scale 2. A fractional edge
                // would clear and redraw its border pixels only in part and leave a seam.
                const views::Rect cut = views::Rect::fromEdges(std::floor(r.minX()), std::floor(r.minY()),
                                                               std::ceil(r.maxX()), std::ceil(r.maxY()));
                canvas.clipToRect(cut);
                // Clearing comes before drawing because the ring has translucent parts, which
                // would otherwise add up over what was there.
                canvas.clearRect(cut);
                h.host->draw(canvas);
            }
            Observable<double> same{next};
            uitest::ViewHarness f;
            host(same, f);
            const auto fresh = drawHost(*f.host);
            ASSERT_TRUE(fresh);
            // The limit of 2 leaves room for the rounding of the stamped track; a part left
            // unrepaired would differ by far more.
            EXPECT_LE(test::largestPremultipliedDifference(*image, *fresh), 2);
            // The track shows where the arc does not reach: nine o'clock at small values.
            if (next < 0.5) {
                EXPECT_GT(colorAt(*image, 3, 30).a, 0.1);
            }
        }
    }
}

// A live ring that takes a new value eases from the look on screen: the update that brings the value
// repaints nothing, the host's frames repaint the move, and the picture kept by repainting only their damage
// is the one a fresh drawing of the settled ring gives.
TEST(RingGaugeTest, ANewValueRepaintsOnTheHostsFramesOnly)
{
    Observable<double> value{0.3};
    uitest::ViewHarness h;
    h.host = std::make_unique<views::Host>(views::View(ObservedGauge{&value}),
                                           views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
    const auto settle = [&] {
        for (int i = 0; i < 8 && h.host->needsUpdate(); ++i)
            h.host->update(views::Size{60, 60});
    };
    settle();
    // Two seconds let the opening move finish, so the picture taken next is of a ring at rest.
    h.loop.advanceBy(durationFromSeconds(2));
    settle();
    auto image = drawHost(*h.host);
    ASSERT_TRUE(image);
    (void)h.host->takeDamageRegion();
    const auto repaint = [&] {
        // Taking the region also empties it, so each call repairs just what has been damaged since
        // the last one.
        for (const views::Rect& r : h.host->takeDamageRegion()) {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            const views::Rect cut = views::Rect::fromEdges(std::floor(r.minX()), std::floor(r.minY()),
                                                           std::ceil(r.maxX()), std::ceil(r.maxY()));
            canvas.clipToRect(cut);
            canvas.clearRect(cut);
            h.host->draw(canvas);
        }
    };

    for (double next : {0.8, 0.45}) {
        SCOPED_TRACE(next);
        // A copy, because the repaints below change the image in place.
        const gfx::Image before = *image;
        value.set(next);
        settle();
        EXPECT_TRUE(h.host->takeDamageRegion().empty()) << "the new value starts where the ring stands";
        // Its frames, then the settled ring.
        for (int frame = 0; frame < 30; ++frame) {
            h.loop.advanceBy(durationFromSeconds(1.0 / 60));
            settle();
            repaint();
        }
        const auto fresh = drawHost(*h.host);
        ASSERT_TRUE(fresh);
        // No tolerance here: the live ring must leave exactly the pixels of a full drawing, with
        // no trace of the frames in between.
        EXPECT_LE(test::largestPremultipliedDifference(*image, *fresh), 0);
        // The reference comes from the same host, so a ring that ignored the new value would still
        // match it. This check rules that out.
        EXPECT_GT(test::largestPremultipliedDifference(*image, before), 64) << "the ring moved";
    }
}

} // namespace ring_gauge_test
} // namespace qelvane
