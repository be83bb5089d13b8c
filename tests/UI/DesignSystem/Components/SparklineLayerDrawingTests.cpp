#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/PathGeometry.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/SparklineLayerDrawing.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace qelvane {
namespace sparkline_ns_view_test {

using layers::BasicAnimation;
using Config = SparklineLayerDrawing::Config;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Config config(std::vector<double> samples, SparkScale scale = {0, 10, std::nullopt}, RGBAColor color = {0.2, 0.4, 1, 1})
{
    Config c;
    c.samples = std::move(samples);
    c.scale = scale;
    c.color = color;
    c.lineWidth = 1.5;
    c.showsDot = true;
    c.fillOpacity = 0.22;
    c.expectedInterval = 2;
    return c;
}

// A sparkline in a layer host on a virtual loop: the loop's time is the media time, moved by hand.
struct SparkFixture {
    VirtualMainLoop loop{durationFromSeconds(100)};
    layers::LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop), 30};
    SparklineLayerDrawing view{host};

    SparkFixture()
    {
        host.setOnLayout([this](gfx::Size size) { view.layout(size); });
    }
    void advance(double seconds) { loop.advanceBy(durationFromSeconds(seconds)); }
    const SparklineLayerDrawing::Layers& l() const { return view.layerTree(); }
    static const BasicAnimation* anim(const layers::Layer& layer, const char* key)
    {
        return dynamic_cast<const BasicAnimation*>(layer.animation(key));
    }
    const BasicAnimation* scroll() const { return anim(*l().plot, "scroll"); }
    // Shown and settled at [1, 2, 3, 4] on a 160 × 40 plot.
    void settle(Config c = config({1, 2, 3, 4}))
    {
        host.setSize({160, 40});
        view.update(c);
        advance(30);
    }
};

TEST(SparklineLayerDrawingTest, FirstConfigIsDrawnAtRestByTheLayout)
{
    SparkFixture f;
    f.view.update(config({1, 2, 3, 4}));
    EXPECT_TRUE(f.view.config().has_value());
    EXPECT_TRUE(f.l().line->model().path.isEmpty()); // no size yet
    f.host.setSize({160, 40});
    EXPECT_FALSE(f.l().line->model().path.isEmpty());
    // Both stroke the one centre line, at their widths.
    EXPECT_FALSE(f.view.centreLine().isEmpty());
    EXPECT_EQ(f.l().line->model().path, f.view.centreLine());
    EXPECT_EQ(f.l().glow->model().path, f.view.centreLine());
    EXPECT_EQ(f.l().line->model().lineWidth, 1.5);
    EXPECT_NEAR(f.l().glow->model().lineWidth, 2.6 * 1.5, 1e-12);
    for (const auto& layer : {f.l().plot, f.l().line, f.l().glow, f.l().area, f.l().dot})
        EXPECT_FALSE(layer->hasAnimations()) << layer->name;
    EXPECT_EQ(f.view.currentScale(f.host.mediaTime()), (SparkScale{0, 10, std::nullopt}));
    // Newest point at w − inset; dot shown there.
    EXPECT_FALSE(f.l().dot->model().hidden);
    EXPECT_NEAR(f.l().dot->model().position.x, 157, 1e-9);
    EXPECT_NEAR(f.l().dot->model().position.y, 40 - 37 * 0.4, 1e-9);

    // A view that already has its size draws its first config at once, also at rest.
    SparkFixture g;
    g.host.setSize({160, 40});
    g.view.update(config({1, 2, 3, 4}));
    EXPECT_FALSE(g.l().line->model().path.isEmpty());
    EXPECT_FALSE(g.l().plot->hasAnimations());
}

