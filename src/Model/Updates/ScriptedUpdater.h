#pragma once

#include "Ports/UpdaterBackend.h"

#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace qelvane {

class MainLoop;

// An updater for tests: each check plays the next scripted outcome on the main loop, with the callbacks in
// the order a software-update framework makes them, and records what the program asked of it and what its
// standard driver was shown.
class ScriptedUpdater final : public UpdaterBackend, private UpdateUserDriver {
public:
    struct Found {
        UpdateItem item;
    };
    struct NotFound {};
    // The check fails: the error is shown through the user driver, then the abort, then the cycle ends.
    struct Fails {
        UpdaterError error;
    };
    using Outcome = std::variant<Found, NotFound, Fails>;

    explicit ScriptedUpdater(MainLoop& loop) : m_loop(loop) {}

    // Script
    std::optional<UpdaterError> startError;
    std::deque<Outcome> outcomes;
    std::optional<std::string> resolvedFeed = std::string("https://updates.example/primary.xml");
    bool launchedBefore = true;
    bool allowsAutomatic = true;
    // After a cycle the updater cannot check again until the test says so.
    bool holdsCanCheckAfterCycle = false;
    // The permission prompt stays up until the test answers through heldPermissionReply.
    bool holdsPermissionRequest = false;
    std::function<void(bool)> heldPermissionReply;

    // Record
    int userChecks = 0;
    int backgroundChecks = 0;
    // The feed the delegate chose for each check ("" for the primary feed).
    std::vector<std::string> feedsAsked;
    std::vector<std::string> errorsShown;

    // The test's side of the updater.
    UpdaterDelegate* delegate() const { return m_delegate; }
    UpdateUserDriver* tap() const { return m_tap; }
    void setCanCheck(bool value);
    void setSessionInProgress(bool value);
    void setLastCheck(std::optional<Date> value);

    UpdateUserDriver& standardDriver() override { return *this; }
    void attach(UpdateUserDriver& userDriver, UpdaterDelegate& delegate) override;
    std::optional<UpdaterError> start() override;
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;
    bool canCheckForUpdates() const override { return m_canCheck; }
    bool sessionInProgress() const override { return m_sessionInProgress; }
    std::optional<Date> lastUpdateCheckDate() const override { return m_lastCheck; }
    bool automaticallyChecksForUpdates() const override { return m_automaticallyChecks; }
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override { return m_automaticallyDownloads; }
    void setAutomaticallyDownloadsUpdates(bool on) override;
    bool allowsAutomaticUpdates() const override { return allowsAutomatic; }
    std::optional<std::string> feedURL() const override { return resolvedFeed; }
    bool hasLaunchedBefore() const override { return launchedBefore; }
    void observe(std::function<void(Property)> changed) override { m_changed = std::move(changed); }

private:
    void play(bool userInitiated);
    void changed(Property property);

    void showPermissionRequest(std::function<void(bool)> reply) override;
    void showUpdaterError(const UpdaterError& error, std::function<void()> ack) override;
    void showDownloadExpectedLength(std::uint64_t) override {}
    void showDownloadReceivedData(std::uint64_t) override {}
    void showDownloadDidStartExtracting() override {}
    void showReadyToInstallAndRelaunch(std::function<void(bool)>) override {}
    void showUserInitiatedUpdateCheck(std::function<void()>) override {}
    void showUpdateFound(const UpdateItem&, UpdateStage, std::function<void(int)>) override {}
    void showUpdateNotFound(const UpdaterError&, std::function<void()> ack) override;
    void showInstallingUpdate(bool, std::function<void()>) override {}
    void showUpdateInFocus() override {}
    void dismissUpdateInstallation() override {}

    MainLoop& m_loop;
    UpdateUserDriver* m_tap = nullptr;
    UpdaterDelegate* m_delegate = nullptr;
    std::function<void(Property)> m_changed;
    bool m_started = false;
    bool m_canCheck = true;
    bool m_sessionInProgress = false;
    std::optional<Date> m_lastCheck;
    bool m_automaticallyChecks = false;
    bool m_automaticallyDownloads = false;
};

} // namespace qelvane
