#include "FormHarness.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormMenu.h"
#include "UI/DesignSystem/Components/FormQelToggle.h"
#include "UI/DesignSystem/Components/FormSlider.h"
#include "UI/DesignSystem/Components/FormStepper.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using uitest::AnimationSpy;
using uitest::FormHarness;
using views::Env;
using views::Rect;
using views::View;

// Puts HeroClock back after a capture test.
struct CaptureScope {
    CaptureScope(double t)
    {
        HeroClock::capturing = true;
        HeroClock::frozenTime = t;
    }
    ~CaptureScope()
    {
        HeroClock::capturing = false;
        HeroClock::frozenTime.reset();
    }
};

std::vector<views::SemanticElement> flat(const std::vector<views::SemanticElement>& list)
{
    std::vector<views::SemanticElement> out;
    for (const auto& e : list) {
        out.push_back(e);
        for (const auto& c : flat(e.children))
            out.push_back(c);
    }
    return out;
}

// ---- Switch

struct SwitchTest : testing::Test {
    FormHarness h;
    Observable<bool> on{false};

    void mount(bool enabled = true, bool reduceMotion = false)
    {
        h.mountAt(View(FormQelToggle{{&on}, gfx::Color{0.2, 0.4, 1, 1}, "Wi-Fi"}), {34, 20},
                  Env().with<views::IsEnabledKey>(enabled).with<views::ReduceMotionKey>(reduceMotion));
    }
    // The knob with its 2 pt margin, in the switch's space.
    Rect knob() const { return h.keyed("knob")->windowFrame(); }
    FormQelToggle::Local& local() const { return h.local<FormQelToggle>(); }
};

TEST_F(SwitchTest, ATapSlidesTheKnobAcrossStretchedAndItSettles120msLater)
{
    mount();
    EXPECT_EQ(knob(), (Rect{0, 0, 20, 20}));
    AnimationSpy<bool> spy(on);
    h.clickIn(Rect{0, 0, 34, 20});
    EXPECT_TRUE(on.peek());
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::snappy());
    EXPECT_EQ(knob(), (Rect{9, 0, 25, 20})); // 21 pt wide against the trailing end
    h.pass(119ms);
    EXPECT_EQ(knob().width, 25);
    AnimationSpy<bool> release(local().stretching);
    h.pass(1ms);
    EXPECT_EQ(knob(), (Rect{14, 0, 20, 20}));
    ASSERT_TRUE(release.seen && *release.seen);
    EXPECT_EQ(**release.seen, Theme::Motion::snappy());
}

TEST_F(SwitchTest, TwoFlipsApartStretchAtTheFirstAndShrink120msAfterIt)
{
    mount();
    h.clickIn(Rect{0, 0, 34, 20});
    h.pass(100ms);
    h.clickIn(Rect{0, 0, 34, 20});
    EXPECT_FALSE(on.peek());
    EXPECT_EQ(knob(), (Rect{0, 0, 25, 20}));
    h.pass(20ms);
    EXPECT_EQ(knob(), (Rect{0, 0, 20, 20}));
    h.pass(100ms); // the second flip's release changes nothing
    EXPECT_EQ(knob(), (Rect{0, 0, 20, 20}));
    EXPECT_FALSE(local().stretching.peek());
}

TEST_F(SwitchTest, ReduceMotionFlipsWithTheFadeAndNeverStretches)
{
    mount(true, true);
    AnimationSpy<bool> spy(on);
    h.clickIn(Rect{0, 0, 34, 20});
    EXPECT_TRUE(on.peek());
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::fade());
    EXPECT_EQ(knob(), (Rect{14, 0, 20, 20}));
    EXPECT_FALSE(local().stretching.peek());
}

TEST_F(SwitchTest, AFlipDuringAFrameCaptureHoldsTheFrozenMoment)
{
    CaptureScope capture(0.05);
    mount();
    AnimationSpy<bool> spy(on);
    h.clickIn(Rect{0, 0, 34, 20});
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::snappy());
    EXPECT_FALSE((*spy.seen)->sample(10, 1, 0, 0.001).finished);
}

