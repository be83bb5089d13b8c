#pragma once

#include "Model/Updates/UpdateStatus.h"
#include "Ports/StatusMenu.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// What the update entry reads of the update status.
struct StatusMenuUpdates {
    bool isAvailable = false;
    UpdateStatus::Phase phase;
    bool canCheck = false;
    bool operator==(const StatusMenuUpdates&) const = default;
};

// What the menu reflects.
struct StatusMenuInputs {
    // The global shortcut shown beside "Open Qelvane" (portable text), only while it is enabled and
    // registered; empty otherwise.
    std::string globalShortcut;
    bool animationPaused = false;
    // Whether the desktop has a system monitor to open; without one its entry is disabled.
    bool systemMonitorAvailable = true;
    StatusMenuUpdates updates;
    // The version of an offered, downloading, ready or installing update.
    std::optional<std::string> pendingVersion;
};

// The tray menu: open, shop, settings, the system monitor (disabled when there is none), pause, the update
// entry, quit.
StatusMenu makeStatusMenu(const StatusMenuInputs& inputs);

// "Install Update (2.1)…" while an update is pending, else "Check for Updates…"; enabled only when an
// updater is present, may check or has an offer, and is not checking, downloading or installing.
StatusMenuEntry makeUpdateEntry(const StatusMenuUpdates& updates, const std::optional<std::string>& pendingVersion);

} // namespace qelvane
