/*
 * Runs LiveApp inside the test process against a fake shell that stores the handlers the app
 * registers. A test launches the app, calls a stored handler directly, then checks the panel, the
 * model and the quit status the shell noted. Time moves only when a test advances the shell's
 * virtual loop, so delays are exact. What the shop saved is read back from its in-memory
 * persistence. launch() has to come first, and each shell is declared before its app so that it is
 * destroyed after it.
 */
#include "App/Live/LiveApp.h"
#include "App/LaunchOptionsParser.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>

namespace qelvane {
namespace live_app_test {

using namespace std::chrono_literals;

// Notes requests instead of acting on them: quit() stores the status and returns, so a test can
// still inspect the app after a quit.
class FakeShell final : public LiveShell {
public:
    VirtualMainLoop virtualLoop;
    std::map<int, std::function<void()>> signals;
    std::function<void(SessionEnd)> sessionEnd;
    // Empty until quit() is called, which tells no quit at all from a quit with status 0. A later
    // quit overwrites the earlier status.
    std::optional<int> quitStatus;
    int systemMonitorOpens = 0;

    // Listening succeeds but drops the handler, so no open request ever arrives, and sending
    // reports that no other copy was reached.
    struct NoChannel final : InstanceChannel {
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override { return false; }
    } channel;

    MainLoop& loop() override { return virtualLoop; }
    void watchSignal(int signal, std::function<void()> handler) override { signals[signal] = std::move(handler); }
    void watchSessionEnd(std::function<void(SessionEnd)> handler) override { sessionEnd = std::move(handler); }
    InstanceChannel& instanceChannel() override { return channel; }
    AppDesktop desktop() override { return {}; }
    int run() override { return 0; }
    void quit(int status) override { quitStatus = status; }
    bool openSystemMonitor() override { return ++systemMonitorOpens > 0; }

