#include "Model/Updates/AppUpdater.h"
#include "Model/Updates/FeedUpdater.h"
#include "Model/Updates/UpdateStatus.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Platform/Update/CurlUpdateDownloader.h"
#include "Platform/Update/Ed25519Verifier.h"
#include "Platform/Update/LibArchiveUnpacker.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TempFolder.h"
#include "Platform/Update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace qelvane {
namespace update_session_test {

using namespace std::chrono_literals;
using test::ArchiveEntry;
using test::LoopbackHttpServer;
using test::LoopbackReply;
using Phase = UpdateStatus::Phase;

// The update windows, answering as a user would: install the update, then install and relaunch now.
class Windows final : public UpdateUserDriver {
public:
    int choice = FeedUpdater::kChoiceInstall;
    bool installNow = true;
    std::vector<std::string> shown;
    std::uint64_t expected = 0;
    std::uint64_t received = 0;

    void showPermissionRequest(std::function<void(bool)> reply) override { reply(false); }
    void showUpdaterError(const UpdaterError& error, std::function<void()> ack) override
    {
        shown.push_back("error " + std::to_string(error.code));
        ack();
    }
    void showDownloadExpectedLength(std::uint64_t bytes) override { expected = bytes; }
    void showDownloadReceivedData(std::uint64_t bytes) override { received += bytes; }
    void showDownloadDidStartExtracting() override { shown.push_back("extracting"); }
    void showReadyToInstallAndRelaunch(std::function<void(bool)> reply) override
    {
        shown.push_back("ready");
        reply(installNow);
    }
    void showUserInitiatedUpdateCheck(std::function<void()>) override { shown.push_back("checking"); }
    void showUpdateFound(const UpdateItem& item, UpdateStage, std::function<void(int)> reply) override
    {
        shown.push_back("found " + item.displayVersion);
        reply(choice);
    }
    void showUpdateNotFound(const UpdaterError&, std::function<void()> ack) override
    {
        shown.push_back("up to date");
        ack();
    }
    void showInstallingUpdate(bool, std::function<void()>) override { shown.push_back("installing"); }
    void showUpdateInFocus() override {}
    void dismissUpdateInstallation() override {}
};

class Relauncher final : public AppRelauncher {
public:
    std::vector<std::filesystem::path> programs;
    int quits = 0;
    void relaunchAfterExit(const std::filesystem::path& program) override { programs.push_back(program); }
    void quit() override { ++quits; }
};

LoopbackReply reply(int status, std::string body)
{
    LoopbackReply r;
    r.status = status;
    r.reason = status == 200 ? "OK" : "Failed";
    r.body = std::move(body);
    return r;
}

// A server's answers by path, changeable while it runs.
class Site {
public:
    void set(const std::string& path, LoopbackReply reply)
    {
        std::lock_guard lock(m_mutex);
        m_replies[path] = std::move(reply);
    }
    LoopbackReply answer(const std::string& request)
    {
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        std::lock_guard lock(m_mutex);
        ++m_hits[path];
        const auto it = m_replies.find(path);
        if (it == m_replies.end())
            return reply(404, "missing");
        return it->second;
    }
    int hits(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        return m_hits[path];
    }

private:
    std::mutex m_mutex;
    std::map<std::string, LoopbackReply> m_replies;
    std::map<std::string, int> m_hits;
};

std::string feedWith(const std::string& url, const std::string& version, std::size_t length,
                     const std::string& signature)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:q="https://qelvane.dev/xml-namespaces/update">
  <channel>
    <title>Qelvane</title>
    <item>
      <title>Qelvane )" +
        version + R"(</title>
      <q:version>)" +
        version + R"(</q:version>
      <q:shortVersionString>)" +
        version + R"(</q:shortVersionString>
      <q:minimumSystemVersion>3.0</q:minimumSystemVersion>
      <q:releaseNotesLink>https://qelvane.dev/notes/)" +
        version + R"(.html</q:releaseNotesLink>
      <enclosure url=")" +
        url + R"(" length=")" + std::to_string(length) + R"(" type="application/x-xz" q:edSignature=")" + signature +
        R"("/>
    </item>
  </channel>
</rss>
)";
}

