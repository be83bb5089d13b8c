#pragma once

#include "Model/LaunchOptions.h"
#include "Model/Updates/UpdateDriving.h"
#include "Ports/UpdaterBackend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

class DefaultsStore;
class MainLoop;
class UpdateStatus;
class UserDriverTap;

// Drives the updater backend for the life of the process: decides whether it runs, starts it, mirrors its
// switches into the update status, chooses the feed for each check, retries a user's check once on the
// other feed when the first is unreachable, defers the consent prompt until the welcome tour is done, and
// turns every callback into an UpdateEvent. Main thread only; make it with make().
class AppUpdater final : public UpdateDriving, public UpdaterDelegate, public std::enable_shared_from_this<AppUpdater> {
public:
    using QAMode = LaunchOptions::UpdateQA;
    using Environment = std::function<std::optional<std::string>(const char*)>;

    static constexpr const char* kReleasedIdentifier = "dev.qelvane.app";
    static constexpr const char* kFeedOverrideKey = "updates.feedURLOverride";
    static constexpr const char* kUsingFallbackKey = "updates.usingFallbackFeed";

    struct Config {
        std::shared_ptr<DefaultsStore> defaults;
        // This program's identifier; the released one ignores the feed override.
        std::string bundleIdentifier = kReleasedIdentifier;
        // The other feed a check may fall back to; none here.
        std::optional<std::string> fallbackFeed;
        // Where the running program was launched from, for the log.
        std::string launchPath;
    };

    static bool shouldStart(const LaunchOptions& options, const Environment& environment);
    static std::shared_ptr<AppUpdater> make(UpdateStatus& status, std::optional<QAMode> qaMode,
                                            std::unique_ptr<UpdaterBackend> backend, MainLoop& loop, Config config);
    // The one line the panel shows for a failed update.
    static std::string shortMessage(const UpdaterError& error);

    ~AppUpdater() override;
    AppUpdater(const AppUpdater&) = delete;
    AppUpdater& operator=(const AppUpdater&) = delete;

    // Whether the consent prompt may be shown now; the live start answers "onboarding is complete".
    std::function<bool()> mayAskForConsent = [] { return true; };

    void start();

    // UpdateDriving
    void checkForUpdates() override;
    void setAutomaticChecks(bool on) override;
    void setAutomaticDownloads(bool on) override;

    // UpdaterDelegate
    void didFindValidUpdate(const UpdateItem& item) override;
    void didNotFindUpdate() override;
    void userDidMakeChoice(int choice, const UpdateItem& item) override;
    void willDownloadUpdate(const UpdateItem& item) override;
    void userDidCancelDownload() override;
    void didDownloadUpdate(const UpdateItem& item) override;
    void failedToDownloadUpdate(const UpdateItem& item, const UpdaterError& error) override;
    void didExtractUpdate(const UpdateItem& item) override;
    void willInstallUpdate(const UpdateItem& item) override;
    bool willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow) override;
    void willRelaunchApplication() override;
    void didAbortWithError(const UpdaterError& error) override;
    void didFinishUpdateCycle() override;
    std::optional<std::string> feedURLString() override;
    bool shouldPromptForPermission() override;
    bool supportsGentleScheduledUpdateReminders() override { return true; }
    bool shouldHandleShowingScheduledUpdate(const UpdateItem& item, bool immediateFocus) override;
    void willHandleShowingUpdate(bool handleShowing, const UpdateItem& item, UpdateStage stage) override;
    void didReceiveUserAttention(const UpdateItem& item) override;
    void willFinishUpdateSession() override;

    UserDriverTap& userDriver() { return *m_tap; }

private:
    AppUpdater(UpdateStatus& status, std::optional<QAMode> qaMode, std::unique_ptr<UpdaterBackend> backend,
               MainLoop& loop, Config config);

    void observe();
    void onChange(UpdaterBackend::Property property);
    // No updater windows exist here to bring forward.
    void bringForward() {}
    std::optional<std::string> feedOverride() const;
    bool fallbackRuleApplies() const;
    bool usingFallbackFeed() const;
    void switchFeed(const UpdaterError& error);
    void retryWhenIdle();
    void runPendingRetry();

    UpdateStatus& m_status;
    std::optional<QAMode> m_qaMode;
    std::unique_ptr<UpdaterBackend> m_backend;
    MainLoop& m_loop;
    Config m_config;
    std::shared_ptr<UserDriverTap> m_tap;
    bool m_userCheckMayRetry = false;
    bool m_retryPending = false;
    bool m_retryCycleEnded = false;
};

} // namespace qelvane
