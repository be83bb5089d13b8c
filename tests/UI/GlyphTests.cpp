#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/Components/BatteryGlyph.h"
#include "UI/DesignSystem/Components/FanGlyph.h"
#include "UI/DesignSystem/Components/FanLayerDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "ViewHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace glyph_test {

using namespace std::chrono_literals;
using uitest::ViewHarness;
using views::View;

TEST(BatteryGlyphTest, DerivedSizes)
{
    const BatteryGlyphMetrics tiny = BatteryGlyphMetrics::of(50, 12, 4);
    EXPECT_EQ(tiny.outlineWidth, 1);
    EXPECT_EQ(tiny.inset, 2);
    EXPECT_EQ(tiny.fillCornerRadius, 1.5);
    EXPECT_NEAR(BatteryGlyphMetrics::of(50, 30, 14).capWidth, 2.1, 1e-12);
    EXPECT_EQ(BatteryGlyphMetrics::of(50, 20, 14).capWidth, 2);

    const BatteryGlyphMetrics m = BatteryGlyphMetrics::of(50, 30, 14);
    EXPECT_NEAR(m.shellWidth, 30 - 2.1 - 1, 1e-12);
    EXPECT_NEAR(m.cornerRadius, 4.2, 1e-12);
    EXPECT_EQ(m.outlineWidth, 1);
    EXPECT_NEAR(m.capHeight, 5.32, 1e-12);
    EXPECT_EQ(m.inset, 2);
    EXPECT_NEAR(m.fillCornerRadius, 2.2, 1e-12);
    EXPECT_NEAR(m.boltSize, 8.68, 1e-12);
    EXPECT_NEAR(m.fillWidth(0.5, 14), 0.5 * (26.9 - 4), 1e-12);
    EXPECT_NEAR(m.fillWidth(0, 14), 0.18 * 14, 1e-12) << "an empty battery keeps a sliver";

    for (const auto& [percent, level] :
         std::vector<std::pair<int, double>>{{-5, 0}, {0, 0}, {37, 0.37}, {100, 1}, {140, 1}})
        EXPECT_DOUBLE_EQ(BatteryGlyphMetrics::of(percent, 30, 14).level, level) << percent;
}

TEST(BatteryGlyphTest, ColourBands)
{
    struct Case {
        int percent;
        bool charging;
        std::optional<StatusLevel> status;
    };
    const std::vector<Case> cases{
        {0, false, StatusLevel::critical}, {10, false, StatusLevel::critical}, {11, false, StatusLevel::warn},
        {20, false, StatusLevel::warn},    {21, false, std::nullopt},          {90, false, std::nullopt},
        {0, true, std::nullopt},           {10, true, std::nullopt},           {15, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% " << (c.charging ? "charging" : "on battery"));
        const double level = BatteryGlyphMetrics::of(c.percent, 30, 14).level;
        EXPECT_EQ(batteryStatus(level, c.charging), c.status);
        const std::vector<views::ColorPair> colors = batteryFillColors(level, c.charging);
        if (!c.status) {
            EXPECT_EQ(colors, Theme::Palette::battery().gradient);
            continue;
        }
        ASSERT_EQ(colors.size(), 2u);
        const ColorPair& pair = *c.status == StatusLevel::warn ? Theme::Status::warnPair()
                                                               : Theme::Status::criticalPair();
        const RGBAColor white{1, 1, 1, 1};
        EXPECT_EQ(colors[0], views::ColorPair(mix(pair.light, white, 0.25), mix(pair.dark, white, 0.25)));
        EXPECT_EQ(colors[1], statusColor(*c.status));
    }
}

// Opaque near-white pixels: only the bolt draws white.
int whitePixels(const gfx::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.heightPx(); ++y)
        for (int x = 0; x < image.widthPx(); ++x) {
            const gfx::Color c = image.pixel(x, y);
            count += c.a > 0.9 && c.r > 0.9 && c.g > 0.9 && c.b > 0.9;
        }
    return count;
}

