/*
 * Builds the tray menu as plain data from one set of inputs. makeStatusMenu appends the entries in
 * display order and takes the update entry from makeUpdateEntry, which picks label, badge and
 * enabled state from the updater's phase and the pending version. Neither keeps state, so changed
 * inputs need a newly built menu.
 */
#include "Model/StatusItemMenu.h"

namespace qelvane {

StatusMenuEntry makeUpdateEntry(const StatusMenuUpdates& updates, const std::optional<std::string>& pendingVersion)
{
    using Kind = UpdateStatus::Phase::Kind;
    StatusMenuEntry entry = StatusMenuEntry::item(StatusMenuAction::checkForUpdates,
                                                  pendingVersion ? "Install Update (" + *pendingVersion + ")\u2026"
                                                                 : "Check for Updates\u2026");
    if (pendingVersion) {
        entry.showsUpdateBadge = true;
        entry.badgeDescription = "Update available";
    }
    const Kind phase = updates.phase.kind;
    const bool busy = phase == Kind::downloading || phase == Kind::installing || phase == Kind::checking;
    // A pending version enables the entry even when canCheck is false, but a busy phase wins over
    // both. With 2.1 pending and the phase at downloading, the entry still reads "Install Update
    // (2.1)…" with its badge, yet is disabled.
    entry.enabled = updates.isAvailable && (updates.canCheck || pendingVersion.has_value()) && !busy;
    return entry;
}

StatusMenu makeStatusMenu(const StatusMenuInputs& inputs)
{
    StatusMenu menu;
    using Action = StatusMenuAction;
    menu.push_back(StatusMenuEntry::item(Action::openPanel, "Open Qelvane", inputs.globalShortcut));
    menu.push_back(StatusMenuEntry::item(Action::openShop, "Shop\u2026"));
    menu.push_back(StatusMenuEntry::item(Action::openSettings, "Settings\u2026", "Ctrl+,"));
    menu.push_back(StatusMenuEntry::divider());
    StatusMenuEntry monitor = StatusMenuEntry::item(Action::openSystemMonitor, "Open System Monitor");
    monitor.enabled = inputs.systemMonitorAvailable;
    menu.push_back(monitor);
    StatusMenuEntry pause = StatusMenuEntry::item(Action::togglePause, "Pause Animation");
    pause.checkable = true;
    pause.checked = inputs.animationPaused;
    menu.push_back(pause);
    menu.push_back(StatusMenuEntry::divider());
    menu.push_back(makeUpdateEntry(inputs.updates, inputs.pendingVersion));
    menu.push_back(StatusMenuEntry::item(Action::quit, "Quit Qelvane", "Ctrl+Q"));
    return menu;
}

} // namespace qelvane
