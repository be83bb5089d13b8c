/*
 * Runs AppUpdater against a scripted backend on a virtual main loop and checks its effects on the
 * published UpdateStatus, the stored defaults and the log. Harness wires these together; a test
 * queues outcomes on the backend, calls start(), triggers a check and lets the loop run until
 * idle. Results come back through the updater's delegate callbacks and its user driver tap, which
 * turn them into status events. Feed failures get most attention: they flip a stored flag between
 * primary and fallback feed, and a user's check is retried once.
 */
#include "Model/Updates/AppUpdater.h"

#include "Model/Updates/ScriptedUpdater.h"
#include "Model/Updates/UnavailableUpdater.h"
#include "Model/Updates/UpdateStatus.h"
#include "Model/Updates/UserDriverTap.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/Observation.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qelvane {
namespace app_updater_test {

using K = UpdateEvent::Kind;
using Phase = UpdateStatus::Phase;
using QA = LaunchOptions::UpdateQA;

// Keeps only messages of the "updates" category, so the tests can compare exact line counts
// without noise from other code.
class Lines : public LogSink {
public:
    void write(const LogEntry& entry) override
    {
        if (entry.category == "updates")
            lines.push_back(entry.message);
    }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
};

// Every phase the status passes through.
class PhaseTrail {
public:
    // arm() reads the phase without recording it, so the trail holds changes made after
    // construction and not the starting phase. The callbacks capture this, so a trail must stay
    // where it was built.
    explicit PhaseTrail(const UpdateStatus& status) : m_status(status) { arm(); }
    std::vector<Phase> phases;

private:
    void arm()
    {
        m_tracking = withObservationTracking([this] { (void)m_status.phase(); },
                                             [this] {
                                                 // Records the new phase and then tracks again,
                                                 // because a tracking is spent once it has fired;
                                                 // without arm() here only the first change would be
                                                 // seen.
                                                 phases.push_back(m_status.phase());
                                                 arm();
                                             });
    }
    const UpdateStatus& m_status;
    ObservationTracking m_tracking;
};

// The inner URL loading error matters: with it the status says the server couldn't be reached,
// whereas a bare download failure reads "Download failed". The outer text, "feed down", is what
// the log and the shown errors carry.
const UpdaterError kFeedDown = UpdaterError::updater(
    UpdaterError::downloadFailed, "feed down",
    std::make_shared<UpdaterError>(UpdaterError{UpdaterError::kURLLoadingDomain, -1004, "could not connect", nullptr}));

// The log sink is declared before the updater, so it already listens while the updater is made and
// still does while it is destroyed.
struct Harness {
    VirtualMainLoop loop;
    Lines lines;
    ScopedLogSink sink{lines};
    std::shared_ptr<DefaultsStore> defaults = DefaultsStore::ephemeral({});
    UpdateStatus status{AppInfo::current()};
    // Not owning: the updater takes the backend over, so this pointer is good only as long as the
    // updater lives.
    ScriptedUpdater* backend = nullptr;
    std::shared_ptr<AppUpdater> updater;