TEST_F(SwitchTest, ADisabledSwitchIgnoresTapsAndPresses)
{
    mount(false);
    h.down({17, 10});
    EXPECT_FALSE(local().pressed.peek());
    h.up({17, 10});
    EXPECT_FALSE(on.peek());
    // Called directly, the flip does nothing either.
    FormQelToggle::toggle({&on}, local(), &h.loop, false, false);
    EXPECT_FALSE(on.peek());
}

TEST_F(SwitchTest, APressSqueezesTheKnobUntilReleaseOr20PointsAway)
{
    mount();
    h.down({17, 10});
    EXPECT_TRUE(local().pressed.peek());
    h.up({17, 10});
    EXPECT_FALSE(local().pressed.peek());

    h.down({17, 10});
    h.move({17 + 19, 10});
    EXPECT_TRUE(local().pressed.peek());
    h.move({17 + 21, 10});
    EXPECT_FALSE(local().pressed.peek());
    h.up({17 + 21, 10});
}

TEST_F(SwitchTest, AssistiveTechnologySeesASwitchThatFlipsTheBinding)
{
    mount();
    auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Wi-Fi");
    EXPECT_TRUE(elements[0].traits & views::AccessibilityTraits::isToggle);
    EXPECT_FALSE(elements[0].traits & views::AccessibilityTraits::isSelected);
    ASSERT_TRUE(elements[0].press);
    elements[0].press();
    h.settle();
    EXPECT_TRUE(on.peek());
    elements = views::semanticsOf(*h.host);
    EXPECT_TRUE(elements[0].traits & views::AccessibilityTraits::isSelected);
}

// The alpha of the knob beside its paw, switched on, as drawn.
double knobAlpha(bool enabled)
{
    static Observable<bool> on{true};
    const FormQelToggle toggle{Binding<bool>{&on}, gfx::Color{0.2, 0.4, 1, 1}, "x"};
    const auto image = views::ImageRenderer(View(toggle).environment<views::IsEnabledKey>(enabled))
                           .proposal({34.0, 20.0})
                           .scale(1)
                           .render();
    if (!image)
        return -1;
    return image->pixel(18, 20 - 1 - 10).a;
}

TEST(SwitchDrawing, DisabledDrawsAt45Percent)
{
    EXPECT_NEAR(knobAlpha(true), 1, 0.02);
    EXPECT_NEAR(knobAlpha(false), 0.45, 0.03);
}

TEST(SwitchDrawing, TheOffTrackIsTheFaintTokenAndTheOnTrackTheAccent)
{
    gfx::ensureGuiApplication();
    for (bool isOn : {false, true}) {
        SCOPED_TRACE(isOn);
        Observable<bool> on{isOn};
        const auto image = views::ImageRenderer(View(FormQelToggle{{&on}, gfx::Color{0.2, 0.4, 1, 1}, "x"}))
                               .proposal({34.0, 20.0})
                               .scale(1)
                               .render();
        ASSERT_TRUE(image);
        // The track's middle where the knob is not: x 7 when on, x 27 when off.
        const gfx::Color track = image->pixel(isOn ? 7 : 27, 20 - 1 - 10);
        if (isOn) {
            EXPECT_NEAR(track.a, 0.925, 0.02); // half way down from 85 % to the full accent
            EXPECT_NEAR(track.b, 1, 0.02);
            EXPECT_NEAR(track.r, 0.2, 0.03);
        } else {
            EXPECT_NEAR(track.a, 0.11, 0.02); // black at 11 % in the light appearance
            EXPECT_NEAR(track.r, 0, 0.02);
        }
    }
}

// ---- Slider

