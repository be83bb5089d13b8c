#pragma once

#include "Ports/UpdaterBackend.h"

#include <functional>
#include <memory>

namespace qelvane {

class UpdateStatus;

// Sits between the updater and its standard driver: forwards every call unchanged and on the way reports
// download progress and the ready-to-install moment, hides an error while a silent retry is pending, and
// knows while the permission prompt is up. Main thread only.
class UserDriverTap final : public UpdateUserDriver, public std::enable_shared_from_this<UserDriverTap> {
public:
    UserDriverTap(UpdateUserDriver& standard, UpdateStatus& status) : m_standard(standard), m_status(status) {}

    bool isShowingPermissionRequest() const { return m_showingPermissionRequest; }
    // Asked before an updater error is shown; true hides it and acknowledges it at once.
    std::function<bool(const UpdaterError&)> suppressesError = [](const UpdaterError&) { return false; };

    void showPermissionRequest(std::function<void(bool)> reply) override;
    void showUpdaterError(const UpdaterError& error, std::function<void()> acknowledgement) override;
    void showDownloadExpectedLength(std::uint64_t bytes) override;
    void showDownloadReceivedData(std::uint64_t bytes) override;
    void showDownloadDidStartExtracting() override;
    void showReadyToInstallAndRelaunch(std::function<void(bool)> reply) override;
    void showUserInitiatedUpdateCheck(std::function<void()> cancellation) override;
    void showUpdateFound(const UpdateItem& item, UpdateStage stage, std::function<void(int)> reply) override;
    void showUpdateNotFound(const UpdaterError& error, std::function<void()> acknowledgement) override;
    void showInstallingUpdate(bool applicationTerminated, std::function<void()> retryTerminating) override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;

private:
    UpdateUserDriver& m_standard;
    UpdateStatus& m_status;
    bool m_showingPermissionRequest = false;
};

} // namespace qelvane
