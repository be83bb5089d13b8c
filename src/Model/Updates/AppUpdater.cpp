/*
 * Sits between the updater backend and UpdateStatus: user requests go down to the backend, and its
 * callbacks and property changes come back as status events. Three flags carry a user's check over
 * to the other feed. m_userCheckMayRetry is set when the check starts, m_retryPending when its
 * first download failure is hidden, and m_retryCycleEnded when the failed cycle is over;
 * runPendingRetry then checks again. While a retry is pending, the failure and finish events are
 * held back from the status. The backend must be attached before start(), which make() sees to.
 */
#include "Model/Updates/AppUpdater.h"

#include "Model/AppInfo.h"
#include "Model/Updates/UpdateStatus.h"
#include "Model/Updates/UserDriverTap.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Settings/DefaultsStore.h"

#include <set>

namespace qelvane {

namespace {

void log(const std::string& line) { Log::debug("updates", line); }

// Codes have meaning only within their domain: a loading error carries a transfer status as its
// code, which could equal an updater code by chance.
bool isUpdaterError(const UpdaterError& error, int code)
{
    return error.domain == UpdaterError::kUpdaterDomain && error.code == code;
}

} // namespace

bool AppUpdater::shouldStart(const LaunchOptions& options, const Environment& environment)
{
    // The QA option is tested first, so it starts the updater even when onboarding is skipped or
    // the environment variable is "0". Without the option, only the exact value "0" turns updates
    // off; an unset variable or a missing lookup function leaves them on.
    if (options.updateQA)
        return true;
    if (options.skipOnboarding)
        return false;
    return !(environment && environment("QELVANE_UPDATES") == "0");
}

std::shared_ptr<AppUpdater> AppUpdater::make(UpdateStatus& status, std::optional<QAMode> qaMode,
                                             std::unique_ptr<UpdaterBackend> backend, MainLoop& loop, Config config)
{
    // The hook and the observers need weak pointers to the finished object, which do not exist
    // inside the constructor, so the wiring is done here. The weak pointer also keeps the tap,
    // which the updater owns, from owning the updater in return.
    std::shared_ptr<AppUpdater> updater(new AppUpdater(status, qaMode, std::move(backend), loop, std::move(config)));
    // Hides the first failure of a user's check while the other feed is tried.
    updater->m_tap->suppressesError = [weak = std::weak_ptr<AppUpdater>(updater)](const UpdaterError& error) {
        const auto self = weak.lock();
        if (!self || !self->m_userCheckMayRetry || !self->fallbackRuleApplies() ||
            !isUpdaterError(error, UpdaterError::downloadFailed))
            return false;
        // Uses up the single retry: a second failure finds the flag cleared and is shown.
        self->m_userCheckMayRetry = false;
        self->m_retryPending = true;
        return true;
    };
    updater->m_backend->attach(*updater->m_tap, *updater);
    return updater;
}

// The tap is built from the backend's own driver, so m_backend must stay declared before m_tap,
// and the backend must not be null.
AppUpdater::AppUpdater(UpdateStatus& status, std::optional<QAMode> qaMode, std::unique_ptr<UpdaterBackend> backend,
                       MainLoop& loop, Config config)
    : m_status(status), m_qaMode(qaMode), m_backend(std::move(backend)), m_loop(loop), m_config(std::move(config)),
      m_tap(std::make_shared<UserDriverTap>(m_backend->standardDriver(), status))
{}

AppUpdater::~AppUpdater() = default;

void AppUpdater::start()
{
    const AppInfo& info = AppInfo::current();
    log("launched version " + info.version + " (" + info.build + ") from " + m_config.launchPath);
    // The backend may already ask shouldPromptForPermission during this call, so mayAskForConsent
    // has to be set before start(). On failure the status gets no driver and nothing is observed.
    if (const std::optional<UpdaterError> error = m_backend->start()) {
        log("updater failed to start: " + error->description);
        m_status.setIsAvailable(false);
        return;
    }
    m_status.setIsAvailable(true);
    m_status.setDriver(weak_from_this());
    observe();
    log("updater started, feed " + m_backend->feedURL().value_or("nil"));
    // Runs the update without a window: the automatic switches make a find download by itself, and
    // willInstallUpdateOnQuit then installs it at once. Both switches are written through to the
    // backend's settings.
    if (m_qaMode == QAMode::InstallNow) {
        m_backend->setAutomaticallyChecksForUpdates(true);
        m_backend->setAutomaticallyDownloadsUpdates(true);
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::checkStarted));
        m_backend->checkForUpdatesInBackground();
    } else if (m_qaMode == QAMode::Interactive) {
        checkForUpdates();
    }
}