TEST(SliderMath, SetFractionSnapsToTheNearestDetentWithin4PercentOfTheRange)
{
    struct Case {
        double fraction;
        double lower, upper;
        std::vector<double> detents;
        double value;
    };
    const std::vector<Case> cases{
        {0.53, 0, 1, {0.25, 0.5, 0.75}, 0.5},
        {0.56, 0, 1, {0.25, 0.5, 0.75}, 0.56},
        {0.5, 0, 1, {0.49, 0.51}, 0.49}, // a tie: the earlier entry
        {0.5, 0, 1, {0.51, 0.49}, 0.51},
        {1.3, 0, 1, {}, 1},
        {-0.2, 0, 1, {}, 0},
        {1.3, 0, 1, {0.25, 0.98}, 0.98}, // pinned, then snapped
        {-0.2, 0, 1, {0.02}, 0.02},
        {0.52, 10, 20, {15}, 15},
        {0.55, 10, 20, {15}, 15.5},
        {0.3, 0, 1, {}, 0.3},
        {std::nan(""), 0, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fraction << " of " << c.lower << "..." << c.upper);
        EXPECT_DOUBLE_EQ(FormSlider::valueAt(c.fraction, c.lower, c.upper, c.detents), c.value);
    }
}

TEST(SliderMath, DisplayedFractionPinsOutsideValuesAndEmptyRanges)
{
    struct Case {
        double value, lower, upper, fraction;
    };
    const std::vector<Case> cases{{0.5, 0, 1, 0.5}, {1.4, 0, 1, 1},          {-3, 0, 1, 0}, {15, 10, 20, 0.5},
                                  {3, 3, 3, 0},     {std::nan(""), 0, 1, 0}, {5, 3, 3, 0},  {0.25, 0, 1, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.lower << "..." << c.upper);
        EXPECT_DOUBLE_EQ(FormSlider::displayedFraction(c.value, c.lower, c.upper), c.fraction);
    }
}

TEST(SliderMath, PointerFractionDividesByAtLeastOne)
{
    EXPECT_DOUBLE_EQ(FormSlider::pointerFraction(58, 116), 0.5);
    EXPECT_DOUBLE_EQ(FormSlider::pointerFraction(8, 116), 0);
    EXPECT_DOUBLE_EQ(FormSlider::pointerFraction(8.5, 16), 0.5); // a row under 17 pt
    EXPECT_DOUBLE_EQ(FormSlider::pointerFraction(8.5, 4), 0.5);
}

struct SliderTest : testing::Test {
    FormHarness h;
    Observable<double> value{0.2};

    void mount(double lower = 0, double upper = 1, std::vector<double> detents = {0.25, 0.5, 0.75})
    {
        h.mountAt(View(FormSlider{.value = {&value},
                                  .lower = lower,
                                  .upper = upper,
                                  .detents = std::move(detents),
                                  .accessibilityLabel = "Speed"}),
                  {116, 18});
    }
};

TEST_F(SliderTest, AClickSetsTheValueThereAndTheKnobGrowsWhileDragged)
{
    mount();
    h.down({8 + 53, 9});
    EXPECT_DOUBLE_EQ(value.peek(), 0.5);
    EXPECT_TRUE(h.local<FormSlider>().dragging.peek());
    h.move({8 + 56, 9});
    EXPECT_DOUBLE_EQ(value.peek(), 0.56);
    h.move({200, 9});
    EXPECT_DOUBLE_EQ(value.peek(), 1);
    h.up({200, 9});
    EXPECT_FALSE(h.local<FormSlider>().dragging.peek());
    EXPECT_DOUBLE_EQ(value.peek(), 1);
}

TEST_F(SliderTest, TabFocusesItAndArrowsStepATenthHomeAndEndGoToTheEnds)
{
    mount(0, 2);
    value.set(1);
    const auto key = [&](int code) {
        views::InputEvent e;
        e.kind = views::InputEvent::Kind::keyDown;
        e.key = code;
        h.host->handle(e);
        h.settle();
    };
    key(0x01000001); // Tab
    ASSERT_NE(h.host->focusedNode(), 0u) << "the slider takes focus";
    const std::vector<std::pair<int, double>> steps{{0x01000014, 1.2}, {0x01000013, 1.4}, {0x01000012, 1.2},
                                                    {0x01000015, 1.0}, {0x01000011, 2.0}, {0x01000014, 2.0},
                                                    {0x01000010, 0.0}, {0x01000012, 0.0}};
    for (const auto& [code, expected] : steps) {
        key(code);
        EXPECT_NEAR(value.peek(), expected, 1e-9) << code;
    }
}

