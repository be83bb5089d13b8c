/*
 * Runs the feed updater through whole app launches on a virtual loop and checks when it fetches,
 * what it asks and which version folders it leaves. Launch wires a FeedUpdater with fake services
 * into an AppUpdater and starts it; the tests then move time with advanceBy and read the fetch
 * count, the update status and the callbacks the fakes kept. Launches that share one defaults
 * store act as successive starts of the same installation.
 */
#include "Model/Updates/AppUpdater.h"
#include "Model/Updates/FeedUpdater.h"
#include "Model/Updates/UpdateStatus.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace qelvane {
namespace feed_updater_schedule_test {

using namespace std::chrono_literals;

// Feeds answered on the loop with no release in them; archives never asked for here.
class Feeds final : public UpdateDownloader {
public:
    explicit Feeds(MainLoop& loop) : m_loop(loop) {}
    int fetched = 0;
    // Held answers wait for the test.
    bool hold = false;
    // In the order of the fetches, so index 0 answers the oldest check.
    std::vector<std::function<void(FeedResult)>> held;
    void fetchFeed(const std::string&, std::function<void(FeedResult)> done) override
    {
        // Counted when asked for, whether the answer is posted or held.
        ++fetched;
        if (hold)
            held.push_back(std::move(done));
        else
            m_loop.post([done] { done(std::string("<rss><channel/></rss>")); });
    }
    void download(const std::string&, const std::filesystem::path&, std::uint64_t, std::function<void(std::uint64_t)>,
                  std::function<void(std::optional<TransferFailure>)> done) override
    {
        done(TransferFailure{TransferFailure::Kind::unreachable, 0, "not here"});
    }
    void cancelDownload() override {}

private:
    MainLoop& m_loop;
};

class Nothing final : public UpdateVerifier, public UpdateUnpacker, public AppRelauncher, public UpdateUserDriver {
public:
    // Empty until the updater asks its question, so testing it as a bool tells whether the request
    // was shown. The reply is kept, not answered, and the question stays open until a test calls
    // it.
    std::function<void(bool)> permissionReply;
    std::function<void()> cancelCheck;
    std::vector<std::string> found;
    bool verify(const std::filesystem::path&, const std::string&) const override { return false; }
    std::optional<std::string> unpack(const std::filesystem::path&, const std::filesystem::path&) const override
    {
        return "not here";
    }
    void relaunchAfterExit(const std::filesystem::path&) override {}
    void quit() override {}
    void showPermissionRequest(std::function<void(bool)> reply) override { permissionReply = std::move(reply); }
    void showUpdaterError(const UpdaterError&, std::function<void()>) override {}
    void showDownloadExpectedLength(std::uint64_t) override {}
    void showDownloadReceivedData(std::uint64_t) override {}
    void showDownloadDidStartExtracting() override {}
    void showReadyToInstallAndRelaunch(std::function<void(bool)>) override {}
    void showUserInitiatedUpdateCheck(std::function<void()> cancel) override { cancelCheck = std::move(cancel); }
    void showUpdateFound(const UpdateItem& item, UpdateStage, std::function<void(int)>) override
    {
        found.push_back(item.displayVersion);
    }
    void showUpdateNotFound(const UpdaterError&, std::function<void()>) override {}
    void showInstallingUpdate(bool, std::function<void()>) override {}
    void showUpdateInFocus() override {}
    void dismissUpdateInstallation() override {}
};

// One start of the app. The backend's clock captures this object, so a Launch must stay where it
// was built. The updater is declared last and is therefore released first, while the status and
// defaults it was given still exist.
struct Launch {
    VirtualMainLoop& loop;
    test::TempFolder& temp;
    std::shared_ptr<DefaultsStore> defaults;
    UpdateStatus status{AppInfo::current()};
    Feeds* feeds = nullptr;
    Nothing* windows = nullptr;
    std::shared_ptr<AppUpdater> updater;

