#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/Components/ShopOutlineLayers.h"
#include "UI/Screens/Shop/ShopCardPress.h"

#include "ViewHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace {

constexpr double pi = std::numbers::pi;

// A layer host on a manual media clock and a wall clock that moves with it.
struct OutlineFixture : ::testing::Test {
    VirtualMainLoop loop;
    std::shared_ptr<views::ManualAnimationClock> media = std::make_shared<views::ManualAnimationClock>(100);
    layers::LayerHost host{loop, media};
    Date wall = Date::fromUnixSeconds(1'800'000'000);

    void advance(double seconds)
    {
        media->advanceBy(seconds);
        wall = wall.addingSeconds(seconds);
    }
    double value(const layers::Layer& layer, const char* keyPath)
    {
        const auto v = layer.presentationValue(keyPath, media->now());
        return v ? std::get<double>(*v) : -1;
    }
};

struct ShopWidgetsCountdown : OutlineFixture {
    ShopCountdownRingLayerDrawing ring{host, [this] { return wall; }};
    void SetUp() override
    {
        host.setOnLayout([this](gfx::Size s) { ring.layout(s); });
    }
    ShopCountdownRingLayerDrawing::Props props(double secondsLeft)
    {
        return {wall.addingSeconds(secondsLeft),
                30,
                {gfx::Color::rgb8(255, 0, 0), gfx::Color::rgb8(0, 0, 255)},
                gfx::Color::rgb8(200, 200, 200),
                2.5};
    }
};

TEST_F(ShopWidgetsCountdown, FifteenOfThirtyStartsAtHalfAndDrainsLinearly)
{
    host.setSize({14, 14});
    EXPECT_EQ(ring.arc().animation("drain"), nullptr); // no deadline yet: nothing built
    ring.update(props(15));
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 0.5, 1e-9);
    advance(7.5);
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 0.25, 1e-9);
    advance(7.5);
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 0, 1e-9);
    advance(5);
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 0, 1e-9); // stays empty
}

TEST_F(ShopWidgetsCountdown, ARebuildContinuesFromTheTimeLeft)
{
    host.setSize({14, 14});
    const auto p = props(30);
    ring.update(p);
    advance(20);
    ring.update(p); // same inputs: no rebuild
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 1.0 / 3, 1e-9);
    host.setSize({20, 20});
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 1.0 / 3, 1e-9);
    advance(5);
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 1.0 / 6, 1e-9);
    advance(5);
    EXPECT_NEAR(value(ring.arc(), "strokeEnd"), 0, 1e-9);
}

TEST_F(ShopWidgetsCountdown, APastDeadlineShowsTheTrackAlone)
{
    host.setSize({14, 14});
    ring.update(props(-3));
    advance(0.02);
    EXPECT_EQ(value(ring.arc(), "strokeEnd"), 0);
    EXPECT_FALSE(ring.track().model().path.isEmpty());
}

TEST(ShopWidgetsCountdownFraction, Table)
{
    const Date now = Date::fromUnixSeconds(1000);
    EXPECT_DOUBLE_EQ(ShopCountdownRingLayerDrawing::fraction(now.addingSeconds(15), 30, now), 0.5);
    EXPECT_DOUBLE_EQ(ShopCountdownRingLayerDrawing::fraction(now.addingSeconds(45), 30, now), 1);
    EXPECT_DOUBLE_EQ(ShopCountdownRingLayerDrawing::fraction(now.addingSeconds(-1), 30, now), 0);
    EXPECT_NEAR(ShopCountdownRingLayerDrawing::fraction(now.addingSeconds(0.05), 0, now), 0.5,
                1e-5); // total at least 0.1
    EXPECT_DOUBLE_EQ(
        ShopCountdownRingLayerDrawing::fraction(Date::fromSecondsSinceReferenceDate(std::nan("")), 30, now), 0);
}

struct ShopWidgetsHolo : OutlineFixture {
    ShopHoloStrokeLayerDrawing stroke{host};
    void SetUp() override
    {
        host.setOnLayout([this](gfx::Size s) { stroke.layout(s); });
    }
    const std::vector<gfx::Color> a{gfx::Color::rgb8(255, 200, 61), gfx::Color::rgb8(255, 120, 180)};
    const std::vector<gfx::Color> b{gfx::Color::rgb8(0, 0, 0), gfx::Color::rgb8(255, 255, 255)};
};

