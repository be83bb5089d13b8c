#include "App/Live/LiveApp.h"
#include "App/LaunchOptionsParser.h"
#include "Core/Runtime/VirtualMainLoop.h"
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

TEST(LiveAppFrameClockTest, TheLiveStartBindsTheSharedFrameClockToTheMainLoop)
{
    FrameClock& clock = FrameClock::shared();
    {
        LoopOnlyShell shell;
        const auto options = std::get<LaunchOptions>(LaunchOptionsParser::parse({"qelvane", "--skip-onboarding", "--mock"}));
        LiveApp app(options, shell, {});
        ASSERT_EQ(app.launch(), std::nullopt);
        EXPECT_EQ(clock.loop(), &shell.virtualLoop);

        auto subscription = clock.subscribe(); // a view on screen
        const std::int64_t frames = clock.frame();
        shell.virtualLoop.advanceBy(1s);
        EXPECT_EQ(clock.frame() - frames, 30); // 30 frames a second from the main loop's frame ticker
    }
    EXPECT_EQ(clock.loop(), nullptr); // the app is gone: no timers on its loop
    EXPECT_EQ(clock.subscribers(), 0);
}

} // namespace
} // namespace qelvane
