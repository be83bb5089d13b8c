/*
 * Tests two segmented controls, QelSegmented and the form picker FormSegmented, mounted in a
 * FormHarness. Layout tests compare segment frames, found by keys such as "segment.0", with exact
 * padding sums. Behaviour tests click a segment or write the bound Observable, then compare the
 * capsule's presented frame with the segment frames while a manual clock is stepped. An
 * AnimationSpy on the same Observable shows which animation the write carried. Frames depend on
 * the selected title's font, so when they are read relative to a click matters.
 */
#include "FormHarness.h"

#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormSegmented.h"
#include "UI/DesignSystem/Components/QelSegmented.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qelvane {
namespace {

using uitest::AnimationSpy;
using uitest::FormHarness;
using views::Env;
using views::Rect;
using views::View;
using Size = QelSegmentedMetrics::Size;

// Each pair is the bound value and its title, and the position gives the key: "24h" is
// "segment.1". Its long title is the one expected to outgrow the 44 point minimum.
const std::vector<std::pair<std::string, std::string>> kRanges{{"1h", "1H"}, {"24h", "24 Hours"}, {"7d", "7D"}};

// A missing key yields a rectangle of -1s, which matches no laid-out frame, so the comparison
// fails instead of dereferencing null.
Rect frameOf(const FormHarness& h, const std::string& key)
{
    const views::Node* n = h.keyed(key);
    return n ? n->windowFrame() : Rect{-1, -1, -1, -1};
}

// The capsule's frame as shown (the only capsule under `root`), or none.
std::optional<Rect> capsule(views::Node& root)
{
    std::optional<Rect> found;
    FormHarness::find(root, [&](const views::Node& n) {
        if (dynamic_cast<const views::MatchedGeometryMember*>(&n.desc())) {
            // The presented frame includes a running animation, while frameOf reads the layout's
            // final frame. Comparing the two is how the tests see the capsule travel.
            found = n.presentedWindowFrame();
            return true;
        }
        return false;
    });
    return found;
}

// With no segments only the 2 point inset on each side is left, hence width 4; the 44 point
// minimum applies to segments and adds nothing here.
TEST(QelSegmentedLayout, AnEmptyListIsA4PointTrackOfEitherHeight)
{
    Observable<std::string> v{"x"};
    for (auto [size, height] : {std::pair{Size::inlined, 24.0}, std::pair{Size::tab, 30.0}}) {
        FormHarness h;
        h.mountIdeal(View(QelSegmented<std::string>{{&v}, {}, size, 44}));
        EXPECT_EQ(h.host->root()->frame().size(), (views::Size{4, height}));
    }
}

TEST(QelSegmentedLayout, MinimumWidthsAndSegmentHeights)
{
    Observable<std::string> v{"1h"};
    FormHarness h;
    // A minimum of 0 lets each segment shrink to its title and padding, which gives the baseline
    // width for the later comparisons.
    h.mountIdeal(View(QelSegmented<std::string>{{&v}, kRanges, Size::inlined, 0}));
    const Rect first = frameOf(h, "segment.0");
    EXPECT_EQ(first.height, 20);
    EXPECT_EQ(first.x, 2);
    const double narrow = first.width;
    EXPECT_LT(narrow, 44) << "hugs its title plus 10 pt each side";
    EXPECT_GT(narrow, 20);

    // 44 is a floor and not a fixed width: "1H" is raised to it, while "24 Hours" goes beyond it.
    h.mountIdeal(View(QelSegmented<std::string>{{&v}, kRanges, Size::inlined, 44}));
    EXPECT_EQ(frameOf(h, "segment.0").width, 44);
    EXPECT_GT(frameOf(h, "segment.1").width, 44) << "a wider title widens its segment";
    // The 20 point segments plus 2 points above and below make 24.
    EXPECT_EQ(h.host->root()->frame().height, 24);

    h.mountIdeal(View(QelSegmented<std::string>{{&v}, kRanges, Size::tab, 0}));
    EXPECT_EQ(frameOf(h, "segment.0").height, 26);
    // Padding of 14 instead of 10 on both sides adds 8 points; anything beyond that must come from
    // the larger font.
    EXPECT_GT(frameOf(h, "segment.0").width, narrow + 8) << "14 pt padding and the larger face";
}

TEST(QelSegmentedLayout, FontsBySizeAndSelection)
{
    // The inline size changes weight with the selection, so selecting a segment can change its
    // width. The tab size uses one font for both states and has no such effect.
    EXPECT_EQ(QelSegmentedMetrics::font(Size::inlined, true), gfx::Font::system(11, gfx::FontWeight::semibold));
    EXPECT_EQ(QelSegmentedMetrics::font(Size::inlined, false), gfx::Font::system(11, gfx::FontWeight::medium));
    EXPECT_EQ(QelSegmentedMetrics::font(Size::tab, false), Theme::Typography::segmentedTab());
    EXPECT_EQ(QelSegmentedMetrics::font(Size::tab, true), Theme::Typography::segmentedTab());
}

// Shared set-up for tests with the three ranges. Mounting is a separate call and not part of
// construction, so a test can first change the selection or ask for reduced motion.
struct QelSegmentedTest : testing::Test {
    FormHarness h;
    Observable<std::string> v{"1h"};
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(10);

