#include "Model/AppModel.h"
#include "App/Shell/LaunchAtLogin.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Linux/XdgAutostartLoginItem.h"
#include "Support/TempFolder.h"
#include "UI/Screens/Onboarding/OnboardingView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace qelvane {
namespace first_run_login_test {

// XDG_CONFIG_HOME pointed at a private folder for the test, restored afterwards.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const std::filesystem::path& folder)
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> m_old;
};

// A first run finished with the launch-at-login toggle on (as it starts) puts the autostart entry in place.
TEST(FirstRunLaunchAtLoginTest, FinishingWithTheToggleOnCreatesTheAutostartEntry)
{
    test::TempFolder config("qelvane-first-run");
    ScopedConfigHome scoped(config.path());
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop,
                                    std::vector<std::string>{"-general.hasCompletedOnboarding", "false"});
    ASSERT_FALSE(model->settings().general.launchAtLogin.peek());
    XdgAutostartLoginItem autostart = XdgAutostartLoginItem::live();
    LaunchAtLogin login(model->settings().general, model->shell(), loop, autostart);
    login.start();
    loop.runUntilIdle();
    const auto entry = config / "autostart" / "dev.qelvane.app.desktop";
    EXPECT_FALSE(std::filesystem::exists(entry));

    std::unique_ptr<OnboardingFlow> flow = OnboardingView::makeFlow(*model, &loop);
    EXPECT_TRUE(flow->launchAtLogin(false));
    flow->go(2);
    flow->finish(false);
    loop.advanceBy(std::chrono::seconds(2));
    loop.runUntilIdle();
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding.peek());
    EXPECT_TRUE(model->settings().general.launchAtLogin.peek());
    EXPECT_TRUE(std::filesystem::is_regular_file(entry));
    login.stop();
}

} // namespace first_run_login_test
} // namespace qelvane
