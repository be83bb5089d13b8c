// The tray menu as the live start wires it: its entries reach the shell's own actions, which exist only
// after the tray item, and its system monitor entry follows what the desktop has installed.

#include "App/Live/LiveApp.h"
#include "App/LaunchOptionsParser.h"
#include "App/StatusItem/RecordingStatusItemHost.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace qelvane {
namespace {

class MenuShell final : public LiveShell {
public:
    VirtualMainLoop virtualLoop;
    RecordingStatusItemHost tray;
    std::map<int, std::function<void()>> signals;
    bool monitorInstalled = false;
    int monitorOpens = 0;
    std::optional<int> quitStatus;

    struct NoChannel final : InstanceChannel {
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override { return false; }
    } channel;

    MainLoop& loop() override { return virtualLoop; }
    void watchSignal(int signal, std::function<void()> handler) override { signals[signal] = std::move(handler); }
    InstanceChannel& instanceChannel() override { return channel; }
    AppDesktop desktop() override { return {}; }
    StatusItemHost* statusItemHost() override { return &tray; }
    bool hasSystemMonitor() override { return monitorInstalled; }
    bool openSystemMonitor() override { return monitorInstalled && ++monitorOpens > 0; }
    int run() override { return 0; }
    void quit(int status) override { quitStatus = status; }
};

TEST(StatusItemLiveWiring, TheMenuReachesTheShellsActionsAndKnowsWhetherAMonitorIsInstalled)
{
    MenuShell shell;
    LiveApp app(std::get<LaunchOptions>(
                    LaunchOptionsParser::parse(std::vector<std::string>{"qelvane", "--skip-onboarding", "--mock"})),
                shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    ASSERT_FALSE(shell.tray.menus.empty());
    const auto monitorEntry = [&] { return shell.tray.menus.back().at(4); };
    EXPECT_EQ(monitorEntry().title, "Open System Monitor");
    EXPECT_FALSE(monitorEntry().enabled);

    shell.monitorInstalled = true;
    shell.tray.menuWillShow();
    EXPECT_TRUE(monitorEntry().enabled);
    shell.tray.choose(StatusMenuAction::openSystemMonitor);
    EXPECT_EQ(shell.monitorOpens, 1);

    shell.tray.choose(StatusMenuAction::quit);
    EXPECT_EQ(shell.quitStatus, 0);
    EXPECT_FALSE(app.panel().isOpen());
}

} // namespace
} // namespace qelvane
