#pragma once

#include "Platform/Views/Style.h"

// Colours of the shop's controls that the form kit shares.
namespace qelvane::Theme::ShopTokens {

// The track of a switch or slider that is off or unfilled: black at 0.11 light, white at 0.14 dark.
const views::ColorPair& toggleOff();

} // namespace qelvane::Theme::ShopTokens
