#pragma once

#include "Model/StatusItemMenu.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

namespace qelvane {

// Two drawn copies of the tray menu side by side, for the release scenes: without and with an update
// ready to install. The rows are those of the real tray menu; the update entry is drawn highlighted in
// both. Holds no state and reacts to nothing.
struct StatusMenuPreview {
    static constexpr double menuWidth = 236;
    static constexpr double rowHeight = 22;
    static constexpr double separatorHeight = 11;

    // The tray menu's entries with the default shortcut shown, an update on offer when `pending` is given.
    static StatusMenu entries(const std::optional<std::string>& pending);
    // One menu panel.
    static views::View menu(const std::optional<std::string>& pending);

    bool operator==(const StatusMenuPreview&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
