#pragma once

#include "Ports/UpdaterBackend.h"
#include "Core/Runtime/Clocks.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Update/UpdateFeed.h"
#include "Core/Update/UpdateServices.h"
#include "Core/Update/VersionFolders.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace qelvane {

class DefaultsStore;

// The program's own software-update framework: reads the feed, picks the newest release this system can
// run, downloads its archive, checks its signature, unpacks it into a new version folder of the per-user
// install and switches "current" to it, then relaunches (at once when the user asks, or on quit without a
// relaunch). A start of the version "current" points at removes the versions older than the one before it.
// Every step is reported through the delegate and the user driver in the order AppUpdater expects of a
// framework. Main thread only; the signature check, the unpacking and the removal of old versions run on
// worker threads.
class FeedUpdater final : public UpdaterBackend {
public:
    // The user's answers to the update window.
    static constexpr int kChoiceSkip = UpdaterDelegate::kSkipChoice;
    static constexpr int kChoiceInstall = 1;
    static constexpr int kChoiceLater = 2;

    // This updater's own keys in the defaults.
    static constexpr const char* kAutomaticChecksKey = "updates.automaticallyChecks";
    static constexpr const char* kAutomaticDownloadsKey = "updates.automaticallyDownloads";
    static constexpr const char* kLastCheckKey = "updates.lastCheckTime";
    static constexpr const char* kLaunchedBeforeKey = "updates.hasLaunchedBefore";
    static constexpr const char* kSkippedVersionKey = "updates.skippedVersion";

    struct Config {
        std::string primaryFeed;
        std::string currentVersion;
        // Compared with each release's minimum system version.
        std::string systemVersion;
        // The per-user install that versions are added to.
        std::filesystem::path installRoot;
        std::shared_ptr<DefaultsStore> defaults;
        std::function<Date()> now = [] { return Date::now(); };
        Duration checkInterval = std::chrono::hours(24);
        // The first scheduled check waits this long after start, so it never slows the launch.
        Duration firstCheckDelay = std::chrono::minutes(2);
    };

    struct Services {
        std::unique_ptr<UpdateDownloader> downloader;
        std::unique_ptr<UpdateVerifier> verifier;
        std::unique_ptr<UpdateUnpacker> unpacker;
        std::unique_ptr<AppRelauncher> relauncher;
        // The standard driver: the update windows.
        std::unique_ptr<UpdateUserDriver> windows;
    };

    FeedUpdater(MainLoop& loop, Config config, Services services);
    ~FeedUpdater() override;
    FeedUpdater(const FeedUpdater&) = delete;
    FeedUpdater& operator=(const FeedUpdater&) = delete;

    // The application is quitting: an update that is ready becomes current (without a relaunch).
    void applicationWillQuit();
    // The version installed for the next start, once an update became current.
    const std::optional<std::string>& installedVersion() const { return m_installedVersion; }

    UpdateUserDriver& standardDriver() override { return *m_services.windows; }
    void attach(UpdateUserDriver& userDriver, UpdaterDelegate& delegate) override;
    std::optional<UpdaterError> start() override;
    void checkForUpdates() override { check(true); }
    void checkForUpdatesInBackground() override { check(false); }
    bool canCheckForUpdates() const override { return m_started && !m_session; }
    bool sessionInProgress() const override { return m_session.has_value(); }
    std::optional<Date> lastUpdateCheckDate() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool on) override;
    bool allowsAutomaticUpdates() const override { return true; }
    std::optional<std::string> feedURL() const override { return m_config.primaryFeed; }
    bool hasLaunchedBefore() const override { return m_launchedBefore; }
    void observe(std::function<void(Property)> changed) override { m_changed = std::move(changed); }

private:
    struct Session {
        bool userInitiated = false;
        std::optional<FeedItem> item;
        std::optional<std::filesystem::path> staging;
        bool downloading = false;
        bool windowShown = false;
    };
    struct Ready {
        FeedItem item;
    };

    void changed(Property property);
    void check(bool userInitiated);
    void feedArrived(UpdateDownloader::FeedResult result);
    void offer(const FeedItem& item);
    void choose(int choice);
    void download();
    void downloaded(std::optional<TransferFailure> failure);
    void prepared(std::optional<UpdaterError> error);
    void readyToInstall();
    void installNow();
    std::optional<UpdaterError> makeCurrent(const FeedItem& item);
    // Ends the session with an error shown (to a user) and reported.
    void abort(const UpdaterError& error);
    void finishSession();
    void scheduleNextCheck();
    UpdateItem itemFor(const FeedItem& item) const;
    std::shared_ptr<bool> alive() const { return m_alive; }

    MainLoop& m_loop;
    Config m_config;
    Services m_services;
    VersionFolders m_folders;
    UpdateUserDriver* m_driver = nullptr;
    UpdaterDelegate* m_delegate = nullptr;
    std::function<void(Property)> m_changed;
    bool m_started = false;
    bool m_launchedBefore = false;
    std::optional<Session> m_session;
    std::optional<Ready> m_ready;
    std::optional<std::string> m_installedVersion;
    int m_checkSerial = 0;
    TimerHandle m_scheduled;
    std::thread m_worker;
    // Removes the old versions at start.
    std::thread m_pruner;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qelvane
