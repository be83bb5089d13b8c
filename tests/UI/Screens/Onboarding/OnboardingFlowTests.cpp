/*
 * Exercises the onboarding flow without mounting a view: a harness builds a snapshot model and a
 * virtual loop, wires the flow's hooks to counters and to that model, and the tests then call the
 * flow directly. Control runs from a flow call through a hook into the wallet, the settings or the
 * recorded vectors, which the tests read back. Delayed work waits until a test advances the loop,
 * so the end of the outro can be checked to within milliseconds. The replay test also takes flows
 * from the view's factory, which wires them to the model itself.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "UI/Screens/Onboarding/OnboardingFlow.h"
#include "UI/Screens/Onboarding/OnboardingView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qelvane {
namespace onboarding_flow_test {

// A first run on the snapshot model over a virtual loop, the tray's pretend loads recorded.
struct FlowHarness {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
    std::vector<std::optional<double>> overrides;
    int haptics = 0;
    int completions = 0;
    std::vector<bool> completedReduced;
    // Declared last so that it is destroyed first: a flow that goes in mid-outro still calls the
    // complete hook, which uses the counters and the model above.
    std::unique_ptr<OnboardingFlow> flow;

    explicit FlowHarness(bool finishedOnce = false, bool launchAtLogin = false)
    {
        model = AppModel::snapshot(MetricsFixture::normal, loop,
                                   std::vector<std::string>{"-general.hasCompletedOnboarding", "false"}, ShopState{});
        GeneralSettings& general = model->settings().general;
        // Going to true and back leaves hasFinishedOnboardingOnce set while hasCompletedOnboarding
        // reads false again, which is the state of a repeated run. Setting false alone would still
        // look like a first run.
        if (finishedOnce) {
            general.hasCompletedOnboarding.set(true);
            general.hasCompletedOnboarding.set(false);
        }
        general.launchAtLogin.set(launchAtLogin);
        // The gift has to be ungranted when a test starts, because the tests count its ledger
        // entries and expect the flow's hook to add the first one.
        model->shop().setDefersWelcomeGift(true);
        AppModel* m = model.get();
        OnboardingFlow::Hooks hooks;
        hooks.general = &general;
        // The hooks capture this and a raw model pointer, so the harness must stay at one address
        // for as long as the flow lives.
        hooks.demoOverride = [this](std::optional<double> load) { overrides.push_back(load); };
        hooks.grantGift = [m] { m->shop().economy().activity().grantWelcomeGiftIfNeeded(); };
        hooks.haptic = [this] { ++haptics; };
        // Sets the very setting that completed() reads, so completed() turns true when this hook
        // has run, not when finish is called.
        hooks.complete = [this, m](bool reduced) {
            ++completions;
            completedReduced.push_back(reduced);
            m->settings().general.hasCompletedOnboarding.set(true);
        };
        hooks.now = [m] { return m->clock().now(); };
        hooks.loop = &loop;
        flow = std::make_unique<OnboardingFlow>(std::move(hooks));
    }
    int welcomeEntries() const
    {
        int n = 0;
        // Adds up the comparison results, 1 for a gift entry and 0 for another, so a gift granted
        // twice would give 2.
        for (const LedgerEntry& e : model->shop().wallet().ledger())
            n += e.reason.kind() == "welcomeGift";
        return n;
    }
    bool completed() const { return model->settings().general.hasCompletedOnboarding.peek(); }
};

// With no finished run behind it, the toggle reads on although the stored setting is false, and
// finishing stores what was shown. The loop is not advanced, so the write has to happen inside
// finish and not at the end of the outro.
TEST(OnboardingFlowTest, AFirstEverRunShowsTheToggleOnAndLetsGoWritesTrue)
{
    FlowHarness h;
    ASSERT_FALSE(h.model->settings().general.hasFinishedOnboardingOnce.peek());
    EXPECT_TRUE(h.flow->launchAtLogin(false));
    h.flow->go(2);
    h.flow->finish(false);
    EXPECT_TRUE(h.model->settings().general.launchAtLogin.peek());
}

TEST(OnboardingFlowTest, ARepeatedRunShowsTheSettingAndWritesNothing)
{
    for (bool setting : {false, true}) {
        FlowHarness h(true, setting);
        ASSERT_TRUE(h.model->settings().general.hasFinishedOnboardingOnce.peek());
        EXPECT_EQ(h.flow->launchAtLogin(false), setting);
        int writes = 0;
        // Attached after the harness has stored its own value, so the count starts at zero and
        // covers finish alone.
        h.model->settings().general.launchAtLogin.setAfterSet([&](const bool&) { ++writes; });
        h.flow->finish(false);
        EXPECT_EQ(writes, 0) << setting;
        EXPECT_EQ(h.model->settings().general.launchAtLogin.peek(), setting);
    }
    // A choice the user made is written when it differs.
    FlowHarness h(true, false);
    h.flow->setLaunchAtLoginChoice(true);
    EXPECT_TRUE(h.flow->launchAtLogin(false));
    h.flow->finish(false);
    EXPECT_TRUE(h.model->settings().general.launchAtLogin.peek());
    // A frozen state shows the toggle on.
    FlowHarness frozen(true, false);
    EXPECT_TRUE(frozen.flow->launchAtLogin(true));
}

TEST(OnboardingFlowTest, LetsGoWithTheBoxClosedGrantsTheGiftOnce)
{
    FlowHarness h;
    const std::int64_t before = h.model->shop().wallet().balance();
    ASSERT_FALSE(h.model->shop().economy().activity().welcomeGiftGranted());
    h.flow->go(2);
    // Nothing has opened the box yet, so finish has to open it itself; the haptic, the opening
    // time and the ledger entry below all come from this call.
    h.flow->finish(false);
    EXPECT_EQ(h.haptics, 1);
    EXPECT_TRUE(h.flow->giftOpenedAt());
    EXPECT_EQ(h.welcomeEntries(), 1);
    for (const LedgerEntry& e : h.model->shop().wallet().ledger()) {
        if (e.reason.kind() == "welcomeGift") {
            EXPECT_EQ(e.amount, 100);
        }
    }
    // The gift and the first achievement it unlocks.
    const std::int64_t after = h.model->shop().wallet().balance();
    // A lower bound, because the achievement's own reward adds to the 100 and its size is not
    // pinned here.
    EXPECT_GE(after, before + 100);
    // Nothing more, whatever is clicked again.
    h.flow->open();
    h.flow->finish(false);
    // The first repeat above meets a flow still in its outro; three seconds later the outro is
    // over, so the second repeat meets a completed one. Both must leave the counts alone.
    h.loop.advanceBy(std::chrono::seconds(3));
    h.flow->open();
    h.flow->finish(false);
    EXPECT_EQ(h.haptics, 1);
    EXPECT_EQ(h.welcomeEntries(), 1);
    EXPECT_EQ(h.model->shop().wallet().balance(), after);
    EXPECT_EQ(h.completions, 1);
}

TEST(OnboardingFlowTest, CompletionWaitsForTheOutroUnlessMotionIsReduced)
{
    FlowHarness reduced;
    // With reduced motion the completion runs before finish returns, so no loop time is needed and
    // finishingAt stays empty.
    reduced.flow->finish(true);
    EXPECT_TRUE(reduced.completed());
    EXPECT_EQ(reduced.completedReduced, std::vector<bool>{true});
    EXPECT_FALSE(reduced.flow->finishingAt());

    FlowHarness h;
    h.flow->finish(false);
    EXPECT_TRUE(h.flow->finishingAt());
    EXPECT_FALSE(h.completed());
    // 1590 ms is too early and 1590 + 20 = 1610 ms is enough, which brackets the outro's length
    // without fixing it to the millisecond.
    h.loop.advanceBy(std::chrono::milliseconds(1590));
    EXPECT_FALSE(h.completed());
    h.loop.advanceBy(std::chrono::milliseconds(20));
    EXPECT_TRUE(h.completed());
    EXPECT_EQ(h.completedReduced, std::vector<bool>{false});

    // A wait cut short (the flow goes with the panel) still completes.
    FlowHarness cut;
    cut.flow->finish(false);
    cut.loop.advanceBy(std::chrono::milliseconds(500));
    EXPECT_FALSE(cut.completed());
    // Destroying the flow 500 ms in must run the pending completion at once, and one time only, or
    // the user would meet the tour again.
    cut.flow.reset();
    EXPECT_TRUE(cut.completed());
    EXPECT_EQ(cut.completions, 1);
}

TEST(OnboardingFlowTest, TheTrayFollowsThePretendLoadOnlyOnTheDemoStep)
{
    FlowHarness h;
    using O = std::optional<double>;
    h.flow->appeared();
    h.flow->go(1);
    h.flow->go(2);
    h.flow->go(1);
    h.flow->setDemoLoad(0.8);
    h.flow->go(0);
    h.flow->go(1);
    h.flow->disappeared();
    // In order: appearing on step 0 sends nullopt, step 1 the default 0.35, step 2 nullopt, step 1
    // again 0.35, the slider 0.8, step 0 nullopt, step 1 the kept 0.8, and disappearing nullopt.
    // The chosen load survives leaving the step.
    EXPECT_EQ(h.overrides,
              (std::vector<O>{std::nullopt, 0.35, std::nullopt, 0.35, 0.8, std::nullopt, 0.8, std::nullopt}));
    // Finishing hands the tray back too; targets stay within the steps.
    h.flow->go(7);
    EXPECT_EQ(h.flow->step(), 2);
    h.flow->go(-1);
    EXPECT_EQ(h.flow->step(), 0);
    // Drops what the two clamped moves may have recorded, so the single nullopt expected next must
    // come from finish, which sends it even from step 0.
    h.overrides.clear();
    h.flow->finish(false);
    EXPECT_EQ(h.overrides, (std::vector<O>{std::nullopt}));
}

TEST(OnboardingFlowTest, GaitWordsPercentagesAndScenes)
{
    struct Case {
        double load;
        const char* phrase;
        const char* badge;
    };
    // 0.05 itself already belongs to strolling, and full load stays in the same gait as 0.9.
    const Case cases[] = {{0.0499, "napping", "Napping"},
                          {0.05, "strolling", "Strolling"},
                          {0.35, "trotting", "Trotting"},
                          {0.9, "doing zoomies", "Zoomies"},
                          {1.0, "doing zoomies", "Zoomies"}};
    for (const Case& c : cases) {
        EXPECT_EQ(OnboardingFlow::gaitPhrase(gaitForLoad(c.load)), c.phrase) << c.load;
        EXPECT_EQ(OnboardingFlow::gaitBadge(gaitForLoad(c.load)), c.badge) << c.load;
    }
    EXPECT_EQ(OnboardingFlow::percentText(0), "0");
    EXPECT_EQ(OnboardingFlow::percentText(0.35), "35");
    EXPECT_EQ(OnboardingFlow::percentText(1), "100");
    // Half a percent rounds up to 1.
    EXPECT_EQ(OnboardingFlow::percentText(0.005), "1");
    const CycleRate rate{1, 5};
    // Steps 0 and 2 get a load of 0.8 but answer with 0 and 0.3, both under the rate's low end of
    // 1, so the load does not drive these pages.
    EXPECT_EQ(OnboardingFlow::scene(0, 0.8, rate, 1), (OnboardingFlow::Scene{MascotMood::celebrating, 0, 1.1}));
    EXPECT_EQ(OnboardingFlow::scene(2, 0.8, rate, 1), (OnboardingFlow::Scene{MascotMood::running, 0.3, 1.4}));
    EXPECT_EQ(OnboardingFlow::scene(1, 0.0499, rate, 1).mood, MascotMood::sleeping);
    EXPECT_EQ(OnboardingFlow::scene(1, 0.05, rate, 1).mood, MascotMood::running);
    // The rate spans 1 to 5, so 4 is its width; load 0.5 with a last argument of 2 takes 0.25 of
    // it, giving 2 cycles per second.
    EXPECT_DOUBLE_EQ(OnboardingFlow::scene(1, 0.5, rate, 2).cyclesPerSecond, 1 + 4 * 0.25);
    // A frozen state wins over the flow's own step and load.
    FlowHarness h;
    const OnboardingSnapshotState frozen{2, 0.95, 0.55, 0.3};
    EXPECT_EQ(h.flow->effectiveStep(frozen), 2);
    EXPECT_DOUBLE_EQ(h.flow->effectiveLoad(frozen), 0.95);
    EXPECT_EQ(h.flow->effectiveStep(std::nullopt), 0);
    EXPECT_DOUBLE_EQ(h.flow->effectiveLoad(std::nullopt), 0.35);
}

// The tour replayed from Settings: the gift was granted on the first run, so the box starts open at rest and
// opening it again grants nothing and shows nothing new.
TEST(OnboardingFlowTest, AReplayedTourShowsTheGiftAlreadyOpenedAndGrantsNothing)
{
    FlowHarness h;
    h.flow->open();
    ASSERT_EQ(h.welcomeEntries(), 1);
    const std::int64_t balance = h.model->shop().wallet().balance();
    AppModel* m = h.model.get();
    // Declared after the harness, so it is destroyed before the model and the loop it works on.
    const std::unique_ptr<OnboardingFlow> replay = OnboardingView::makeFlow(*m, &h.loop);
    const std::optional<Date> opened = replay->giftOpenedAt();
    ASSERT_TRUE(opened.has_value()) << "a granted gift starts open";
    // The loop has not moved since the gift was opened, so the replay's opening time must be set
    // back by at least half a second; the present moment would play the opening again.
    EXPECT_GE(m->clock().now().secondsSince(*opened), 0.5) << "already at rest, not opening now";
    replay->open();
    replay->finish(true);
    EXPECT_EQ(h.welcomeEntries(), 1);
    EXPECT_EQ(h.model->shop().wallet().balance(), balance);

    // A first run's box starts closed.
    FlowHarness first;
    const std::unique_ptr<OnboardingFlow> fresh = OnboardingView::makeFlow(*first.model, &first.loop);
    EXPECT_FALSE(fresh->giftOpenedAt().has_value());
}

} // namespace onboarding_flow_test
} // namespace qelvane
