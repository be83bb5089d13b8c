#include "App/Live/LiveApp.h"
#include "App/LaunchOptionsParser.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Platform/Shell/PanelContent.h"
#include "UI/DesignSystem/FrameClock.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

class LoopOnlyShell final : public LiveShell {
public:
    VirtualMainLoop virtualLoop;

    struct NoChannel final : InstanceChannel {
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override { return false; }
    } channel;

    MainLoop& loop() override { return virtualLoop; }
    void watchSignal(int, std::function<void()>) override {}
    InstanceChannel& instanceChannel() override { return channel; }
    AppDesktop desktop() override { return {}; }
    int run() override { return 0; }
    void quit(int) override {}
    bool openSystemMonitor() override { return false; }
};

// One clock on the main loop: the frame clock's frames and time are the animation clock's that the panel's
// host runs its views on, handed over with the panel's content.
TEST(LiveAppFrameClockTest, TheLiveStartHandsThePanelOneClockOnTheMainLoop)
{
    {
        LoopOnlyShell shell;
        const auto options = std::get<LaunchOptions>(LaunchOptionsParser::parse({"qelvane", "--skip-onboarding", "--mock"}));
        LiveApp app(options, shell, {});
        ASSERT_EQ(app.launch(), std::nullopt);
        FrameClock* clock = app.frameClock();
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(clock->loop(), &shell.virtualLoop);
        EXPECT_FALSE(clock->stats());
        ASSERT_NE(PanelContent::animationClock(), nullptr);
        EXPECT_EQ(PanelContent::animationClock(), clock->animationClock());

        auto subscription = clock->subscribe(); // a view on screen
        const std::int64_t frames = clock->frame();
        const double before = clock->animationClock()->now();
        shell.virtualLoop.advanceBy(1s);
        EXPECT_EQ(clock->frame() - frames, 30); // 30 frames a second from the main loop's frame ticker
        EXPECT_DOUBLE_EQ(clock->animationClock()->now() - before, 1); // on the loop's time
    }
    EXPECT_EQ(PanelContent::animationClock(), nullptr); // the app is gone: nothing of it is handed out
}

TEST(LiveAppFrameClockTest, TheStatisticsSwitchTurnsOnTheFrameClocksLines)
{
    LoopOnlyShell shell;
    auto options = std::get<LaunchOptions>(LaunchOptionsParser::parse({"qelvane", "--skip-onboarding", "--mock"}));
    options.qa.set("QELVANE_FRAMECLOCK_STATS", "");
    LiveApp app(options, shell, {});
    ASSERT_EQ(app.launch(), std::nullopt);
    ASSERT_NE(app.frameClock(), nullptr);
    EXPECT_TRUE(app.frameClock()->stats());
}

} // namespace
} // namespace qelvane