struct Harness {
    test::TempFolder temp{"qelvane-update"};
    test::SigningKey key;
    Site site;
    LoopbackHttpServer server{[this](const std::string& request) { return site.answer(request); }, true};
    RealTimeMainLoop loop;
    std::shared_ptr<DefaultsStore> defaults = DefaultsStore::ephemeral({});
    UpdateStatus status{AppInfo::current()};
    Windows* windows = nullptr;
    Relauncher* relauncher = nullptr;
    FeedUpdater* feed = nullptr;
    std::shared_ptr<AppUpdater> updater;
    std::string archive;
    bool trustServer = true;

    std::filesystem::path root() const { return temp / "opt"; }
    std::string url(const std::string& path) const { return server.url(path, "https"); }

    // Publishes a release of 0.2.0 with `entries` (a good release when empty), signed with `signer`.
    void publish(std::vector<ArchiveEntry> entries = {}, const test::SigningKey* signer = nullptr)
    {
        if (entries.empty())
            entries = test::releaseEntries("0.2.0");
        archive = test::makeArchive(temp / "scratch.tar.xz", entries);
        site.set("/qelvane-0.2.0.tar.xz", reply(200, archive));
        site.set("/feed.xml",
                 reply(200,
                       feedWith(url("/qelvane-0.2.0.tar.xz"), "0.2.0", archive.size(),
                                (signer ? *signer : key).sign(archive))));
    }

    void start(std::string primary = {}, std::optional<std::string> fallback = std::nullopt,
               std::optional<AppUpdater::QAMode> qa = std::nullopt)
    {
        std::ofstream(temp / "ca.pem") << server.certificatePEM();
        auto ownedWindows = std::make_unique<Windows>();
        auto ownedRelauncher = std::make_unique<Relauncher>();
        windows = ownedWindows.get();
        relauncher = ownedRelauncher.get();
        auto backend = std::make_unique<FeedUpdater>(
            loop,
            FeedUpdater::Config{
                .primaryFeed = primary.empty() ? url("/feed.xml") : primary,
                .currentVersion = "0.1.0",
                .systemVersion = "6.1",
                .installRoot = root(),
                .defaults = defaults,
            },
            FeedUpdater::Services{
                .downloader = std::make_unique<CurlUpdateDownloader>(
                    loop,
                    CurlUpdateDownloader::Options{
                        .userAgent = "Qelvane tests",
                        .caFile = trustServer ? std::optional((temp / "ca.pem").string()) : std::nullopt,
                        .stallSeconds = 5,
                    }),
                .verifier = std::make_unique<Ed25519Verifier>(key.publicKey()),
                .unpacker = std::make_unique<LibArchiveUnpacker>(),
                .relauncher = std::move(ownedRelauncher),
                .windows = std::move(ownedWindows),
            });
        feed = backend.get();
        updater = AppUpdater::make(
            status, qa, std::move(backend), loop,
            AppUpdater::Config{.defaults = defaults, .fallbackFeed = std::move(fallback), .launchPath = "/test"});
        updater->start();
    }

    // A user's check, run until the session and any retry are over.
    void check()
    {
        updater->checkForUpdates();
        const auto settled = [this] {
            // An installed update ends with the program quitting, in the middle of its session.
            return relauncher->quits > 0 || (!feed->sessionInProgress() && !status.phase().is(Phase::Kind::checking));
        };
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(loop.runUntil(settled, 20s));
            loop.runFor(30ms);
        }
    }

    // What the install root holds: anything but version folders and "current" is a leftover.
    std::set<std::string> installed() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(root(), error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            names.insert(it->path().filename().string());
        return names;
    }
};

TEST(UpdateSession, NoNewerReleaseLeavesEverythingAsItWas)
{
    Harness h;
    h.site.set("/feed.xml", reply(200, feedWith(h.url("/old.tar.xz"), "0.1.0", 10, "")));
    h.start();
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::upToDate());
    EXPECT_EQ(h.windows->shown, (std::vector<std::string>{"checking", "up to date"}));
    EXPECT_EQ(h.installed(), std::set<std::string>{});
    EXPECT_TRUE(h.status.lastCheck().has_value());
}

