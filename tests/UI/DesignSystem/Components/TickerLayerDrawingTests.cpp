/*
 * Drives the ticker's layer drawing on a virtual loop with a hand-moved media clock, so that a
 * roll can be read at exact instants without waiting. The fixture tests feed values to one view
 * and look at its cells, its leaving glyphs and its pool, which together show a replaced glyph's
 * path: out of the number, into the leaving list, then swept into the pool. The rendering tests
 * compare pixels between the live drawing, the static drawing and plain text. The last tests put a
 * ticker in a view tree, change its model and check the timers and the repainted areas.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qelvane {
namespace {

using layers::Layer;
using LayerPtr = std::shared_ptr<Layer>;

// Builds the parts from text that std::stod can read from its start; other text throws, and the
// empty text counts as 0. A comma ends the number, so "1,250" would give 1.
FormatParts value(std::string text, std::string unit = {})
{
    const double v = text.empty() ? 0 : std::stod(text);
    // The number is parsed before this line because the text is moved away here.
    return {std::move(text), std::move(unit), v};
}

// A ticker view shown at scale 2 on a virtual loop, its animations on a manual media clock that moves
// with the loop.
class TickerLayerDrawingTest : public ::testing::Test {
protected:
    // The pause flag is static and so outlives a view: it is reset on both sides of a test, so
    // that one which pauses sweeps, or stops early, cannot change the next. Scale and visibility
    // are set before the first update, since a hidden view stores a value without drawing it.
    void SetUp() override
    {
        TickerLayerDrawing::sweepsPaused = false;
        view.setBackingScale(2);
        view.setShown(true);
    }
    void TearDown() override { TickerLayerDrawing::sweepsPaused = false; }

    // Moves the clock first, so that the timers the loop then fires read the media time they are
    // due at or a later one. The other way round, a sweep would run while the clock still showed
    // the old time.
    void advance(double seconds)
    {
        clock->advanceBy(seconds);
        loop.advanceBy(durationFromSeconds(seconds));
    }
    // A missing value becomes NaN, which fails the near, greater and less checks, so a layer
    // without the expected value shows up as a failed expectation and not as a bad access.
    static double number(const std::optional<layers::LayerValue>& v) { return v ? std::get<double>(*v) : NAN; }
    double opacityAt(const LayerPtr& layer, double t) const { return number(layer->presentationValue("opacity", t)); }
    // How far above its place the glyph shows (the layers are y down).
    double riseAt(const LayerPtr& layer, double t) const
    {
        // The sign is turned: a translation of 14.4 points down reads as a rise of -14.4.
        return -number(layer->presentationValue("transform.translation.y", t));
    }
    // Gives null both when nothing runs under the key and when the animation is of another type,
    // so the tests use it as a yes or no as well.
    static const layers::BasicAnimation* animation(const LayerPtr& layer, const char* key)
    {
        return dynamic_cast<const layers::BasicAnimation*>(layer->animation(key));
    }
    // Copies the shared pointers, so a list taken before an update still names the old layers
    // after it.
    std::vector<LayerPtr> numberLayers() const
    {
        std::vector<LayerPtr> out;
        for (const auto& c : view.number())
            out.push_back(c.layer);
        return out;
    }
    // Compares by identity: what counts is that this very layer is on its way out, not that some
    // glyph looks the same.
    bool isLeaving(const LayerPtr& layer) const
    {
        return std::any_of(view.leaving().begin(), view.leaving().end(), [&](auto& l) { return l.layer == layer; });
    }

    // The order of these members matters. The host is built from the loop and the clock, and the
    // view from the host and the loop, so they have to be declared in this order; destruction then
    // runs backwards and takes the view down first.
    VirtualMainLoop loop;
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(100);
    layers::LayerHost host{loop, clock};
    TickerLayerDrawing view{host, loop};
    // At size 32 the number rolls by default, and the tests below expect a travel of 14.4 points.
    TickerStyle style32 = Ticker{.size = 32}.style();
};

// Follows one replaced digit through its whole life: 42 becomes 43, the 2 rises out while the 3
// comes in from below, then the 2 is swept into the pool and the host falls quiet.
TEST_F(TickerLayerDrawingTest, ARisingDigitRollsInFromBelowAndTheOldOneRisesAway)
{
    view.update(value("42"), style32, 0.25);
    ASSERT_EQ(view.number().size(), 2u);
    const LayerPtr four = view.number()[0].layer;
    const LayerPtr two = view.number()[1].layer;
    // The clock stands still until advance() is called, so this is also the exact start time of
    // the animations that the next update adds.
    const double t0 = clock->now();
    view.update(value("43"), style32, 0.25);

    EXPECT_EQ(view.number()[0].layer, four) << "the unchanged digit keeps its layer";
    EXPECT_FALSE(four->hasAnimations());
    const LayerPtr three = view.number()[1].layer;
    EXPECT_NE(three, two);
    ASSERT_EQ(view.leaving().size(), 1u);
    EXPECT_EQ(view.leaving()[0].layer, two);
    EXPECT_DOUBLE_EQ(view.leaving()[0].until, t0 + 0.25);

    // At the start the 3 sits 14.4 points below its place and is clear; at 0.1 s it is somewhere
    // on the way; at 0.25 s it is in place and opaque.
    EXPECT_NEAR(riseAt(three, t0), -14.4, 1e-9);
    EXPECT_NEAR(opacityAt(three, t0), 0, 1e-9);
    EXPECT_GT(riseAt(three, t0 + 0.1), -14.4);
    EXPECT_LT(riseAt(three, t0 + 0.1), 0);
    EXPECT_NEAR(riseAt(three, t0 + 0.25), 0, 1e-9);
    EXPECT_NEAR(opacityAt(three, t0 + 0.25), 1, 1e-9);

    // The old digit runs the same course the other way: in place and opaque at first, 14.4 points
    // above and clear at the end.
    EXPECT_NEAR(riseAt(two, t0), 0, 1e-9);
    EXPECT_NEAR(opacityAt(two, t0), 1, 1e-9);
    EXPECT_NEAR(riseAt(two, t0 + 0.25), 14.4, 1e-9);
    EXPECT_NEAR(opacityAt(two, t0 + 0.25), 0, 1e-9);

    // Pooled once the duration and 0.03 s have passed, not before.
    advance(0.279);
    // The sweep is due at 0.25 + 0.03 = 0.28 s. At 0.279 s the glyph is still leaving; 0.002 s
    // more makes 0.281 s and it is gone.
    EXPECT_EQ(view.leaving().size(), 1u);
    advance(0.002);
    EXPECT_TRUE(view.leaving().empty());
    ASSERT_EQ(view.pool().size(), 1u);
    // The pool holds the same layer, taken out of its parent, so it no longer shows while it waits
    // there.
    EXPECT_EQ(view.pool()[0], two);
    EXPECT_EQ(two->superlayer(), nullptr);
    // At rest the host asks for no frames.
    advance(0.5);
    EXPECT_FALSE(host.isRequestingFrames());
    // Giving the value already on show must start nothing: no roll and no request for frames.
    view.update(value("43"), style32, 0.25);
    advance(0.1);
    EXPECT_FALSE(host.isRequestingFrames());
}

// The mirror of the rising case: with 43 going to 42, the 2 starts 14.4 points above its place and
// the 3 ends 14.4 points below it.
TEST_F(TickerLayerDrawingTest, AFallingValueRollsBothGlyphsDownwards)
{
    view.update(value("43"), style32, 0.25);
    const LayerPtr three = view.number()[1].layer;
    const double t0 = clock->now();
    view.update(value("42"), style32, 0.25);
    const LayerPtr two = view.number()[1].layer;
    EXPECT_NEAR(riseAt(two, t0), 14.4, 1e-9);
    EXPECT_NEAR(riseAt(three, t0 + 0.25), -14.4, 1e-9);
}

// Tells apart which layers a change replaces and how they move. Replaced number glyphs fade in
// each case but roll only if the unit's text stays the same, and the unit's own glyphs at most
// fade.
TEST_F(TickerLayerDrawingTest, GlyphCountOrUnitChangesReplaceWhatTheyMustAndRollOnlyWithTheSameUnit)
{
    struct Case {
        FormatParts from, to;
        // How many cells of the new number have a layer that the old number did not have.
        std::size_t freshNumber;
        bool unitReplaced;
        bool numberRolls;
    };
    // From 9% to 10% both digits are fresh. From 1.2 MB to 1.2 GB all three number glyphs are
    // fresh although the text is equal. From 12 MB to 13 MB the 1 stays, so one is fresh, and the
    // unit stays where it is.
    const Case cases[] = {
        {value("9", "%"), value("10", "%"), 2, true, true}, // the unit moves: a cross-fade
        {value("1.2", "MB"), value("1.2", "GB"), 3, true, false}, // a new unit: nothing rolls
        {value("12", "MB"), value("13", "MB"), 1, false, true},
    };
    for (const Case& c : cases) {
        // Clears the static flag again; the loop, clock, host and view below belong to this case
        // alone, so no glyph or pooled layer carries over from the case before.
        TickerLayerDrawingTest::TearDown();
        VirtualMainLoop l;
        auto clk = std::make_shared<views::ManualAnimationClock>(5);
        layers::LayerHost h(l, clk);
        TickerLayerDrawing v(h, l);
        v.setBackingScale(2);
        v.setShown(true);
        v.update(c.from, style32, 0.25);
        // A copy, not a reference: it keeps the old cells and their layers at hand after the
        // update has put others in the view.
        const auto oldUnit = v.unit();
        std::vector<LayerPtr> oldNumber;
        for (const auto& cell : v.number())
            oldNumber.push_back(cell.layer);
        v.update(c.to, style32, 0.25);

        std::size_t freshNumber = 0;
        for (const auto& cell : v.number()) {
            if (std::find(oldNumber.begin(), oldNumber.end(), cell.layer) != oldNumber.end())
                continue;
            ++freshNumber;
            ASSERT_TRUE(animation(cell.layer, "opacity")) << c.to.text;
            EXPECT_EQ(animation(cell.layer, "roll") != nullptr, c.numberRolls) << c.to.text;
        }
        EXPECT_EQ(freshNumber, c.freshNumber) << c.to.text;
        for (const auto& layer : oldNumber) {
            const bool stayed = std::any_of(v.number().begin(), v.number().end(),
                                            [&](auto& cell) { return cell.layer == layer; });
            // A layer that left must move like the ones that came: rolling out if the number
            // rolls, and without a roll if the unit changed.
            if (!stayed) {
                EXPECT_EQ(animation(layer, "roll") != nullptr, c.numberRolls) << c.to.text;
            }
        }
        // The loop below indexes both lists with one counter, so their lengths are asserted first.
        ASSERT_EQ(v.unit().size(), oldUnit.size());
        for (std::size_t i = 0; i < oldUnit.size(); ++i) {
            EXPECT_EQ(v.unit()[i].layer != oldUnit[i].layer, c.unitReplaced) << c.to.text;
            EXPECT_EQ(v.unit()[i].layer->superlayer(), v.unitLayer().get());
            EXPECT_FALSE(animation(v.unit()[i].layer, "roll")) << "units never roll";
            if (c.unitReplaced) {
                EXPECT_FALSE(animation(oldUnit[i].layer, "roll"));
            }
        }
    }
}

// Colours are drawn into the glyph bitmaps, so a change of colour or opacity swaps the contents
// and keeps the layers, with no animation and nothing leaving.
TEST_F(TickerLayerDrawingTest, ColourAndOpacityChangesRecolourInPlace)
{
    TickerStyle red = style32;
    red.color = views::ColorPair(gfx::Color{1, 0, 0, 1});
    view.update(value("42", "MB"), red, 0.25);
    const auto layers = numberLayers();
    const auto unitLayer = view.unit()[0].layer;
    struct Case {
        const char* what;
        TickerStyle style;
    };
    TickerStyle blue = red;
    blue.color = views::ColorPair(gfx::Color{0, 0, 1, 1});
    TickerStyle faded = blue;
    faded.opacity = 0.5;
    TickerStyle unitTinted = faded;
    unitTinted.unitColor = views::ColorPair(gfx::Color{0, 1, 0, 1});
    // The styles build on one another, and each case is compared with the one before it. The order
    // therefore matters: each step must change exactly one property.
    for (const Case& c : {Case{"colour", blue}, Case{"opacity", faded}, Case{"unit colour", unitTinted}}) {
        // Both bitmaps are taken before the update, so that the new contents can be compared with
        // them pixel by pixel.
        const auto before = view.number()[0].layer->model().contents;
        const auto unitBefore = unitLayer->model().contents;
        view.update(value("42", "MB"), c.style, 0.25);
        EXPECT_EQ(numberLayers(), layers) << c.what;
        EXPECT_EQ(view.unit()[0].layer, unitLayer) << c.what;
        EXPECT_TRUE(view.leaving().empty()) << c.what;
        for (const auto& layer : layers)
            EXPECT_FALSE(layer->hasAnimations()) << c.what;
        ASSERT_TRUE(before && view.number()[0].layer->model().contents);
        // The number's colour and opacity leave the unit's bitmap as it was, and the unit's tint
        // leaves the number's, so exactly one of the two differs in each case. The std::string is
        // needed because == on two char pointers would compare addresses.
        const bool numberChanged = std::string(c.what) != "unit colour";
        EXPECT_EQ(!before->pixelsEqual(*view.number()[0].layer->model().contents), numberChanged) << c.what;
        EXPECT_EQ(!unitBefore->pixelsEqual(*unitLayer->model().contents), !numberChanged) << c.what;
    }
    ASSERT_TRUE(view.shown());
    // The key is the blue of the second case with the opacity 0.5 as its last entry; the unit's
    // tint does not enter it.
    EXPECT_EQ(view.shown()->colors.numberKey, (std::vector<double>{0, 0, 1, 0.5}));
    // The same value and colours again: nothing at all.
    const auto contents = view.number()[0].layer->model().contents;
    view.update(value("42", "MB"), unitTinted, 0.25);
    EXPECT_TRUE(view.number()[0].layer->model().contents->pixelsEqual(*contents));
}

// A digit replaced while it is still rolling in must turn round without a jump: its way out begins
// at the opacity and height it has at that moment.
TEST_F(TickerLayerDrawingTest, AChangeMidRollLeavesFromWhereTheGlyphIs)
{
    view.update(value("42"), style32, 0.25);
    const double t0 = clock->now();
    view.update(value("43"), style32, 0.25);
    const LayerPtr three = view.number()[1].layer;
    advance(0.1);
    const double t1 = clock->now();
    // Read before the update, which gives this layer new animations. The bounds asserted below
    // make sure that the digit really is caught partway.
    const double opacity = opacityAt(three, t1);
    const double rise = riseAt(three, t1);
    ASSERT_GT(opacity, 0.1);
    ASSERT_LT(opacity, 1);
    view.update(value("44"), style32, 0.25);
    EXPECT_TRUE(isLeaving(three));
    EXPECT_NEAR(opacityAt(three, t1), opacity, 1e-9);
    EXPECT_NEAR(riseAt(three, t1), rise, 1e-9);
    // The way out gets a full 0.25 s of its own, counted from the second change and not from the
    // first.
    EXPECT_NEAR(riseAt(three, t1 + 0.25), 14.4, 1e-9);
    EXPECT_DOUBLE_EQ(std::get<double>(*animation(three, "opacity")->fromValue), opacity);
    (void)t0;
}

// All thirty digits differ, so thirty layers leave at once. After 0.3 s, past the 0.28 s at which
// they are swept, the pool holds its limit and the rest are let go.
TEST_F(TickerLayerDrawingTest, ThePoolKeepsTwentyFourLayers)
{
    const std::string a(30, '1'), b(30, '2');
    view.update(value(a), style32, 0.25);
    view.update(value(b), style32, 0.25);
    EXPECT_EQ(view.leaving().size(), 30u);
    EXPECT_TRUE(view.pool().empty());
    advance(0.3);
    EXPECT_TRUE(view.leaving().empty());
    EXPECT_EQ(view.pool().size(), TickerLayerDrawing::kPoolLimit);
}

// The longer curve starts above 0.4 s: 0.4 itself still gets the short one. The entering glyph's
// fade and roll and the leaving glyph's fade must share the curve.
TEST_F(TickerLayerDrawingTest, ShortChangesEaseOutAndLongOnesEaseInAndOut)
{
    struct Case {
        double duration;
        layers::TimingFunction curve;
    };
    // Goes up by two in a case, giving 1 to 2, 3 to 4 and 5 to 6. The values stay at one digit, so
    // cell 0 is the fresh one.
    int next = 1;
    for (const Case& c : {Case{0.25, TickerLayerDrawing::timing()}, Case{0.4, TickerLayerDrawing::timing()},
                          Case{0.41, TickerLayerDrawing::longTiming()}}) {
        view.update(value(std::to_string(next)), style32, c.duration);
        view.update(value(std::to_string(++next)), style32, c.duration);
        const LayerPtr fresh = view.number()[0].layer;
        ASSERT_TRUE(animation(fresh, "opacity"));
        EXPECT_EQ(animation(fresh, "opacity")->timingFunction, c.curve) << c.duration;
        EXPECT_EQ(animation(fresh, "roll")->timingFunction, c.curve) << c.duration;
        EXPECT_DOUBLE_EQ(animation(fresh, "roll")->timing.duration, c.duration);
        // The clock does not move between cases, so earlier glyphs are still leaving; the last
        // entry is the one from this change.
        EXPECT_EQ(animation(view.leaving().back().layer, "opacity")->timingFunction, c.curve) << c.duration;
        ++next;
    }
}

// NaN is among the cases because it compares false with everything, so a plain test for zero or
// less would let it through.
TEST_F(TickerLayerDrawingTest, ADurationOfZeroOrLessRunsAndKeepsLeavingGlyphsForTheDefault)
{
    for (double duration : {0.0, -1.0, double(NAN)}) {
        view.update(value("42"), style32, duration);
        const double t0 = clock->now();
        view.update(value("43"), style32, duration);
        ASSERT_FALSE(view.leaving().empty());
        // The time a leaving glyph is kept falls back to 0.25 s along with the animation; if the
        // two differed, a glyph could be swept before its roll ended or linger after it.
        EXPECT_DOUBLE_EQ(view.leaving().back().until, t0 + 0.25) << duration;
        EXPECT_DOUBLE_EQ(animation(view.number()[1].layer, "roll")->timing.duration, 0.25) << duration;
        advance(0.3);
    }
}

// The scale changes in the middle of a roll. The bitmaps on show are then of the wrong scale, so
// the view is drawn afresh: leaving glyphs go at once and the new cells stand still.
TEST_F(TickerLayerDrawingTest, AScaleChangeRedrawsAtRestWithBitmapsOfTheNewScale)
{
    view.update(value("42"), style32, 0.25);
    view.update(value("43"), style32, 0.25);
    ASSERT_EQ(view.leaving().size(), 1u);
    view.setBackingScale(1);
    EXPECT_TRUE(view.leaving().empty());
    ASSERT_TRUE(view.shown());
    EXPECT_EQ(view.shown()->scale, 1);
    for (const auto& cell : view.number()) {
        EXPECT_FALSE(cell.layer->hasAnimations());
        EXPECT_EQ(cell.layer->model().contentsScale, 1);
        ASSERT_TRUE(cell.layer->model().contents);
        EXPECT_EQ(cell.layer->model().contents->scale(), 1);
    }
    // 0 cannot be read: it counts as 2.
    view.setBackingScale(0);
    EXPECT_EQ(view.shown()->scale, 2);
}

// With sweeps paused no timer is set, so the old digit is still listed long after its 0.28 s. A
// redraw at rest, here for a new colour scheme, clears the list without a sweep.
TEST_F(TickerLayerDrawingTest, PausedSweepsKeepLeavingGlyphsUntilTheNextRedraw)
{
    TickerLayerDrawing::sweepsPaused = true;
    view.update(value("42"), style32, 0.25);
    view.update(value("43"), style32, 0.25);
    advance(1);
    EXPECT_EQ(view.leaving().size(), 1u);
    EXPECT_FALSE(view.isSweepPending());
    view.setColorScheme(views::ColorScheme::dark);
    EXPECT_TRUE(view.leaving().empty());
}

// Hiding stops the timer, and an update while hidden is kept but not drawn. Showing the view again
// draws the latest value at rest, with no roll from what was there before.
TEST_F(TickerLayerDrawingTest, HiddenItStoresAndDrawsWhenShownAndHidingCancelsTheSweep)
{
    view.update(value("42"), style32, 0.25);
    view.update(value("43"), style32, 0.25);
    EXPECT_TRUE(view.isSweepPending());
    view.setShown(false);
    EXPECT_FALSE(view.isSweepPending());
    view.update(value("7"), style32, 0.25);
    // The two cells are still those of 43; drawing 7 would have left one.
    EXPECT_EQ(view.number().size(), 2u) << "nothing drawn while hidden";
    view.setShown(true);
    ASSERT_EQ(view.number().size(), 1u);
    EXPECT_FALSE(view.number()[0].layer->hasAnimations());
    EXPECT_TRUE(view.leaving().empty());
}

// The value changes together with the size, yet nothing rolls: glyphs of two sizes are not
// animated into one another.
TEST_F(TickerLayerDrawingTest, AStyleChangeRedrawsAtRest)
{
    view.update(value("42"), style32, 0.25);
    TickerStyle bigger = style32;
    bigger.size = 40;
    view.update(value("43"), bigger, 0.25);
    EXPECT_TRUE(view.leaving().empty());
    for (const auto& cell : view.number())
        EXPECT_FALSE(cell.layer->hasAnimations());
}

// The ink bounds of an image: left, top, right, bottom in pixels (y down), from alpha above half.
std::array<int, 4> inkBounds(const gfx::Image& image)
{
    // Starts inside out, so the first inked pixel sets all four edges. An image without ink keeps
    // -1 on the right and at the bottom, which is how the callers notice a blank one.
    std::array<int, 4> b{image.widthPx(), image.heightPx(), -1, -1};
    // The image counts its rows from the bottom, so y is flipped on reading: in an image 10 pixels
    // high, y = 0 reads row 9.
    for (int y = 0; y < image.heightPx(); ++y)
        for (int x = 0; x < image.widthPx(); ++x)
            if (image.premultipliedPixel(x, image.heightPx() - 1 - y).a > 128) {
                b[0] = std::min(b[0], x);
                b[1] = std::min(b[1], y);
                b[2] = std::max(b[2], x);
                b[3] = std::max(b[3], y);
            }
    return b;
}

// The same ticker is rendered twice, once as it stands and once with live animation and a runtime
// in its environment. The image sizes must agree exactly, the edges of the ink to one pixel.
TEST(TickerRenderingTest, LiveAndStaticPutTheirInkWithinOneDevicePixel)
{
    VirtualMainLoop loop;
    const UIRuntime runtime{&loop, nullptr, std::make_shared<views::ManualAnimationClock>(1)};
    struct Case {
        FormatParts parts;
        double size;
        gfx::FontDesign design;
    };
    const Case cases[] = {
        {value("42", "%"), 11, gfx::FontDesign::system},       {value("1.2", "GB"), 18, gfx::FontDesign::system},
        {value("1024", "KB/s"), 24, gfx::FontDesign::rounded}, {value("87", "\u00B0C"), 40, gfx::FontDesign::rounded},
        {value("3.14"), 24, gfx::FontDesign::system},          {value("-7", "MB"), 40, gfx::FontDesign::system},
    };
    for (const Case& c : cases) {
        const Ticker ticker{.parts = c.parts, .size = c.size, .weight = gfx::FontWeight::semibold, .design = c.design};
        const auto still = views::ImageRenderer(views::View(ticker)).scale(2).render();
        const auto live = views::ImageRenderer(
                              views::View(ticker).environment<views::AnimatesLiveKey>(true).environment<UIRuntimeKey>(
                                  runtime))
                              .scale(2)
                              .render();
        ASSERT_TRUE(still && live) << c.parts.joined();
        EXPECT_EQ(still->widthPx(), live->widthPx()) << c.parts.joined();
        EXPECT_EQ(still->heightPx(), live->heightPx()) << c.parts.joined();
        const auto a = inkBounds(*still);
        const auto b = inkBounds(*live);
        // Without this check two blank images would agree on every edge and pass.
        ASSERT_GE(a[2], 0) << c.parts.joined();
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(std::abs(a[i] - b[i]), 1) << c.parts.joined() << " at size " << c.size << " edge " << i;
    }
}

// At rest the glyph layers put every pixel where one text line of the number and one of the unit put it: each
// pen on the quarter pixel text drawing puts it on. (Glyphs of 64 device pixels and more are drawn from their
// outlines at any fraction, so these sizes stay below it.)
TEST(TickerRenderingTest, AtRestTheLayersDrawWhatTheWholeLineDraws)
{
    struct Case {
        FormatParts parts;
        double size;
        gfx::FontDesign design;
        std::optional<double> tracking;
    };
    // The last two cases are written out because their text holds more than a plain number:
    // value() would read "1,250" as 1. An empty tracking leaves the choice to the size.
    const Case cases[] = {
        {value("34", "%"), 24, gfx::FontDesign::rounded, {}},    {value("18.2", "GB"), 18, gfx::FontDesign::rounded, {}},
        {value("1.2", "MB/s"), 15, gfx::FontDesign::rounded, {}}, {value("940", "KB/s"), 13, gfx::FontDesign::rounded, {}},
        {{"1,250", "", 1250}, 13, gfx::FontDesign::rounded, {}},  {{"21%", "", 21}, 11, gfx::FontDesign::system, 0.0},
    };
    // One opaque colour for number and unit, so that both drawings can be compared channel by
    // channel.
    const gfx::Color ink = gfx::Color::black();
    for (const Case& c : cases) {
        const Ticker ticker{.parts = c.parts,
                            .size = c.size,
                            .weight = gfx::FontWeight::semibold,
                            .color = views::ColorPair(ink),
                            .unitColor = views::ColorPair(ink),
                            .design = c.design,
                            .tracking = c.tracking};
        const TickerStyle style = ticker.style();
        const TickerLayout layout = TickerLayout::make(c.parts, style);
        VirtualMainLoop loop;
        layers::LayerHost host{loop, std::make_shared<views::ManualAnimationClock>(1)};
        TickerLayerDrawing view{host, loop};
        view.setBackingScale(2);
        view.setShown(true);
        view.update(c.parts, style, 0.25);
        // Rounded up to whole points with two to spare: a layout 40.3 points wide would get 43
        // points, or 86 pixels at scale 2.
        const gfx::Size size{std::ceil(layout.width) + 2, TickerLayerDrawing::height(style)};
        host.setSize(size);
        gfx::Image live = *gfx::Image::createForPoints(size, 2);
        gfx::Image line = *gfx::Image::createForPoints(size, 2);
        {
            gfx::RasterCanvas canvas(live, gfx::CanvasOrientation::yDown);
            host.render(canvas);
        }
        {
            gfx::RasterCanvas canvas(line, gfx::CanvasOrientation::yDown);
            const double baseline = TickerLayerDrawing::baseline(style);
            // The tracking belongs to the number's font alone; the unit is drawn without it, at
            // the place the layout gives its first glyph.
            canvas.drawText(c.parts.text, style.numberFont().font.withTracking(style.tracking), ink, {0, baseline});
            if (!layout.unit.empty())
                canvas.drawText(c.parts.unit, style.unitFont().font, ink, {layout.unit.front().x, baseline});
        }
        int inked = 0, differing = 0;
        for (int y = 0; y < line.heightPx(); ++y)
            for (int x = 0; x < line.widthPx(); ++x) {
                const auto a = live.premultipliedPixel(x, y), b = line.premultipliedPixel(x, y);
                // The comparisons count as 0 or 1. A pixel differs if one of its four channels
                // does, with no tolerance, and the inked count guards against two empty images
                // passing as equal.
                inked += b.a > 0;
                differing += a.a != b.a || a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_GT(inked, 50) << c.parts.joined();
        EXPECT_EQ(differing, 0) << c.parts.joined() << " at size " << c.size;
    }
}

// A live ticker in a view tree: its value comes from the model, the change animates on the loop's clock.
struct LiveReading {
    // Both values stay with the caller and must outlive the view, which holds plain pointers to
    // them.
    const Observable<double>* value;
    const Observable<bool>* shown;
    // Compares the pointers and not the values behind them, so two readings of the same model are
    // equal even after it has changed.
    bool operator==(const LiveReading&) const = default;
    views::View body(views::Ctx&) const
    {
        // The text is the value cut to a whole number, 42.0 giving "42", while the ticker also
        // gets the uncut value.
        const double v = value->get();
        return views::when(shown->get(), views::View(Ticker{.parts = {std::to_string(int(v)), "", v}, .size = 32}));
    }
};

// Runs the whole path from a changed model through the tree to the layers, first letting a roll
// finish and then taking the ticker away in the middle of one.
TEST(TickerViewTest, AChangeInTheTreeRollsOnTheLoopsClockAndLeavingStopsTheSweep)
{
    uitest::ViewHarness h;
    Observable<double> reading{42};
    Observable<bool> shown{true};
    h.mount(views::View(LiveReading{&reading, &shown}));
    const auto draw = [&] { return views::ImageRenderer::render(*h.host, {}, 2); };
    const auto rest42 = draw();
    ASSERT_TRUE(rest42);
    ASSERT_GT(inkBounds(*rest42)[2], 0);

    reading.set(43);
    h.update();
    const auto start = draw();
    // At the first instant the new digit is still clear and the old one opaque and in place, so
    // the ink has the same bounds as at rest.
    EXPECT_EQ(inkBounds(*start), inkBounds(*rest42)) << "at the change the old digit still shows whole";
    EXPECT_GT(h.loop.pendingTimerCount(), 0u);
    // 300 ms is past both the 0.25 s roll and the sweep at 0.28 s.
    h.advance(std::chrono::milliseconds(300));
    const auto end = draw();
    EXPECT_FALSE(end->pixelsEqual(*rest42)) << "43 shows once the roll is over";
    h.advance(std::chrono::seconds(1));
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u) << "at rest nothing asks for frames";

    reading.set(44);
    h.update();
    // The roll to 44 has just begun, so the view goes while its animations are still under way.
    shown.set(false);
    h.update();
    h.advance(std::chrono::seconds(1)); // the sweep and the frames went with the view
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u);
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

// The window repaints only the damaged areas: a roll must leave nothing behind where its digits passed,
// outside the ticker's frame (leaving digits keep their places past the edge of a narrower value).
TEST(TickerViewTest, RepaintingOnlyWhatChangedLeavesNoTraceOfARoll)
{
    // The loop comes first because both clocks are built on it, and the frame clock takes its
    // epoch from the wall clock.
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    Observable<double> reading{42};
    Observable<bool> shown{true};
    for (const bool cached : {false, true}) { // drawn as it is, and through a card's bitmap
        // The padding leaves room around the ticker for digits that pass its frame, so that traces
        // there would land inside the image.
        auto content = views::View(LiveReading{&reading, &shown}).padding(30);
        if (cached)
            content = content.drawingCache();
        auto host = std::make_unique<views::Host>(content, views::Env().with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        const views::Size size{160, 110};
        auto screen = gfx::Image::createForPoints(size, 2);
        ASSERT_TRUE(screen);
        // Repaints the way a window does: update the tree, take the damaged areas, widen them to
        // whole pixels, clear them and draw only there. The screen image is kept between calls, so
        // an area missing from the damage keeps its old pixels and shows up in the comparison.
        const auto paint = [&](bool whole) {
            host->update(size);
            std::vector<views::Rect> rects = host->takeDamageRegion();
            if (whole)
                rects = {views::Rect{0, 0, size.width, size.height}};
            for (views::Rect& r : rects) { // whole device pixels, as a window repaints
                // At scale 2 an edge is rounded outwards to half points: a span from 10.3 to 20.6
                // becomes 10 to 21. Without this a partly covered pixel at the edge would be
                // cleared and drawn in part.
                const double x0 = std::floor(r.minX() * 2) / 2, y0 = std::floor(r.minY() * 2) / 2;
                r = {x0, y0, std::ceil(r.maxX() * 2) / 2 - x0, std::ceil(r.maxY() * 2) / 2 - y0};
            }
            gfx::RasterCanvas canvas(*screen, gfx::CanvasOrientation::yDown);
            for (const views::Rect& r : rects)
                canvas.clearRect(r);
            host->draw(canvas, rects);
        };
        paint(true);
        for (const double v : {17.0, 93.0, 5.0}) { // falling, rising, falling again
            reading.set(v);
            // Sixty steps of 10 ms make 0.6 s, enough for the roll and its sweep to end before the
            // next value.
            for (int i = 0; i < 60; ++i) {
                paint(false);
                loop.advanceBy(std::chrono::milliseconds(10));
            }
            // The loop above paints before it moves the time, so what its last step changed is
            // painted here.
            paint(false);
            auto whole = gfx::Image::createForPoints(size, 2);
            {
                gfx::RasterCanvas canvas(*whole, gfx::CanvasOrientation::yDown);
                host->draw(canvas);
            }
            EXPECT_TRUE(screen->pixelsEqual(*whole)) << "after rolling to " << v << (cached ? " in a bitmap" : "");
        }
        host.reset(); // before the clocks: views give their subscriptions back
        // Set back with no view left to see it, so the second round starts at rest on 42 as the
        // first did.
        reading.set(42);
    }
}

} // namespace
} // namespace qelvane
