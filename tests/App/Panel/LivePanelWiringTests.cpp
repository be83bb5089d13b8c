#include "App/Live/LiveApp.h"
#include "App/LaunchOptionsParser.h"
#include "App/StatusItem/RecordingStatusItemHost.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "FakePanelDesktop.h"

#include <gtest/gtest.h>

#include <map>

namespace qelvane {
namespace live_panel_wiring_test {

using namespace std::chrono_literals;

// A desktop with one screen, a tray whose icon sits near its right edge, and a panel window fake.
class TrayShell final : public LiveShell {
public:
    VirtualMainLoop virtualLoop;
    std::map<int, std::function<void()>> signals;
    testing::FakePanelDesktop panels;
    RecordingStatusItemHost tray;

    struct NoChannel final : InstanceChannel {
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override { return false; }
    } channel;

    TrayShell()
    {
        panels.screenList = {{1, {0, 0, 1512, 982}, {0, 24, 1512, 958}}};
        panels.main = 1;
        tray.itemGeometry = gfx::Rect{1200, 0, 22, 24};
    }

    MainLoop& loop() override { return virtualLoop; }
    void watchSignal(int signal, std::function<void()> handler) override { signals[signal] = std::move(handler); }
    InstanceChannel& instanceChannel() override { return channel; }
    AppDesktop desktop() override { return {}; }
    PanelDesktop* panelDesktop() override { return &panels; }
    StatusItemHost* statusItemHost() override { return &tray; }
    int run() override { return 0; }
    void quit(int) override {}
};

LaunchOptions options(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qelvane");
    return std::get<LaunchOptions>(LaunchOptionsParser::parse(arguments));
}

TEST(LivePanelWiring, TrayClicksAndMenuEntriesDriveThePanelUnderTheIcon)
{
    TrayShell shell;
    LiveApp app(options({"--skip-onboarding", "--mock"}), shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    PanelController& panel = app.panel();
    const StatusItemClick click{};

    shell.tray.click(click);
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(shell.panels.lastWindow->currentFrame, (PanelRect{1023, 30, 376, 520})); // under the icon's middle
    shell.tray.click(click);
    EXPECT_FALSE(panel.isOpen());

    // A tab chosen in the tray menu shows that tab, however long the panel was closed.
    shell.virtualLoop.advanceBy(2min);
    shell.tray.choose(StatusMenuAction::openShop);
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(app.model()->navigation().tab.peek(), PanelTab::shop);

    // The screens' height requests reach the window, and the tray icon moving hangs it again.
    shell.virtualLoop.advanceBy(1s);
    app.model()->actions().setPreferredPanelHeight(300);
    shell.virtualLoop.advanceBy(2s);
    EXPECT_EQ(shell.panels.lastWindow->currentFrame.height, 300);
    shell.tray.itemGeometry = gfx::Rect{600, 0, 22, 24};
    shell.tray.move();
    EXPECT_EQ(shell.panels.lastWindow->currentFrame.x, 423);

    // The screens close it as the user would.
    app.model()->actions().closePanel();
    EXPECT_FALSE(panel.isOpen());
}

} // namespace live_panel_wiring_test
} // namespace qelvane