TEST(UpdateSession, ReleaseIsDownloadedVerifiedInstalledAndRelaunched)
{
    Harness h;
    h.publish();
    h.start();
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::installing("0.2.0"));
    EXPECT_EQ(h.windows->shown,
              (std::vector<std::string>{"checking", "found 0.2.0", "extracting", "ready", "installing"}));
    EXPECT_EQ(h.windows->expected, h.archive.size());
    EXPECT_EQ(h.windows->received, h.archive.size());
    EXPECT_EQ(h.installed(), (std::set<std::string>{"0.2.0", "current"}));
    EXPECT_EQ(std::filesystem::read_symlink(h.root() / "current"), "0.2.0");
    std::ifstream program(h.root() / "current/bin/qelvane");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(program), {}), "program 0.2.0");
    EXPECT_EQ(std::filesystem::read_symlink(h.root() / "0.2.0/share/latest"), "notes.txt");
    EXPECT_EQ(h.relauncher->programs, std::vector<std::filesystem::path>{h.root() / "current/qelvane"});
    EXPECT_EQ(h.relauncher->quits, 1);
}

TEST(UpdateSession, UpdateNowDownloadsInTheBackgroundAndInstallsAtOnce)
{
    Harness h;
    h.publish();
    h.start({}, std::nullopt, AppUpdater::QAMode::InstallNow);
    ASSERT_TRUE(h.loop.runUntil([&] { return h.relauncher->quits > 0; }, 20s));
    EXPECT_EQ(std::filesystem::read_symlink(h.root() / "current"), "0.2.0");
    EXPECT_EQ(h.relauncher->programs, std::vector<std::filesystem::path>{h.root() / "current/qelvane"});
    // No window asked anything on the way.
    EXPECT_EQ(h.windows->shown, (std::vector<std::string>{"extracting", "installing"}));
    EXPECT_TRUE(h.defaults->boolean(FeedUpdater::kAutomaticDownloadsKey, false));
}

TEST(UpdateSession, LaterInstallsOnQuitWithoutRelaunching)
{
    Harness h;
    h.publish();
    h.start();
    h.windows->installNow = false;
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::readyToInstall("0.2.0"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(h.root() / "current")));
    h.feed->applicationWillQuit();
    EXPECT_EQ(std::filesystem::read_symlink(h.root() / "current"), "0.2.0");
    EXPECT_TRUE(h.relauncher->programs.empty());
}

struct Refusal {
    const char* name;
    std::function<void(Harness&)> arrange;
    std::string message;
};

class UpdateSessionRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(UpdateSessionRefusal, FailsWithItsMessageAndInstallsNothing)
{
    Harness h;
    GetParam().arrange(h);
    h.start();
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::failed(GetParam().message));
    EXPECT_EQ(h.installed(), std::set<std::string>{});
    EXPECT_TRUE(h.relauncher->programs.empty());
    EXPECT_FALSE(std::filesystem::exists(h.temp / "escaped"));
}

const test::SigningKey& otherKey()
{
    static const test::SigningKey key;
    return key;
}

