/*
 * Mounts the onboarding view in a panel harness and checks what the user would see and what
 * reaches the rest of the model. Live tests click through the pages and let time pass, so the path
 * from a button or slider through the flow to the tray mascot is covered end to end. Other tests
 * put a frozen snapshot state in the environment, which picks the page and load directly and
 * leaves the mascot alone. Model settings are set before mounting, and results are read from text
 * nodes, their frames and styles, and the semantic tree.
 */
#include "Model/AppModel.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/Onboarding/OnboardingMenuBar.h"
#include "UI/Screens/Onboarding/OnboardingView.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "UI/PanelRootHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace onboarding_view_test {

// The flow in the panel drives the real tray mascot on the demo step only, and hands it back when it
// leaves the step or the screen.
TEST(OnboardingViewTest, TheTrayMascotRunsAtThePretendLoadOnTheDemoStep)
{
    uitest::PanelHarness h(false);
    MascotAnimator& mascot = h.model->mascot();
    // Kept from before mounting, to show that the first page leaves the mascot on its own sample.
    const double sampled = mascot.state().load;
    h.mountAt(OnboardingView{}, {376, 700}, h.env());
    h.pass(std::chrono::milliseconds(100));
    EXPECT_EQ(h.local<OnboardingView>().flow->step(), 0);
    EXPECT_DOUBLE_EQ(mascot.state().load, sampled);

    // Clicks where the label was laid out, so the button's real hit area is tested as well; the
    // second that follows lets the page change settle.
    h.clickIn(h.text("Next")->windowFrame());
    h.pass(std::chrono::seconds(1));
    ASSERT_EQ(h.local<OnboardingView>().flow->step(), 1);
    EXPECT_DOUBLE_EQ(mascot.state().load, 0.35);
    EXPECT_NE(h.text("Look up: " + OnboardingView::mascotName(*h.model) + " is trotting in your tray"), nullptr);

    h.local<OnboardingView>().flow->setDemoLoad(0.95);
    h.pass(std::chrono::seconds(1));
    EXPECT_DOUBLE_EQ(mascot.state().load, 0.95);
    EXPECT_EQ(mascot.state().gait, Gait::zoomies);
    EXPECT_NE(h.text("95"), nullptr);

    // Back to the first page: live samples again.
    h.clickIn(h.text("Back")->windowFrame());
    h.pass(std::chrono::seconds(1));
    // The live sample is not pinned to a number, so the check is just that the pretend 0.95 is
    // gone.
    EXPECT_NE(mascot.state().load, 0.95);

    // Leaving on the demo step hands it back too.
    h.clickIn(h.text("Next")->windowFrame());
    h.pass(std::chrono::seconds(1));
    // The flow kept 0.95 while the first page was showing, so returning to the step applies it
    // again without touching the slider.
    EXPECT_DOUBLE_EQ(mascot.state().load, 0.95);
    // Tears down the mounted views with no further pass, so the load must be handed back during
    // the teardown itself. The mascot belongs to the model and outlives the host.
    h.host.reset();
    EXPECT_NE(mascot.state().load, 0.95);
}

