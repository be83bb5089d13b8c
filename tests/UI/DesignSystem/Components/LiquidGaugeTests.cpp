#include "Support/ImageDifference.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/LiquidGauge.h"
#include "UI/DesignSystem/Components/LiquidLayerDrawing.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>

namespace qelvane {
namespace liquid_gauge_test {

using layers::BasicAnimation;
using Verb = gfx::Path::Verb;

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const MetricColor& pinkMetric()
{
    static const MetricColor c(0xFF4499, 0xFF66AA, 0xAA2266, 0xFFAACC, {0xFF88BB, 0xEE3388});
    return c;
}

const MetricColor& plainMetric()
{
    static const MetricColor c(0x3366FF, 0x5588FF, 0x2244AA, 0xAACCFF, {});
    return c;
}

TEST(LiquidGaugeTest, LevelsAreClampedAndNaNIsEmpty)
{
    struct Case {
        double level, clamped;
    };
    for (const Case c :
         {Case{-0.2, 0}, Case{1.4, 1}, Case{0.5, 0.5}, Case{nan, 0}, Case{-std::numeric_limits<double>::infinity(), 0},
          Case{std::numeric_limits<double>::infinity(), 1}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LiquidGauge::clampedLevel(c.level), c.clamped);
    }
}

TEST(LiquidGaugeTest, JarRadiusAndGlint)
{
    EXPECT_NEAR(JarGlass::cornerRadius({40, 100}), 9.6, 1e-12);
    const gfx::Rect narrow = JarGlass::glint({40, 100});
    EXPECT_NEAR(narrow.x, 6.4, 1e-12);
    EXPECT_NEAR(narrow.y, 16, 1e-12);
    EXPECT_EQ(narrow.width, 3);
    EXPECT_NEAR(narrow.height, 60, 1e-12);
    EXPECT_NEAR(JarGlass::cornerRadius({200, 100}), 24, 1e-12);
    EXPECT_EQ(JarGlass::glint({200, 100}).x, 8);
    EXPECT_NEAR(JarGlass::glint({200, 100}).y, 16, 1e-12);
    // The outline is the jar inset by 0.75.
    const gfx::Rect box = JarGlass::outline({40, 100}).boundingBox();
    EXPECT_NEAR(box.x, 0.75, 1e-9);
    EXPECT_NEAR(box.width, 38.5, 1e-9);
}

TEST(WaveShapeTest, Outline)
{
    const WaveShape wave{10, 2, 8, pi / 2};
    const gfx::Path p = wave.path({0, 0, 8, 20});
    const auto& e = p.elements();
    // (0, 20), then x = 0, 2, 4, 6, 8 (8 is a whole number of steps), down to (8, 20) and closed.
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].points[0], (gfx::Point{0, 20}));
    EXPECT_NEAR(e[1].points[0].y, 12, 1e-12);
    EXPECT_NEAR(e[3].points[0].y, 8, 1e-12); // x = 4: half a wave on
    EXPECT_EQ(e[5].points[0].x, 8);
    EXPECT_EQ(e[6].points[0], (gfx::Point{8, 20}));
    EXPECT_EQ(e[7].verb, Verb::close);
    // An odd width ends at the last even x before it.
    EXPECT_EQ(wave.path({0, 0, 7, 20}).elements()[4].points[0].x, 6);
    // Width 0: one point; a negative width: none.
    EXPECT_EQ(wave.path({0, 0, 0, 20}).elements().size(), 4u);
    EXPECT_EQ(wave.path({0, 0, -3, 20}).elements().size(), 3u);
    // A wavelength below 1 counts as 1: every even x lands on a whole number of waves.
    EXPECT_NEAR((WaveShape{10, 2, 0.2, 0}).path({0, 0, 4, 20}).elements()[2].points[0].y, 10, 1e-9);
}