    void mount(bool reduceMotion = false)
    {
        h.mountIdeal(View(QelSegmented<std::string>{{&v}, kRanges, Size::inlined, 44}),
                     Env().with<views::ReduceMotionKey>(reduceMotion));
        // The manual clock replaces the host's own before any click, so animations advance only
        // when a test moves the time.
        h.host->setClock(clock);
        h.settle();
    }
    // Takes seconds since the clock's start at 10, not since the last call: at(0.5) followed by
    // at(1.0) ends at 11.
    void at(double t)
    {
        clock->setTime(10 + t);
        h.settle();
    }
};

TEST_F(QelSegmentedTest, AClickTravelsTheCapsuleOnTheSnappySpring)
{
    mount();
    // Both frames are read before the click and still serve as the travel's ends, as the move from
    // "1H" to "7D" leaves the wide middle title unselected throughout.
    const Rect from = frameOf(h, "segment.0"), to = frameOf(h, "segment.2");
    EXPECT_EQ(capsule(*h.host->root()), from);
    AnimationSpy<std::string> spy(v);
    h.clickIn(to);
    EXPECT_EQ(v.peek(), "7d");
    // Both levels must be filled because the next line dereferences twice; ASSERT stops the test
    // before that could go wrong.
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::snappy());
    EXPECT_EQ(capsule(*h.host->root()), from) << "one capsule, starting where the old one was";
    // Two seconds let the spring come to rest, so the capsule can be compared with its target
    // exactly.
    at(2);
    EXPECT_EQ(capsule(*h.host->root()), to);
}

TEST_F(QelSegmentedTest, UnderReduceMotionTheCapsuleTravelsOnTheFade)
{
    mount(true);
    const Rect from = frameOf(h, "segment.0"), to = frameOf(h, "segment.2");
    AnimationSpy<std::string> spy(v);
    h.clickIn(to);
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::fade());
    // Ease-in-out is half way at half time.
    for (auto [t, k] : {std::pair{0.0, 0.0}, std::pair{0.1, 0.5}, std::pair{0.2, 1.0}}) {
        SCOPED_TRACE(t);
        at(t);
        const auto shown = capsule(*h.host->root());
        ASSERT_TRUE(shown);
        // k is the expected share of the way at time t: 0.5 at 0.1 s and 1 at 0.2 s, so the fade
        // lasts 0.2 s. Position and width must follow the same curve.
        EXPECT_NEAR(shown->x, from.x + (to.x - from.x) * k, 1e-6);
        EXPECT_NEAR(shown->width, from.width + (to.width - from.width) * k, 1e-6);
    }
}

TEST_F(QelSegmentedTest, TheCallersOwnAnimationCarriesTheCapsule)
{
    mount();
    const Rect from = frameOf(h, "segment.0");
    // The value is written directly, without a click, so the animation can only come from this
    // caller. Being linear over one second, it makes t itself the fraction travelled.
    views::withAnimation(views::Animation::linear(1), [&] { v.set("24h"); });
    h.settle();
    // Must be read after the write has settled: the wider semibold title changes the segment's
    // width, and a frame read earlier would be the wrong target.
    const Rect to = frameOf(h, "segment.1"); // its title turned semibold
    for (double t : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(t);
        at(t);
        const auto shown = capsule(*h.host->root());
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->x, from.x + (to.x - from.x) * t, 1e-6);
        EXPECT_NEAR(shown->width, from.width + (to.width - from.width) * t, 1e-6);
    }
    // Without an animation it jumps.
    v.set("1h");
    h.settle();
    // The clock has not moved since the write, so equality here means no travel at all. The old
    // frame is valid again because the first title is selected as it was at the start.
    EXPECT_EQ(capsule(*h.host->root()), from);
}