void publishServed(Harness& h, std::function<void(LoopbackReply&)> change)
{
    h.publish();
    LoopbackReply served = reply(200, h.archive);
    change(served);
    h.site.set("/qelvane-0.2.0.tar.xz", served);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSessionRefusal,
    testing::Values(
        Refusal{"signedByAnotherKey", [](Harness& h) { h.publish({}, &otherKey()); }, "The update failed verification"},
        Refusal{"unsigned",
                [](Harness& h) {
                    h.publish();
                    h.site.set("/feed.xml",
                               reply(200, feedWith(h.url("/qelvane-0.2.0.tar.xz"), "0.2.0", h.archive.size(), "")));
                },
                "The update failed verification"},
        Refusal{"tamperedAfterSigning",
                [](Harness& h) { publishServed(h, [](LoopbackReply& r) { r.body[r.body.size() / 2] ^= 1; }); },
                "The update failed verification"},
        Refusal{"cutShortOfItsAnnouncedLength",
                [](Harness& h) {
                    publishServed(h, [](LoopbackReply& r) {
                        r.announcedLength = r.body.size();
                        r.body.resize(r.body.size() / 2);
                    });
                },
                "Download failed"},
        Refusal{"shorterThanTheFeedSays",
                [](Harness& h) { publishServed(h, [](LoopbackReply& r) { r.body.resize(r.body.size() - 100); }); },
                "Download failed"},
        Refusal{"longerThanTheFeedSays",
                [](Harness& h) { publishServed(h, [](LoopbackReply& r) { r.body += std::string(5000, 'x'); }); },
                "Download failed"},
        Refusal{"entryClimbingOut",
                [](Harness& h) {
                    auto entries = test::releaseEntries("0.2.0");
                    entries.push_back({"qelvane-0.2.0/../../escaped", "gotcha"});
                    h.publish(entries);
                },
                "The update couldn't be unpacked"},
        Refusal{"absoluteEntry",
                [](Harness& h) {
                    auto entries = test::releaseEntries("0.2.0");
                    entries.push_back({(h.temp / "escaped").string(), "gotcha"});
                    h.publish(entries);
                },
                "The update couldn't be unpacked"},
        Refusal{"linkLeavingTheFolder",
                [](Harness& h) {
                    auto entries = test::releaseEntries("0.2.0");
                    entries.push_back({"qelvane-0.2.0/out", "../../..", ArchiveEntry::Type::symlink});
                    entries.push_back({"qelvane-0.2.0/out/escaped", "gotcha"});
                    h.publish(entries);
                },
                "The update couldn't be unpacked"},
        Refusal{"noProgramInside",
                [](Harness& h) {
                    h.publish({{"qelvane-0.2.0/", "", ArchiveEntry::Type::folder}, {"qelvane-0.2.0/readme", "hi"}});
                },
                "The update failed verification"},
        Refusal{"untrustedServer",
                [](Harness& h) {
                    h.publish();
                    h.trustServer = false;
                },
                "Couldn't reach the update server"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(UpdateSession, UnreachableFeedIsRetriedOnceOnTheFallbackFeed)
{
    Harness h;
    h.publish();
    // A port nothing listens on.
    LoopbackHttpServer closed([](const std::string&) { return LoopbackReply{}; });
    const std::string unreachable = closed.url("/feed.xml", "https");
    closed.stop();
    h.start(unreachable, h.url("/feed.xml"));
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::installing("0.2.0"));
    EXPECT_TRUE(h.defaults->boolean(AppUpdater::kUsingFallbackKey, false));
    EXPECT_EQ(h.site.hits("/feed.xml"), 1);
    EXPECT_EQ(std::filesystem::read_symlink(h.root() / "current"), "0.2.0");
}

TEST(UpdateSession, ServerErrorsOnBothFeedsEndInOneFailureAfterOneRetry)
{
    Harness h;
    h.site.set("/primary.xml", reply(500, "down"));
    h.site.set("/feed.xml", reply(500, "down"));
    h.start(h.url("/primary.xml"), h.url("/feed.xml"));
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::failed("Couldn't reach the update server"));
    EXPECT_EQ(h.site.hits("/primary.xml"), 1);
    EXPECT_EQ(h.site.hits("/feed.xml"), 1);
    EXPECT_EQ(h.windows->shown, (std::vector<std::string>{"checking", "checking", "error 2001"}));
    EXPECT_EQ(h.installed(), std::set<std::string>{});
    // The next check starts on the primary feed again, and a storm never turns into a loop of requests.
    h.check();
    EXPECT_EQ(h.site.hits("/primary.xml") + h.site.hits("/feed.xml"), 4);
}

TEST(UpdateSession, SkippedVersionIsNotOfferedByAScheduledCheck)
{
    Harness h;
    h.publish();
    h.start();
    h.windows->choice = FeedUpdater::kChoiceSkip;
    h.check();
    EXPECT_EQ(h.status.phase(), Phase::idle());
    h.feed->checkForUpdatesInBackground();
    ASSERT_TRUE(h.loop.runUntil([&] { return !h.feed->sessionInProgress(); }, 20s));
    EXPECT_EQ(h.status.phase(), Phase::upToDate());
    EXPECT_EQ(h.site.hits("/qelvane-0.2.0.tar.xz"), 0);
}

} // namespace update_session_test
} // namespace qelvane
