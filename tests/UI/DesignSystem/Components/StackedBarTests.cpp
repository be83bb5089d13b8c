/*
 * Checks the geometry, hover rule, pointer handling, easing and painting of a segmented bar,
 * together with its hatch fill and its legend. The arithmetic is tested by calling static
 * functions on tables of inputs. The rest is mounted in a form harness or rendered to an image,
 * then judged by sampling single pixels. Shared helpers build the segments and turn points into
 * pixels, so the expected colours depend on the order in which the helper hands out ids and
 * colours. Tests with motion advance the harness's time explicitly before they draw.
 */
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/DesignSystem/Components/StackedBar.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/FormHarness.h"
#include "Toolkit/Views/LoopAnimationClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

const gfx::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kGrey{0.5, 0.5, 0.5, 1};

BarSegment seg(std::string id, double fraction, gfx::Color color = kRed, bool hatched = false)
{
    return {id, id + " title", fraction, views::ColorPair(color), hatched, "1 GB"};
}

// Ids run "A", "B", "C" by position and colours repeat red, blue, green, so a sampled red pixel
// means A and a blue one means B in the tests below.
std::vector<BarSegment> segs(const std::vector<double>& fractions)
{
    const gfx::Color colors[] = {kRed, kBlue, kGreen};
    std::vector<BarSegment> out;
    for (std::size_t i = 0; i < fractions.size(); ++i)
        out.push_back(seg(std::string(1, char('A' + i)), fractions[i], colors[i % 3]));
    return out;
}

// The colour at a point of an image drawn at `scale`.
gfx::Color colorAt(const gfx::Image& image, double x, double y, double scale)
{
    // Callers count y down from the top, while pixel rows count up from the bottom. In an image 20
    // pixels high at scale 2, y = 0.5 becomes row 20 - 1 - 1 = 18.
    return image.pixel(int(x * scale), image.heightPx() - 1 - int(y * scale));
}