// The welcome points at the tray icon wherever the tray is: the hint's word, and the mock strip under or
// over its callout.
TEST(OnboardingViewTest, PointersFollowTheTraySide)
{
    struct Case {
        TraySide side;
        const char* look;
        bool calloutOverStrip;
    };
    // With the tray below, the strip sits at the bottom of the mock and its callout goes over it;
    // the three other sides keep the callout under the strip.
    for (const Case& c : {Case{TraySide::above, "Look up", false}, Case{TraySide::below, "Look down", true},
                          Case{TraySide::left, "Look left", false}, Case{TraySide::right, "Look right", false}}) {
        // Step 0 carries the callout and the strip, step 1 the hint, so each side needs both
        // pages.
        for (int step : {0, 1}) {
            uitest::PanelHarness h(false);
            h.model->navigation().traySide.set(c.side);
            // A fixed display date makes the clock's text predictable, and that text is how the
            // strip is found below.
            const Date shown = Date::fromUnixSeconds(1'773'144'000);
            h.mountAt(views::View(OnboardingView{})
                          .environment<OnboardingSnapshotStateKey>(
                              OnboardingSnapshotState{step, 0.35, std::nullopt, std::nullopt}),
                      {376, 700}, h.env().with<views::DisplayDateKey>(shown));
            const std::string name = OnboardingView::mascotName(*h.model);
            if (step == 1) {
                EXPECT_NE(h.text(std::string(c.look) + ": " + name + " is trotting in your tray"), nullptr) << c.look;
                continue;
            }
            const views::Node* callout = h.text("That's me! Click me anytime.");
            const views::Node* strip = h.text(OnboardingMenuBar::clockText(shown));
            ASSERT_TRUE(callout && strip) << c.look;
            // A smaller y is higher up, so the comparison is true when the callout lies above the
            // strip.
            EXPECT_EQ(callout->windowFrame().y < strip->windowFrame().y, c.calloutOverStrip) << c.look;
        }
    }
}

// The mock strip shows what this tray shows: no text beside the mascot unless the settings ask for one
// and the tray draws it, and the clock in the desktop's form.
TEST(OnboardingViewTest, TheMockTrayShowsOnlyWhatThisTrayShows)
{
    const Date shown = Date::fromUnixSeconds(1'773'144'000); // 12:00 UTC
    struct Case {
        const char* name;
        MenuBarTextMetric metric;
        std::optional<bool> trayDrawsText;
        bool textShown;
    };
    // Text needs both a metric other than none and a tray that draws it: the first case lacks the
    // metric, the second the drawing, and the third has both.
    for (const Case& c : {Case{"no text asked", MenuBarTextMetric::none, true, false},
                          Case{"an icon-only tray", MenuBarTextMetric::cpu, false, false},
                          Case{"a tray with text", MenuBarTextMetric::cpu, true, true}}) {
        uitest::PanelHarness h(false);
        h.model->settings().menuBar.textMetric.set(c.metric);
        h.model->shell().trayDrawsText.set(c.trayDrawsText);
        h.model->shell().clock24Hour.set(true);
        h.mountAt(views::View(OnboardingView{})
                      .environment<OnboardingSnapshotStateKey>(
                          OnboardingSnapshotState{0, 0.35, std::nullopt, std::nullopt}),
                  {376, 700}, h.env().with<views::DisplayDateKey>(shown));
        // Asked of the same model the view was mounted with, so the mock must show this very
        // string and not one of its own.
        const OnboardingMenuBar::TrayLook look = OnboardingMenuBar::look(*h.model);
        EXPECT_EQ(look.text.has_value(), c.textShown) << c.name;
        EXPECT_EQ(h.text("12%"), nullptr) << c.name << ": no made-up reading";
        if (look.text) {
            EXPECT_NE(h.text(*look.text), nullptr) << c.name;
        }
        const std::string clock = OnboardingMenuBar::clockText(shown, true);
        EXPECT_EQ(clock, OnboardingMenuBar::clockText(shown, std::optional<bool>(true)));
        EXPECT_NE(h.text(clock), nullptr) << c.name << ": " << clock;
        // A 24-hour clock carries no half-day mark, so either one would mean the desktop's setting
        // was ignored.
        EXPECT_EQ(clock.find("AM"), std::string::npos) << clock;
        EXPECT_EQ(clock.find("PM"), std::string::npos) << clock;
    }
}

// The look-up hint and the mock's callout speak in the Qel Report's amber ink.
TEST(OnboardingViewTest, TheHintAndTheCalloutUseTheReportInk)
{
    const views::Style ink(QelReportStyle::color().ink);
    for (int step : {0, 1}) {
        uitest::PanelHarness h(false);
        h.mountAt(views::View(OnboardingView{})
                      .environment<OnboardingSnapshotStateKey>(
                          OnboardingSnapshotState{step, 0.35, std::nullopt, std::nullopt}),
                  {376, 700}, h.env());
        const std::string name = OnboardingView::mascotName(*h.model);
        const views::Node* text =
            h.text(step == 1 ? "Look up: " + name + " is trotting in your tray" : "That's me! Click me anytime.");
        ASSERT_NE(text, nullptr) << step;
        // Reads the style the text node takes from its environment, so ink set on an enclosing
        // view counts too.
        EXPECT_EQ(text->env().get<views::ForegroundStyleKey>(), std::optional<views::Style>(ink)) << step;
    }
}

// The knob and the fill follow the pointer while it is held, not only once it lets go.
TEST(OnboardingViewTest, ThePretendLoadSliderFollowsTheDrag)
{
    uitest::PanelHarness h(false);
    h.mountAt(OnboardingView{}, {376, 700}, h.env());
    h.clickIn(h.text("Next")->windowFrame());
    h.pass(std::chrono::seconds(1));
    ASSERT_EQ(h.local<OnboardingView>().flow->step(), 1);
    // Builds the semantic tree anew on each call, as the value changes during the drag. The walk
    // is a named std::function because a lambda cannot call itself by name otherwise; if the label
    // occurred twice, the last match would win.
    const auto value = [&h]() -> std::string {
        std::string found;
        const std::function<void(const std::vector<views::SemanticElement>&)> walk = [&](const auto& elements) {
            for (const auto& e : elements) {
                if (e.label == "Pretend CPU load")
                    found = e.value;
                walk(e.children);
            }
        };
        walk(views::semanticsOf(*h.host));
        return found;
    };
    const auto slider = h.element("Pretend CPU load");
    ASSERT_TRUE(slider);
    EXPECT_EQ(value(), "35%");
    const double y = slider->y + slider->height / 2;
    // Presses at 35% of the width, in line with the starting load, and aims at the middle of the
    // height. The points below all come from the frame taken before the drag.
    h.down({slider->x + slider->width * 0.35, y});
    h.move({slider->x + slider->width * 0.6, y});
    // Two moves arrive before the next pass, and the later one, at the right edge, must decide the
    // value.
    h.move({slider->x + slider->width, y});
    h.pass(std::chrono::milliseconds(16));
    EXPECT_DOUBLE_EQ(h.local<OnboardingView>().flow->demoLoad(), 1);
    EXPECT_EQ(value(), "100%") << "the knob still where the drag began";
    // The button is still held, so the value has to follow all the way back as well, from 100% to
    // 0%.
    h.move({slider->x, y});
    h.pass(std::chrono::milliseconds(16));
    EXPECT_EQ(value(), "0%");
    h.up({slider->x, y});
    // Letting go must not change the value the last move gave.
    EXPECT_EQ(value(), "0%");
}

TEST(OnboardingViewTest, AFrozenStateDrivesNothingAndHidesTheBadgeInTheOutro)
{
    uitest::PanelHarness h(false);
    MascotAnimator& mascot = h.model->mascot();
    const double sampled = mascot.state().load;
    h.mountAt(
        views::View(OnboardingView{})
            .environment<OnboardingSnapshotStateKey>(OnboardingSnapshotState{1, 0.95, std::nullopt, std::nullopt}),
        {376, 700}, h.env(true));
    h.pass(std::chrono::milliseconds(100));
    // The frozen page is the demo step at 0.95, yet the mascot keeps its sample: a frozen state
    // changes what is drawn and not the tray.
    EXPECT_DOUBLE_EQ(mascot.state().load, sampled);
    EXPECT_NE(h.text("95"), nullptr);
    EXPECT_NE(h.text("Zoomies"), nullptr);
    ASSERT_NE(h.text("Welcome to Qelvane"), nullptr);

    uitest::PanelHarness outro(false);
    outro.mountAt(views::View(OnboardingView{})
                      .environment<OnboardingSnapshotStateKey>(OnboardingSnapshotState{2, 0.35, 2.0, 0.65}),
                  {376, 700}, outro.env(true));
    // The toggle shows on for a frozen state; the badge fades out with the outro.
    EXPECT_TRUE(outro.local<OnboardingView>().flow->launchAtLogin(true));
    // These two states differ in their last value alone: 0.65 has the badge faded out completely,
    // while without a value it stays fully visible.
    EXPECT_DOUBLE_EQ(OnboardingView::badgeOpacity(false, OnboardingSnapshotState{2, 0.35, 2.0, 0.65}), 0);
    EXPECT_DOUBLE_EQ(OnboardingView::badgeOpacity(false, OnboardingSnapshotState{2, 0.35, 2.0, std::nullopt}), 1);
    // With no frozen state the first argument decides: true hides the badge and false shows it.
    EXPECT_DOUBLE_EQ(OnboardingView::badgeOpacity(true, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(OnboardingView::badgeOpacity(false, std::nullopt), 1);
}

} // namespace onboarding_view_test
} // namespace qelvane