TEST_F(QelSegmentedTest, ClickingTheSelectedSegmentWritesAgainAndNothingMoves)
{
    mount();
    const Rect first = frameOf(h, "segment.0");
    // The binding is written through `set`; an equal value is no change for its observers.
    h.clickIn(first);
    EXPECT_EQ(v.peek(), "1h");
    // With the capsule already in its place, an idle host shows that the click did not start even
    // a motion too small to see.
    EXPECT_FALSE(h.host->isAnimating());
    EXPECT_EQ(capsule(*h.host->root()), first);
}

TEST_F(QelSegmentedTest, ASelectionMatchingNothingDrawsNoCapsuleAndAClickPutsOneInPlace)
{
    // Set before mounting, so the control never has a matching segment and no earlier capsule
    // exists from which to travel.
    v.set("30d");
    mount();
    EXPECT_FALSE(capsule(*h.host->root()));
    const Rect second = frameOf(h, "segment.1");
    h.clickIn(second);
    EXPECT_EQ(v.peek(), "24h");
    // The frame is read again instead of reusing `second`, since selecting "24 Hours" makes its
    // title semibold and its segment wider.
    EXPECT_EQ(capsule(*h.host->root()), frameOf(h, "segment.1")) << "in place at once";
}

TEST_F(QelSegmentedTest, SegmentsAreSelectedButtonsForAssistiveTechnology)
{
    mount();
    std::vector<views::SemanticElement> all;
    // A std::function, because the lambda calls itself through its captured name to flatten the
    // element tree into `all`.
    std::function<void(const std::vector<views::SemanticElement>&)> collect = [&](const auto& list) {
        for (const auto& e : list) {
            all.push_back(e);
            collect(e.children);
        }
    };
    collect(views::semanticsOf(*h.host));
    int selected = 0;
    // The trait is a bit in a mask. Elements labelled "1H" must have it, and the else branch
    // counts every other element that has it, so the expected count is 0.
    for (const auto& e : all)
        if (e.label == "1H")
            EXPECT_TRUE(e.traits & views::AccessibilityTraits::isSelected);
        else if (e.traits & views::AccessibilityTraits::isSelected)
            ++selected;
    EXPECT_EQ(selected, 0);
}

// Two controls with the same values and sizes in one tree, told apart only by their ids. Any
// matching of capsules by value alone would therefore mix them up.
struct TwoControls {
    Observable<std::string>* a;
    Observable<std::string>* b;
    View body(views::Ctx&) const
    {
        return views::VStack(views::HAlign::leading, 8,
                             {View(QelSegmented<std::string>{{a}, kRanges, Size::inlined, 44}).id("a"),
                              View(QelSegmented<std::string>{{b}, kRanges, Size::inlined, 44}).id("b")});
    }
};

TEST(QelSegmentedPair, TwoControlsNeverShareACapsule)
{
    FormHarness h;
    Observable<std::string> a{"1h"}, b{"7d"};
    h.mountIdeal(View(TwoControls{&a, &b}));
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    h.host->setClock(clock);
    views::Node* second = h.keyed("b");
    ASSERT_NE(second, nullptr);
    // The second control starts on "7d", the very value the first one is about to take, which is
    // the case where a shared capsule would show.
    const auto before = capsule(*second);
    ASSERT_TRUE(before);
    views::Node* first = h.keyed("a");
    // Aims by coordinates because both controls contain the same segment keys. Ten points in from
    // the right edge passes the 2 point inset and lands in the last segment, at least 44 wide; 12
    // is half the height of 24.
    h.click({first->windowFrame().x + first->windowFrame().width - 10, first->windowFrame().y + 12});
    EXPECT_EQ(a.peek(), "7d");
    EXPECT_EQ(b.peek(), "7d");
    // Only 0.05 s after the click, so the first capsule is caught between its ends.
    clock->setTime(10.05);
    h.settle();
    EXPECT_EQ(capsule(*h.keyed("b")), before) << "the other control's capsule stays put";
    const auto moving = capsule(*h.keyed("a"));
    ASSERT_TRUE(moving);
    // Both controls now select "7d" and share a leading edge, so the second capsule's x is where
    // the first will stop; a smaller x means it has not arrived.
    EXPECT_LT(moving->x, before->x) << "the clicked control's own capsule is on its way";
}

// ---- Form picker

using Picker = FormSegmented<std::string>;

TEST(FormSegmentedLayout, AnEmptyListIsA4PointTrackOfItsHeight)
{
    Observable<std::string> v{"x"};
    for (bool fill : {false, true}) {
        FormHarness h;
        // This control takes the whole track height directly, and neither setting of `fill` may
        // widen an empty track at its ideal size.
        h.mountIdeal(View(Picker{{}, {&v}, 28, fill}));
        EXPECT_EQ(h.host->root()->frame().size(), (views::Size{4, 28}));
    }
}