TEST(SparklineLayerDrawingTest, ColoursAndWidths)
{
    SparkFixture f;
    Config c = config({1, 2, 3, 4}, {0, 10, 20.0});
    c.lineWidth = 2;
    f.settle(c);
    const auto& l = f.l();
    // The line and glow are strokes of their colours, filled with nothing.
    EXPECT_EQ(l.line->model().strokeColor, (gfx::Color{0.2, 0.4, 1, 1}));
    EXPECT_EQ(l.line->model().fillColor.a, 0);
    EXPECT_EQ(l.line->model().lineWidth, 2);
    EXPECT_EQ(l.glow->model().strokeColor, (gfx::Color{0.2, 0.4, 1, 0.16}));
    EXPECT_EQ(l.glow->model().fillColor.a, 0);
    EXPECT_NEAR(l.glow->model().lineWidth, 5.2, 1e-12);
    EXPECT_EQ(l.line->model().lineCap, gfx::LineCap::round);
    EXPECT_EQ(l.glow->model().lineJoin, gfx::LineJoin::round);
    EXPECT_EQ(l.fill->model().colors, (std::vector<gfx::Color>{{0.2, 0.4, 1, 0.22}, {0.2, 0.4, 1, 0}}));
    EXPECT_EQ(l.fill->model().startPoint, (gfx::Point{0.5, 0}));
    EXPECT_EQ(l.fill->mask(), l.area);
    // The fill reaches a width to the left of the plot (under the hidden sample while sliding); its mask
    // keeps the plot's coordinates.
    EXPECT_EQ(l.fill->frame(), (gfx::Rect{-160, 0, 320, 40}));
    EXPECT_EQ(l.area->frame(), (gfx::Rect{160, 0, 160, 40}));
    EXPECT_EQ(l.line->frame(), (gfx::Rect{0, 0, 160, 40}));
    EXPECT_FALSE(l.ghost->model().hidden);
    EXPECT_EQ(l.ghost->model().fillColor, (gfx::Color{0.2, 0.4, 1, 0.14}));
    EXPECT_EQ(l.halo->model().backgroundColor, (gfx::Color{0.2, 0.4, 1, 0.25}));
    EXPECT_EQ(l.halo->frame(), (gfx::Rect{-4, -4, 8, 8}));
    EXPECT_EQ(l.core->frame(), (gfx::Rect{-2, -2, 4, 4}));

    // Mirrored: the gradient runs from the bottom edge; no ghost without a zoom.
    c.mirrored = true;
    c.scale = {0, 10, std::nullopt};
    f.view.update(c);
    EXPECT_EQ(l.fill->model().startPoint, (gfx::Point{0.5, 1}));
    EXPECT_EQ(l.fill->model().endPoint, (gfx::Point{0.5, 0}));
    EXPECT_TRUE(l.ghost->model().hidden);
}

TEST(SparklineLayerDrawingTest, AWindowMovedOnSlidesAndOtherChangesRedrawInPlace)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({2, 3, 4, 5}));
    const BasicAnimation* s = f.scroll();
    ASSERT_NE(s, nullptr);
    // The first slide lasts the expected interval; it starts one step ((160 − 3) / 2) to the right.
    EXPECT_DOUBLE_EQ(s->timing.duration, 2);
    EXPECT_DOUBLE_EQ(std::get<double>(*s->fromValue), 78.5);
    EXPECT_DOUBLE_EQ(std::get<double>(*s->toValue), 0);
    EXPECT_TRUE(s->timingFunction.isLinear());
    EXPECT_EQ(f.l().line->animation("rescale"), nullptr);

    // Not a window moved on: drawn in place and the slide stops.
    f.advance(0.5);
    f.view.update(config({9, 9, 9, 9}));
    EXPECT_EQ(f.scroll(), nullptr);
    EXPECT_NEAR(f.l().dot->model().position.y, 40 - 37 * 0.9, 1e-9);
}

TEST(SparklineLayerDrawingTest, SlideLastsTheMeasuredIntervalClamped)
{
    struct Case {
        double gap;
        double duration;
    };
    for (const Case c : {Case{0.1, 0.25}, Case{1.5, 1.5}, Case{10, 6}}) {
        SCOPED_TRACE(c.gap);
        SparkFixture f;
        f.settle();
        f.view.update(config({2, 3, 4, 5}));
        f.advance(c.gap);
        f.view.update(config({3, 4, 5, 6}));
        ASSERT_NE(f.scroll(), nullptr);
        EXPECT_DOUBLE_EQ(f.scroll()->timing.duration, c.duration);
        EXPECT_DOUBLE_EQ(*f.view.interval(), c.duration);
    }
}