TEST(BatteryGlyphTest, BoltOnlyWhileCharging)
{
    for (int percent : {0, 50, 100}) {
        const auto charging = views::ImageRenderer(View(BatteryGlyph{percent, true, 60, 28})).scale(2).render();
        const auto draining = views::ImageRenderer(View(BatteryGlyph{percent, false, 60, 28})).scale(2).render();
        ASSERT_TRUE(charging && draining);
        EXPECT_EQ(charging->widthPx(), 120);
        EXPECT_EQ(charging->heightPx(), 56);
        EXPECT_GT(whitePixels(*charging), 20) << percent;
        EXPECT_EQ(whitePixels(*draining), 0) << percent;
    }
}

struct BatteryHolder {
    const Observable<int>* percent;
    bool operator==(const BatteryHolder&) const = default;
    View body(views::Ctx&) const { return View(BatteryGlyph{percent->get(), false, 60, 20}); }
};

// How far right the fill reaches along the glyph's middle row (points from the glyph's left edge).
double fillReach(views::Host& host)
{
    auto image = gfx::Image::createForPoints({120, 40}, 1);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    const int row = image->heightPx() / 2;
    int last = 0;
    for (int x = 30; x < 30 + 56; ++x) {
        const gfx::Color c = image->pixel(x, row);
        if (c.a > 0.9 && c.g > c.r) // the battery green
            last = x;
    }
    return last - 30;
}

TEST(BatteryGlyphTest, EasesLiveAndJumpsUnderReduceMotion)
{
    enum class Mode { live, reduceMotion, capture };
    for (Mode mode : {Mode::live, Mode::reduceMotion, Mode::capture}) {
        SCOPED_TRACE(int(mode));
        const bool reduce = mode != Mode::live;
        ViewHarness h;
        Observable<int> percent{30};
        h.host = std::make_unique<views::Host>(View(BatteryHolder{&percent})
                                                   .environment<views::ReduceMotionKey>(mode == Mode::reduceMotion)
                                                   .environment<views::AnimatesLiveKey>(mode != Mode::capture),
                                               views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        h.update();
        h.advance(1s);
        const double before = fillReach(*h.host);
        percent.set(90);
        h.update();
        const double after = fillReach(*h.host);
        h.advance(1s);
        const double settled = fillReach(*h.host);
        EXPECT_GT(settled, before + 25);
        if (reduce)
            EXPECT_NEAR(after, settled, 1) << "drawn at its new width at once";
        else
            EXPECT_LT(after, settled - 20) << "still on its way";
    }
}

// A fan in a layer host on a virtual loop, on a surface of scale 2.
struct FanFixture {
    VirtualMainLoop loop{durationFromSeconds(50)};
    layers::LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop)};
    FanLayerDrawing fan{host};

    const layers::BasicAnimation* spin() const
    {
        return dynamic_cast<const layers::BasicAnimation*>(fan.blade()->animation("spin"));
    }
};

TEST(FanGlyphTest, TurnsPerSecondFromRpm)
{
    for (const auto& [rpm, rps] :
         std::vector<std::pair<double, double>>{{2400, 2.4}, {1000, 1}, {4000, 4}, {6000, 4}, {0, 0}})
        EXPECT_DOUBLE_EQ(FanGlyph::turnsPerSecond(rpm), rps) << rpm;
}

TEST(FanLayerDrawingTest, SpinKeepsSmallChangesAndRestartsOnLargeOnes)
{
    FanFixture f;
    f.host.setBackingScale(2);
    const gfx::Color grey = gfx::Color::grey(0.4);
    f.fan.update(2.0, 14, grey);
    const auto* first = f.spin();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->keyPath(), "transform.rotation.z");
    EXPECT_EQ(std::get<double>(*first->fromValue), 0);
    EXPECT_NEAR(std::abs(std::get<double>(*first->toValue)), 2 * std::numbers::pi, 1e-12);
    EXPECT_DOUBLE_EQ(first->timing.duration, 0.5);
    EXPECT_EQ(first->timing.repeatCount, layers::MediaTiming::forever);
    EXPECT_FALSE(first->removedOnCompletion);

    f.fan.update(2.19, 14, grey);
    EXPECT_EQ(f.spin(), first) << "under 10 %: the running turn goes on";
    EXPECT_EQ(f.fan.rps(), 2.0);
    f.fan.update(1.81, 14, grey);
    EXPECT_EQ(f.spin(), first);
    f.fan.update(2.2, 14, grey);
    ASSERT_NE(f.spin(), first) << "10 %: a new turn";
    EXPECT_DOUBLE_EQ(f.spin()->timing.duration, 1 / 2.2);
    EXPECT_EQ(f.fan.rps(), 2.2);

    f.fan.update(0, 14, grey);
    EXPECT_EQ(f.spin(), nullptr);
    EXPECT_EQ(f.fan.rps(), 0);
    f.fan.update(2.4, 14, grey);
    ASSERT_NE(f.spin(), nullptr);
    EXPECT_DOUBLE_EQ(f.spin()->timing.duration, 1 / 2.4);
    EXPECT_EQ(f.fan.renders(), 1) << "the speed is not part of the image key";
}