// The limit itself belongs to the small fonts: 26 gives 11 and 10 points, while 26.5 already gives
// 12 and 11. The fonts depend on height alone, so selecting a segment does not alter its title's
// font.
TEST(FormSegmentedLayout, FontsSwitchAbove26Points)
{
    EXPECT_EQ(FormSegmentedMetrics::titleFont(26), gfx::Font::system(11, gfx::FontWeight::semibold));
    EXPECT_EQ(FormSegmentedMetrics::symbolFont(26), gfx::Font::system(10, gfx::FontWeight::semibold));
    for (double height : {26.5, 28.0}) {
        EXPECT_EQ(FormSegmentedMetrics::titleFont(height), gfx::Font::system(12, gfx::FontWeight::semibold));
        EXPECT_EQ(FormSegmentedMetrics::symbolFont(height), gfx::Font::system(11, gfx::FontWeight::semibold));
    }
}

TEST(FormSegmentedLayout, FilledOver228PointsTwoSegmentsTake112Each)
{
    Observable<std::string> v{"mascots"};
    FormHarness h;
    h.mountAt(
        View(Picker{{{"mascots", "Mascots", "pawprint.fill"}, {"earn", "Earn a great many fish", "bolt.fill", true}},
                    {&v},
                    28,
                    true}),
        {228, 28});
    // 228 less the two 2 point insets is 224, or 112 for each segment, so the second starts at 2 +
    // 112 = 114. The much longer second title gets no larger share.
    EXPECT_EQ(frameOf(h, "segment.0"), (Rect{2, 2, 112, 24}));
    EXPECT_EQ(frameOf(h, "segment.1"), (Rect{114, 2, 112, 24}));
}

TEST(FormSegmentedLayout, NotFilledASegmentIsItsContentPlus20AndAtLeast44)
{
    Observable<std::string> v{"a"};
    FormHarness h;
    // The 400 points offered are far more than needed, which shows that without filling the
    // segments keep their own width.
    h.mountAt(View(Picker{{{"a", "A"}, {"b", "Fahrenheit"}}, {&v}, 26, false}), {400, 26});
    EXPECT_EQ(frameOf(h, "segment.0").width, 44);
    const views::Node* title = h.text("Fahrenheit");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(frameOf(h, "segment.1").width, title->windowFrame().width + 20, 1e-9);
}