    // By default this is a released build with a fallback feed and no QA option. Passing nullopt
    // as fallback removes the fallback rule.
    explicit Harness(std::optional<QA> qa = std::nullopt,
                     std::optional<std::string> fallback = "https://f.example/feed.xml",
                     std::string identifier = AppUpdater::kReleasedIdentifier)
    {
        auto owned = std::make_unique<ScriptedUpdater>(loop);
        // The raw pointer has to be taken before the move below, which leaves owned empty.
        backend = owned.get();
        updater = AppUpdater::make(status, qa, std::move(owned), loop,
                                   AppUpdater::Config{
                                       .defaults = defaults,
                                       .bundleIdentifier = std::move(identifier),
                                       .fallbackFeed = std::move(fallback),
                                       .launchPath = "/opt/qelvane/bin/qelvane",
                                   });
    }
    // Reads the stored flag rather than asking the updater, and counts a missing key as false,
    // meaning the primary feed.
    bool usingFallback() const { return defaults->boolean(AppUpdater::kUsingFallbackKey, false); }
};

TEST(AppUpdaterTest, WhetherTheUpdaterStarts)
{
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        bool skipOnboarding;
        std::optional<QA> qa;
        bool starts;
    };
    // Only the exact value "0" switches the updater off; empty or "off" leaves it on. Either QA
    // option outranks skip-onboarding, and the interactive one is shown to outrank the variable
    // too.
    const Case cases[] = {
        {"plain", std::nullopt, false, std::nullopt, true},
        {"QELVANE_UPDATES=0", "0", false, std::nullopt, false},
        {"QELVANE_UPDATES=1", "1", false, std::nullopt, true},
        {"QELVANE_UPDATES empty", "", false, std::nullopt, true},
        {"QELVANE_UPDATES other", "off", false, std::nullopt, true},
        {"skip-onboarding", std::nullopt, true, std::nullopt, false},
        {"skip-onboarding with --check-updates", std::nullopt, true, QA::Interactive, true},
        {"skip-onboarding with --update-now", std::nullopt, true, QA::InstallNow, true},
        {"QELVANE_UPDATES=0 with --check-updates", "0", false, QA::Interactive, true},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        options.skipOnboarding = c.skipOnboarding;
        options.updateQA = c.qa;
        const auto environment = [&](const char* name) -> std::optional<std::string> {
            return std::string(name) == "QELVANE_UPDATES" ? c.variable : std::nullopt;
        };
        EXPECT_EQ(AppUpdater::shouldStart(options, environment), c.starts) << c.name;
    }
}

TEST(AppUpdaterTest, ThisBuildsUpdaterFailsToStartAndPublishesNothing)
{
    VirtualMainLoop loop;
    Lines lines;
    ScopedLogSink sink(lines);
    UpdateStatus status(AppInfo::current());
    auto updater = AppUpdater::make(status, QA::Interactive, std::make_unique<UnavailableUpdater>(), loop, {});
    updater->start();
    // Gives anything queued by start() a chance to run, so the checks below also cover a late
    // publication despite the QA option.
    loop.runUntilIdle();
    EXPECT_FALSE(status.isAvailable());
    EXPECT_EQ(status.driver(), nullptr);
    EXPECT_EQ(status.phase(), Phase::idle());
    // Must be an assert, since the next check indexes the second line and would read past the end
    // of a shorter list.
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[1], "updater failed to start: this build does not update itself");
}

TEST(AppUpdaterTest, StartPublishesTheDriverAndMirrorsTheSwitches)
{
    Harness h;
    // Set on the backend before start(), so the values seen in the status afterwards were copied
    // from there.
    h.backend->setAutomaticallyChecksForUpdates(true);
    h.backend->allowsAutomatic = false;
    h.updater->start();
    EXPECT_TRUE(h.status.isAvailable());
    EXPECT_EQ(h.status.driver(), h.updater);
    EXPECT_TRUE(h.status.canCheck());
    EXPECT_TRUE(h.status.automaticallyChecks());
    EXPECT_FALSE(h.status.allowsAutomaticDownloads());
    EXPECT_EQ(h.lines.lines.back(), "updater started, feed https://updates.example/primary.xml");
    // Downloads on while checks are off turns the checks on first.
    h.backend->setAutomaticallyChecksForUpdates(false);
    // The call goes to the status, which passes it to the driver and so to the backend. The checks
    // below therefore cover the whole chain.
    h.status.setAutomaticallyDownloads(true);
    EXPECT_TRUE(h.backend->automaticallyChecksForUpdates());
    EXPECT_TRUE(h.status.automaticallyChecks());
    EXPECT_TRUE(h.status.automaticallyDownloads());
}