TEST_F(SliderTest, AValueOutsideTheRangeIsDrawnAtTheEndAndNotRewritten)
{
    value.set(1.4);
    mount();
    EXPECT_EQ(value.peek(), 1.4);
    const auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].value, "100%");
}

TEST_F(SliderTest, AssistiveTechnologyHearsAPercentageAndStepsATenth)
{
    value.set(0.5);
    mount();
    auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Speed");
    EXPECT_EQ(elements[0].value, "50%");
    EXPECT_TRUE(elements[0].traits & views::AccessibilityTraits::isAdjustable);
    ASSERT_TRUE(elements[0].adjust);
    elements[0].adjust(views::AdjustDirection::increment);
    EXPECT_DOUBLE_EQ(value.peek(), 0.6); // no snap onto 0.5 or 0.75
    value.set(0.95);
    elements[0].adjust(views::AdjustDirection::increment);
    EXPECT_DOUBLE_EQ(value.peek(), 1);
    value.set(0.05);
    elements[0].adjust(views::AdjustDirection::decrement);
    EXPECT_DOUBLE_EQ(value.peek(), 0);
}

// A percent a reader types lands as a drag to that place would: clamped, and drawn to a detent within 4 %.
TEST_F(SliderTest, APercentAReaderSetsIsClampedAndSnapsOntoANearDetent)
{
    mount(0, 2, {0.5, 1});
    const auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_TRUE(elements[0].setValue);
    for (const auto& [percent, lands] :
         std::vector<std::pair<double, double>>{{30, 0.6}, {49, 1}, {26, 0.5}, {140, 2}, {-10, 0}}) {
        elements[0].setValue(percent);
        EXPECT_NEAR(value.peek(), lands, 1e-9) << percent;
    }
}

TEST_F(SliderTest, AnEmptyRangeDrawsTheKnobAtTheStartAndSpeaksZero)
{
    value.set(3);
    mount(3, 3, {});
    EXPECT_EQ(h.keyed("knob")->windowFrame().x, 0);
    const auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].value, "0%");
    h.click({60, 9});
    EXPECT_EQ(value.peek(), 3);
}

