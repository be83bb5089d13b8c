#pragma once

#include "Platform/Views/Style.h"
#include "UI/DesignSystem/ColorPair.h"

// The ok, warn and critical colours: fills (`…Pair`), inks for text on them, and the
// appearance-following fills.
namespace qelvane::Theme::Status {

const ColorPair& okPair();
const ColorPair& warnPair();
const ColorPair& criticalPair();
const ColorPair& okInk();
const ColorPair& warnInk();
const ColorPair& criticalInk();

const views::ColorPair& ok();
const views::ColorPair& warn();
const views::ColorPair& critical();

} // namespace qelvane::Theme::Status
