#pragma once

#include "Platform/Views/Style.h"

#include <vector>

// Colours of the shop's controls that the form kit shares.
namespace qelvane::Theme::ShopTokens {

// The track of a switch or slider that is off or unfilled: black at 0.11 light, white at 0.14 dark.
const views::ColorPair& toggleOff();
// The gold of coin buttons, top to bottom: #FFD666 then #F5A815, the same in both appearances.
const std::vector<views::ColorPair>& coinButtonGradient();

} // namespace qelvane::Theme::ShopTokens