TEST(SparklineLayerDrawingTest, ARunningSlideAddsItsUnfinishedOffset)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({2, 3, 4, 5})); // 2 s from one step (78.5) to 0
    f.advance(0.5); // a quarter of the way: three quarters still to go
    f.view.update(config({3, 4, 5, 6}));
    ASSERT_NE(f.scroll(), nullptr);
    EXPECT_NEAR(std::get<double>(*f.scroll()->fromValue), 78.5 + 0.75 * 78.5, 1e-9);
    EXPECT_DOUBLE_EQ(f.scroll()->timing.duration, 0.5);
}

TEST(SparklineLayerDrawingTest, AColourChangeRedrawsInPlaceAndStopsASlide)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({2, 3, 4, 5}));
    ASSERT_NE(f.scroll(), nullptr);
    f.view.update(config({2, 3, 4, 5}, {0, 10, std::nullopt}, {1, 0, 0, 1}));
    EXPECT_EQ(f.scroll(), nullptr);
    EXPECT_EQ(f.l().line->animation("rescale"), nullptr);
    EXPECT_EQ(f.l().line->model().strokeColor, (gfx::Color{1, 0, 0, 1}));
}

TEST(SparklineLayerDrawingTest, EqualEverythingDoesNothing)
{
    SparkFixture f;
    f.settle();
    EXPECT_FALSE(f.host.isRequestingFrames());
    const gfx::Path before = f.l().line->model().path;
    Config same = config({1, 2, 3, 4});
    same.expectedInterval = 9; // stored, not compared
    f.view.update(same);
    EXPECT_EQ(f.view.config()->expectedInterval, 9);
    EXPECT_FALSE(f.host.isRequestingFrames());
    for (const auto& layer : {f.l().plot, f.l().line, f.l().glow, f.l().area, f.l().dot})
        EXPECT_FALSE(layer->hasAnimations()) << layer->name;
    EXPECT_EQ(f.l().line->model().path, before);
    // NaN samples count as equal to NaN.
    f.view.update(config({1, nan, 3, 4}));
    f.advance(1);
    f.view.update(config({1, nan, 3, 4}));
    EXPECT_EQ(f.scroll(), nullptr);
    EXPECT_FALSE(f.l().line->hasAnimations());
}

TEST(SparklineLayerDrawingTest, ANewScaleAloneRescales)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({1, 2, 3, 4}, {0, 20, std::nullopt}));
    EXPECT_EQ(f.scroll(), nullptr);
    for (const auto& layer : {f.l().line, f.l().glow, f.l().area}) {
        const BasicAnimation* r = SparkFixture::anim(*layer, "rescale");
        ASSERT_NE(r, nullptr) << layer->name;
        EXPECT_EQ(r->keyPath(), "path");
        EXPECT_DOUBLE_EQ(r->timing.duration, 0.25);
        EXPECT_EQ(r->timingFunction, (layers::TimingFunction{0.33, 1, 0.68, 1}));
        EXPECT_EQ(std::get<gfx::Path>(*r->toValue), layer->model().path);
    }
    const BasicAnimation* dot = SparkFixture::anim(*f.l().dot, "rescale");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->keyPath(), "position");
    EXPECT_NEAR(std::get<gfx::Point>(*dot->fromValue).y, 40 - 37 * 0.4, 1e-9);
    EXPECT_NEAR(std::get<gfx::Point>(*dot->toValue).y, 40 - 37 * 0.2, 1e-9);
    EXPECT_EQ(f.l().ghost->animation("rescale"), nullptr);
    // While the area eases the masked gradient shows the fill; the bitmap is back once it is done.
    EXPECT_TRUE(f.view.fillEasing());
    EXPECT_TRUE(f.l().fillBody->model().hidden);
    // The scale eases out over 0.25 s.
    const double t0 = f.host.mediaTime();
    EXPECT_NEAR(f.view.currentScale(t0 + 0.125)->top, 10 + 10 * (1 - 0.125), 1e-9);
    EXPECT_EQ(f.view.currentScale(t0 + 1)->top, 20);
    f.advance(0.5);
    EXPECT_FALSE(f.view.fillEasing());
    EXPECT_FALSE(f.l().fillBody->model().hidden);
    EXPECT_FALSE(f.host.isRequestingFrames());
}