TEST(StaticWaterTest, HalfFullJar)
{
    const StaticWater water{0.5, pinkMetric(), StatusLevel::ok};
    const StaticWater::Scene s = water.scene({100, 100});
    ASSERT_TRUE(s.drawn);
    const gfx::Rect r{0, 0, 100, 100};
    const auto front = s.front.path(r);
    const auto back = s.back.path(r);
    EXPECT_NEAR(front.elements()[1].points[0].y, 51, 1e-12);
    EXPECT_NEAR(back.elements()[1].points[0].y, 48.5, 1e-12);
    EXPECT_EQ(s.back.wavelength, 130);
    EXPECT_EQ(s.back.amplitude, 0.9);
    EXPECT_EQ(s.front.wavelength, 100);
    EXPECT_NEAR(s.gradientStart.y, 0.46, 1e-12);
    EXPECT_EQ(s.gradientStart.x, 0);
    EXPECT_TRUE(s.bubbles.empty());
}

TEST(StaticWaterTest, BubblesByTheGoldenRatio)
{
    const auto bubbles = [](StatusLevel p, double level) {
        return StaticWater{level, pinkMetric(), p}.scene({100, 100}).bubbles;
    };
    EXPECT_EQ(bubbles(StatusLevel::warn, 0.5).size(), 3u);
    const auto b = bubbles(StatusLevel::critical, 0.5);
    ASSERT_EQ(b.size(), 5u);
    // φ = 0: diameter 2 at (0.22 W, H − 0.25 depth); depth = 50.
    EXPECT_NEAR(b[0].diameter, 2, 1e-12);
    EXPECT_NEAR(b[0].centre.x, 22, 1e-12);
    EXPECT_NEAR(b[0].centre.y, 87.5, 1e-12);
    // φ = 1.618.
    EXPECT_NEAR(b[1].diameter, 2 * (1.1326 - 1 + 1), 1e-9);
    EXPECT_NEAR(b[1].centre.x, 100 * (0.46922 + 0.22), 1e-9);
    EXPECT_NEAR(b[1].centre.y, 100 - 50 * (0.59866 + 0.25), 1e-9);
    // φ = 3.236: fmod(0.93844, 0.62) wraps.
    EXPECT_NEAR(b[2].centre.x, 100 * (0.93844 - 0.62 + 0.22), 1e-9);
    // A nearly empty jar still spreads them over 8 points.
    EXPECT_NEAR(bubbles(StatusLevel::critical, 0.01)[0].centre.y, 98, 1e-9);
}

TEST(StaticWaterTest, NearlyEmptyDrawsNothing)
{
    const auto drawn = [](double level) {
        return StaticWater{level, pinkMetric(), StatusLevel::critical}.scene({100, 100}).drawn;
    };
    EXPECT_FALSE(drawn(0.001));
    EXPECT_FALSE(drawn(0));
    EXPECT_TRUE(drawn(0.0011));
}

gfx::Color colorAt(const gfx::Image& image, double x, double y)
{
    return image.pixel(int(x * 2), image.heightPx() - 1 - int(y * 2));
}

TEST(StaticWaterTest, AMetricWithoutGradientDrawsInItsBase)
{
    auto image = gfx::Image::create(200, 200, 2);
    ASSERT_TRUE(image);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        StaticWater{0.5, plainMetric(), StatusLevel::ok}.draw(canvas, {100, 100}, false);
    }
    const gfx::Color bottom = colorAt(*image, 50, 99);
    EXPECT_NEAR(bottom.r, 0x33 / 255.0, 0.02);
    EXPECT_NEAR(bottom.b, 1, 0.02);
    EXPECT_LT(colorAt(*image, 50, 40).a, 0.01) << "above the water";
}

// Live water in a layer host on a virtual loop: its time is the media time, moved by hand.
struct WaterFixture {
    VirtualMainLoop loop{durationFromSeconds(100)};
    layers::LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop), 30};
    LiquidLayerDrawing view;

    explicit WaterFixture(std::optional<double> sweepDelay = std::nullopt) : view(host, sweepDelay)
    {
        host.setOnLayout([this](gfx::Size size) { view.layout(size); });
    }
    void advance(double seconds) { loop.advanceBy(durationFromSeconds(seconds)); }
    const LiquidLayerDrawing::Layers& l() const { return view.layerTree(); }
    static const BasicAnimation* anim(const layers::Layer& layer, const char* key)
    {
        return dynamic_cast<const BasicAnimation*>(layer.animation(key));
    }
    double shownY(double at) const { return std::get<double>(*l().water->presentationValue("position.y", at)); }
};

