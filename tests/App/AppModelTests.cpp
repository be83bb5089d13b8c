/*
 * Checks how the application model is put together in its live, snapshot and test forms, and what
 * each form holds before and after it starts. Most tests build a model over a VirtualMainLoop,
 * whose timers move only when the test advances it, then read the model's parts or send it events
 * and samples. The loop is declared before the model so that it is destroyed after it.
 */
#include "App/Live/LiveAppModel.h"
#include "App/LaunchOptionsParser.h"
#include "Model/LaunchOptions.h"
#include "App/TestAppModel.h"
#include "Model/AppModel.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Ports/UserIdleSource.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/State/MonotonicSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qelvane {
namespace {

// Puts the program name in front, as in a real argument list, so callers pass only the arguments
// after it. std::get throws if parsing gave anything other than options, so a mistyped argument
// fails the test.
LaunchOptions parsed(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qelvane");
    auto result = LaunchOptionsParser::parse(arguments);
    return std::get<LaunchOptions>(result);
}

TEST(AppModelTest, ProviderChoiceTable)
{
    struct Case {
        std::vector<std::string> arguments;
        LiveAppModel::ProviderKind expected;
    };
    // The first two rows differ only in order: a fixture wins over --mock wherever it stands.
    const Case cases[] = {
        {{"--fixture", "busy", "--mock"}, LiveAppModel::ProviderKind::fixture},
        {{"--mock", "--fixture", "busy"}, LiveAppModel::ProviderKind::fixture},
        {{"--fixture", "idle"}, LiveAppModel::ProviderKind::fixture},
        {{"--mock"}, LiveAppModel::ProviderKind::mockLive},
        {{}, LiveAppModel::ProviderKind::system},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveAppModel::providerKind(parsed(c.arguments)), c.expected) << ::testing::PrintToString(c.arguments);
}

TEST(AppModelTest, InMemoryLaunchSeedsOnlyDottedSettingsArgumentsAndFinishesOnboarding)
{
    VirtualMainLoop loop;
    const std::vector<std::string> arguments = {"qelvane",
                                                "--skip-onboarding",
                                                "--fixture",
                                                "busy",
                                                "-menuBar.saveEnergy",
                                                "false",
                                                "-NSWindow.frame",
                                                "1",
                                                "-AppleLanguages",
                                                "x",
                                                "-nodot",
                                                "1",
                                                "-Apple.thing",
                                                "1"};
    // Drops the program name because parsed adds it again. The full list also goes to make as raw
    // arguments, which is where the single-dash settings come from.
    const auto options = parsed({arguments.begin() + 1, arguments.end()});
    const auto model = LiveAppModel::make(options, loop, arguments);
    const DefaultsStore& store = *model->settings().store;
    EXPECT_TRUE(store.isEphemeral());
    EXPECT_EQ(store.defaults(), nullptr);
    EXPECT_FALSE(model->settings().menuBar.saveEnergy.get());
    // This name and Apple.thing contain a dot and are still left out, so a dot alone is not enough
    // to be taken as a setting; nodot fails for want of one.
    EXPECT_FALSE(store.object("NSWindow.frame"));
    EXPECT_FALSE(store.object("nodot"));
    EXPECT_FALSE(store.object("Apple.thing"));
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding.get());
    EXPECT_EQ(model->provider().providerName(), "fixture:busy");
    // The mid-game demo economy, held in memory.
    EXPECT_EQ(model->shop().persistence().fileDirectory(), std::nullopt);
    EXPECT_GT(model->shop().wallet().balance(), 0);
}

// The model is never started here, so every value checked is one it holds from construction.
TEST(AppModelTest, ANewModelHasQuietActionsAnEmptyDetectorAndTheOverview)
{
    VirtualMainLoop loop;
    const auto model = LiveAppModel::make(parsed({"--skip-onboarding", "--mock", "--idle-seconds", "600"}), loop, {});
    EXPECT_EQ(model->provider().providerName(), "mock-live");
    model->actions().closePanel(); // does nothing
    model->actions().sendTestNotification();
    EXPECT_EQ(model->navigation().tab.get(), PanelTab::overview);
    EXPECT_EQ(model->samplingPolicy().highCPUSustain, 120);
    EXPECT_FALSE(model->samplingPolicy().cheerDetector.isTracking());
    // The shell services have not reported yet.
    EXPECT_EQ(model->shell().launchAtLogin.get(), LoginItemState::disabled);
    EXPECT_EQ(model->shell().notifications.get(), NotificationPermission::notDetermined);
    EXPECT_FALSE(model->shell().hotKeyRegistered.get());
}