TEST(FanLayerDrawingTest, RendersOncePerKey)
{
    FanFixture f;
    const gfx::Color grey = gfx::Color::grey(0.4);
    FanLayerDrawing::Props props{0, 14, views::ColorPair(grey), false};
    f.fan.update(props);
    EXPECT_EQ(f.fan.renders(), 0) << "no surface yet";
    f.host.setBackingScale(2);
    f.host.setSize({16, 16});
    f.fan.layout({16, 16});
    EXPECT_EQ(f.fan.renders(), 1);
    EXPECT_EQ(f.fan.imageKey(), FanLayerDrawing::key(14, grey, false, 2));
    EXPECT_EQ(FanLayerDrawing::key(14, grey, false, 2).substr(0, 5), "14.0 ");
    EXPECT_EQ(FanLayerDrawing::key(14, grey, true, 2).substr(FanLayerDrawing::key(14, grey, true, 2).size() - 9),
              " dark 2.0");
    ASSERT_TRUE(f.fan.blade()->model().contents);
    EXPECT_EQ(f.fan.blade()->model().contents->widthPx(), 28);
    EXPECT_EQ(f.fan.blade()->model().contentsScale, 2);
    EXPECT_EQ(f.fan.blade()->model().contentsGravity, layers::ContentsGravity::center);
    EXPECT_EQ(f.fan.blade()->model().position, (gfx::Point{8, 8}));

    f.fan.update(props);
    f.fan.layout({16, 16});
    EXPECT_EQ(f.fan.renders(), 1) << "same size, colour, appearance and scale";
    props.size = 16;
    f.fan.update(props);
    EXPECT_EQ(f.fan.renders(), 2);
    f.host.setBackingScale(1);
    f.fan.layout({16, 16});
    EXPECT_EQ(f.fan.renders(), 3) << "the scale is part of the key";

    // A new appearance renders again even when the colour resolves the same.
    props.dark = true;
    f.fan.update(props);
    EXPECT_EQ(f.fan.renders(), 4);
    f.fan.movedToWindow();
    EXPECT_EQ(f.fan.renders(), 5);

    // The surface's scale in the props wins over the host's: a new screen renders at once, at its scale.
    props.scale = 3;
    f.fan.update(props);
    EXPECT_EQ(f.fan.renders(), 6);
    EXPECT_EQ(f.fan.blade()->model().contentsScale, 3);
    EXPECT_EQ(f.fan.blade()->model().contents->widthPx(), 48);
}

TEST(FanGlyphTest, FramedInSizePlusTwoAndStillWithoutSpeed)
{
    for (double rpm : {0.0, 2400.0}) {
        const auto image =
            views::ImageRenderer(View(FanGlyph{rpm, 14, views::ColorPair(gfx::Color::grey(0.3))})).scale(2).render();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx(), 32);
        EXPECT_EQ(image->heightPx(), 32);
    }
    // Live with a speed: the spinning view, the same frame.
    ViewHarness h;
    h.mount(views::ZStack({View(FanGlyph{2400, 14, views::ColorPair(gfx::Color::grey(0.3))})}));
    h.advance(100ms);
    EXPECT_GT(h.loop.pendingTimerCount(), 0u) << "a spinning fan runs frames";
    ViewHarness still;
    still.mount(views::ZStack({View(FanGlyph{0, 14, views::ColorPair(gfx::Color::grey(0.3))})}));
    still.loop.runUntilIdle();
    EXPECT_EQ(still.loop.pendingTimerCount(), 0u) << "a still fan asks for no frames";
}

} // namespace glyph_test
} // namespace qelvane