TEST(LiquidLayerDrawingTest, ATinyViewShowsNothingUntilItGrows)
{
    WaterFixture f;
    f.host.setSize({2.5, 2.5});
    f.view.update(0.5, pinkMetric(), StatusLevel::ok);
    EXPECT_FALSE(f.view.hasShownLevel());
    EXPECT_FALSE(f.view.geometryKey().has_value());
    EXPECT_TRUE(f.l().backWave->model().path.isEmpty());
    f.host.setSize({40, 60});
    EXPECT_TRUE(f.view.hasShownLevel());
    EXPECT_FALSE(f.l().backWave->model().path.isEmpty());
}

TEST(LiquidLayerDrawingTest, GeometryOfAHundredPointJar)
{
    WaterFixture f;
    f.host.setSize({100, 100});
    f.view.update(0.5, pinkMetric(), StatusLevel::ok);
    const auto& l = f.l();
    const double w = 98.5, h = 98.5, L = h + 14;
    EXPECT_EQ(l.clip->frame(), (gfx::Rect{0.75, 0.75, w, h}));
    EXPECT_TRUE(l.clip->model().masksToBounds);
    EXPECT_TRUE(l.clip->model().continuousCorners);
    EXPECT_NEAR(l.clip->model().cornerRadius, 23.25, 1e-12);
    EXPECT_EQ(l.water->model().bounds, (gfx::Rect{0, -6, w, L}));
    // The water's own y = 0 lies on the still line S = h (1 − level).
    EXPECT_NEAR(l.water->model().position.y - L / 2 + 6, h * 0.5, 1e-9);
    EXPECT_NEAR(l.backWave->frame().width, w + 2 * 1.3 * w, 1e-9);
    EXPECT_EQ(l.backWave->frame().y, -6);
    EXPECT_NEAR(l.frontGradient->frame().width, 3 * w, 1e-9);
    EXPECT_EQ(l.frontGradient->mask(), l.frontWave);
    // The front body shows the gradient through the wave as one bitmap, 3w × L at 2 pixels a point.
    EXPECT_EQ(l.frontBody->frame(), (gfx::Rect{0, -6, 3 * w, L}));
    ASSERT_TRUE(l.frontBody->model().contents);
    EXPECT_EQ(l.frontBody->model().contents->widthPx(), int(std::ceil(3 * w * 2)));
    EXPECT_EQ(l.frontBody->superlayer(), l.water.get());
    EXPECT_EQ(l.frontGradient->superlayer(), nullptr);
    // The rear crest about 4.5 in its own space (S − 1.5 in the water's), the front one about 6 (S).
    EXPECT_NEAR(l.backWave->model().path.elements()[1].points[0].y, 4.5, 1e-12);
    EXPECT_NEAR(l.frontWave->model().path.elements()[1].points[0].y, 9, 1e-12);
    // Colours: the back wave at alpha 0.45 of the first stop, the front from white to the stops.
    const RGBAColor top = pinkMetric().gradientStops.front();
    EXPECT_EQ(l.backWave->model().fillColor, (gfx::Color{top.r, top.g, top.b, 0.45}));
    EXPECT_EQ(l.frontGradient->model().colors.size(), 3u);
    EXPECT_EQ(l.frontGradient->model().colors[0], gfx::Color::grey(1, 0.3));
    const double fl = h * 0.5 + 4;
    ASSERT_EQ(l.frontGradient->model().locations.size(), 3u);
    EXPECT_NEAR(l.frontGradient->model().locations[1], 2 / L + 0.06 * fl / L, 1e-12);
    EXPECT_FALSE(l.water->model().hidden);
    // No bubbles while ok.
    EXPECT_EQ(l.bubbles->model().birthRate, 0);
    EXPECT_FALSE(f.view.bubbleKey().has_value());
}