TEST(AppUpdaterTest, FeedChoiceIgnoresTheOverrideOfTheReleasedIdentifier)
{
    struct Case {
        const char* name;
        std::string identifier;
        std::optional<std::string> override;
        std::optional<std::string> fallback;
        bool usingFallback;
        std::optional<std::string> feed;
    };
    const std::string fb = "https://f.example/feed.xml";
    // No value means the updater names no feed of its own and the backend keeps its primary one.
    // An override counts only under another identifier and then wins even with the fallback flag
    // set; an empty override or fallback is treated as absent.
    const Case cases[] = {
        {"released, override ignored", AppUpdater::kReleasedIdentifier, "https://o.example", fb, false, std::nullopt},
        {"released, on the fallback", AppUpdater::kReleasedIdentifier, "https://o.example", fb, true, fb},
        {"another identifier, override wins", "dev.example.fork", "https://o.example", fb, true, "https://o.example"},
        {"another identifier, empty override", "dev.example.fork", "", fb, true, fb},
        {"no fallback", AppUpdater::kReleasedIdentifier, std::nullopt, std::nullopt, true, std::nullopt},
        {"empty fallback", AppUpdater::kReleasedIdentifier, std::nullopt, "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        Harness h(std::nullopt, c.fallback, c.identifier);
        if (c.override)
            h.defaults->set(AppUpdater::kFeedOverrideKey, DefaultsValue(*c.override));
        // Written after the updater was made, so feedURLString() has to look at the defaults when
        // asked and not at construction.
        h.defaults->set(AppUpdater::kUsingFallbackKey, DefaultsValue(c.usingFallback));
        EXPECT_EQ(h.updater->feedURLString(), c.feed) << c.name;
    }
}

TEST(AppUpdaterTest, AnUnreachablePrimaryFeedIsRetriedOnceOnTheFallback)
{
    Harness h;
    // Outcomes are used in order, one per check: the primary feed fails, then the fallback offers
    // 0.2.0.
    h.backend->outcomes = {ScriptedUpdater::Fails{kFeedDown},
                           ScriptedUpdater::Found{{"0.2.0", "20", "https://f.example/q.tar.gz"}}};
    h.updater->start();
    // The trail starts and the log is cleared after start(), so the exact comparisons below cover
    // only the check and its retry.
    PhaseTrail trail(h.status);
    h.lines.lines.clear();
    h.status.driver()->checkForUpdates();
    h.loop.runUntilIdle();

    EXPECT_EQ(h.backend->userChecks, 2);
    // The empty string is the first check asking without a feed of the updater's own; the second
    // entry shows that the flag was flipped before the retry started.
    EXPECT_EQ(h.backend->feedsAsked, (std::vector<std::string>{"", "https://f.example/feed.xml"}));
    EXPECT_TRUE(h.backend->errorsShown.empty());
    EXPECT_TRUE(h.usingFallback());
    // The first failure never reaches the status: checking, then the retry's offer.
    EXPECT_EQ(trail.phases, (std::vector<Phase>{Phase::checking(), Phase::available("0.2.0")}));
    EXPECT_EQ(h.lines.lines,
              (std::vector<std::string>{
                  "feed unreachable (feed down): next check uses the fallback feed",
                  "retrying on the fallback feed",
                  "found update 0.2.0 (20)",
              }));
}

TEST(AppUpdaterTest, AFailingRetryShowsItsErrorAndEndsFailed)
{
    Harness h;
    // Both feeds fail. The first failure is swallowed in favour of the retry, and only the second
    // is shown.
    h.backend->outcomes = {ScriptedUpdater::Fails{kFeedDown}, ScriptedUpdater::Fails{kFeedDown}};
    h.updater->start();
    h.updater->checkForUpdates();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.backend->userChecks, 2);
    EXPECT_EQ(h.backend->errorsShown, (std::vector<std::string>{"feed down"}));
    // The flag flips on each failure: to the fallback after the first, back to the primary after
    // the second. The next check therefore starts from the primary feed again.
    EXPECT_FALSE(h.usingFallback());
    EXPECT_EQ(h.status.phase(), Phase::failed("Couldn't reach the update server"));
    EXPECT_TRUE(h.lines.has("feed unreachable (feed down): next check uses the primary feed"));
    EXPECT_TRUE(h.lines.has("update aborted: feed down"));
}

TEST(AppUpdaterTest, WithoutTheFallbackRuleAFeedFailureIsNotRetried)
{
    // With no fallback there is nowhere to switch to, so the first failure is final: it is shown,
    // the flag stays false and the status fails at once.
    Harness h(std::nullopt, std::nullopt);
    h.backend->outcomes = {ScriptedUpdater::Fails{kFeedDown}};
    h.updater->start();
    h.updater->checkForUpdates();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.backend->userChecks, 1);
    EXPECT_EQ(h.backend->errorsShown.size(), 1u);
    EXPECT_FALSE(h.usingFallback());
    EXPECT_EQ(h.status.phase(), Phase::failed("Couldn't reach the update server"));
}

