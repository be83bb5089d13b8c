#pragma once

#include "Core/Settings/AppSettings.h"

#include <string_view>

namespace qelvane {

// The card visibility the app installs in its model: whether the effective Overview layout (the stored
// layout or the legacy hidden list, resolved against the card kinds) shows the card with the id.
bool overviewCardShown(const AppSettings& settings, std::string_view id);

} // namespace qelvane