// Where the slider's knob is drawn: the middle of the white between the two ends of the row.
double knobCentre(double v, double lower, double upper)
{
    Observable<double> value{v};
    const auto image = views::ImageRenderer(View(FormSlider{.value = {&value}, .lower = lower, .upper = upper}))
                           .proposal({116.0, 18.0})
                           .scale(1)
                           .render();
    if (!image)
        return -1;
    int first = -1, last = -1;
    for (int x = 0; x < 116; ++x) {
        const gfx::Color c = image->pixel(x, 18 - 1 - 9 - 6); // 6 pt below the centre line: the knob only
        if (c.a > 0.9 && c.r > 0.95 && c.g > 0.95 && c.b > 0.95) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return (first + last + 1) / 2.0;
}

TEST(SliderDrawing, TheKnobSitsOverTheValueAndPinsAtTheEnds)
{
    gfx::ensureGuiApplication();
    EXPECT_NEAR(knobCentre(0.5, 0, 1), 58, 1);
    EXPECT_NEAR(knobCentre(1.4, 0, 1), 108, 1); // outside the range: at the end
    EXPECT_NEAR(knobCentre(-2, 0, 1), 8, 1);
    EXPECT_NEAR(knobCentre(3, 3, 3), 8, 1); // an empty range: at the start
}

// ---- Stepper

std::string plain(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

struct StepperTest : testing::Test {
    FormHarness h;
    Observable<double> value{9};

    void mount() { h.mountAt(View(FormStepper{{&value}, 0, 10, 3, plain}), {88, 24}); }
    void minus() { h.click({12, 12}); }
    void plus() { h.click({76, 12}); }
    // How many button symbols are dimmed to 40 %.
    int dimmed() const
    {
        const views::Style dim = views::Style(views::Hierarchy::secondary).opacity(0.4);
        int n = 0;
        std::function<void(const views::Node&)> walk = [&](const views::Node& node) {
            if (node.children().empty() && node.env().get<views::ForegroundStyleKey>() == dim)
                ++n;
            for (const auto& c : node.children())
                walk(*c);
        };
        walk(*h.host->root());
        return n;
    }
};

TEST_F(StepperTest, StepsStopAtTheEndsAndStayOffTheGrid)
{
    mount();
    plus();
    EXPECT_EQ(value.peek(), 10);
    EXPECT_TRUE(h.host->isAnimating()) << "the digits roll";
    EXPECT_EQ(dimmed(), 1);
    plus(); // dimmed: ignored
    EXPECT_EQ(value.peek(), 10);
    minus();
    EXPECT_EQ(value.peek(), 7);
    EXPECT_EQ(dimmed(), 0);
    minus();
    minus();
    EXPECT_EQ(value.peek(), 1);
    minus();
    EXPECT_EQ(value.peek(), 0);
    EXPECT_EQ(dimmed(), 1);
    minus();
    EXPECT_EQ(value.peek(), 0);
    EXPECT_NE(h.text("0"), nullptr);
}

TEST_F(StepperTest, BelowTheRangeMinusIsOffAndPlusSteps)
{
    value.set(-2);
    mount();
    EXPECT_EQ(dimmed(), 1);
    minus();
    EXPECT_EQ(value.peek(), -2);
    plus();
    EXPECT_EQ(value.peek(), 1);
}

TEST_F(StepperTest, AssistiveTechnologyAdjustsOneElementWithinTheRange)
{
    mount();
    auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].value, "9");
    EXPECT_EQ(elements[0].label, "");
    EXPECT_TRUE(elements[0].traits & views::AccessibilityTraits::isAdjustable);
    elements[0].adjust(views::AdjustDirection::increment);
    EXPECT_EQ(value.peek(), 10);
    elements[0].adjust(views::AdjustDirection::increment);
    EXPECT_EQ(value.peek(), 10);
    value.set(1);
    elements[0].adjust(views::AdjustDirection::decrement);
    EXPECT_EQ(value.peek(), 0);
}

TEST(StepperMath, AccessibilityAdjustmentsClamp)
{
    struct Case {
        double value;
        bool increment;
        double result;
    };
    const std::vector<Case> cases{{9, true, 10}, {10, true, 10}, {7, false, 4},
                                  {1, false, 0}, {-5, true, 0},  {14, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.increment ? " up" : " down"));
        EXPECT_EQ(FormStepper::adjusted(c.value, c.increment, 0, 10, 3), c.result);
    }
}

TEST_F(StepperTest, IsAtLeast88By24AndItsDigitsRoll)
{
    h.host = std::make_unique<views::Host>(View(FormStepper{{&value}, 0, 10, 3, plain}));
    const views::Size ideal = h.host->update(views::Proposal{});
    EXPECT_EQ(ideal.width, 88);
    EXPECT_EQ(ideal.height, 24);
    const views::Node* digits = h.text("9");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->env().get<views::ContentTransitionKey>(), views::ContentTransition::numericText());
}

// ---- Menu

using IntMenu = FormMenu<int>;
const std::vector<std::pair<int, std::string>> kOptions{{1, "One"}, {2, "Two"}, {3, "Three"}, {2, "Again"}};

TEST(MenuModel, TheTitleIsTheFirstMatchingOptionsAndEmptyWithoutOne)
{
    EXPECT_EQ(IntMenu::titleFor(kOptions, 2), "Two");
    EXPECT_EQ(IntMenu::titleFor(kOptions, 3), "Three");
    EXPECT_EQ(IntMenu::titleFor(kOptions, 7), "");
    EXPECT_EQ(IntMenu::titleFor({}, 1), "");
}