// Returns nullopt when the image cannot be made, so callers assert on the result before they
// sample it.
std::optional<gfx::Image> draw(views::Host& host, gfx::Size size, double scale)
{
    auto image = gfx::Image::createForPoints(size, scale);
    if (image) {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    return image;
}

TEST(StackedBarTest, SegmentFrames)
{
    struct Case {
        const char* what;
        std::vector<double> fractions;
        std::vector<double> xs, widths;
    };
    // Each segment is its share of 200 less a gap of 1.5, never below 0, and the next starts 1.5
    // after its end. In "tiny", 0.001 × 200 = 0.2 is less than the gap, so B gets width 0 at 100
    // and C starts at 101.5.
    const std::vector<Case> table{
        // Drawn at 0.8 of their share; the row ends 1.5 before the right end (198.5).
        {"sum 1.25", {0.5, 0.5, 0.25}, {0, 80, 160}, {78.5, 78.5, 38.5}},
        // The right half of the track shows.
        {"sum 0.5", {0.25, 0.25}, {0, 50}, {48.5, 48.5}},
        // No width, both gaps kept.
        {"tiny", {0.5, 0.001, 0.4}, {0, 100, 101.5}, {98.5, 0, 78.5}},
        {"none", {}, {}, {}},
        // Not a number and negative shares take no width; the others keep theirs.
        {"not a number", {0.5, std::nan(""), -0.2, 0.25}, {0, 100, 101.5, 103}, {98.5, 0, 0, 48.5}},
        {"not a number past 1",
         {0.8, std::nan(""), 0.6},
         {0, 200 / 1.4 * 0.8, 200 / 1.4 * 0.8 + 1.5},
         {200 / 1.4 * 0.8 - 1.5, 0, 200 / 1.4 * 0.6 - 1.5}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const auto rects = StackedBar::frames(segs(c.fractions), c.fractions, 200, 8, std::nullopt);
        ASSERT_EQ(rects.size(), c.xs.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_NEAR(rects[i].x, c.xs[i], 1e-9) << i;
            EXPECT_NEAR(rects[i].width, c.widths[i], 1e-9) << i;
            EXPECT_EQ(rects[i].height, 8);
            EXPECT_EQ(rects[i].y, 1) << "centred in the bar's height + 2";
        }
    }
    // The lifted segment is 2 taller, centred; a shorter displayed list falls back to the fractions.
    const auto lifted = StackedBar::frames(segs({0.5, 0.5}), {0.25}, 200, 8, std::string("B"));
    // A takes the displayed 0.25, giving 0.25 × 200 - 1.5 = 48.5. B has no displayed value and
    // uses its own 0.5, giving 98.5.
    EXPECT_EQ(lifted[0].width, 48.5);
    EXPECT_EQ(lifted[1].width, 98.5);
    EXPECT_EQ(lifted[1].height, 10);
    EXPECT_EQ(lifted[1].y, 0);
}

// Leaving a segment clears the hover only if that segment is still the hovered one. When the
// pointer moves from A to B, the exit from A may arrive after the entry to B, and it must not wipe
// out B.
TEST(StackedBarTest, HoverKeepsTheNeighbourWhateverTheOrder)
{
    using H = std::optional<std::string>;
    struct Step {
        std::string id;
        bool entered;
    };
    struct Case {
        std::vector<Step> steps;
        H expected;
    };
    const std::vector<Case> table{
        {{{"A", true}}, "A"},
        {{{"A", true}, {"A", false}}, std::nullopt},
        {{{"A", true}, {"A", false}, {"B", true}}, "B"},
        {{{"A", true}, {"B", true}, {"A", false}}, "B"},
        {{{"B", false}}, std::nullopt},
    };
    for (const Case& c : table) {
        H h;
        for (const Step& s : c.steps)
            h = StackedBar::hoverAfter(h, s.id, s.entered);
        EXPECT_EQ(h, c.expected);
    }
}

TEST(StackedBarTest, PointerLiftsTheSegmentOnlyWithABinding)
{
    // Declared before the harness so that it outlives the mounted view, which holds its address.
    Observable<std::optional<std::string>> hovered{std::nullopt};
    const auto bar = [](std::optional<HoveredSegment> binding) {
        return views::View(StackedBar{
            .segments = segs({0.5, 0.5}), .track = views::ColorPair(kGrey), .height = 8, .hovered = binding});
    };
    uitest::FormHarness h;
    h.mountAt(bar(HoveredSegment{&hovered}), {200, 10});
    h.host->setClock(std::make_shared<views::LoopAnimationClock>(h.loop)); // the lift's spring runs on loop time
    h.move({50, 5});
    EXPECT_EQ(hovered.peek(), std::optional<std::string>("A"));
    h.move({150, 5});
    EXPECT_EQ(hovered.peek(), std::optional<std::string>("B"));
    // Gives the spring time to reach its end before the picture is taken.
    h.pass(1s);
    auto image = draw(*h.host, {200, 10}, 2);
    ASSERT_TRUE(image);
    // At rest the bar covers y from 1 to 9 of the 10 points, so y = 0.5 is painted only where a
    // segment has grown to the full height.
    EXPECT_GT(colorAt(*image, 150, 0.5, 2).a, 0.9) << "B lifted into the top row";
    EXPECT_LT(colorAt(*image, 50, 0.5, 2).a, 0.1) << "A not lifted";
    // A point below the 10-point-high bar ends the hover without entering another segment.
    h.move({150, 30});
    EXPECT_EQ(hovered.peek(), std::nullopt);

    uitest::FormHarness none;
    none.mountAt(bar(std::nullopt), {200, 10});
    none.move({150, 5});
    none.pass(1s);
    image = draw(*none.host, {200, 10}, 2);
    ASSERT_TRUE(image);
    EXPECT_LT(colorAt(*image, 150, 0.5, 2).a, 0.1) << "no binding, no lift";
    // Shows that the bar was painted at all, so the clear top row above is not just an empty
    // image.
    EXPECT_GT(colorAt(*image, 150, 5, 2).a, 0.9);
}

TEST(StackedBarTest, WhatEasesAndWhatJumps)
{
    struct Case {
        const char* what;
        std::vector<double> before, after;
        bool live;
        double probeX;
        gfx::Color expected; // at the probe 0.05 s after the change
    };
    // At 1000 wide, a jump to 0.2 puts A's end at 198.5 and x = 300 is already blue; red there
    // means A is still shrinking. For "0.003" the jump puts A's end at 501.5, which covers pixel
    // 500, whereas before the change B started at 500. Adding or removing a segment jumps even
    // when live.
    const std::vector<Case> table{
        // 0.5 → 0.2 eases: A's end is still near 352 of 1000.
        {"eases", {0.5, 0.5}, {0.2, 0.8}, true, 300, kRed},
        {"still", {0.5, 0.5}, {0.2, 0.8}, false, 300, kBlue},
        {"0.003", {0.5, 0.5}, {0.503, 0.497}, true, 500.7, kRed},
        {"added", {0.5, 0.5}, {0.2, 0.5, 0.3}, true, 300, kBlue},
        {"removed", {0.5, 0.3, 0.2}, {0.2, 0.8}, true, 300, kBlue},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        Observable<std::vector<double>> fractions{c.before};
        // Holds only a pointer, so two probes on the same observable compare equal. New fractions
        // reach the bar through the read in body, without mounting again.
        struct Probe {
            const Observable<std::vector<double>>* fractions;
            bool operator==(const Probe&) const = default;
            views::View body(views::Ctx&) const
            {
                return views::View(
                    StackedBar{.segments = segs(fractions->get()), .track = views::ColorPair(kGrey), .height = 8});
            }
        };
        uitest::FormHarness h;
        h.mountAt(views::View(Probe{&fractions}).environment<views::AnimatesLiveKey>(c.live), {1000, 10});
        // Lets the first appearance finish, so that only the change made next can be in motion at
        // the probe.
        h.pass(1s);
        fractions.set(c.after);
        h.settle();
        h.pass(50ms);
        const auto image = draw(*h.host, {1000, 10}, 1);
        ASSERT_TRUE(image);
        const gfx::Color got = colorAt(*image, c.probeX, 5, 1);
        // Red and blue are enough to tell A from B, and the grey track, with 0.5 in both, matches
        // neither.
        EXPECT_NEAR(got.r, c.expected.r, 0.05);
        EXPECT_NEAR(got.b, c.expected.b, 0.05);
    }
}

TEST(SegmentFillTest, HatchingOfAFortyByEightSegment)
{
    // Stripes start one height left of the segment, because each leans right by its height. The
    // last of the 14 starts at -8 + 4 × 13 = 44, just past the width of 40.
    const std::vector<double> starts = SegmentFill::stripeStarts(40, 8);
    ASSERT_EQ(starts.size(), 14u);
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], -8 + 4 * double(i));

    auto image = gfx::Image::createForPoints({40, 8}, 2);
    ASSERT_TRUE(image);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        SegmentFill::draw(canvas, {40, 8}, kBlue, true);
    }
    // The stripe from (0, 8) to (8, 0) crosses y = 4 at x = 4; halfway to the next the pale fill shows.
    EXPECT_GT(colorAt(*image, 4.1, 4.1, 2).a, 0.7);
    // Neighbouring stripes cross this height at x = 4 and x = 8, so x = 6.1 lies between them and
    // shows the fill at about 0.3 alpha.
    EXPECT_NEAR(colorAt(*image, 6.1, 4.1, 2).a, 0.3, 0.02);
    // Wipes the hatched drawing so that the next sample can come only from the plain one.
    image->fill(gfx::Color::clear());
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        SegmentFill::draw(canvas, {40, 8}, kBlue, false);
    }
    EXPECT_EQ(colorAt(*image, 6.1, 4.1, 2), kBlue);
}