TEST_F(ShopWidgetsHolo, NewColoursKeepTheSpinANewRadiusRestartsIt)
{
    stroke.configure(a, 14, 1.2);
    host.setSize({1, 80}); // too narrow: nothing built
    EXPECT_EQ(stroke.gradient().animation("spin"), nullptr);
    host.setSize({120, 160});
    EXPECT_NEAR(value(stroke.gradient(), "transform.rotation.z"), pi / 5, 1e-9);
    advance(2);
    const double turned = value(stroke.gradient(), "transform.rotation.z");
    EXPECT_NEAR(turned, pi / 5 + pi / 2, 1e-9);

    stroke.configure(b, 14, 1.2);
    EXPECT_NEAR(value(stroke.gradient(), "transform.rotation.z"), turned, 1e-9);
    EXPECT_EQ(stroke.gradient().model().colors, b);

    stroke.configure(b, 10, 1.2);
    EXPECT_NEAR(value(stroke.gradient(), "transform.rotation.z"), pi / 5, 1e-9);
    // The gradient square covers the diagonal: 200 for 120 x 160.
    EXPECT_NEAR(stroke.gradient().model().bounds.width, 200, 1e-9);
}

TEST_F(ShopWidgetsHolo, TheSameSizeDoesNotRebuild)
{
    stroke.configure(a, 14, 1.2);
    host.setSize({120, 160});
    advance(1);
    host.setSize({120, 160});
    EXPECT_NEAR(value(stroke.gradient(), "transform.rotation.z"), pi / 5 + pi / 4, 1e-9);
}

struct ShopWidgetsPulse : OutlineFixture {
    ShopPulseRingLayerDrawing ring{host};
    void SetUp() override
    {
        host.setOnLayout([this](gfx::Size s) { ring.layout(s); });
    }
};

TEST_F(ShopWidgetsPulse, BreathesThroughRebuilds)
{
    ring.configure(gfx::Color::rgb8(255, 200, 0), 2, {3, 2.2});
    host.setSize({12, 12});
    EXPECT_NEAR(value(ring.ring(), "opacity"), 0.4, 1e-9);
    advance(0.8);
    EXPECT_NEAR(value(ring.ring(), "opacity"), 1, 1e-9);
    ring.configure(gfx::Color::rgb8(255, 200, 0), 3, {3, 2.2}); // a rebuild keeps the breath
    EXPECT_NEAR(value(ring.ring(), "opacity"), 1, 1e-9);
    advance(0.8);
    EXPECT_NEAR(value(ring.ring(), "opacity"), 0.4, 1e-9);
    EXPECT_EQ(ring.ring().model().lineDashPattern, (std::vector<double>{3, 2.2}));
}

// The spinning outline while shown, and nothing once its view leaves.
struct MaybeHolo {
    const Observable<bool>* shown = nullptr;
    bool operator==(const MaybeHolo&) const = default;
    views::View body(views::Ctx&) const
    {
        return when(shown->get(), views::View(ShopHoloStrokeLayerView{14, 1.2}).frame(100, 30));
    }
};

TEST(ShopWidgetsOutlineView, FramesOnlyWhileOnScreen)
{
    uitest::ViewHarness h;
    Observable<bool> shown{true};
    h.mount(views::View(MaybeHolo{&shown}));
    h.advance(durationFromSeconds(0.1));
    EXPECT_GT(h.loop.pendingTimerCount(), 0u); // the spin asks for frames
    shown.set(false);
    h.update();
    h.advance(durationFromSeconds(0.1));
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u);
}

TEST(ShopWidgetsOutlineView, AStillHoloOutlineAsksForNoFrames)
{
    // A grid card at rest shows the still outline; a hovered or selected one, or a detail page, spins.
    for (const bool spins : {false, true}) {
        uitest::ViewHarness h;
        h.mount(views::View(ShopHoloStroke{14, 1.2, spins}).frame(100, 30));
        h.advance(durationFromSeconds(0.1));
        EXPECT_EQ(h.loop.pendingTimerCount() > 0, spins) << "spins " << spins;
    }
}

} // namespace
} // namespace qelvane
