/*
 * Runs update sessions from a feed: fetch, choose the newest version, offer it, download, verify,
 * unpack, and put it in a version folder. One m_session exists at a time, from check() to
 * finishSession(), and abort() is the failing way out. The worker thread does the slow file work
 * and posts its result to the main loop, where the session state is handled. A prepared update is
 * held in m_ready, which can outlive the session until installNow or applicationWillQuit makes it
 * current. Call attach() before start(); checks do nothing until start() has succeeded.
 */
#include "Model/Updates/FeedUpdater.h"

#include "Core/Runtime/Log.h"
#include "Core/Settings/DefaultsStore.h"

#include <algorithm>

namespace qelvane {

namespace {

// Builds the error chain that AppUpdater::shortMessage reads. The transfer status becomes the code
// of the inner error, under the loading domain, so it cannot be mistaken for an updater code.
UpdaterError transferError(int code, const std::string& what, const TransferFailure& failure)
{
    // Whatever kept the bytes from arriving is a loading error underneath, as the short messages expect;
    // a file that came out the wrong length is the download's own failure.
    std::shared_ptr<const UpdaterError> underlying;
    if (failure.kind == TransferFailure::Kind::unreachable || failure.kind == TransferFailure::Kind::httpStatus)
        underlying = std::make_shared<UpdaterError>(
            UpdaterError{UpdaterError::kURLLoadingDomain, int(failure.status), failure.description, nullptr});
    return UpdaterError::updater(code, what + ": " + failure.description, std::move(underlying));
}

// The folder the archive holds: its one top folder, or everything when it has several entries.
std::filesystem::path payloadOf(const std::filesystem::path& unpacked)
{
    // An archive with the single folder "app" gives that folder; one with "bin" and "lib" side by
    // side gives the unpacked folder itself. An empty or unreadable folder also gives itself, and
    // the launcher test in the worker then rejects it.
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    for (auto it = std::filesystem::directory_iterator(unpacked, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        entries.push_back(it->path());
    // symlink_status does not follow links, so a lone link to a folder is not taken as the
    // payload.
    if (entries.size() == 1 && std::filesystem::is_directory(std::filesystem::symlink_status(entries.front(), error)))
        return entries.front();
    return unpacked;
}

} // namespace

// m_folders reads m_config because the parameter has been moved from by then.
FeedUpdater::FeedUpdater(MainLoop& loop, Config config, Services services)
    : m_loop(loop), m_config(std::move(config)), m_services(std::move(services)), m_folders(m_config.installRoot)
{}

FeedUpdater::~FeedUpdater()
{
    *m_alive = false;
    m_scheduled.cancel();
    // The worker uses the loop, the verifier and the unpacker owned by this object, so destruction
    // waits for it to end. A result it has already posted finds m_alive gone and is dropped.
    if (m_worker.joinable())
        m_worker.join();
    if (m_pruner.joinable())
        m_pruner.join();
    // No transfer may still write into the staging folder once it is gone.
    m_services.downloader.reset();
    if (m_session && m_session->staging)
        VersionFolders::discard(*m_session->staging);
}

// Keeps plain pointers without owning them, so both objects must stay valid for as long as
// sessions run.
void FeedUpdater::attach(UpdateUserDriver& userDriver, UpdaterDelegate& delegate)
{
    m_driver = &userDriver;
    m_delegate = &delegate;
}

void FeedUpdater::changed(Property property)
{
    if (m_changed)
        m_changed(property);
}

std::optional<UpdaterError> FeedUpdater::start()
{
    // Later code uses both pointers without testing them again, so start() is the place that
    // refuses to go on without them.
    if (!m_driver || !m_delegate)
        return UpdaterError::updater(UpdaterError::installerFailed, "the updater has no driver");
    if (m_config.primaryFeed.rfind("https://", 0) != 0)
        return UpdaterError::updater(UpdaterError::feedInvalid, "no https update feed is configured");
    std::error_code error;
    std::filesystem::create_directories(m_config.installRoot, error);
    if (error)
        return UpdaterError::updater(UpdaterError::installFailed,
                                     "cannot write to " + m_config.installRoot.string() + ": " + error.message());
    // On the first start m_started is still false here, so no check of this run can have a staging
    // folder yet.
    m_folders.removeLeftovers();
    // This start is the new version up and running, so the versions before the previous one can go: beside
    // the start rather than in its way, as a version folder takes a moment to remove.
    if (!m_pruner.joinable())
        m_pruner = std::thread([folders = m_folders, version = m_config.currentVersion] {
            // Works on its own copies of the folders and the version, so the thread shares no
            // member with the main thread.
            for (const auto& removed : folders.removeOldVersions(version))
                Log::debug("updates", "removed the old version " + removed + " from " + folders.root().string());
        });
    m_started = true;
    // Read before it is overwritten: the first launch sees false and stores true, and the second
    // sees true. Swapping the two lines would make the first launch look like a later one.
    m_launchedBefore = m_config.defaults->boolean(kLaunchedBeforeKey, false);
    m_config.defaults->set(kLaunchedBeforeKey, DefaultsValue(true));
    // From the second launch on, the user is asked once whether to check by themselves.
    if (m_launchedBefore && !m_config.defaults->object(kAutomaticChecksKey) &&
        m_delegate->shouldPromptForPermission()) {
        // Either answer is stored under the automatic-checks key, and its presence is what stops
        // the question at later launches.
        m_driver->showPermissionRequest([this, alive = std::weak_ptr(m_alive)](bool allowsChecks) {
            if (alive.lock())
                setAutomaticallyChecksForUpdates(allowsChecks);
        });
    }
    scheduleNextCheck();
    return std::nullopt;
}

std::optional<Date> FeedUpdater::lastUpdateCheckDate() const
{
    const auto stored = m_config.defaults->object(kLastCheckKey);
    // A value of another type counts as no check so far, rather than failing in the conversion.
    if (!stored || !stored->is_number())
        return std::nullopt;
    return Date::fromSecondsSinceReferenceDate(stored->get<double>());
}

bool FeedUpdater::automaticallyChecksForUpdates() const
{
    // Off until something is stored, so the program does not check by itself before the user or
    // the QA mode turns it on.
    return m_config.defaults->boolean(kAutomaticChecksKey, false);
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    m_config.defaults->set(kAutomaticChecksKey, DefaultsValue(on));
    changed(Property::automaticallyChecks);
    // Plans anew for both directions: switching on arms the timer, and switching off cancels the
    // one that is waiting.
    scheduleNextCheck();
}

bool FeedUpdater::automaticallyDownloadsUpdates() const
{
    return m_config.defaults->boolean(kAutomaticDownloadsKey, false);
}

void FeedUpdater::setAutomaticallyDownloadsUpdates(bool on)
{
    m_config.defaults->set(kAutomaticDownloadsKey, DefaultsValue(on));
    changed(Property::automaticallyDownloads);
}

void FeedUpdater::scheduleNextCheck()
{
    // Cancelling first keeps at most one timer alive, however often this is called.
    m_scheduled.cancel();
    if (!m_started || !automaticallyChecksForUpdates())
        return;
    Duration wait = m_config.firstCheckDelay;
    if (const auto last = lastUpdateCheckDate()) {
        const double since = m_config.now().secondsSinceReferenceDate() - last->secondsSinceReferenceDate();
        // Waits out the rest of the interval, but never less than the first delay. With an
        // interval of 24 h and a first delay of 1 min, a check 20 h ago gives 4 h, and one 30 h
        // ago gives -6 h and so 1 min. A stored date in the future counts as zero seconds ago, so
        // a clock set back cannot stretch the wait beyond one interval.
        const Duration due = m_config.checkInterval - durationFromSeconds(std::max(0.0, since));
        wait = std::max(wait, due);
    }
    m_scheduled = m_loop.postAfter(wait, std::chrono::seconds(30), [this, alive = std::weak_ptr(m_alive)] {
        if (alive.lock())
            checkForUpdatesInBackground();
    });
}

UpdateItem FeedUpdater::itemFor(const FeedItem& item) const
{
    // Filled by position, so moving or adding a field in UpdateItem needs the same change here.
    return UpdateItem{item.displayVersion, item.version, item.archiveURL, item.releaseNotesURL, item.description};
}

void FeedUpdater::check(bool userInitiated)
{
    if (!m_started)
        return;
    if (m_session) {
        // A second request brings the running session forward instead of starting another.
        if (userInitiated)
            m_driver->showUpdateInFocus();
        return;
    }
    // The session replaces the timer; finishSession plans the next check.
    m_scheduled.cancel();
    m_session.emplace();
    m_session->userInitiated = userInitiated;
    changed(Property::sessionInProgress);
    changed(Property::canCheck);
    if (userInitiated) {
        // Makes finishSession dismiss the update window, whichever way the session ends.
        m_session->windowShown = true;
        // Cancelling counts only until an update is found. After that the choice and the download
        // have their own ways to end the session.
        m_driver->showUserInitiatedUpdateCheck([this, alive = std::weak_ptr(m_alive)] {
            if (alive.lock() && m_session && !m_session->item)
                finishSession();
        });
    }
    // Asked anew for each check, so a feed switched after a failure is used by the very next one.
    const std::string feed = m_delegate->feedURLString().value_or(m_config.primaryFeed);
    Log::debug("updates", "checking " + feed);
    // A feed that arrives after its check was cancelled must not answer a later check.
    const int serial = ++m_checkSerial;
    // Covers a cancelled check that was followed by another. When none followed, the serial still
    // matches, and feedArrived drops the result because no session is left.
    m_services.downloader->fetchFeed(feed, [this, serial](UpdateDownloader::FeedResult result) {
        if (serial == m_checkSerial)
            feedArrived(std::move(result));
    });
}

void FeedUpdater::feedArrived(UpdateDownloader::FeedResult result)
{
    if (!m_session || m_session->item)
        return; // the check was cancelled meanwhile
    // Stored before the result is looked at, so a failed fetch counts as a check too and the next
    // scheduled one waits for the interval instead of trying again at once.
    m_config.defaults->set(kLastCheckKey, DefaultsValue(m_config.now().secondsSinceReferenceDate()));
    changed(Property::lastCheck);
    if (const auto* failure = std::get_if<TransferFailure>(&result)) {
        abort(transferError(UpdaterError::downloadFailed, "the update feed could not be loaded", *failure));
        return;
    }
    std::string problem;
    const auto items = UpdateFeed::parse(std::get<std::string>(result), &problem);
    if (!items) {
        abort(UpdaterError::updater(UpdaterError::feedUnreadable, "the update feed could not be read: " + problem));
        return;
    }
    auto newest = UpdateFeed::newestApplicable(*items, m_config.currentVersion, m_config.systemVersion);
    // A version the user chose to skip is offered again only when they ask.
    if (newest && !m_session->userInitiated && newest->version == m_config.defaults->string(kSkippedVersionKey, ""))
        newest.reset();
    if (!newest) {
        m_delegate->didNotFindUpdate();
        const UpdaterError none = UpdaterError::updater(UpdaterError::noUpdate, "Qelvane is up to date");
        if (m_session->userInitiated)
            m_driver->showUpdateNotFound(none, [] {});
        // Sent directly rather than through abort(), which would also show an error window to a
        // user who has just been told that there is no update.
        m_delegate->didAbortWithError(none);
        finishSession();
        return;
    }
    offer(*newest);
}

void FeedUpdater::offer(const FeedItem& item)
{
    // From now on the cancel callback of the check window and any further feed result are ignored,
    // as both test for an item.
    m_session->item = item;
    const UpdateItem shown = itemFor(item);
    m_delegate->didFindValidUpdate(shown);
    if (!m_session->userInitiated) {
        // No window is shown on this path, so windowShown stays false and readyToInstall later
        // takes the quiet route, installing on quit.
        if (automaticallyDownloadsUpdates()) {
            download();
            return;
        }
        // An accessory program's window never comes up in immediate focus: a scheduled find waits as a
        // gentle reminder unless the program wants it shown.
        if (!m_delegate->shouldHandleShowingScheduledUpdate(shown, false)) {
            // The session ends without storing anything about the find, so the next check can
            // offer the same version again.
            m_delegate->willHandleShowingUpdate(false, shown, UpdateStage::other);
            finishSession();
            return;
        }
    }
    m_delegate->willHandleShowingUpdate(true, shown, UpdateStage::other);
    m_session->windowShown = true;
    m_driver->showUpdateFound(shown, UpdateStage::other, [this, alive = std::weak_ptr(m_alive)](int choice) {
        if (alive.lock())
            choose(choice);
    });
}

void FeedUpdater::choose(int choice)
{
    // Ignores an answer that comes after the session has ended, or a second one once the download
    // is running.
    if (!m_session || !m_session->item || m_session->downloading)
        return;
    m_delegate->userDidMakeChoice(choice, itemFor(*m_session->item));
    if (choice == kChoiceInstall) {
        download();
        return;
    }
    // Any choice other than install or skip only ends the session, and the version is offered
    // again at the next check.
    if (choice == kChoiceSkip)
        m_config.defaults->set(kSkippedVersionKey, DefaultsValue(m_session->item->version));
    finishSession();
}

void FeedUpdater::download()
{
    // Refers into the session, so it must not be used once abort() or finishSession() has reset
    // it.
    const FeedItem& item = *m_session->item;
    std::error_code error;
    m_session->staging = m_folders.makeStaging(error);
    if (!m_session->staging) {
        m_session->staging.reset();
        TransferFailure failure{TransferFailure::Kind::localFile, 0, error.message()};
        m_delegate->failedToDownloadUpdate(
            itemFor(item), transferError(UpdaterError::downloadFailed, "the update could not be saved", failure));
        abort(transferError(UpdaterError::downloadFailed, "the update could not be saved", failure));
        return;
    }
    // Set before the downloader is called, because both of its callbacks do nothing unless a
    // download is marked as running.
    m_session->downloading = true;
    m_delegate->willDownloadUpdate(itemFor(item));
    m_driver->showDownloadExpectedLength(item.length);
    m_services.downloader->download(
        item.archiveURL, *m_session->staging / "archive", item.length,
        [this](std::uint64_t bytes) {
            if (m_session && m_session->downloading)
                m_driver->showDownloadReceivedData(bytes);
        },
        [this](std::optional<TransferFailure> failure) { downloaded(std::move(failure)); });
}

void FeedUpdater::downloaded(std::optional<TransferFailure> failure)
{
    // finishSession clears the flag before it cancels the transfer, so the resulting callback
    // stops here and cannot end the session a second time.
    if (!m_session || !m_session->downloading)
        return;
    m_session->downloading = false;
    // A copy, since finishSession destroys the session's item while the failure path runs and the
    // worker needs one of its own.
    const FeedItem item = *m_session->item;
    if (failure) {
        if (failure->kind == TransferFailure::Kind::cancelled) {
            m_delegate->userDidCancelDownload();
            finishSession();
            return;
        }
        const UpdaterError error = transferError(UpdaterError::downloadFailed, "the update could not be downloaded",
                                                 *failure);
        Log::debug("updates", "download of " + item.archiveURL + " failed: " + error.description);
        m_delegate->failedToDownloadUpdate(itemFor(item), error);
        if (m_session->userInitiated)
            m_driver->showUpdaterError(error, [] {});
        // Ends without abort(), so didAbortWithError is not sent and AppUpdater keeps its feed:
        // the feed itself did load, only the archive did not.
        finishSession();
        return;
    }
    m_delegate->didDownloadUpdate(itemFor(item));
    m_driver->showDownloadDidStartExtracting();
    m_delegate->didExtractUpdate(itemFor(item));
    // Assigning to a std::thread that is still joinable terminates the program. The join blocks
    // the main thread until an earlier worker is done.
    if (m_worker.joinable())
        m_worker.join();
    const std::filesystem::path staging = *m_session->staging;
    const VersionFolders folders = m_folders;
    const UpdateVerifier& verifier = *m_services.verifier;
    const UpdateUnpacker& unpacker = *m_services.unpacker;
    // The worker gets copies of the paths and the item and leaves m_session alone, as the session
    // may end while it runs. The verifier and unpacker are borrowed, which holds because the
    // destructor joins the thread first.
    m_worker = std::thread([this, staging, folders, item, &verifier, &unpacker, alive = std::weak_ptr(m_alive)] {
        std::optional<UpdaterError> error;
        // The first failing step ends the chain. The signature is checked on the archive before it
        // is unpacked, and the version is checked before it names a folder in commit().
        if (!verifier.verify(staging / "archive", item.edSignature)) {
            error = UpdaterError::updater(UpdaterError::signatureRejected,
                                          item.edSignature.empty() ? "the update is not signed"
                                                                   : "the update's signature is not valid");
        } else if (!VersionFolders::isPlainVersion(item.version)) {
            error = UpdaterError::updater(UpdaterError::validationFailed, "the update's version cannot name a folder");
        } else if (const auto problem = unpacker.unpack(staging / "archive", staging / "unpacked")) {
            error = UpdaterError::updater(UpdaterError::unpackFailed, "the update couldn't be unpacked: " + *problem);
        } else {
            const auto payload = payloadOf(staging / "unpacked");
            std::error_code status;
            // Tested before commit(), so an archive without a launcher never becomes a version
            // folder. A launcher that is a symbolic link fails too, because the link is not
            // followed.
            if (!std::filesystem::is_regular_file(
                    std::filesystem::symlink_status(payload / VersionFolders::kLauncher, status)))
                error = UpdaterError::updater(UpdaterError::validationFailed, "the update holds no program");
            else if (const auto committed = folders.commit(payload, item.version))
                error = UpdaterError::updater(UpdaterError::installFailed,
                                              "the update could not be put in place: " + committed.message());
        }
        // Runs after success and failure alike, so commit() must have taken what it needs from the
        // staging folder by the time it returns.
        VersionFolders::discard(staging);
        m_loop.post([this, error, alive] {
            if (alive.lock())
                prepared(error);
        });
    });
}

void FeedUpdater::prepared(std::optional<UpdaterError> error)
{
    // The session may have ended while the worker ran; its result is then dropped.
    if (!m_session)
        return;
    // The worker has already removed the folder, so the path is forgotten before abort() or
    // finishSession() could discard it again.
    m_session->staging.reset();
    if (error) {
        abort(*error);
        return;
    }
    readyToInstall();
}

void FeedUpdater::readyToInstall()
{
    const FeedItem item = *m_session->item;
    // From here on quitting the program installs the update, even if the user declines the
    // relaunch or the session ends.
    m_ready = Ready{item};
    const UpdateItem shown = itemFor(item);
    const auto installNowAction = [this, alive = std::weak_ptr(m_alive)] {
        if (alive.lock())
            installNow();
    };
    if (m_session->userInitiated || m_session->windowShown) {
        m_driver->showReadyToInstallAndRelaunch([this, installNowAction, alive = std::weak_ptr(m_alive)](bool install) {
            // m_ready is empty once the update has been made current, so a late answer cannot
            // install it twice.
            if (!alive.lock() || !m_ready)
                return;
            if (install) {
                installNow();
                return;
            }
            // Declining the relaunch means installing on quit. The session stays open only if the
            // delegate takes over.
            if (!m_delegate->willInstallUpdateOnQuit(itemFor(m_ready->item), installNowAction))
                finishSession();
        });
        return;
    }
    // Downloaded in the background: it installs when the program quits, unless the program takes over.
    if (!m_delegate->willInstallUpdateOnQuit(shown, installNowAction))
        finishSession();
}

std::optional<UpdaterError> FeedUpdater::makeCurrent(const FeedItem& item)
{
    if (const auto error = m_folders.pointCurrentAt(item.version))
        return UpdaterError::updater(UpdaterError::installFailed,
                                     "the update could not be made current: " + error.message());
    m_installedVersion = item.version;
    // Cleared only after success. A failed switch leaves the update ready, so applicationWillQuit
    // tries once more; after a success the quit that follows installNow finds nothing left to do.
    m_ready.reset();
    return std::nullopt;
}

void FeedUpdater::installNow()
{
    if (!m_ready)
        return;
    // A copy, because makeCurrent resets m_ready while the version is still needed for the log.
    const FeedItem item = m_ready->item;
    m_delegate->willInstallUpdate(itemFor(item));
    m_driver->showInstallingUpdate(false, [] {});
    if (const auto error = makeCurrent(item)) {
        // The delegate may keep the install action and call it after the session has ended. A new
        // session marked as the user's makes abort() show the error and run the full ending, both
        // of which need a session.
        if (!m_session) {
            m_session.emplace();
            m_session->userInitiated = true;
            m_session->item = item;
        }
        abort(*error);
        return;
    }
    Log::debug("updates", "installed " + item.version + ": relaunching");
    m_delegate->willRelaunchApplication();
    // The new version is already current here, so the launcher path leads to it. The relaunch has
    // to be arranged before the program is told to quit.
    m_services.relauncher->relaunchAfterExit(m_folders.currentLauncher());
    m_services.relauncher->quit();
}

void FeedUpdater::applicationWillQuit()
{
    if (!m_ready)
        return;
    const FeedItem item = m_ready->item;
    m_delegate->willInstallUpdate(itemFor(item));
    // The program is going away, so a failure is only logged, with no window and no session
    // events.
    if (const auto error = makeCurrent(item))
        Log::debug("updates", "update " + item.version + " not installed on quit: " + error->description);
    else
        Log::debug("updates", "installed " + item.version + " on quit");
}

void FeedUpdater::abort(const UpdaterError& error)
{
    Log::debug("updates", "update session failed: " + error.description);
    if (m_session && m_session->staging) {
        VersionFolders::discard(*m_session->staging);
        m_session->staging.reset();
    }
    // The driver hears of the error before the delegate does. AppUpdater depends on this order:
    // hiding the error sets its retry flag, which its didAbortWithError then reads.
    if (m_session && m_session->userInitiated)
        m_driver->showUpdaterError(error, [] {});
    m_delegate->didAbortWithError(error);
    finishSession();
}

void FeedUpdater::finishSession()
{
    if (!m_session)
        return;
    if (m_session->downloading) {
        // Cleared before cancelling, so that downloaded() ignores the callback of the cancelled
        // transfer.
        m_session->downloading = false;
        m_services.downloader->cancelDownload();
    }
    if (m_session->staging && !m_worker.joinable())
        VersionFolders::discard(*m_session->staging);
    if (m_session->windowShown)
        m_services.windows->dismissUpdateInstallation();
    m_delegate->willFinishUpdateSession();
    // Reset before the two change signals, so observers that read the properties see the session
    // gone. didFinishUpdateCycle comes after them, when a new check is possible again.
    m_session.reset();
    changed(Property::sessionInProgress);
    changed(Property::canCheck);
    m_delegate->didFinishUpdateCycle();
    // Last, so that the wait is worked out from the check date this session stored.
    scheduleNextCheck();
}

} // namespace qelvane