TEST(AppUpdaterTest, AScheduledFailureSwitchesTheFeedWithoutARetry)
{
    // InstallNow makes start() run a background check, which takes the place of a scheduled one
    // here. Its failure still flips the flag for the next check, but no user is waiting, so there
    // is no second attempt.
    Harness h(QA::InstallNow);
    h.backend->outcomes = {ScriptedUpdater::Fails{kFeedDown}};
    h.updater->start();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.backend->backgroundChecks, 1);
    EXPECT_EQ(h.backend->userChecks, 0);
    EXPECT_TRUE(h.usingFallback());
    EXPECT_EQ(h.status.phase(), Phase::failed("Couldn't reach the update server"));
    EXPECT_TRUE(h.lines.has("update aborted: feed down"));
}

TEST(AppUpdaterTest, ACheckDuringASessionBringsItForward)
{
    Harness h;
    h.updater->start();
    h.backend->setSessionInProgress(true);
    // The offer and its call for attention are applied straight to the status, since the backend
    // has only been told that a session is running.
    h.status.apply(UpdateEvent::found("0.2.0"));
    h.status.apply(UpdateEvent::of(K::scheduledUpdateNotShown));
    h.updater->checkForUpdates();
    // The request still reaches the backend, which is what brings the session forward. The phase
    // must stay on the offer, because no new check begins, and attention ends since the user has
    // now come to it.
    EXPECT_EQ(h.backend->userChecks, 1);
    EXPECT_EQ(h.status.phase(), Phase::available("0.2.0"));
    EXPECT_FALSE(h.status.needsAttention());
    EXPECT_EQ(h.lines.lines.back(), "check requested during a session: bringing it forward");
}

TEST(AppUpdaterTest, ACheckWhileThePermissionPromptIsUpBringsItForward)
{
    Harness h;
    // Makes the backend keep the reply callback instead of answering, so the prompt stays up until
    // the test calls heldPermissionReply.
    h.backend->holdsPermissionRequest = true;
    h.updater->start();
    bool allowed = false;
    h.updater->userDriver().showPermissionRequest([&](bool allows) { allowed = allows; });
    EXPECT_TRUE(h.updater->userDriver().isShowingPermissionRequest());
    h.updater->checkForUpdates();
    EXPECT_EQ(h.backend->userChecks, 1);
    // The prompt counts as a session, so the request is forwarded but no checking phase is
    // published that nothing would later end.
    EXPECT_EQ(h.status.phase(), Phase::idle());
    EXPECT_EQ(h.lines.lines.back(), "check requested during a session: bringing it forward");
    // The standard driver's reply clears the flag and reaches the updater.
    h.backend->heldPermissionReply(true);
    EXPECT_FALSE(h.updater->userDriver().isShowingPermissionRequest());
    EXPECT_TRUE(allowed);
    // Lets work queued by the reply finish before the next request, which must now count as an
    // ordinary check.
    h.loop.runUntilIdle();
    h.updater->checkForUpdates();
    EXPECT_EQ(h.status.phase(), Phase::checking());
}

TEST(AppUpdaterTest, TheRetryWaitsUntilTheUpdaterCanCheck)
{
    Harness h;
    h.backend->outcomes = {ScriptedUpdater::Fails{kFeedDown}, ScriptedUpdater::NotFound{}};
    // The backend stays unable to check after the first cycle, so the retry is due but cannot
    // start yet.
    h.backend->holdsCanCheckAfterCycle = true;
    h.updater->start();
    h.updater->checkForUpdates();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.backend->userChecks, 1);
    // The status keeps showing the check while the retry waits, so the user sees neither a failure
    // nor an idle gap.
    EXPECT_EQ(h.status.phase(), Phase::checking());
    h.backend->setCanCheck(true);
    h.loop.runUntilIdle();
    EXPECT_EQ(h.backend->userChecks, 2);
    EXPECT_EQ(h.status.phase(), Phase::upToDate());
    // Once only.
    h.backend->setCanCheck(true);
    h.loop.runUntilIdle();
    EXPECT_EQ(h.backend->userChecks, 2);
}

