/*
 * Exercises UpdateStatus alone, as a state machine that events move between phases, and as an
 * observable value that readers track. Most rules sit in one table of event scripts: each runs on
 * a fresh status and is compared on phase, pending version, progress, failure text and attention.
 * Announcements counts how often readers are told, which shows that equal values stay silent and
 * that download progress is thinned out. The remaining tests cover the link to the driver and the
 * release notes.
 */
#include "Model/Updates/UpdateStatus.h"

#include "Core/Runtime/Observation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qelvane {
namespace {

using K = UpdateEvent::Kind;
using Phase = UpdateStatus::Phase;

// For event kinds that carry no version, size or message.
UpdateEvent ev(K kind) { return UpdateEvent::of(kind); }

// Counts the announcements of what `read` reads, re-arming after each one.
class Announcements {
public:
    // Tracking starts at construction, so changes made earlier are not counted. The callback
    // captures this, so the object must not be moved or copied while in use.
    explicit Announcements(std::function<void()> read) : m_read(std::move(read)) { arm(); }
    int count = 0;

private:
    void arm()
    {
        m_tracking = withObservationTracking(m_read, [this] {
            // A tracking fires once, so it is set up again after each announcement; otherwise
            // count could never pass 1.
            ++count;
            arm();
        });
    }
    std::function<void()> m_read;
    // Declared after m_read and so destroyed before it, which ends the tracking while the function
    // it reads with still exists.
    ObservationTracking m_tracking;
};

// Fixed values, so the version checks do not depend on the build under test.
AppInfo info()
{
    AppInfo i;
    i.version = "0.1.0";
    i.build = "7";
    return i;
}

UpdateStatus fresh() { return UpdateStatus(info()); }

TEST(UpdateStatusTest, AFreshStatusIsIdleAndQuiet)
{
    UpdateStatus s = fresh();
    EXPECT_EQ(s.phase(), Phase::idle());
    // No value means there is no progress to show, which differs from a download standing at 0.0.
    EXPECT_EQ(s.progress(), std::nullopt);
    EXPECT_EQ(s.checkFailure(), std::nullopt);
    EXPECT_FALSE(s.needsAttention());
    EXPECT_FALSE(s.canCheck());
    EXPECT_FALSE(s.isAvailable());
    EXPECT_TRUE(s.allowsAutomaticDownloads());
    EXPECT_EQ(s.pendingVersion(), std::nullopt);
    EXPECT_EQ(s.currentVersion(), "0.1.0");
    EXPECT_EQ(s.currentBuild(), "7");
}

TEST(UpdateStatusTest, EventScripts)
{
    struct Case {
        const char* name;
        std::vector<UpdateEvent> script;
        Phase phase;
        // The version on offer or in work. It can outlive the phase that named it: during a new
        // check the phase is checking while this still holds the old offer.
        std::optional<std::string> pending;
        std::optional<double> progress;
        // Set only when a failed check falls back to a kept offer. With no offer to return to, the
        // text goes into the failed phase and this stays empty.
        std::optional<std::string> checkFailure;
        bool attention;
    };
    const std::string v = "0.2.0";
    // The failure text appears in two places in the table, in the phase or in checkFailure,
    // depending on whether an offer was there to keep.
    const std::string m = "Couldn't reach the update server";
    // Progress needs a length above zero, and setting it restarts the count: 900 bytes, a length
    // of 1000, then 4 bytes shows 0.0, not 0.904. Steps that small are held back unless they reach
    // the end, as 998 + 2 does. The byte count must not wrap either: UINT64_MAX plus 5 would
    // become 4 and show 0.04 of 100 instead of 1.0.
    const std::vector<Case> cases{
        {"bytes before a length count but show nothing",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadReceived(5000)},
         Phase::downloading(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"bytes after a zero length show nothing",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadExpectedLength(0), UpdateEvent::downloadReceived(5000)},
         Phase::downloading(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"bytes counted before the length are forgotten by it",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadReceived(900),
          UpdateEvent::downloadExpectedLength(1000), UpdateEvent::downloadReceived(4)},
         Phase::downloading(v),
         v,
         0.0,
         std::nullopt,
         false},
        {"a chunk reaching the end always shows",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadExpectedLength(1000),
          UpdateEvent::downloadReceived(998), UpdateEvent::downloadReceived(2)},
         Phase::downloading(v),
         v,
         1.0,
         std::nullopt,
         false},
        {"an overrun shows 1",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadExpectedLength(100),
          UpdateEvent::downloadReceived(300)},
         Phase::downloading(v),
         v,
         1.0,
         std::nullopt,
         false},
        {"a byte counter past its range stays complete",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadExpectedLength(100),
          UpdateEvent::downloadReceived(UINT64_MAX), UpdateEvent::downloadReceived(5)},
         Phase::downloading(v),
         v,
         1.0,
         std::nullopt,
         false},
        {"extracting in a download without a length",
         {UpdateEvent::downloadStarted(v), ev(K::extracting)},
         Phase::downloading(v),
         v,
         1.0,
         std::nullopt,
         false},
        {"extracting outside a download",
         {UpdateEvent::found(v), ev(K::extracting)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"an offer kept across a failed check",
         {UpdateEvent::found(v), ev(K::checkStarted), UpdateEvent::failed(m)},
         Phase::available(v),
         v,
         std::nullopt,
         m,
         false},
        {"a check clears the failure text again",
         {UpdateEvent::found(v), ev(K::checkStarted), UpdateEvent::failed(m), ev(K::checkStarted)},
         Phase::checking(),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"an offer ready to install kept across an empty check",
         {UpdateEvent::readyToInstall(v), ev(K::checkStarted), ev(K::cycleFinished)},
         Phase::readyToInstall(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a failed check with nothing on offer",
         {ev(K::checkStarted), UpdateEvent::failed(m)},
         Phase::failed(m),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"a failure while idle is dropped",
         {UpdateEvent::failed(m)},
         Phase::idle(),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"a failure while up to date is dropped",
         {ev(K::notFound), UpdateEvent::failed(m)},
         Phase::upToDate(),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"a failure beside an offer is dropped",
         {UpdateEvent::found(v), UpdateEvent::failed(m)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a failed download",
         {UpdateEvent::downloadStarted(v), UpdateEvent::downloadExpectedLength(10),
          UpdateEvent::failed("Download failed")},
         Phase::failed("Download failed"),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"a check during a download keeps it",
         {UpdateEvent::downloadStarted(v), ev(K::scheduledUpdateNotShown), ev(K::checkStarted)},
         Phase::downloading(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a check during an installation keeps it",
         {UpdateEvent::installing(v), ev(K::checkStarted)},
         Phase::installing(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a cancelled download settles on the offer",
         {UpdateEvent::found(v), UpdateEvent::downloadStarted(v), UpdateEvent::downloadExpectedLength(100),
          ev(K::downloadCanceled)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a cancelled installation settles on the offer",
         {UpdateEvent::installing(v), ev(K::installCanceled)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a cycle ending mid-installation settles",
         {UpdateEvent::installing(v), ev(K::cycleFinished)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a cycle ending mid-download settles",
         {UpdateEvent::downloadStarted(v), ev(K::sessionFinished)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"a cycle ending an empty check goes idle",
         {ev(K::checkStarted), ev(K::cycleFinished)},
         Phase::idle(),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"a cycle ending while idle does nothing",
         {ev(K::cycleFinished)},
         Phase::idle(),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"skipping forgets the session",
         {UpdateEvent::found(v), ev(K::skipped), ev(K::downloadCanceled)},
         Phase::idle(),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"a scheduled update held back asks for attention",
         {UpdateEvent::found(v), ev(K::scheduledUpdateNotShown)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         true},
        {"attention given",
         {UpdateEvent::found(v), ev(K::scheduledUpdateNotShown), ev(K::userAttention)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"the session ending ends attention",
         {UpdateEvent::found(v), ev(K::scheduledUpdateNotShown), ev(K::sessionFinished)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"refocusing ends attention",
         {UpdateEvent::found(v), ev(K::scheduledUpdateNotShown), ev(K::sessionRefocused)},
         Phase::available(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
        {"nothing found ends attention",
         {UpdateEvent::found(v), ev(K::scheduledUpdateNotShown), ev(K::notFound)},
         Phase::upToDate(),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"an offer found during a check replaces the old one",
         {UpdateEvent::found(v), ev(K::checkStarted), UpdateEvent::found("0.3.0")},
         Phase::available("0.3.0"),
         "0.3.0",
         std::nullopt,
         std::nullopt,
         false},
        {"a full update",
         {ev(K::checkStarted), UpdateEvent::found(v), UpdateEvent::downloadStarted(v),
          UpdateEvent::downloadExpectedLength(10), UpdateEvent::downloadReceived(10), ev(K::extracting),
          UpdateEvent::readyToInstall(v), UpdateEvent::installing(v)},
         Phase::installing(v),
         v,
         std::nullopt,
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        // Each script starts from idle, so a row's result depends on its own events alone.
        UpdateStatus s = fresh();
        // Only the state after the last event is compared. A rule about a step in between needs a
        // shorter script of its own, as the two rows about the failed check and its repeat do.
        for (const UpdateEvent& e : c.script)
            s.apply(e);
        // After a check, an offer returns in the phase it had, so a ready update is ready again
        // and not merely available. A cancelled or interrupted download or installation falls back
        // to available. Skipping forgets the version, so a cancellation arriving later has nothing
        // to settle on and the phase stays idle.
        EXPECT_EQ(s.phase(), c.phase) << c.name;
        EXPECT_EQ(s.pendingVersion(), c.pending) << c.name;
        EXPECT_EQ(s.progress(), c.progress) << c.name;
        EXPECT_EQ(s.checkFailure(), c.checkFailure) << c.name;
        EXPECT_EQ(s.needsAttention(), c.attention) << c.name;
    }
}

TEST(UpdateStatusTest, ThousandChunksPublish197ValuesEndingAtOne)
{
    UpdateStatus s = fresh();
    s.apply(UpdateEvent::downloadStarted("0.2.0"));
    std::vector<double> published;
    // Set up after the download has started but before the length is known, so the step from no
    // progress to 0.0 counts as the first announcement.
    Announcements progress([&] { (void)s.progress(); });
    s.apply(UpdateEvent::downloadExpectedLength(10'000'000));
    // Recorded by hand because the loop below only catches changes made by chunks.
    published.push_back(*s.progress());
    for (int i = 0; i < 1000; ++i) {
        const auto before = s.progress();
        // Each chunk is 10,000 of 10,000,000 bytes, a step of 0.001. Announcing each one would
        // wake readers a thousand times.
        s.apply(UpdateEvent::downloadReceived(10'000));
        if (s.progress() != before)
            published.push_back(*s.progress());
    }
    // One announcement for 0.0 and 196 for the chunks, so about five chunks go by for each value
    // shown. The count matches the recorded list, which means no announcement came without a new
    // value.
    EXPECT_EQ(progress.count, 197);
    ASSERT_EQ(published.size(), 197u);
    EXPECT_EQ(published.front(), 0.0);
    EXPECT_EQ(published.back(), 1.0);
    // Progress must strictly rise; a repeated or falling value would make a progress bar stall or
    // jump back.
    for (std::size_t i = 1; i < published.size(); ++i)
        EXPECT_GT(published[i], published[i - 1]);
}

TEST(UpdateStatusTest, EqualValuesAnnounceNothing)
{
    UpdateStatus s = fresh();
    Announcements phase([&] { (void)s.phase(); });
    Announcements attention([&] { (void)s.needsAttention(); });
    s.apply(UpdateEvent::found("0.2.0"));
    // The same version again leaves the phase equal, so readers hear only the first event.
    s.apply(UpdateEvent::found("0.2.0"));
    EXPECT_EQ(phase.count, 1);
    // There is no attention to end and no running work to settle, so neither event changes a
    // value.
    s.apply(ev(K::userAttention));
    s.apply(ev(K::cycleFinished));
    EXPECT_EQ(attention.count, 0);
    EXPECT_EQ(phase.count, 1);
    s.apply(ev(K::scheduledUpdateNotShown));
    // Attention is already on after the first event, so the second is silent.
    s.apply(ev(K::scheduledUpdateNotShown));
    EXPECT_EQ(attention.count, 1);
}

TEST(UpdateStatusTest, PendingVersionDuringACheckIsTheRememberedOffer)
{
    UpdateStatus s = fresh();
    Announcements pending([&] { (void)s.pendingVersion(); });
    s.apply(UpdateEvent::found("0.2.0"));
    s.apply(ev(K::checkStarted));
    EXPECT_EQ(s.phase(), Phase::checking());
    // The checking phase carries no version itself, so the answer has to come from the offer
    // remembered when the check began.
    EXPECT_EQ(s.pendingVersion(), "0.2.0");
    // A plain store of another phase forgets the offer.
    s.setPhase(Phase::upToDate());
    // Back to the same phase as before, but now with no version, which shows that the offer is
    // really gone and not just hidden by the phase in between.
    s.setPhase(Phase::checking());
    EXPECT_EQ(s.pendingVersion(), std::nullopt);
    // There is one announcement for each of the four phase changes, although the version was 0.2.0
    // both before and after the second. Readers of this derived value are told when its source
    // changes, even if the result is equal.
    EXPECT_EQ(pending.count, 4);
}

// Notes the calls in order, so a test can check both what reached the driver and when.
class RecordingDriver : public UpdateDriving {
public:
    std::vector<std::string> calls;
    void checkForUpdates() override { calls.push_back("check"); }
    void setAutomaticChecks(bool on) override { calls.push_back(on ? "checks on" : "checks off"); }
    void setAutomaticDownloads(bool on) override { calls.push_back(on ? "downloads on" : "downloads off"); }
};

TEST(UpdateStatusTest, AutomaticSwitchesStoreThenReachTheDriverWhileItLives)
{
    UpdateStatus s = fresh();
    // With no driver yet the value is simply stored. It is not replayed when one is set, since the
    // recorded calls below begin with the downloads switch.
    s.setAutomaticallyChecks(true);
    EXPECT_TRUE(s.automaticallyChecks());
    auto driver = std::make_shared<RecordingDriver>();
    s.setDriver(driver);
    s.setAutomaticallyDownloads(true);
    s.setAutomaticallyChecks(false);
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"downloads on", "checks off"}));
    // The status does not keep its driver alive: once the last owner lets go, driver() is null,
    // and a switch is still stored without anyone to pass it to.
    driver.reset();
    s.setAutomaticallyDownloads(false);
    EXPECT_FALSE(s.automaticallyDownloads());
    EXPECT_EQ(s.driver(), nullptr);
}

TEST(UpdateStatusTest, WhatsNewOpensOnlyWithContentAndFinishingAlwaysRunsTheSeenAction)
{
    UpdateStatus s = fresh();
    int seen = 0;
    s.setOnWhatsNewSeen([&] { ++seen; });
    // There are no release notes yet, so opening does nothing.
    s.openWhatsNew();
    EXPECT_FALSE(s.showingWhatsNew());
    // Finishing runs the action even though nothing was open, so the handler must cope with being
    // called without a visible sheet.
    s.finishWhatsNew();
    EXPECT_EQ(seen, 1);
    s.setWhatsNew(WhatsNew{"0.1.0", ReleaseNotes::fallback("0.1.0")});
    s.openWhatsNew();
    EXPECT_TRUE(s.showingWhatsNew());
    s.finishWhatsNew();
    EXPECT_FALSE(s.showingWhatsNew());
    // Finishing also drops the content, so another openWhatsNew() would need new notes first.
    EXPECT_EQ(s.whatsNew(), std::nullopt);
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace qelvane