    Launch(VirtualMainLoop& l, test::TempFolder& t, std::shared_ptr<DefaultsStore> d)
        : loop(l), temp(t), defaults(std::move(d))
    {
        auto ownedFeeds = std::make_unique<Feeds>(loop);
        auto ownedWindows = std::make_unique<Nothing>();
        // Taken before ownership moves into the backend's services; these pointers only borrow,
        // and must not be used once the updater is gone.
        feeds = ownedFeeds.get();
        windows = ownedWindows.get();
        auto backend = std::make_unique<FeedUpdater>(loop,
                                                     FeedUpdater::Config{
                                                         .primaryFeed = "https://example.org/feed.xml",
                                                         .currentVersion = "0.1.0",
                                                         .systemVersion = "6.1",
                                                         .installRoot = temp / "opt",
                                                         .defaults = defaults,
                                                         .now =
                                                             [this] {
                                                                 // Dates come from the loop's own time, so advanceBy
                                                                 // moves the timers and the stored check dates
                                                                 // together.
                                                                 return Date::fromSecondsSinceReferenceDate(
                                                                     std::chrono::duration<double>(loop.now()).count());
                                                             },
                                                     },
                                                     FeedUpdater::Services{.downloader = std::move(ownedFeeds),
                                                                           .verifier = std::make_unique<Nothing>(),
                                                                           .unpacker = std::make_unique<Nothing>(),
                                                                           .relauncher = std::make_unique<Nothing>(),
                                                                           .windows = std::move(ownedWindows)});
        updater = AppUpdater::make(
            status, std::nullopt, std::move(backend), loop,
            AppUpdater::Config{.defaults = defaults, .fallbackFeed = std::nullopt, .launchPath = "/t"});
        // The constructor already starts the updater, so a test must prepare defaults and folders
        // before making a Launch, and can inspect what the start did right after.
        updater->start();
    }
};

TEST(FeedUpdaterSchedule, ChecksOnceADayOnlyWhileAutomaticChecksAreOn)
{
    VirtualMainLoop loop(1000h);
    test::TempFolder temp;
    Launch app(loop, temp, DefaultsStore::ephemeral({}));
    // Three days with automatic checks still off: no fetch, and no date of a last check.
    loop.advanceBy(72h);
    EXPECT_EQ(app.feeds->fetched, 0);
    EXPECT_FALSE(app.status.lastCheck());

    app.status.setAutomaticallyChecks(true);
    loop.advanceBy(2min);
    EXPECT_EQ(app.feeds->fetched, 1);
    EXPECT_EQ(app.status.phase(), UpdateStatus::Phase::upToDate());
    EXPECT_TRUE(app.status.lastCheck());
    // 23 h after the two minutes above is still inside the day that began with the first check;
    // the further hour below brings the total to 24 h 2 min and passes it.
    loop.advanceBy(23h);
    EXPECT_EQ(app.feeds->fetched, 1);
    loop.advanceBy(1h);
    EXPECT_EQ(app.feeds->fetched, 2);

    app.status.setAutomaticallyChecks(false);
    // Long enough for three daily checks, had the switch not stopped them.
    loop.advanceBy(72h);
    EXPECT_EQ(app.feeds->fetched, 2);
}

TEST(FeedUpdaterSchedule, TheSecondLaunchAsksWhetherToCheckAutomatically)
{
    VirtualMainLoop loop(1000h);
    test::TempFolder temp;
    const auto defaults = DefaultsStore::ephemeral({});
    {
        // The inner scope ends the first launch before the second begins; only the shared defaults
        // carry over what the second needs to know.
        Launch first(loop, temp, defaults);
        EXPECT_FALSE(first.windows->permissionReply);
    }
    Launch second(loop, temp, defaults);
    // Asserted, not just expected, because calling an empty std::function would throw.
    ASSERT_TRUE(second.windows->permissionReply);
    second.windows->permissionReply(true);
    EXPECT_TRUE(second.status.automaticallyChecks());
    loop.advanceBy(2min);
    EXPECT_EQ(second.feeds->fetched, 1);
}

// Two checks overlap: the first is cancelled while its feed is still held, then a second one
// starts. The late answer to the first must neither show a release nor end the second check.
TEST(FeedUpdaterSchedule, AFeedArrivingAfterItsCheckWasCancelledAnswersNothing)
{
    VirtualMainLoop loop(1000h);
    test::TempFolder temp;
    Launch app(loop, temp, DefaultsStore::ephemeral({}));
    // Set before the check, or the feed's answer would be posted to the loop and could not be
    // delivered late.
    app.feeds->hold = true;
    app.updater->checkForUpdates();
    app.windows->cancelCheck();
    loop.runUntilIdle();
    app.updater->checkForUpdates();
    ASSERT_EQ(app.feeds->held.size(), 2u);
    // 0.2.0 is newer than the running 0.1.0, so this answer would count as a find if it were still
    // listened to. An empty feed could not show the difference.
    const std::string release = R"(<rss xmlns:q="https://qelvane.dev/xml-namespaces/update"><channel><item>
        <q:version>0.2.0</q:version><enclosure url="https://example.org/q.tar.xz" length="10"/></item></channel></rss>)";
    app.feeds->held[0](release);
    EXPECT_TRUE(app.windows->found.empty());
    // Still the second check's phase: the stale answer did not finish it.
    EXPECT_EQ(app.status.phase(), UpdateStatus::Phase::checking());
    // The second check's own answer, with no release in it, is the one that settles the phase.
    app.feeds->held[1](std::string("<rss><channel/></rss>"));
    loop.runUntilIdle();
    EXPECT_TRUE(app.windows->found.empty());
    EXPECT_EQ(app.status.phase(), UpdateStatus::Phase::upToDate());
}