TEST(AppUpdaterTest, AbortsByCode)
{
    struct Case {
        const char* name;
        UpdaterError error;
        std::optional<std::string> line;
        Phase phase;
    };
    // Finding no update is not a failure, and an error from another domain is ignored even with
    // the code 2001; both leave log and phase alone. A declined installation returns to the offer,
    // while other updater errors, such as 3000, fail with a short text.
    const Case cases[] = {
        {"no update", UpdaterError::updater(1001, "none"), std::nullopt, Phase::downloading("0.2.0")},
        {"another domain", UpdaterError{"elsewhere", 2001, "x", nullptr}, std::nullopt, Phase::downloading("0.2.0")},
        {"installation cancelled", UpdaterError::updater(4007, "declined"), "installation cancelled",
         Phase::available("0.2.0")},
        {"unpacking", UpdaterError::updater(3000, "bad archive"), "update aborted: bad archive",
         Phase::failed("The update couldn't be unpacked")},
    };
    for (const Case& c : cases) {
        Harness h;
        h.updater->start();
        // Puts the status in a download, a phase in which a failure or cancellation would show, so
        // an unchanged phase proves the error was ignored.
        h.status.apply(UpdateEvent::downloadStarted("0.2.0"));
        const std::size_t before = h.lines.lines.size();
        h.updater->didAbortWithError(c.error);
        EXPECT_EQ(h.status.phase(), c.phase) << c.name;
        if (c.line) {
            ASSERT_EQ(h.lines.lines.size(), before + 1) << c.name;
            EXPECT_EQ(h.lines.lines.back(), *c.line) << c.name;
        } else {
            EXPECT_EQ(h.lines.lines.size(), before) << c.name;
        }
    }
}

