#pragma once

#include "Toolkit/Graphics/Font.h"

// Every font of the interface. System faces are Inter, rounded ones Comfortaa, the monospaced one
// JetBrains Mono; numbers that change in place use tabular digits.
namespace qelvane::Theme::Typography {

const gfx::Font& heroNumber(); // 40 semibold rounded, tabular digits
const gfx::Font& cardNumber(); // 24 semibold rounded, tabular digits
const gfx::Font& cardNumberSmall(); // 18 semibold rounded, tabular digits
const gfx::Font& greeting(); // 17 bold rounded
const gfx::Font& title(); // 15 semibold rounded
const gfx::Font& body(); // 13 regular
const gfx::Font& bodyEmphasis(); // 13 semibold
const gfx::Font& label(); // 11 medium
const gfx::Font& micro(); // 10 medium
const gfx::Font& machine(); // 11 regular monospaced
const gfx::Font& coin(); // 13 semibold rounded, tabular digits
const gfx::Font& pill(); // 11 semibold
const gfx::Font& segmentedTab(); // 12 semibold

// Looks up, on the calling thread, the faces the panel's first frame lays its words out in (the greeting, the
// tab bar, the pills), ahead of the first opening: a face first looked up costs that frame 1 to 3 ms.
void prepareOpeningFaces();

} // namespace qelvane::Theme::Typography