// Each case lays out three version folders and a "current" link, starts the app as 0.1.0 and
// compares what is left. With the link at 0.1.0, the previous 0.0.9 stays and 0.0.8 goes; with it
// at 0.0.9, all three stay.
TEST(FeedUpdaterSchedule, AStartOfTheCurrentVersionRemovesTheVersionsBeforeThePreviousOne)
{
    struct Case {
        const char* current;
        std::set<std::string> left;
    };
    // Running 0.1.0: after updates from 0.0.8 and 0.0.9, or with "current" still at 0.0.9 (an update that
    // did not take: the running copy is not the current one, and nothing goes).
    for (const auto& c : {Case{"0.1.0", {"0.0.9", "0.1.0", "current"}},
                          Case{"0.0.9", {"0.0.8", "0.0.9", "0.1.0", "current"}}}) {
        SCOPED_TRACE(c.current);
        VirtualMainLoop loop(1000h);
        test::TempFolder temp;
        const auto root = temp / "opt";
        for (const char* version : {"0.0.8", "0.0.9", "0.1.0"})
            for (const char* file : {VersionFolders::kLauncher, VersionFolders::kArchiveMark}) {
                // The file name may itself contain folders, so the parent of the full path is
                // created, not just the version folder.
                std::filesystem::create_directories((root / version / file).parent_path());
                std::ofstream(root / version / file) << "x";
            }
        // A relative target, resolved against the folder that holds the link, so it names the
        // version folder beside it.
        std::filesystem::create_symlink(c.current, root / "current");
        Launch app(loop, temp, DefaultsStore::ephemeral({}));
        // The removal runs beside the start; the updater waits for it when it goes.
        app.updater.reset();
        std::set<std::string> names;
        // Lists the link as an entry of its own, which is why "current" is among the expected
        // names.
        for (const auto& entry : std::filesystem::directory_iterator(root))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, c.left);
    }
}

} // namespace feed_updater_schedule_test
} // namespace qelvane
