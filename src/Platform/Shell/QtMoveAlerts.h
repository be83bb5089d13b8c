#pragma once

#include <optional>
#include <string>
#include <utility>

namespace qelvane::QtMoveAlerts {

// The offer to install into the user's programs: whether they chose to move, and whether "Don't ask
// again" was ticked. Modal, floating above other windows. Absent without a visible display.
std::optional<std::pair<bool, bool>> askToMove();
// A modal alert with one button.
void showFailure(const std::string& message, const std::string& information);

} // namespace qelvane::QtMoveAlerts