TEST(LiquidLayerDrawingTest, WaveLoops)
{
    WaterFixture f;
    f.host.setSize({100, 100}); // inner 98.5
    f.view.update(0.5, pinkMetric(), StatusLevel::ok);
    const BasicAnimation* back = WaterFixture::anim(*f.l().backWave, "wave");
    const BasicAnimation* front = WaterFixture::anim(*f.l().frontBody, "wave");
    ASSERT_TRUE(back && front);
    EXPECT_NEAR(back->timing.duration, 5.712, 0.0005);
    EXPECT_NEAR(front->timing.duration, 3.491, 0.0005);
    EXPECT_NEAR(std::get<double>(*back->toValue), -128.05, 1e-9);
    EXPECT_NEAR(std::get<double>(*front->toValue), -98.5, 1e-9);
    EXPECT_EQ(back->keyPath(), "transform.translation.x");
    EXPECT_TRUE(std::isinf(back->timing.repeatCount));
    EXPECT_FALSE(back->removedOnCompletion);
    EXPECT_TRUE(back->timingFunction.isLinear());
}

// The waves ask for a frame for each device pixel they travel, at most 30: in the memory card's jar that is
// 15 a second at 1x (the front crest moves about 14.5 points a second) and 30 at 2x or under pressure.
TEST(LiquidLayerDrawingTest, TheWavesAskForAFrameForEachDevicePixelTheyTravel)
{
    const struct {
        double scale;
        StatusLevel pressure;
        double framesASecond;
    } cases[] = {
        {1, StatusLevel::ok, 15},
        {2, StatusLevel::ok, 30},
        {1, StatusLevel::critical, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", pressure " << int(c.pressure));
        WaterFixture f;
        f.host.setBackingScale(c.scale);
        f.host.setSize({52, 64});
        f.view.update(0.5, pinkMetric(), c.pressure);
        int frames = 0;
        f.host.setOnFrame([&] { ++frames; });
        f.advance(1);
        frames = 0;
        f.advance(2);
        EXPECT_NEAR(frames / 2.0, c.framesASecond, 1.0);
    }
}

TEST(LiquidLayerDrawingTest, PressureQuickensTheWavesAndStartsBubbles)
{
    WaterFixture f;
    f.host.setSize({100, 100});
    f.view.update(0.5, pinkMetric(), StatusLevel::ok);
    f.advance(2);
    const double y = f.l().water->model().position.y;
    f.view.update(0.5, pinkMetric(), StatusLevel::warn);
    EXPECT_NEAR(WaterFixture::anim(*f.l().backWave, "wave")->timing.duration, 3.570, 0.0005);
    EXPECT_NEAR(WaterFixture::anim(*f.l().frontBody, "wave")->timing.duration, 2.182, 0.0005);
    EXPECT_EQ(f.l().water->model().position.y, y) << "same level";
    EXPECT_EQ(f.l().water->animation("level"), nullptr);
    const auto& e = *f.l().bubbles;
    EXPECT_EQ(e.model().birthRate, 1);
    ASSERT_EQ(e.emitterCells.size(), 1u);
    const double t = 98.5 * 0.5, life = std::sqrt(2 * t / 9);
    const layers::EmitterCell& cell = e.emitterCells[0];
    EXPECT_NEAR(cell.lifetime, life, 1e-12);
    EXPECT_NEAR(cell.birthRate, 3 / life, 1e-12);
    EXPECT_EQ(cell.yAcceleration, -9);
    EXPECT_EQ(cell.scale, 0.38);
    EXPECT_EQ(cell.scaleRange, 0.14);
    EXPECT_EQ(cell.color, gfx::Color::grey(1, 0.6));
    EXPECT_NEAR(cell.alphaSpeed, -0.25 / life, 1e-12);
    ASSERT_TRUE(cell.contents);
    EXPECT_EQ(cell.contents->widthPx(), 8);
    EXPECT_EQ(e.model().emitterPosition, (gfx::Point{0.53 * 98.5, t - 1}));
    EXPECT_EQ(e.model().emitterSize, (gfx::Size{0.62 * 98.5, 1}));
    EXPECT_EQ(*f.view.bubbleKey(), (LiquidLayerDrawing::BubbleKey{3, 24}));
    // Critical: 2.2 times the speed, five bubbles; back to ok: none.
    f.view.update(0.5, pinkMetric(), StatusLevel::critical);
    EXPECT_NEAR(WaterFixture::anim(*f.l().backWave, "wave")->timing.duration, 2.596, 0.0005);
    EXPECT_NEAR(WaterFixture::anim(*f.l().frontBody, "wave")->timing.duration, 1.587, 0.0005);
    EXPECT_EQ(f.view.bubbleKey()->count, 5);
    f.view.update(0.5, pinkMetric(), StatusLevel::ok);
    EXPECT_EQ(e.model().birthRate, 0);
    EXPECT_FALSE(f.view.bubbleKey().has_value());
}