    // at() throws for a signal that has no handler, so a missing registration fails the test
    // instead of passing unnoticed.
    void raise(int signal) { signals.at(signal)(); }
};

LaunchOptions options(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qelvane");
    // std::get throws if the parser returned anything but LaunchOptions, so a mistyped argument
    // fails the test here.
    return std::get<LaunchOptions>(LaunchOptionsParser::parse(arguments));
}

TEST(LiveAppTest, SignalsToggleThePanelStepTabsAndSaveOnTerm)
{
    LaunchOptions launch = options({"--skip-onboarding", "--mock", "--open-panel"});
    // Without this switch SIGUSR2 gets no handler and raise(SIGUSR2) below would throw.
    launch.qa.set("QELVANE_QA_TAB_SIGNAL");
    FakeShell shell;
    LiveApp app(launch, shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    EXPECT_EQ(app.shopDirectory(), std::nullopt);

    // --open-panel opens it 600 ms in.
    shell.virtualLoop.advanceBy(599ms);
    EXPECT_FALSE(app.panel().isOpen());
    shell.virtualLoop.advanceBy(1ms);
    EXPECT_TRUE(app.panel().isOpen());
    // The toggle leaves the panel closed, which the check after the tab steps relies on.
    shell.raise(SIGUSR1);
    EXPECT_FALSE(app.panel().isOpen());

    PanelNavigation& navigation = app.model()->navigation();
    // The cpu detail is a stop of its own: from settings one step reaches overview with cpu, and
    // the next clears the detail but stays on overview.
    const std::vector<std::pair<PanelTab, std::optional<MetricDetail>>> expected = {
        {PanelTab::processes, std::nullopt},
        {PanelTab::shop, std::nullopt},
        {PanelTab::settings, std::nullopt},
        {PanelTab::overview, MetricDetail::cpu},
        {PanelTab::overview, std::nullopt}};
    for (const auto& [tab, detail] : expected) {
        shell.raise(SIGUSR2);
        EXPECT_EQ(navigation.tab.peek(), tab);
        EXPECT_EQ(navigation.detail.peek(), detail);
    }
    EXPECT_FALSE(app.panel().isOpen()); // tab steps never open it

    // The loop is not advanced after this, so saving, stopping the shop and quitting must all
    // happen within the handler.
    shell.raise(SIGTERM);
    EXPECT_EQ(shell.quitStatus, 0);
    EXPECT_FALSE(app.model()->shop().isRunning());
}

// What the in-memory run last wrote.
std::optional<ShopState> savedShop(LiveApp& app)
{
    // The reference cast throws if the run uses another kind of persistence. An empty result means
    // nothing has been written yet.
    return dynamic_cast<const InMemoryShopPersistence&>(app.model()->shop().persistence()).state();
}

// A passive Fish earned just now is written only after five minutes, unless something saves at once.
std::int64_t earnPassiveFish(LiveApp& app)
{
    Wallet& wallet = app.model()->shop().wallet();
    wallet.record(1, LedgerReason::passive(), true);
    // The whole balance, not the 1 just earned, because callers compare it with the balance in the
    // saved state.
    return wallet.balance();
}

TEST(LiveAppTest, EveryQuitSignalSavesAndQuitsWithStatusZero)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        FakeShell shell;
        LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
        ASSERT_EQ(app.launch(), std::nullopt);
        // The loop stands still from here on, so the delayed write cannot come due and a matching
        // saved balance must come from the signal.
        const std::int64_t balance = earnPassiveFish(app);
        ASSERT_TRUE(shell.signals.contains(signal)) << signal;
        shell.raise(signal);
        EXPECT_EQ(shell.quitStatus, 0) << signal;
        EXPECT_FALSE(app.model()->shop().isRunning()) << signal;
        ASSERT_TRUE(savedShop(app)) << signal;
        EXPECT_EQ(savedShop(app)->balance, balance) << signal;
    }
}

TEST(LiveAppTest, EveryWayTheSessionEndsSavesAtOnce)
{
    struct Case {
        SessionEnd end;
        bool keepsRunning;
        // Empty means the app must not ask the shell to quit; of these cases only displayLost
        // does, with status 1.
        std::optional<int> quitStatus;
    };
    const std::vector<Case> cases = {
        {SessionEnd::saveRequested, true, std::nullopt},
        {SessionEnd::shutdown, true, std::nullopt},
        {SessionEnd::quitting, false, std::nullopt}, // the loop is ending already
        {SessionEnd::displayLost, false, 1},
        {SessionEnd::exiting, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const int kind = static_cast<int>(c.end);
        FakeShell shell;
        LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
        ASSERT_EQ(app.launch(), std::nullopt);
        ASSERT_TRUE(shell.sessionEnd) << kind;
        const std::int64_t balance = earnPassiveFish(app);
        shell.sessionEnd(c.end);
        ASSERT_TRUE(savedShop(app)) << kind;
        EXPECT_EQ(savedShop(app)->balance, balance) << kind;
        EXPECT_EQ(app.model()->shop().isRunning(), c.keepsRunning) << kind;
        EXPECT_EQ(shell.quitStatus, c.quitStatus) << kind;
        // The immediate save must also settle the delayed one, including in the two cases where
        // the shop keeps running.
        EXPECT_FALSE(app.model()->shop().hasPendingSave()) << kind;
    }
}

TEST(LiveAppTest, TheSessionEndingAfterTerminationChangesNothing)
{
    FakeShell shell;
    LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    shell.raise(SIGTERM);
    const std::optional<ShopState> saved = savedShop(app);
    // The loop ending after the quit, and the display going while the process winds down.
    shell.sessionEnd(SessionEnd::quitting);
    // On a running app this quits with status 1. FakeShell would overwrite its status, so the 0
    // below proves that no second quit was made.
    shell.sessionEnd(SessionEnd::displayLost);
    EXPECT_EQ(shell.quitStatus, 0);
    EXPECT_EQ(savedShop(app), saved);
}

TEST(LiveAppTest, TheShellCatchesEverySignalTheAppAnswers)
{
    FakeShell shell;
    LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        EXPECT_TRUE(shell.signals.contains(signal)) << signal;
    // Without QELVANE_QA_TAB_SIGNAL USR2 stays caught by the shell and unwatched: ignored.
    EXPECT_FALSE(shell.signals.contains(SIGUSR2));
    // SIGUSR2 must be listed even when unwatched, since its default action ends the process.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
        EXPECT_NE(std::find(LiveApp::kSignals.begin(), LiveApp::kSignals.end(), signal), LiveApp::kSignals.end());

    // A toggle after the quit does nothing.
    shell.raise(SIGTERM);
    // The shell still holds the handler after the quit, so it is the app that has to ignore the
    // call.
    shell.raise(SIGUSR1);
    EXPECT_FALSE(app.panel().isOpen());
}

TEST(LiveAppTest, InMemoryRunCountsOnboardingDoneAndShowsTheTabThenTheDetail)
{
    FakeShell shell;
    // Even a launch argument that says otherwise cannot undo the finished flow of an in-memory run.
    LiveApp app(options({"--skip-onboarding", "--mock", "--tab", "processes", "--detail", "cpu"}), shell,
                {"qelvane", "-general.hasCompletedOnboarding", "false"});
    ASSERT_EQ(app.launch(), std::nullopt);
    // --skip-onboarding counts the flow as done for the session, so no first-run open here.
    shell.virtualLoop.advanceBy(1s);
    EXPECT_FALSE(app.panel().isOpen());
    EXPECT_FALSE(app.model()->shop().defersWelcomeGift());
    // The tab is shown first, then the detail.
    EXPECT_EQ(app.model()->navigation().tab.peek(), PanelTab::processes);
    // Tab and detail are separate values: cpu stays set while the tab is processes.
    EXPECT_EQ(app.model()->navigation().detail.peek(), MetricDetail::cpu);
}

TEST(LiveAppTest, TheMenusSystemMonitorEntryStartsTheDesktopsMonitor)
{
    FakeShell shell;
    LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    app.model()->actions().openActivityMonitor();
    EXPECT_EQ(shell.systemMonitorOpens, 1);
}

} // namespace live_app_test
} // namespace qelvane