TEST(StackedBarLegendTest, RowsAndTheHoveredOne)
{
    const auto render = [](views::ColorScheme scheme) {
        return views::ImageRenderer(views::View(StackedBarLegend{.segments = segs({0.3, 0.3, 0.4}), .hovered = "B"}))
            .proposal(views::Proposal{200.0, std::nullopt})
            .colorScheme(scheme)
            .scale(2)
            .render();
    };
    for (views::ColorScheme scheme : {views::ColorScheme::light, views::ColorScheme::dark}) {
        const auto image = render(scheme);
        ASSERT_TRUE(image);
        // Three rows of 22 points at scale 2 make 132 pixels; the height was left open in the
        // proposal, so the rows alone decide it.
        EXPECT_EQ(image->heightPx(), 3 * 22 * 2);
        const gfx::Color want = Theme::Surface::cardFillHover().resolve(scheme);
        // Row centres lie at y = 11, 33 and 55, so 33 falls in the row of B, the hovered one.
        const gfx::Color got = colorAt(*image, 100, 33, 2);
        EXPECT_NEAR(got.a, want.a, 0.02);
        EXPECT_NEAR(got.r, want.r, 0.02);
        EXPECT_LT(colorAt(*image, 100, 11, 2).a, 0.01) << "rows not hovered are clear";
        EXPECT_LT(colorAt(*image, 100, 55, 2).a, 0.01);
    }
}

} // namespace
} // namespace qelvane