// The desktop's idle time as a test sets it, counting the questions.
struct FakeDesktopIdle final : UserIdleSource {
    // Empty means that the desktop could not measure an idle time, which differs from zero, a user
    // active right now.
    std::optional<double> seconds;
    int asked = 0;
    std::optional<double> idleSeconds() override
    {
        ++asked;
        return seconds;
    }
};

// The live model as the app builds it, over a desktop whose idle source says what the case says. The shop
// holds the mid-game demo a thousandth of a second of active use short of its next passive Fish; the first
// timer tick a minute on credits the real time since the opening tick, so an active user gets that Fish.
TEST(AppModelTest, TheLiveShopPaysPassiveFishOnlyWhileTheDesktopSaysTheUserIsAtTheComputer)
{
    // The first three rows vary what the desktop reports; the last two give an argument that
    // contradicts the desktop, and the argument has to win.
    const struct {
        const char* name;
        std::optional<double> desktopIdle;
        std::vector<std::string> arguments;
        bool paid;
    } cases[] = {
        {"away ten minutes", 600.0, {}, false},
        {"at the computer", 0.0, {}, true},
        {"nothing measured", std::nullopt, {}, false},
        {"--idle-seconds 600 over an active desktop", 0.0, {"--idle-seconds", "600"}, false},
        {"--awake over a desktop away", 600.0, {"--awake"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualMainLoop loop;
        // Declared before the model, which receives only a pointer to it and may ask it until the
        // model is gone.
        FakeDesktopIdle idle;
        idle.seconds = c.desktopIdle;
        ShopState state = ShopDemos::state(ShopDemo::midGame, Date::now(), Calendar::current());
        // With three passive Fish already paid today this gives 4 x 600 - 0.001 = 2399.999, so a
        // single millisecond of credited activity reaches the next one.
        state.today.passiveProgress = static_cast<double>(state.today.passiveFish + 1) * 600 - 0.001;
        std::vector<std::string> arguments = {"--skip-onboarding", "--mock"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto model = LiveAppModel::make(parsed(arguments), loop, {}, std::make_unique<InMemoryShopPersistence>(state),
                                          AppDesktop{.userIdle = &idle});
        const Shop& shop = model->shop();
        model->start(); // its opening tick measures no time yet
        // Read after start, so anything the opening tick may do is part of the baseline and only
        // the later tick is measured.
        const std::int64_t balance = shop.wallet().balance();
        const std::int64_t passiveFish = shop.economy().days().today().passiveFish;
        // Advancing the virtual loop does not move the monotonic clock. Twenty milliseconds are
        // twenty times the missing one, which leaves room for coarse timing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // real time for the monotonic clock
        // One second more than the minute, so the timer's tick is sure to fall inside the advance.
        loop.advanceBy(std::chrono::seconds(61));

        EXPECT_EQ(shop.economy().days().today().passiveFish, passiveFish + (c.paid ? 1 : 0));
        // One Fish raises the balance by exactly one, so this also shows that nothing else was
        // paid in that minute.
        EXPECT_EQ(shop.wallet().balance(), balance + (c.paid ? 1 : 0));
        EXPECT_EQ(shop.economy().passiveIncome().isUserActive(), c.paid);
        // The Earn card's paused form.
        EXPECT_EQ(shop.economy().passiveIncome().nextFish().isPaused, !c.paid);
        // A pinned idle time stands in for the desktop's, for the mascot and the shop alike.
        if (!c.arguments.empty()) {
            EXPECT_EQ(idle.asked, 0);
        }
        // Stops the model while the loop and the idle source it uses still exist.
        model->stop();
    }
}

TEST(AppModelTest, TheLiveModelFetchesWeatherAndAnEphemeralRunKeepsNoWeatherFile)
{
    VirtualMainLoop loop;
    const auto model = LiveAppModel::make(parsed({"--skip-onboarding", "--mock"}), loop, {});
    EXPECT_NE(model->weather().client(), nullptr);
    // Skipped when the environment sets this variable, so a run that sets it does not fail here.
    if (!std::getenv("QELVANE_WEATHER_CACHE")) {
        EXPECT_FALSE(model->weather().cache().file());
    }
    // Having a client is not enough to fetch: building the model leaves the store's schedule
    // unstarted.
    EXPECT_FALSE(model->weather().isStarted());
}

TEST(AppModelTest, TheSnapshotModelsWeatherStoreHasNoClientAndNoCache)
{
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    EXPECT_EQ(model->weather().client(), nullptr);
    EXPECT_FALSE(model->weather().cache().file());
    // Follows from the missing client: needsUpdates is false without one, whatever the settings
    // and the panel say.
    EXPECT_FALSE(model->weather().needsUpdates());
}

// A wired model over an empty in-memory shop, for the wiring tests.
using WiredModel = testing::TestAppModel;

TEST(AppModelTest, DeferredWelcomeGiftIsNotPaidWhenTheFirstRunPanelCloses)
{
    WiredModel w;
    Shop& shop = w.model->shop();
    // Set before start and before the panel events, so none of them can run with the gift still
    // allowed.
    shop.setDefersWelcomeGift(true);
    w.model->start();
    w.model->events().post(AppEvent::panelOpened());
    w.model->events().post(AppEvent::panelClosed());
    EXPECT_FALSE(shop.economy().activity().welcomeGiftGranted());
    EXPECT_EQ(shop.wallet().balance(), 0);

    // Once onboarding hands it out, it is paid once.
    shop.setDefersWelcomeGift(false);
    // The same event as above, sent again once the gift is no longer deferred, so the flag is what
    // makes the difference.
    w.model->events().post(AppEvent::panelClosed());
    EXPECT_TRUE(shop.economy().activity().welcomeGiftGranted());
}

TEST(AppModelTest, DownloadedBytesCountFromTheFirstTotalAndACounterResetOnlyMovesTheBaseline)
{
    WiredModel w;
    // Feeds one network sample holding only the running total of received bytes; an empty total
    // stands for a sample without a reading.
    auto feed = [&](std::optional<std::uint64_t> total) {
        MetricsSnapshot sample;
        sample.network.totalDownBytes = total;
        w.model->metrics().apply(sample, MetricKinds::network, true);
    };
    // The lifetime count is compared with its starting value, so the test does not rely on it
    // being zero. The sums are small whole numbers, which a double holds exactly.
    const double before = w.model->shop().economy().activity().lifetime().bytesDownloaded;
    feed(1000);
    EXPECT_EQ(w.model->shop().economy().activity().lifetime().bytesDownloaded, before);
    feed(1500);
    EXPECT_EQ(w.model->shop().economy().activity().lifetime().bytesDownloaded, before + 500);
    // A missing reading keeps 1500 as the baseline; treating it as zero would count the whole next
    // total as new.
    feed(std::nullopt);
    EXPECT_EQ(w.model->lastDownBytes(), 1500u);
    // 200 is below 1500, so the counter has restarted: it becomes the baseline and adds nothing.
    // The next 300 adds 100, which makes 500 + 100 = 600; counting the 200 as well would give 800.
    feed(200);
    feed(300);
    EXPECT_EQ(w.model->shop().economy().activity().lifetime().bytesDownloaded, before + 600);
}

TEST(AppModelTest, SnapshotModelShowsASettledUpToDateState)
{
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const UpdateStatus& updates = model->updates();
    EXPECT_EQ(updates.phase(), UpdateStatus::Phase::upToDate());
    EXPECT_TRUE(updates.isAvailable());
    EXPECT_TRUE(updates.canCheck());
    // Two hours before the fixtures' own reference date and not before the present, so the value
    // is the same on every run.
    EXPECT_EQ(updates.lastCheck(), MetricsFixtures::referenceDate().addingSeconds(-7200));
    EXPECT_TRUE(updates.automaticallyChecks());
    EXPECT_FALSE(updates.automaticallyDownloads());
    EXPECT_EQ(updates.currentVersion(), AppInfo::current().version);
    EXPECT_FALSE(model->weather().panelOpen());

    const std::vector<ShopNoticeKind> notices = {ShopNoticeKind{ShopNoticeKind::ClockBehind{}}};
    const auto noticed = AppModel::snapshot(MetricsFixture::normal, loop, {}, std::nullopt, notices);
    // An assertion that ends the test, because front on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(noticed->shop().notices().size(), 1u);
    EXPECT_EQ(noticed->shop().notices().front().kind, notices.front());
}

TEST(AppModelTest, SnapshotModelKeepsTheShellStatusItIsGivenElseTheHealthyOne)
{
    VirtualMainLoop loop;
    const auto healthy = AppModel::snapshot(MetricsFixture::normal, loop, {});
    EXPECT_EQ(healthy->shell().notifications.get(), NotificationPermission::authorized);
    EXPECT_EQ(healthy->shell().launchAtLogin.get(), LoginItemState::enabled);
    EXPECT_TRUE(healthy->shell().hotKeyRegistered.get());

    auto denied = ShellStatus::snapshot();
    denied->notifications.set(NotificationPermission::denied);
    // Taken before the pointer is moved away. Moving it leaves the object where it is, so equal
    // addresses below prove that the model keeps this very object and not a copy.
    const ShellStatus* given = denied.get();
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {}, std::nullopt, {}, std::move(denied));
    EXPECT_EQ(&model->shell(), given);
    EXPECT_EQ(model->shell().notifications.get(), NotificationPermission::denied);
}

} // namespace
} // namespace qelvane
