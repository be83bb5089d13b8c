#pragma once

namespace qelvane {

// How the update status and the screens reach the updater without owning it.
class UpdateDriving {
public:
    virtual ~UpdateDriving() = default;
    // A user-initiated check, or the running session brought forward.
    virtual void checkForUpdates() = 0;
    virtual void setAutomaticChecks(bool on) = 0;
    // Turning downloads on while automatic checks are off turns the checks on first.
    virtual void setAutomaticDownloads(bool on) = 0;
};

} // namespace qelvane