TEST(FormSegmentedLayout, TheCoinBadgeFollowsTheTitleAndAnUnknownSymbolDrawsNothing)
{
    Observable<std::string> v{"a"};
    FormHarness h;
    h.mountIdeal(View(
        Picker{{{"a", "Earn", std::nullopt, true}, {"b", "Earn", "no.such.symbol"}, {"c", "Earn"}}, {&v}, 28, false}));
    const views::Node* badge = h.keyed("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->windowFrame().size(), (views::Size{6, 6}));
    const Rect first = frameOf(h, "segment.0");
    // Adding the badge's own 6 points and the 10 point padding to its left edge must reach the
    // segment's right edge, leaving no room for anything after it.
    EXPECT_NEAR(badge->windowFrame().x + 6 + 10, first.x + first.width, 1e-9) << "the badge ends the row";
    // An unknown symbol must reserve neither its own width nor a gap, so the segment is as wide as
    // one without a symbol.
    EXPECT_EQ(frameOf(h, "segment.1").width, frameOf(h, "segment.2").width);
    // The badge costs its 6 points plus a 4 point gap before it.
    EXPECT_NEAR(frameOf(h, "segment.0").width, frameOf(h, "segment.2").width + 4 + 6, 1e-9);
}

// A level's colour as the desktop's label colours give it, with no style around: the same in every setting.
views::ColorPair labelColour(views::Hierarchy level)
{
    // Resolving the level once per colour scheme turns it into a plain colour pair, which a
    // surrounding foreground style can no longer influence.
    return {views::Style(level).resolveColor(Env().with<views::ColorSchemeKey>(views::ColorScheme::light)),
            views::Style(level).resolveColor(Env().with<views::ColorSchemeKey>(views::ColorScheme::dark))};
}

// The selected segment's title and symbol are in the primary label colour and the others in the secondary one:
// fixed colours of the appearance, whatever style the picker sits in.
TEST(FormSegmentedLayout, TitlesAndSymbolsTakeTheFixedLabelColours)
{
    Observable<std::string> v{"a"};
    for (const views::ColorScheme scheme : {views::ColorScheme::light, views::ColorScheme::dark})
        for (const views::Style& around :
             {views::Style(views::Hierarchy::primary), views::Style(views::Hierarchy::tertiary),
              views::Style(gfx::Color{0.9, 0.1, 0.2, 1})}) {
            // A fresh tree for each of the 2 x 3 combinations of scheme and surrounding style.
            FormHarness h;
            h.mountIdeal(View(Picker{{{"a", "Light", "pawprint.fill"}, {"b", "Dark", "bolt.fill"}}, {&v}, 26, false})
                             .foregroundStyle(around),
                         Env().with<views::ColorSchemeKey>(scheme));
            // "Light" and "Dark" are only segment titles here, not the scheme under test. "Light"
            // belongs to the selected value "a" and so expects the primary level.
            for (const auto& [title, level] :
                 {std::pair{"Light", views::Hierarchy::primary}, std::pair{"Dark", views::Hierarchy::secondary}}) {
                const views::Style fixed(labelColour(level));
                const views::Node* text = h.text(title);
                ASSERT_NE(text, nullptr) << title;
                EXPECT_EQ(text->env().get<views::ForegroundStyleKey>(), fixed) << title;
                // The symbol sits before its title, in the same colour.
                const views::Node* row = text->parent();
                // Wrappers around the title have a single child, so the first ancestor with two or
                // more is taken as the row holding symbol and title.
                while (row && row->children().size() < 2)
                    row = row->parent();
                ASSERT_NE(row, nullptr);
                const views::Node* symbol = row->children().front().get();
                // Follows first children down to the leaf, where the environment includes every
                // style applied on the way.
                while (!symbol->children().empty())
                    symbol = symbol->children().front().get();
                EXPECT_EQ(symbol->env().get<views::ForegroundStyleKey>(), fixed) << title;
                EXPECT_EQ(fixed.resolveColor(text->env()), labelColour(level).resolve(scheme));
            }
        }
}

TEST(FormSegmentedPicker, AChoiceDuringAFrameCaptureHoldsTheFrozenMoment)
{
    // The capture flags are static and outlive this test, so the destructor resets them even when
    // an ASSERT returns early. Being declared first, the object is also destroyed last, after the
    // harness.
    struct Capture {
        Capture()
        {
            HeroClock::capturing = true;
            HeroClock::frozenTime = 0.05;
        }
        ~Capture()
        {
            HeroClock::capturing = false;
            HeroClock::frozenTime.reset();
        }
    } capture;
    Observable<std::string> v{"a"};
    FormHarness h;
    h.mountIdeal(View(Picker{{{"a", "Light"}, {"b", "Dark"}}, {&v}, 26, false}));
    AnimationSpy<std::string> spy(v);
    h.clickIn(frameOf(h, "segment.1"));
    ASSERT_TRUE(spy.seen && *spy.seen);
    // This expected value is also made while capturing is on, so equality alone does not show the
    // hold; the sample below does.
    EXPECT_EQ(**spy.seen, Theme::Motion::snappy());
    EXPECT_FALSE((*spy.seen)->sample(10, 1, 0, 0.001).finished) << "held, never finishing";
}

TEST(FormSegmentedPicker, ASelectionMatchingNothingDrawsNoCapsuleUntilAClick)
{
    Observable<std::string> v{"none"};
    FormHarness h;
    h.mountIdeal(View(Picker{{{"a", "Light"}, {"b", "Dark"}}, {&v}, 26, false}));
    EXPECT_FALSE(capsule(*h.host->root()));
    h.clickIn(frameOf(h, "segment.0"));
    EXPECT_EQ(v.peek(), "a");
    EXPECT_EQ(capsule(*h.host->root()), frameOf(h, "segment.0")) << "in place at once";
    // 26 less the 2 point insets above and below leaves 22.
    EXPECT_EQ(frameOf(h, "segment.0").height, 22);
}

TEST(FormSegmentedPicker, AClickWritesUnderTheSnappySpringOrTheFade)
{
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        // The value and the harness are new in each pass, so the second click again changes "a" to
        // "b" and nothing is left over from the first animation.
        Observable<std::string> v{"a"};
        FormHarness h;
        h.mountIdeal(View(Picker{{{"a", "Light"}, {"b", "Dark"}}, {&v}, 26, false}),
                     Env().with<views::ReduceMotionKey>(reduceMotion));
        AnimationSpy<std::string> spy(v);
        h.clickIn(frameOf(h, "segment.1"));
        EXPECT_EQ(v.peek(), "b");
        ASSERT_TRUE(spy.seen && *spy.seen);
        EXPECT_EQ(**spy.seen, reduceMotion ? Theme::Motion::fade() : Theme::Motion::snappy());
    }
}

} // namespace
} // namespace qelvane