void AppUpdater::observe()
{
    m_backend->observe([weak = weak_from_this()](UpdaterBackend::Property property) {
        if (const auto self = weak.lock())
            self->onChange(property);
    });
    // Each mirror starts from the current value.
    for (const auto property : {UpdaterBackend::Property::canCheck, UpdaterBackend::Property::sessionInProgress,
                                UpdaterBackend::Property::lastCheck, UpdaterBackend::Property::automaticallyChecks,
                                UpdaterBackend::Property::automaticallyDownloads})
        onChange(property);
}

// Copies the changed backend value into the status. Two properties also wake a waiting retry,
// because runPendingRetry needs both canCheck to be true and the session to be over, and either
// may change last.
void AppUpdater::onChange(UpdaterBackend::Property property)
{
    switch (property) {
    case UpdaterBackend::Property::canCheck:
        m_status.setCanCheck(m_backend->canCheckForUpdates());
        if (m_retryCycleEnded)
            retryWhenIdle();
        return;
    case UpdaterBackend::Property::sessionInProgress:
        if (m_retryCycleEnded)
            retryWhenIdle();
        return;
    case UpdaterBackend::Property::lastCheck: m_status.setLastCheck(m_backend->lastUpdateCheckDate()); return;
    case UpdaterBackend::Property::automaticallyChecks:
        m_status.mirrorAutomaticallyChecks(m_backend->automaticallyChecksForUpdates());
        m_status.setAllowsAutomaticDownloads(m_backend->allowsAutomaticUpdates());
        return;
    case UpdaterBackend::Property::automaticallyDownloads:
        m_status.mirrorAutomaticallyDownloads(m_backend->automaticallyDownloadsUpdates());
        return;
    }
}

void AppUpdater::checkForUpdates()
{
    bringForward();
    if (!m_backend->sessionInProgress() && !m_tap->isShowingPermissionRequest()) {
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::checkStarted));
        // Set before the backend is called, so that even a failure reported from within that call
        // can be retried. Joining a running session leaves the flag alone: a scheduled check that
        // the user merely brings forward does not gain a retry.
        m_userCheckMayRetry = true;
    } else {
        log("check requested during a session: bringing it forward");
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::sessionRefocused));
    }
    // During a session the updater brings it to the front instead of starting another.
    m_backend->checkForUpdates();
}

void AppUpdater::setAutomaticChecks(bool on) { m_backend->setAutomaticallyChecksForUpdates(on); }

void AppUpdater::setAutomaticDownloads(bool on)
{
    // Automatic downloads only start from automatic checks, so turning them on turns on the checks
    // too. Turning them off leaves the checks as they are.
    if (on && !m_backend->automaticallyChecksForUpdates())
        m_backend->setAutomaticallyChecksForUpdates(true);
    m_backend->setAutomaticallyDownloadsUpdates(on);
}

