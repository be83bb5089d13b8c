/*
 * Passes user-driver calls on to m_standard and, for some, applies an event to m_status first, so
 * the status is current by the time the standard driver runs. Download length, received bytes,
 * extraction and ready-to-install are reported this way; the found, not-found and installing calls
 * are only forwarded. Callbacks are moved along, so a method must not use one after forwarding it.
 */
#include "Model/Updates/UserDriverTap.h"

#include "Model/Updates/UpdateStatus.h"

namespace qelvane {

void UserDriverTap::showPermissionRequest(std::function<void(bool)> reply)
{
    // Raised before forwarding because a driver may answer inside the call, as the one in
    // UnavailableUpdater does; raised afterwards, the flag would stay true. The weak pointer lets
    // the answer get through even when the tap is gone.
    m_showingPermissionRequest = true;
    m_standard.showPermissionRequest([weak = weak_from_this(), reply = std::move(reply)](bool allows) {
        if (const auto self = weak.lock())
            self->m_showingPermissionRequest = false;
        if (reply)
            reply(allows);
    });
}

void UserDriverTap::showUpdaterError(const UpdaterError& error, std::function<void()> acknowledgement)
{
    // A hidden error never reaches the standard driver, so the acknowledgement has to run here. An
    // empty suppressesError hides nothing.
    if (suppressesError && suppressesError(error)) {
        if (acknowledgement)
            acknowledgement();
        return;
    }
    m_standard.showUpdaterError(error, std::move(acknowledgement));
}

void UserDriverTap::showDownloadExpectedLength(std::uint64_t bytes)
{
    m_status.apply(UpdateEvent::downloadExpectedLength(bytes));
    m_standard.showDownloadExpectedLength(bytes);
}

void UserDriverTap::showDownloadReceivedData(std::uint64_t bytes)
{
    m_status.apply(UpdateEvent::downloadReceived(bytes));
    m_standard.showDownloadReceivedData(bytes);
}

void UserDriverTap::showDownloadDidStartExtracting()
{
    m_status.apply(UpdateEvent::of(UpdateEvent::Kind::extracting));
    m_standard.showDownloadDidStartExtracting();
}

void UserDriverTap::showReadyToInstallAndRelaunch(std::function<void(bool)> reply)
{
    // The call carries no version, so the session's is used; without one no event is applied, yet
    // the call is still forwarded.
    if (const auto& version = m_status.sessionVersion())
        m_status.apply(UpdateEvent::readyToInstall(*version));
    m_standard.showReadyToInstallAndRelaunch(std::move(reply));
}

void UserDriverTap::showUserInitiatedUpdateCheck(std::function<void()> cancellation)
{
    m_standard.showUserInitiatedUpdateCheck(std::move(cancellation));
}

void UserDriverTap::showUpdateFound(const UpdateItem& item, UpdateStage stage, std::function<void(int)> reply)
{
    m_standard.showUpdateFound(item, stage, std::move(reply));
}

void UserDriverTap::showUpdateNotFound(const UpdaterError& error, std::function<void()> acknowledgement)
{
    m_standard.showUpdateNotFound(error, std::move(acknowledgement));
}

void UserDriverTap::showInstallingUpdate(bool applicationTerminated, std::function<void()> retryTerminating)
{
    m_standard.showInstallingUpdate(applicationTerminated, std::move(retryTerminating));
}

void UserDriverTap::showUpdateInFocus() { m_standard.showUpdateInFocus(); }

void UserDriverTap::dismissUpdateInstallation() { m_standard.dismissUpdateInstallation(); }

} // namespace qelvane