TEST(MenuModel, TheSymbolIsRegistered)
{
    EXPECT_TRUE(gfx::SymbolRegistry::shared().contains("chevron.up.chevron.down"));
}

struct MenuTest : testing::Test {
    FormHarness h;
    Observable<int> selection{2};
    std::vector<std::pair<int, std::string>> options{{1, "One"}, {2, "Two"}, {3, "Three"}};

    void mount(Env env = {}) { h.mountIdeal(View(IntMenu{options, {&selection}}), std::move(env)); }
    // The capsule's width at its ideal size.
    double labelWidth() const { return h.component<IntMenu>()->windowFrame().width; }
};

TEST_F(MenuTest, AClickListsEveryTitleInOrderWithTheCheckOnTheSelection)
{
    mount();
    h.click({10, 12});
    const auto& menu = h.host->lastContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 3u);
    std::vector<std::string> titles;
    std::vector<bool> checks;
    for (const auto& item : menu->items) {
        titles.push_back(item.title);
        checks.push_back(item.checked.value_or(false));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(checks, (std::vector<bool>{false, true, false}));

    AnimationSpy<int> spy(selection);
    menu->items[2].action();
    EXPECT_EQ(selection.peek(), 3);
    ASSERT_TRUE(spy.seen);
    EXPECT_FALSE(*spy.seen); // nothing animates
    h.settle();
    EXPECT_NE(h.text("Three"), nullptr);
}

TEST_F(MenuTest, WithoutAMatchOnlyTheChevronShowsAndNothingIsChecked)
{
    selection.set(9);
    mount();
    EXPECT_EQ(labelWidth(), 10 + 8 + 8);
    h.click({10, 12});
    ASSERT_TRUE(h.host->lastContextMenu());
    for (const auto& item : h.host->lastContextMenu()->items)
        EXPECT_FALSE(item.checked.value_or(false));
    options.clear();
    mount();
    h.click({10, 12});
    ASSERT_TRUE(h.host->lastContextMenu());
    EXPECT_TRUE(h.host->lastContextMenu()->items.empty());
}

TEST_F(MenuTest, InASnapshotTheLabelIsDrawnAloneAndNothingOpens)
{
    mount(Env().with<views::IsSnapshotKey>(true));
    EXPECT_NE(h.text("Two"), nullptr);
    h.click({10, 12});
    EXPECT_FALSE(h.host->lastContextMenu());
}

// To a reader the menu is a drop-down of choices: a combo box whose value is the chosen option's title.
TEST_F(MenuTest, AReaderFindsAComboBoxValuedWithTheChosenTitle)
{
    IntMenu menu{options, {&selection}, "Count"};
    h.mountIdeal(View(menu));
    auto elements = views::semanticsOf(*h.host);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Count");
    EXPECT_EQ(elements[0].value, "Two");
    EXPECT_TRUE(elements[0].traits & views::AccessibilityTraits::isComboBox);
    EXPECT_TRUE(elements[0].press) << "it presses its menu open";
}

TEST_F(MenuTest, ADisabledMenuDoesNotOpen)
{
    mount(Env().with<views::IsEnabledKey>(false));
    h.click({10, 12});
    EXPECT_FALSE(h.host->lastContextMenu());
}

TEST_F(MenuTest, ALongTitleWidensTheCapsuleBeyondItsContainer)
{
    options = {{2, "Every metric, one after another"}};
    h.mountAt(View(IntMenu{options, {&selection}}).frame(60, 24), {60, 24});
    EXPECT_GT(labelWidth(), 120);
    EXPECT_EQ(h.component<IntMenu>()->windowFrame().height, 24);
    // The whole title is laid out, not cut.
    const views::Node* title = h.text("Every metric, one after another");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->windowFrame().width, labelWidth() - 10 - 8 - 4 - 8);
}

} // namespace
} // namespace qelvane
