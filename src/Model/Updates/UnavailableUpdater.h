/*
 * Implements an updater backend in which the queries give fixed negative or empty answers and the
 * commands do nothing. start() reports failure with a fixed reason, and the object doubles as its
 * own user driver, handed out through standardDriver(). No state is kept, so calls may come in any
 * order. Permission requests and error acknowledgements are answered inside the call itself,
 * before the show method returns.
 */
#pragma once

#include "Ports/UpdaterBackend.h"

namespace qelvane {

// The updater of this build: there is no software-update framework on this desktop and no feed, so it
// never starts and Qelvane never updates itself. Its driver shows nothing.
class UnavailableUpdater final : public UpdaterBackend, private UpdateUserDriver {
public:
    static constexpr const char* kReason = "this build does not update itself";

    // The driver base is private, so outside code reaches the show methods through this reference,
    // which is valid only while this object lives.
    UpdateUserDriver& standardDriver() override { return *this; }
    void attach(UpdateUserDriver&, UpdaterDelegate&) override {}
    std::optional<UpdaterError> start() override { return UpdaterError::updater(0, kReason); }
    void checkForUpdates() override {}
    void checkForUpdatesInBackground() override {}
    bool canCheckForUpdates() const override { return false; }
    bool sessionInProgress() const override { return false; }
    std::optional<Date> lastUpdateCheckDate() const override { return std::nullopt; }
    bool automaticallyChecksForUpdates() const override { return false; }
    void setAutomaticallyChecksForUpdates(bool) override {}
    bool automaticallyDownloadsUpdates() const override { return false; }
    void setAutomaticallyDownloadsUpdates(bool) override {}
    bool allowsAutomaticUpdates() const override { return false; }
    std::optional<std::string> feedURL() const override { return std::nullopt; }
    bool hasLaunchedBefore() const override { return false; }
    // Dropping the observer loses no change, since the getters above return constants.
    void observe(std::function<void(Property)>) override {}

private:
    void showPermissionRequest(std::function<void(bool)> reply) override
    {
        // Calling an empty std::function throws, so a callback is tested before it is run.
        if (reply)
            reply(false);
    }
    void showUpdaterError(const UpdaterError&, std::function<void()> ack) override
    {
        if (ack)
            ack();
    }
    void showDownloadExpectedLength(std::uint64_t) override {}
    void showDownloadReceivedData(std::uint64_t) override {}
    void showDownloadDidStartExtracting() override {}
    void showReadyToInstallAndRelaunch(std::function<void(bool)>) override {}
    void showUserInitiatedUpdateCheck(std::function<void()>) override {}
    void showUpdateFound(const UpdateItem&, UpdateStage, std::function<void(int)>) override {}
    void showUpdateNotFound(const UpdaterError&, std::function<void()> ack) override
    {
        if (ack)
            ack();
    }
    void showInstallingUpdate(bool, std::function<void()>) override {}
    void showUpdateInFocus() override {}
    void dismissUpdateInstallation() override {}
};

} // namespace qelvane