// A rescale eases the stroked centre line; when it is over the lines show the geometry in force then, not
// what was shown before the ease.
TEST(SparklineLayerDrawingTest, ARescaleEasesTheCentreLineAndSettlesOnTheGeometryInForce)
{
    SparkFixture f;
    f.settle();
    const gfx::Path before = f.view.centreLine();
    f.view.update(config({1, 2, 3, 4}, {0, 20, std::nullopt}));
    ASSERT_TRUE(f.l().line->animation("rescale"));
    for (const auto& layer : {f.l().line, f.l().glow}) {
        EXPECT_EQ(layer->model().fillColor.a, 0) << layer->name;
        EXPECT_GT(layer->model().strokeColor.a, 0) << layer->name;
        EXPECT_EQ(layer->model().path, f.view.centreLine()) << layer->name;
    }
    const gfx::Path eased = f.view.centreLine();
    EXPECT_NE(eased, before);
    // A colour change in the middle shows at once and the ease goes on.
    f.advance(0.1);
    f.view.update(config({1, 2, 3, 4}, {0, 20, std::nullopt}, {1, 0, 0, 1}));
    EXPECT_EQ(f.l().line->model().strokeColor, (gfx::Color{1, 0, 0, 1}));
    f.advance(0.5);
    EXPECT_EQ(f.view.centreLine(), eased);
    EXPECT_EQ(f.l().line->model().path, eased);
    EXPECT_EQ(f.l().line->model().strokeColor, (gfx::Color{1, 0, 0, 1}));
    EXPECT_EQ(f.l().glow->model().path, eased);
    EXPECT_FALSE(f.l().line->hasAnimations());
    EXPECT_FALSE(f.host.isRequestingFrames());
}

TEST(SparklineLayerDrawingTest, AtRestTheFillIsOneBitmap)
{
    SparkFixture f;
    f.settle();
    const auto& l = f.l();
    EXPECT_FALSE(f.view.fillEasing());
    EXPECT_EQ(l.fill->superlayer(), nullptr);
    EXPECT_EQ(l.fillBody->superlayer(), l.plot.get());
    // From one step (78.5, rounded up, plus 1) left of the plot to its right edge, at 2 pixels a point.
    EXPECT_EQ(l.fillBody->frame(), (gfx::Rect{-80, 0, 240, 40}));
    ASSERT_TRUE(l.fillBody->model().contents);
    EXPECT_EQ(l.fillBody->model().contents->widthPx(), 480);
    // Under the newest sample (y 25.2) the fill is at its strongest near the line, clear at the baseline.
    const gfx::Image& body = *l.fillBody->model().contents;
    const auto alphaAt = [&](double x, double y) {
        return body.pixel(int((x + 80) * 2), body.heightPx() - 1 - int(y * 2)).a;
    };
    EXPECT_GT(alphaAt(150, 27), 0.05);
    EXPECT_LT(alphaAt(150, 39.5), 0.01);
    EXPECT_LT(alphaAt(150, 20), 0.01) << "above the line";
    // A size change draws it again for the new width, and settles any ease.
    f.view.update(config({1, 2, 3, 4}, {0, 20, std::nullopt}));
    EXPECT_TRUE(f.view.fillEasing());
    f.host.setSize({100, 40});
    EXPECT_FALSE(f.view.fillEasing());
    EXPECT_EQ(l.fillBody->frame().width, 100 + 50); // a step of 48.5
}

TEST(SparklineLayerDrawingTest, SlideAndRescaleTogether)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({2, 3, 4, 5}, {0, 20, std::nullopt}));
    EXPECT_NE(f.scroll(), nullptr);
    const BasicAnimation* r = SparkFixture::anim(*f.l().line, "rescale");
    ASSERT_NE(r, nullptr);
    // The old scale under the new samples: the newest sample (5) at 5/10 of the band.
    const auto& from = std::get<gfx::Path>(*r->fromValue).elements();
    EXPECT_NEAR(from.back().points[2].y, 40 - 37 * 0.5, 1e-9);
    // A rescale with no slide lets the running slide go on.
    f.advance(0.1);
    f.view.update(config({2, 3, 4, 5}, {0, 30, std::nullopt}));
    EXPECT_NE(f.scroll(), nullptr);
    // New samples while a rescale runs restart it from the scale reached.
    f.view.update(config({3, 4, 5, 6}, {0, 30, std::nullopt}));
    EXPECT_NE(SparkFixture::anim(*f.l().line, "rescale"), nullptr);
    // 0.1 s into the ease from 10 to 20: 1 − 0.6³ of the way.
    EXPECT_NEAR(f.view.currentScale(f.host.mediaTime())->top, 10 + 10 * (1 - 0.216), 1e-9);
    EXPECT_EQ(f.view.currentScale(f.host.mediaTime() + 1)->top, 30);
}