std::optional<std::string> AppUpdater::feedOverride() const
{
    // An empty identifier is treated like the released one, and without a defaults store there is
    // nowhere to read an override from.
    if (m_config.bundleIdentifier.empty() || m_config.bundleIdentifier == kReleasedIdentifier || !m_config.defaults)
        return std::nullopt;
    const std::string value = m_config.defaults->string(kFeedOverrideKey, "");
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

bool AppUpdater::fallbackRuleApplies() const
{
    // An override pins the feed: while one is set, a failure neither switches feeds nor starts a
    // retry.
    return !feedOverride() && m_config.fallbackFeed && !m_config.fallbackFeed->empty();
}

bool AppUpdater::usingFallbackFeed() const
{
    return m_config.defaults && m_config.defaults->boolean(kUsingFallbackKey, false);
}

std::optional<std::string> AppUpdater::feedURLString()
{
    // The override comes first, then the fallback if the last failure switched to it. An absent
    // result makes the backend use its own primary feed.
    if (auto override = feedOverride())
        return override;
    if (!m_config.fallbackFeed || m_config.fallbackFeed->empty())
        return std::nullopt;
    return usingFallbackFeed() ? m_config.fallbackFeed : std::nullopt;
}

void AppUpdater::switchFeed(const UpdaterError& error)
{
    // Flips the stored choice, which holds for later checks until the next failure. If the primary
    // fails, the flag turns true and the retry uses the fallback; if that fails too, the flag
    // turns false and the next check is back on the primary.
    const bool fallback = !usingFallbackFeed();
    if (m_config.defaults)
        m_config.defaults->set(kUsingFallbackKey, DefaultsValue(fallback));
    log("feed unreachable (" + error.description + "): next check uses the " + (fallback ? "fallback" : "primary") +
        " feed");
}

void AppUpdater::retryWhenIdle()
{
    // Posted rather than called, so that the backend finishes its current callback before a new
    // check begins. Several posts may be queued for one retry; the first that runs clears
    // m_retryCycleEnded and the rest do nothing.
    m_loop.post([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->runPendingRetry();
    });
}

void AppUpdater::runPendingRetry()
{
    // If the backend is still busy the flags stay set, and the next canCheck or sessionInProgress
    // change tries again.
    if (!m_retryCycleEnded || !m_backend->canCheckForUpdates() || m_backend->sessionInProgress())
        return;
    m_retryCycleEnded = false;
    m_retryPending = false;
    log(std::string("retrying on the ") + (usingFallbackFeed() ? "fallback" : "primary") + " feed");
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::checkStarted));
    // Straight to the updater: the retry itself is never retried.
    m_backend->checkForUpdates();
}

bool AppUpdater::shouldPromptForPermission()
{
    const bool launchedBefore = m_backend->hasLaunchedBefore();
    // Refusing stores no answer, so the backend can ask again at a later launch.
    if (launchedBefore && mayAskForConsent && mayAskForConsent()) {
        bringForward();
        return true;
    }
    log(std::string("update consent prompt deferred (") +
        (launchedBefore ? "welcome tour unfinished" : "first launch") + ")");
    return false;
}

void AppUpdater::didFindValidUpdate(const UpdateItem& item)
{
    // The feed has been read, so a later download failure in this session concerns the archive and
    // must not start a retry on the other feed.
    m_userCheckMayRetry = false;
    log("found update " + item.displayVersion + " (" + item.version + ")");
    m_status.apply(UpdateEvent::found(item.displayVersion));
}

void AppUpdater::didNotFindUpdate()
{
    log("no update found");
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::notFound));
}

void AppUpdater::userDidMakeChoice(int choice, const UpdateItem& item)
{
    log("user choice " + std::to_string(choice) + " for " + item.displayVersion);
    // Only a skip needs an event here: an install choice is followed by willDownloadUpdate, and
    // others by the end of the session.
    if (choice == kSkipChoice)
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::skipped));
}

void AppUpdater::willDownloadUpdate(const UpdateItem& item)
{
    log("downloading " + item.archiveURL.value_or("?"));
    m_status.apply(UpdateEvent::downloadStarted(item.displayVersion));
}

void AppUpdater::userDidCancelDownload()
{
    log("user cancelled the download");
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::downloadCanceled));
}

void AppUpdater::didDownloadUpdate(const UpdateItem& item) { log("downloaded " + item.displayVersion); }

void AppUpdater::failedToDownloadUpdate(const UpdateItem&, const UpdaterError& error)
{
    log("download failed: " + error.description);
    // FeedUpdater ends a failed archive transfer without calling didAbortWithError, so the status
    // learns of it here.
    m_status.apply(UpdateEvent::failed("Download failed"));
}

void AppUpdater::didExtractUpdate(const UpdateItem& item)
{
    log("installer launched for " + item.displayVersion + ": extracting and verifying");
    // FeedUpdater calls this just before verifying and unpacking begin, not after they are done.
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::extracting));
}

void AppUpdater::willInstallUpdate(const UpdateItem& item)
{
    log("installing " + item.displayVersion);
    m_status.apply(UpdateEvent::installing(item.displayVersion));
}

bool AppUpdater::willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow)
{
    log("update " + item.displayVersion + " ready, installs on quit");
    m_status.apply(UpdateEvent::readyToInstall(item.displayVersion));
    // Returning false lets the session finish and leaves the install to the quit. Returning true
    // tells the backend that the program has taken over, so it keeps the session open.
    if (m_qaMode != QAMode::InstallNow)
        return false;
    log("QA --update-now: installing and relaunching now");
    if (installNow)
        installNow();
    return true;
}

