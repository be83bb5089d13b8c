#include "App/Live/LiveApp.h"
#include "App/LaunchOptionsParser.h"
#include "App/Notifications/FakeNotificationCenter.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qelvane {
namespace live_app_notifications_test {

// A desktop with nothing but a main loop and a notification service.
class NotifyingShell final : public LiveShell {
public:
    VirtualMainLoop virtualLoop;
    testing::FakeNotificationCenter center{virtualLoop};

    struct NoChannel final : InstanceChannel {
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override { return false; }
    } channel;

    MainLoop& loop() override { return virtualLoop; }
    void watchSignal(int, std::function<void()>) override {}
    InstanceChannel& instanceChannel() override { return channel; }
    AppDesktop desktop() override { return {}; }
    NotificationCenter* notificationCenter() override { return &center; }
    int run() override { return 0; }
    void quit(int) override {}
};

LaunchOptions options(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qelvane");
    return std::get<LaunchOptions>(LaunchOptionsParser::parse(arguments));
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class LiveAppNotificationsTest : public ::testing::Test {
protected:
    test::TempFolder cache{"qelvane-live-notify"};
    ScopedVariable cacheHome{"XDG_CACHE_HOME", cache.path().string()};
};

TEST_F(LiveAppNotificationsTest, MadeUpSamplesRaiseNoAlertsUnlessAsked)
{
    struct Case {
        std::vector<std::string> arguments;
        bool fakeData;
        bool metricAlerts;
    };
    const Case cases[] = {
        {{"--skip-onboarding", "--mock"}, false, false},
        {{"--skip-onboarding", "--fixture", "hot"}, false, false},
        {{"--skip-onboarding", "--fixture", "hot"}, true, true},
    };
    for (const Case& c : cases) {
        LaunchOptions launch = options(c.arguments);
        if (c.fakeData)
            launch.qa.set("QELVANE_NOTIFY_FAKE_DATA");
        NotifyingShell shell;
        LiveApp app(launch, shell, {});
        ASSERT_EQ(app.launch(), std::nullopt);
        ASSERT_NE(app.notifications(), nullptr);
        EXPECT_EQ(app.notifications()->metricAlertsEnabled, c.metricAlerts) << c.arguments.back();
        shell.virtualLoop.runUntilIdle();
        EXPECT_EQ(app.model()->shell().notifications.get(), NotificationPermission::authorized);
    }
}

TEST_F(LiveAppNotificationsTest, TheShellsActionsReachTheControllerAndAClickOpensThePanelOnItsTab)
{
    NotifyingShell shell;
    LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    shell.virtualLoop.runUntilIdle();

    AppActions& actions = app.model()->actions();
    actions.sendTestNotification();
    shell.virtualLoop.runUntilIdle();
    ASSERT_FALSE(shell.center.added.empty());
    EXPECT_EQ(shell.center.added.back().title.rfind("Hello from ", 0), 0u);
    EXPECT_TRUE(shell.center.added.back().picture);
    EXPECT_EQ(shell.center.added.back().picture->parent_path().parent_path(), cache.path() / "Qelvane" / "notify");
    const int reads = shell.center.reads;
    actions.requestNotificationPermission();
    shell.virtualLoop.runUntilIdle();
    EXPECT_GT(shell.center.reads, reads);
    actions.openNotificationSettings();
    EXPECT_EQ(shell.center.settingsOpened, 1);

    ASSERT_TRUE(shell.center.activate);
    shell.center.activate(std::string("highCPU"));
    shell.virtualLoop.runUntilIdle();
    EXPECT_TRUE(app.panel().isOpen());
    EXPECT_EQ(app.model()->navigation().tab.peek(), PanelTab::processes);
}

TEST_F(LiveAppNotificationsTest, TheQAVariableMutesEverythingButThePermissionRead)
{
    LaunchOptions launch = options({"--skip-onboarding", "--mock"});
    launch.qa.set("QELVANE_QA_NO_NOTIFICATIONS");
    NotifyingShell shell;
    LiveApp app(launch, shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    app.model()->actions().sendTestNotification();
    app.model()->settings().general.checkInReminders.set(true);
    shell.virtualLoop.runUntilIdle();
    EXPECT_TRUE(shell.center.added.empty());
    EXPECT_EQ(shell.center.prompts, 0);
    EXPECT_GT(shell.center.reads, 0);
}

} // namespace live_app_notifications_test
} // namespace qelvane