TEST(SparklineLayerDrawingTest, ASizeChangeRedrawsAtRest)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({2, 3, 4, 5}, {0, 20, std::nullopt}));
    ASSERT_NE(f.scroll(), nullptr);
    ASSERT_NE(f.l().line->animation("rescale"), nullptr);
    f.host.setSize({200, 40});
    EXPECT_EQ(f.scroll(), nullptr);
    for (const auto& layer : {f.l().line, f.l().glow, f.l().area, f.l().dot})
        EXPECT_EQ(layer->animation("rescale"), nullptr) << layer->name;
    EXPECT_NEAR(f.l().dot->model().position.x, 197, 1e-9);
    EXPECT_EQ(f.view.currentScale(f.host.mediaTime()), (SparkScale{0, 20, std::nullopt}));
}

TEST(SparklineLayerDrawingTest, ATinyViewStoresTheConfigOnly)
{
    SparkFixture f;
    f.host.setSize({1, 40});
    f.view.update(config({1, 2, 3, 4}));
    EXPECT_TRUE(f.view.config().has_value());
    EXPECT_TRUE(f.l().line->model().path.isEmpty());
    f.view.update(config({2, 3, 4, 5}));
    f.advance(0.1);
    EXPECT_FALSE(f.host.isRequestingFrames());
    EXPECT_FALSE(f.view.lastArrival().has_value());
    f.host.setSize({160, 40});
    EXPECT_FALSE(f.l().line->model().path.isEmpty());
    EXPECT_NEAR(f.l().dot->model().position.y, 40 - 37 * 0.5, 1e-9);
    EXPECT_FALSE(f.l().plot->hasAnimations());
}

TEST(SparklineLayerDrawingTest, ANaNNewestSampleHidesTheDot)
{
    SparkFixture f;
    f.settle(config({1, 2, 3, nan}));
    EXPECT_TRUE(f.l().dot->model().hidden);
    f.view.update(config({2, 3, nan, 4}));
    EXPECT_FALSE(f.l().dot->model().hidden);
    // Fewer than three samples: nothing drawn and no dot.
    f.view.update(config({1, 2}));
    EXPECT_TRUE(f.l().line->model().path.isEmpty());
    EXPECT_TRUE(f.l().dot->model().hidden);
}

TEST(SparklineLayerDrawingTest, AFinishedSlideAsksForNoFrames)
{
    SparkFixture f;
    f.settle();
    f.view.update(config({2, 3, 4, 5}));
    f.advance(0.001);
    EXPECT_TRUE(f.host.isRequestingFrames());
    const std::uint64_t before = f.host.frameNumber();
    f.advance(1);
    // At most 30 frames a second while it slides.
    EXPECT_LE(f.host.frameNumber() - before, 31u);
    EXPECT_GE(f.host.frameNumber() - before, 25u);
    f.advance(1.5);
    EXPECT_EQ(f.scroll(), nullptr);
    EXPECT_FALSE(f.host.isRequestingFrames());
}

const MetricColor& tealMetric()
{
    static const MetricColor c(0x119988, 0x33CCBB, 0x116655, 0x99EEDD, {});
    return c;
}

TEST(SparklineTest, EqualityTreatsNaNAsEqual)
{
    const Sparkline a{.samples = {1, nan, 3}, .color = tealMetric(), .maxValue = 10};
    EXPECT_EQ(a, (Sparkline{.samples = {1, nan, 3}, .color = tealMetric(), .maxValue = 10}));
    EXPECT_NE(a, (Sparkline{.samples = {1, 2, 3}, .color = tealMetric(), .maxValue = 10}));
    EXPECT_NE(a, (Sparkline{.samples = {1, nan, 3}, .color = tealMetric(), .maxValue = 10, .showsDot = true}));
    EXPECT_NE(a, (Sparkline{.samples = {1, nan, 3}, .color = MetricColor(0x119988, 0, 0, 0, {}), .maxValue = 10}));
}