TEST(LiquidLayerDrawingTest, FirstFillSweepsAfterItsDelay)
{
    WaterFixture f(0.3);
    f.host.setSize({100, 100});
    const double t0 = f.host.mediaTime();
    f.view.update(0.5, pinkMetric(), StatusLevel::ok);
    const double h = 98.5, L = h + 14, target = L / 2 + h * 0.5 - 6;
    const BasicAnimation* sweep = WaterFixture::anim(*f.l().water, "level");
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->keyPath(), "position.y");
    EXPECT_DOUBLE_EQ(sweep->timing.duration, 0.8);
    EXPECT_EQ(sweep->timingFunction, (layers::TimingFunction{0.33, 1, 0.68, 1}));
    // Empty (4 points below the bottom) until 0.3 s, rising over 0.8 s, then at its level.
    EXPECT_NEAR(f.shownY(t0 + 0.1), h + L / 2 - 2, 1e-9);
    EXPECT_NEAR(f.shownY(t0 + 0.3), h + L / 2 - 2, 1e-9);
    const double mid = f.shownY(t0 + 0.7);
    EXPECT_LT(mid, h + L / 2 - 2);
    EXPECT_GT(mid, target);
    EXPECT_NEAR(f.shownY(t0 + 1.2), target, 1e-9);
    // Without a delay the water is in place at once.
    WaterFixture g;
    g.host.setSize({100, 100});
    g.view.update(0.5, pinkMetric(), StatusLevel::ok);
    EXPECT_EQ(g.l().water->animation("level"), nullptr);
}

TEST(LiquidLayerDrawingTest, LevelMovesEaseFromWhereTheWaterIs)
{
    WaterFixture f;
    f.host.setSize({101.5, 101.5}); // inner height 100
    f.view.update(0.4, pinkMetric(), StatusLevel::ok);
    f.advance(1);
    f.view.update(0.4004, pinkMetric(), StatusLevel::ok);
    EXPECT_EQ(f.l().water->animation("level"), nullptr) << "0.0004 is no move";
    EXPECT_EQ(f.view.level(), 0.4004);
    const double y0 = f.l().water->model().position.y;
    const gfx::Image bodyAt040 = *f.l().frontBody->model().contents;
    f.view.update(0.41, pinkMetric(), StatusLevel::ok);
    // The gradient's stops follow the level: the front body is drawn again.
    EXPECT_FALSE(f.l().frontBody->model().contents->pixelsEqual(bodyAt040));
    const BasicAnimation* move = WaterFixture::anim(*f.l().water, "level");
    ASSERT_NE(move, nullptr);
    EXPECT_DOUBLE_EQ(move->timing.duration, 0.4);
    EXPECT_NEAR(std::get<double>(*move->fromValue), y0, 1e-9);
    // The water still shows 0.40 (the 0.0004 was never drawn): one point up.
    EXPECT_NEAR(std::get<double>(*move->fromValue) - std::get<double>(*move->toValue), 1, 1e-9);
    // Mid-move, a new level starts from what is shown.
    f.advance(0.1);
    const double shown = f.shownY(f.host.mediaTime());
    f.view.update(0.6, pinkMetric(), StatusLevel::ok);
    EXPECT_NEAR(std::get<double>(*WaterFixture::anim(*f.l().water, "level")->fromValue), shown, 1e-9);
}