TEST(AppUpdaterTest, ConsentWaitsForASecondLaunchAndTheWelcomeTour)
{
    struct Case {
        bool launchedBefore;
        bool onboarded;
        bool answer;
        std::optional<std::string> line;
    };
    // Both conditions must hold before the prompt may appear. Each refusal logs its own reason;
    // permission is given silently.
    const Case cases[] = {
        {false, true, false, "update consent prompt deferred (first launch)"},
        {true, false, false, "update consent prompt deferred (welcome tour unfinished)"},
        {true, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        Harness h;
        h.backend->launchedBefore = c.launchedBefore;
        // The callback borrows c, which outlives this harness because the harness ends with the
        // loop pass.
        h.updater->mayAskForConsent = [&] { return c.onboarded; };
        h.lines.lines.clear();
        EXPECT_EQ(h.updater->shouldPromptForPermission(), c.answer);
        EXPECT_EQ(h.lines.lines.empty() ? std::nullopt : std::optional<std::string>(h.lines.lines.back()), c.line);
    }
}

TEST(AppUpdaterTest, UpdateNowChecksInTheBackgroundAndInstallsAtOnce)
{
    Harness h(QA::InstallNow);
    h.backend->outcomes = {ScriptedUpdater::Found{{"0.2.0", "20", std::nullopt}}};
    h.updater->start();
    // The QA option turns both switches on during start(), although the test left them alone on
    // the backend.
    EXPECT_TRUE(h.backend->automaticallyChecksForUpdates());
    EXPECT_TRUE(h.backend->automaticallyDownloadsUpdates());
    EXPECT_TRUE(h.status.automaticallyDownloads());
    // Already checking before the loop has run: start() launches the background check itself.
    EXPECT_EQ(h.status.phase(), Phase::checking());
    EXPECT_EQ(h.backend->backgroundChecks, 1);
    h.loop.runUntilIdle();
    int installs = 0;
    // Returning true means the updater takes charge of the install handler, and here it calls it
    // right away. The plain harness below returns false and leaves the handler uncalled, so the
    // count stays 1.
    EXPECT_TRUE(h.updater->willInstallUpdateOnQuit({"0.2.0", "20", std::nullopt}, [&] { ++installs; }));
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(h.status.phase(), Phase::readyToInstall("0.2.0"));
    EXPECT_TRUE(h.lines.has("QA --update-now: installing and relaunching now"));

    Harness plain;
    plain.updater->start();
    EXPECT_FALSE(plain.updater->willInstallUpdateOnQuit({"0.2.0", "20", std::nullopt}, [&] { ++installs; }));
    EXPECT_EQ(installs, 1);
}

TEST(AppUpdaterTest, CallbacksBecomeEvents)
{
    Harness h;
    h.updater->start();
    const UpdateItem item{"0.2.0", "20", std::nullopt};
    // With true the driver may show the update and nothing asks for attention. With false, further
    // down, the updater declines and marks the status instead.
    EXPECT_TRUE(h.updater->shouldHandleShowingScheduledUpdate(item, true));
    EXPECT_FALSE(h.status.needsAttention());
    h.updater->didFindValidUpdate(item);
    EXPECT_FALSE(h.updater->shouldHandleShowingScheduledUpdate(item, false));
    EXPECT_TRUE(h.status.needsAttention());
    h.updater->userDidMakeChoice(1, item);
    EXPECT_EQ(h.status.phase(), Phase::available("0.2.0"));
    EXPECT_EQ(h.lines.lines.back(), "user choice 1 for 0.2.0");
    h.updater->willDownloadUpdate(item);
    // The item has no download address, so the log puts a question mark in its place.
    EXPECT_EQ(h.lines.lines.back(), "downloading ?");
    UserDriverTap& tap = h.updater->userDriver();
    tap.showDownloadExpectedLength(100);
    tap.showDownloadReceivedData(50);
    // 50 of 100 bytes. Extraction then sets progress to 1.0, although half the bytes were never
    // reported.
    EXPECT_EQ(h.status.progress(), 0.5);
    tap.showDownloadDidStartExtracting();
    EXPECT_EQ(h.status.progress(), 1.0);
    tap.showReadyToInstallAndRelaunch([](bool) {});
    // The tap's call carries no version; 0.2.0 is the one remembered from the events before it.
    EXPECT_EQ(h.status.phase(), Phase::readyToInstall("0.2.0"));
    h.updater->willHandleShowingUpdate(false, item, UpdateStage::installing);
    EXPECT_EQ(h.status.phase(), Phase::installing("0.2.0"));
    // Skipping also forgets that version, which is why the ready call after it has nothing to
    // name.
    h.updater->userDidMakeChoice(UpdaterDelegate::kSkipChoice, item);
    EXPECT_EQ(h.status.phase(), Phase::idle());
    // Without a session version the ready call applies nothing.
    tap.showReadyToInstallAndRelaunch([](bool) {});
    EXPECT_EQ(h.status.phase(), Phase::idle());
}

TEST(AppUpdaterTest, ShortMessages)
{
    // Built from the last link backwards, since each error must be given its underlying one when
    // it is made. The list must not be empty, or there is nothing to dereference at the end.
    const auto chain = [](std::vector<std::pair<std::string, int>> links) {
        std::shared_ptr<const UpdaterError> next;
        for (auto it = links.rbegin(); it != links.rend(); ++it)
            next = std::make_shared<UpdaterError>(UpdaterError{it->first, it->second, "", next});
        return *next;
    };
    const std::string u = UpdaterError::kUpdaterDomain;
    const std::string url = UpdaterError::kURLLoadingDomain;
    struct Case {
        std::vector<std::pair<std::string, int>> links;
        std::string message;
    };
    // The most telling cause in the chain wins: 4005, 4005, 3000 reads as an unpacking problem
    // rather than an installation one. The search is bounded, as a cause in third place is found
    // and one in fifth place is not. Codes count only within their domain, so 3000 from
    // "elsewhere" gives the general message.
    const Case cases[] = {
        {{{u, 2001}, {url, -1009}}, "Couldn't reach the update server"},
        {{{u, 4005}, {u, 4005}, {u, 3000}}, "The update couldn't be unpacked"},
        {{{u, 4005}, {u, 4005}, {u, 3002}}, "The update failed verification"},
        {{{u, 3001}}, "The update failed verification"},
        {{{u, 1000}}, "The update feed couldn't be read"},
        {{{u, 1002}}, "The update feed couldn't be read"},
        {{{u, 2001}}, "Download failed"},
        {{{u, 4005}}, "The update couldn't be installed"},
        {{{u, 4012}}, "The update couldn't be installed"},
        {{{u, 4}}, "Update check failed"},
        {{{u, 4005}, {u, 4005}, {u, 4005}, {u, 4005}, {url, -1009}}, "The update couldn't be installed"},
        {{{u, 4005}, {u, 4005}, {u, 4005}, {u, 4005}, {u, 3000}}, "The update couldn't be installed"},
        {{{"elsewhere", 3000}}, "Update check failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppUpdater::shortMessage(chain(c.links)), c.message) << c.links.size();
}

} // namespace app_updater_test
} // namespace qelvane