// The layer-drawn and the still sparkline draw the same picture from the same geometry.
TEST(SparklineTest, LiveAndStillFormsAgree)
{
    const auto render = [](bool live) {
        uitest::ViewHarness h;
        Sparkline s{.samples = {3, 5, 4, 7, 6, 8, 5, 9}, .color = tealMetric(), .maxValue = 10, .showsDot = true};
        h.host = std::make_unique<views::Host>(views::View(std::move(s)).environment<views::ReduceMotionKey>(!live),
                                               views::Env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        for (int i = 0; i < 4; ++i)
            h.host->update(views::Size{160, 40});
        h.loop.advanceBy(durationFromSeconds(1));
        h.host->update(views::Size{160, 40});
        auto image = gfx::Image::createForPoints({160, 40}, 2);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        h.host->draw(canvas);
        return image;
    };
    const auto live = render(true), still = render(false);
    ASSERT_TRUE(live && still);
    int differing = 0, inked = 0;
    for (int y = 0; y < live->heightPx(); ++y)
        for (int x = 0; x < live->widthPx(); ++x) {
            const gfx::Rgba8 a = live->premultipliedPixel(x, y), b = still->premultipliedPixel(x, y);
            inked += a.a > 0;
            if (std::abs(a.r - b.r) > 12 || std::abs(a.g - b.g) > 12 || std::abs(a.b - b.b) > 12 ||
                std::abs(a.a - b.a) > 12)
                ++differing;
        }
    EXPECT_GT(inked, 2000);
    EXPECT_LE(differing, inked / 200) << "a few antialiased edge pixels at most";
}

} // namespace sparkline_ns_view_test
} // namespace qelvane

namespace qelvane {
namespace sparkline_ns_view_pacing_test {

TEST(SparklineLayerDrawingTest, ASlideAsksForFramesByHowFastItsPixelsMove)
{
    const struct {
        const char* name;
        double distance, duration, scale, rate;
    } cases[] = {
        {"a wide step in 2 s", 78.5, 2, 2, 30},
        {"a narrow step in 2 s at 2x (7.85 wanted)", 3.925, 2, 2, 10},
        {"the same at 1x (3.925 wanted)", 3.925, 2, 1, 30.0 / 7},
        {"scale not known yet: 2x", 3.925, 2, 0, 10},
        {"exactly a fraction of 30", 3.75, 2, 2, 7.5},
        {"a short catch-up", 3.925, 0.25, 2, 30},
        {"nearly still", 0.2, 6, 2, 2},
        {"nothing to move", 0, 2, 2, 2},
    };
    for (const auto& c : cases) {
        const layers::FrameRateRange r = SparklineLayerDrawing::slideFrameRate(c.distance, c.duration, c.scale);
        EXPECT_NEAR(r.wanted(), c.rate, 1e-9) << c.name;
        EXPECT_NEAR(r.maximum, c.rate, 1e-9) << c.name;
    }
}

TEST(SparklineLayerDrawingTest, ASlidingSparklineOfManySamplesDrawsFewFrames)
{
    VirtualMainLoop loop{durationFromSeconds(100)};
    layers::LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop), 30};
    host.setBackingScale(2);
    SparklineLayerDrawing view{host};
    host.setOnLayout([&view](gfx::Size size) { view.layout(size); });
    host.setSize({160, 40});
    std::vector<double> samples(42);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = double(i % 7);
    SparklineLayerDrawing::Config c;
    c.samples = samples;
    c.scale = {0, 10, std::nullopt};
    c.color = {0.2, 0.4, 1, 1};
    c.lineWidth = 1.5;
    c.showsDot = true;
    c.expectedInterval = 2;
    view.update(c);
    loop.advanceBy(durationFromSeconds(30));
    samples.erase(samples.begin());
    samples.push_back(3);
    c.samples = samples;
    view.update(c);
    const std::uint64_t before = host.frameNumber();
    loop.advanceBy(durationFromSeconds(2));
    // One step of (160 − 3) / 40 points, 7.85 device pixels, over 2 s: 10 frames a second (7.85 rounded up to
    // a fraction of 30), about 20 frames, not 60.
    EXPECT_GE(host.frameNumber() - before, 16u);
    EXPECT_LE(host.frameNumber() - before, 22u);
}

} // namespace sparkline_ns_view_pacing_test
} // namespace qelvane