TEST(LiquidLayerDrawingTest, NearlyEmptyHidesTheWater)
{
    WaterFixture f;
    f.host.setSize({100, 100});
    f.view.update(0.001, pinkMetric(), StatusLevel::critical);
    EXPECT_TRUE(f.l().water->model().hidden);
    f.view.update(0.0021, pinkMetric(), StatusLevel::critical);
    EXPECT_FALSE(f.l().water->model().hidden);
    // A level that is not a number is an empty jar here too, never NaN geometry.
    f.view.update(nan, pinkMetric(), StatusLevel::critical);
    EXPECT_EQ(f.view.level(), 0);
    EXPECT_TRUE(f.l().water->model().hidden);
    EXPECT_FALSE(std::isnan(f.l().water->model().position.y));
}

TEST(LiquidLayerDrawingTest, TheFrontBodyIsTheGradientSeenThroughTheWave)
{
    // The bitmap made from the wave's coverage shows what the gradient layer under its mask renders, at
    // levels that put the stops high and low and on a jar whose width is not a whole number of pixels.
    for (const auto& [size, level] : {std::pair{100.0, 0.5}, std::pair{61.3, 0.05}, std::pair{61.3, 0.97}}) {
        SCOPED_TRACE(testing::Message() << size << " at " << level);
        WaterFixture f;
        f.host.setSize({size, size});
        f.view.update(level, pinkMetric(), StatusLevel::warn);
        const auto& l = f.l();
        ASSERT_TRUE(l.frontBody->model().contents);
        const gfx::Image& body = *l.frontBody->model().contents;
        const gfx::Rect b = l.frontGradient->model().bounds;
        const std::optional<gfx::Image> masked = layers::LayerRenderer::renderImage(*l.frontGradient,
                                                                                    {b.width, b.height}, 2, 0);
        ASSERT_TRUE(masked);
        ASSERT_EQ(body.widthPx(), masked->widthPx());
        ASSERT_EQ(body.heightPx(), masked->heightPx());
        // Qt's mask multiplies the gradient's and the wave's coverage where both cut a pixel: only in the body's
        // last column and row when its size is not whole, which stay out of the jar's view (the wave loop
        // shows a third of the width, the water reaches below the jar). Elsewhere only the rounding of Qt's
        // coverage to its grid and of the composite to bytes tells them apart.
        const auto whole = [](double points) { return points * 2 == std::floor(points * 2); };
        const int columns = body.widthPx() - (whole(b.width) ? 0 : 1);
        int worst = 0;
        for (int y = whole(b.height) ? 0 : 1; y < body.heightPx(); ++y) // from the bottom
            for (int x = 0; x < columns; ++x) {
                const gfx::Rgba8 p = body.premultipliedPixel(x, y), q = masked->premultipliedPixel(x, y);
                worst = std::max(
                    {worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            }
        EXPECT_LE(worst, 6);
    }
}

TEST(LiquidLayerDrawingTest, WithoutStopsTheLightBaseColour)
{
    WaterFixture f;
    f.host.setSize({100, 100});
    f.view.update(0.5, plainMetric(), StatusLevel::ok);
    const RGBAColor light = plainMetric().basePair.light;
    EXPECT_EQ(f.l().backWave->model().fillColor, (gfx::Color{light.r, light.g, light.b, 0.45}));
    EXPECT_EQ(f.l().frontGradient->model().colors[1], (gfx::Color{light.r, light.g, light.b, light.a}));
    EXPECT_EQ(f.l().frontGradient->model().colors[2], (gfx::Color{light.r, light.g, light.b, light.a}));
    // The front body's bitmap is drawn in it too: deep in the water, the base colour itself.
    const gfx::Image& body = *f.l().frontBody->model().contents;
    const gfx::Color deep = body.pixel(body.widthPx() / 2, 4);
    EXPECT_NEAR(deep.r, light.r, 0.02);
    EXPECT_NEAR(deep.g, light.g, 0.02);
    EXPECT_NEAR(deep.b, light.b, 0.02);
}

TEST(LiquidLayerDrawingTest, BubbleImageIsAWhiteDisc)
{
    const auto& image = LiquidLayerDrawing::bubbleImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->widthPx(), 8);
    EXPECT_EQ(image->heightPx(), 8);
    EXPECT_GT(image->pixel(4, 4).a, 0.99);
    EXPECT_EQ(image->pixel(4, 4).r, 1);
    EXPECT_LT(image->pixel(0, 0).a, 0.5);
}

TEST(LiquidGaugeTest, ANaNLevelDrawsAnEmptyJarInBothForms)
{
    const auto render = [](double level, bool live) {
        uitest::ViewHarness h;
        h.host = std::make_unique<views::Host>(
            views::View(LiquidGauge{.level = level, .color = pinkMetric(), .pressure = StatusLevel::critical})
                .environment<views::ReduceMotionKey>(!live),
            views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        for (int i = 0; i < 4; ++i)
            h.host->update(views::Size{60, 60});
        h.loop.advanceBy(durationFromSeconds(1));
        h.host->update(views::Size{60, 60});
        auto image = gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        h.host->draw(canvas);
        // Live, the critical water's waves and bubbles go on; under Reduce Motion the still jar needs no frames.
        h.loop.runUntilIdle();
        const bool framesWanted = h.loop.pendingTimerCount() > 0;
        EXPECT_EQ(framesWanted, live && level > 0.001);
        return image;
    };
    for (bool live : {true, false}) {
        SCOPED_TRACE(live);
        const auto empty = render(0, live), notANumber = render(nan, live), half = render(0.5, live);
        ASSERT_TRUE(empty && notANumber && half);
        EXPECT_TRUE(notANumber->pixelsEqual(*empty));
        EXPECT_FALSE(half->pixelsEqual(*empty));
        EXPECT_GT(colorAt(*half, 30, 50).a, 0.9) << "water in the lower half";
        EXPECT_LT(colorAt(*empty, 30, 50).a, 0.3) << "only the glass";
    }
}

TEST(LiquidGaugeTest, ANewLevelOrColourRepaintsTheJarAsAFreshOneDrawsIt)
{
    // The glass is stamped from bitmaps while the water changes under it: a repaint of what changed must leave
    // the picture a jar drawn afresh shows, the glass's colour included.
    // The still form: the live water's waves run on their own clock, so two hosts never show the same moment.
    const auto gauge = [](double level, const MetricColor& color) {
        return views::View(LiquidGauge{.level = level, .color = color, .pressure = StatusLevel::warn})
            .environment<views::ReduceMotionKey>(true);
    };
    const auto settle = [](uitest::ViewHarness& h) {
        for (int i = 0; i < 4; ++i)
            h.host->update(views::Size{60, 60});
    };
    const auto fresh = [&](double level, const MetricColor& color) {
        uitest::ViewHarness h;
        h.host = std::make_unique<views::Host>(gauge(level, color),
                                               views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        settle(h);
        auto image = gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        h.host->draw(canvas);
        return *image;
    };
    const struct {
        const char* name;
        double level;
        const MetricColor* color;
    } steps[] = {
        {"higher", 0.72, &pinkMetric()},
        {"lower", 0.31, &pinkMetric()},
        {"other colour", 0.31, &plainMetric()},
        {"both", 0.55, &pinkMetric()},
    };
    uitest::ViewHarness h;
    h.host = std::make_unique<views::Host>(gauge(0.5, pinkMetric()),
                                           views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
    settle(h);
    auto image = gfx::Image::createForPoints({60, 60}, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        h.host->draw(canvas);
    }
    (void)h.host->takeDamageRegion();
    for (const auto& step : steps) {
        h.host->setRoot(gauge(step.level, *step.color));
        settle(h);
        const std::vector<gfx::Rect> region = h.host->takeDamageRegion();
        EXPECT_FALSE(region.empty()) << step.name;
        {
            // Only what changed, each rectangle cleared first, as the panel repaints.
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            for (const gfx::Rect& r : region)
                canvas.clearRect(r);
            h.host->draw(canvas, region);
        }
        const gfx::Image expected = fresh(step.level, *step.color);
        EXPECT_LE(test::largestPremultipliedDifference(*image, expected), 2) << step.name;
    }
}

} // namespace liquid_gauge_test
} // namespace qelvane