void AppUpdater::willRelaunchApplication() { log("relaunching after update"); }

void AppUpdater::didAbortWithError(const UpdaterError& error)
{
    // Having no update is reported as an error too, but didNotFindUpdate has already told the
    // status.
    if (error.domain != UpdaterError::kUpdaterDomain || error.code == UpdaterError::noUpdate)
        return;
    if (error.code == UpdaterError::installCanceled) {
        log("installation cancelled");
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::installCanceled));
        return;
    }
    // The feed is switched for scheduled checks as well; only a user's check has a retry pending.
    // In that case the failure is kept from the status, as the second attempt decides the outcome.
    if (error.code == UpdaterError::downloadFailed && fallbackRuleApplies()) {
        switchFeed(error);
        if (m_retryPending)
            return;
    }
    log("update aborted: " + error.description);
    m_status.apply(UpdateEvent::failed(shortMessage(error)));
}

void AppUpdater::didFinishUpdateCycle()
{
    m_userCheckMayRetry = false;
    // The finish event is withheld, since the check goes on with the other feed. The flag marks
    // that the failed cycle is really over, which runPendingRetry requires.
    if (m_retryPending) {
        m_retryCycleEnded = true;
        retryWhenIdle();
        return;
    }
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::cycleFinished));
}

bool AppUpdater::shouldHandleShowingScheduledUpdate(const UpdateItem&, bool immediateFocus)
{
    // Out of focus the update waits as a gentle reminder, and the panel raises its cue.
    if (!immediateFocus)
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::scheduledUpdateNotShown));
    return immediateFocus;
}

void AppUpdater::willHandleShowingUpdate(bool handleShowing, const UpdateItem& item, UpdateStage stage)
{
    // Sets the status from how far the update has come, whether or not a window is about to show
    // it.
    switch (stage) {
    case UpdateStage::downloaded: m_status.apply(UpdateEvent::readyToInstall(item.displayVersion)); break;
    case UpdateStage::installing: m_status.apply(UpdateEvent::installing(item.displayVersion)); break;
    case UpdateStage::other: m_status.apply(UpdateEvent::found(item.displayVersion)); break;
    }
    if (handleShowing)
        bringForward();
}

void AppUpdater::didReceiveUserAttention(const UpdateItem&)
{
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::userAttention));
}

void AppUpdater::willFinishUpdateSession()
{
    if (!m_retryPending)
        m_status.apply(UpdateEvent::of(UpdateEvent::Kind::sessionFinished));
}

std::string AppUpdater::shortMessage(const UpdaterError& error)
{
    // Looks at the error and at most three underlying ones, so even a chain that loops back on
    // itself ends.
    constexpr int kChainLimit = 4;
    std::set<int> codes;
    bool urlLoading = false;
    const UpdaterError* e = &error;
    for (int n = 0; e && n < kChainLimit; ++n, e = e->underlying.get()) {
        if (e->domain == UpdaterError::kURLLoadingDomain)
            urlLoading = true;
        else if (e->domain == UpdaterError::kUpdaterDomain)
            codes.insert(e->code);
    }
    // A loading error anywhere in the chain outranks the updater codes. A feed that answers with
    // status 404 arrives as downloadFailed with a loading error beneath, and gives this message;
    // an archive of the wrong length has no loading error and gives "Download failed".
    if (urlLoading)
        return "Couldn't reach the update server";
    const auto any = [&](std::initializer_list<int> wanted) {
        for (const int code : wanted)
            if (codes.count(code))
                return true;
        return false;
    };
    // From here the order of the tests is the priority: when the chain holds several codes, the
    // first match decides, whatever its depth.
    if (any({UpdaterError::signatureRejected, UpdaterError::validationFailed}))
        return "The update failed verification";
    if (any({UpdaterError::unpackFailed}))
        return "The update couldn't be unpacked";
    if (any({UpdaterError::feedInvalid, UpdaterError::feedUnreadable}))
        return "The update feed couldn't be read";
    if (any({UpdaterError::downloadFailed}))
        return "Download failed";
    if (any({UpdaterError::installFailed, UpdaterError::relaunchFailed, UpdaterError::installerFailed}))
        return "The update couldn't be installed";
    return "Update check failed";
}

} // namespace qelvane
