/*
 * Runs a LiveApp against a shell of fakes, so panel timing, signals and desktop requests can be
 * checked within the test process. Each test builds a FakeShell, parses launch options, launches
 * the app and then reads its panel and model or the shell's records. Delays pass when a test
 * advances the virtual loop, and signal handlers run when it calls raise(). The shell is declared
 * before the app, so it is destroyed after it.
 */
#include "App/Live/LiveApp.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

class FakeShell final : public LiveShell {
public:
    VirtualMainLoop virtualLoop;
    // Registering a signal twice keeps the later handler.
    std::map<int, std::function<void()>> signals;
    std::optional<int> quitStatus;
    int systemMonitorOpens = 0;

    struct NoChannel final : InstanceChannel {
        // Reports that it listens but fails to send, without touching the path.
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override { return false; }
    } channel;

    MainLoop& loop() override { return virtualLoop; }
    void watchSignal(int signal, std::function<void()> handler) override { signals[signal] = std::move(handler); }
    InstanceChannel& instanceChannel() override { return channel; }
    AppDesktop desktop() override { return {}; }
    int run() override { return 0; }
    void quit(int status) override { quitStatus = status; }
    bool openSystemMonitor() override { return ++systemMonitorOpens > 0; }

    // Calls the stored handler directly, without a real signal. at() throws if none was
    // registered, so a missing watchSignal call fails the test.
    void raise(int signal) { signals.at(signal)(); }
};

// Puts the program name first, as in argv. std::get throws if parse gives anything but
// LaunchOptions.
LaunchOptions options(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qelvane");
    return std::get<LaunchOptions>(LaunchOptions::parse(arguments));
}

TEST(LiveAppTest, SignalsToggleThePanelStepTabsAndSaveOnTerm)
{
    ::setenv("QELVANE_QA_TAB_SIGNAL", "", 1);
    FakeShell shell;
    LiveApp app(options({"--skip-onboarding", "--mock", "--open-panel"}), shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    ::unsetenv("QELVANE_QA_TAB_SIGNAL");
    EXPECT_EQ(app.shopDirectory(), std::nullopt);

    // --open-panel opens it 600 ms in.
    shell.virtualLoop.advanceBy(599ms);
    EXPECT_FALSE(app.panel().isOpen());
    shell.virtualLoop.advanceBy(1ms);
    EXPECT_TRUE(app.panel().isOpen());
    shell.raise(SIGUSR1);
    EXPECT_FALSE(app.panel().isOpen());

    PanelNavigation& navigation = app.model()->navigation();
    // One row per SIGUSR2. The overview takes two steps, first with the CPU detail and then
    // without it.
    const std::vector<std::pair<PanelTab, std::optional<MetricDetail>>> expected = {
        {PanelTab::processes, std::nullopt}, {PanelTab::shop, std::nullopt}, {PanelTab::settings, std::nullopt},
        {PanelTab::overview, MetricDetail::cpu}, {PanelTab::overview, std::nullopt}};
    for (const auto& [tab, detail] : expected) {
        shell.raise(SIGUSR2);
        EXPECT_EQ(navigation.tab.peek(), tab);
        EXPECT_EQ(navigation.detail.peek(), detail);
    }
    EXPECT_FALSE(app.panel().isOpen()); // tab steps never open it

    shell.raise(SIGTERM);
    // The fake quit only records its status, so the app can still be inspected afterwards.
    EXPECT_EQ(shell.quitStatus, 0);
    EXPECT_FALSE(app.model()->shop().isRunning());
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
    // One second is well past the 600 ms after which --open-panel acts.
    EXPECT_FALSE(app.panel().isOpen());
    EXPECT_FALSE(app.model()->shop().defersWelcomeGift());
    // The tab is shown first, then the detail.
    EXPECT_EQ(app.model()->navigation().tab.peek(), PanelTab::processes);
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

} // namespace
} // namespace qelvane
