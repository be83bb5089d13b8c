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

// Faces at a size the view works out (its size class, a fit, an icon's frame).
gfx::Font symbol(double size, gfx::FontWeight weight = gfx::FontWeight::regular); // an icon, system face
gfx::Font number(double size); // the big numbers' face: semibold rounded, tabular digits
gfx::Font unit(double size); // the unit after such a number: medium rounded
const gfx::Font& heroNumberUnit(); // 23 medium rounded, after a heroNumber
const gfx::Font& cardNumberSmallUnit(); // 10 medium rounded, after a cardNumberSmall

// Faces of one view each.
const gfx::Font& statValue(); // 15 semibold: a detail page's stat cell
const gfx::Font& uptimeDuration(); // 32 semibold rounded
const gfx::Font& networkRate(); // 32 semibold rounded, tabular digits: the network page's rates
const gfx::Font& interfaceAddress(); // 10 medium monospaced
const gfx::Font& goldenFishReward(); // 15 heavy rounded, drawn and live alike
const gfx::Font& giftAmount(); // 18 heavy rounded, tabular digits
const gfx::Font& onboardingMeetTitle(); // 24 bold rounded
const gfx::Font& onboardingTitle(); // 22 bold rounded
const gfx::Font& onboardingPercent(); // 14 medium rounded
const gfx::Font& menuBarClock(); // 12 medium: the tray clock in the previews
const gfx::Font& shareCardCaption(); // 13 semibold rounded
const gfx::Font& shareCardDistance(); // 34 bold rounded, tabular digits
const gfx::Font& shareCardUnit(); // 17 semibold rounded
const gfx::Font& shareCardFact(); // 12 medium
const gfx::Font& shareCardBrand(); // 10 bold rounded
const gfx::Font& aboutAppName(); // 14 bold rounded
const gfx::Font& placeTemperature(); // 12 semibold rounded, tabular digits
const gfx::Font& checkInReward(); // 18 heavy rounded
const gfx::Font& shopItemName(); // 13 semibold rounded
const gfx::Font& ledgerAmount(); // 13 semibold rounded
const gfx::Font& perkBadge(); // 8 heavy rounded
const gfx::Font& mascotDetailName(); // 20 bold rounded
const gfx::Font& mascotDetailSpecies(); // 15 medium rounded
const gfx::Font& mascotWelcome(); // 12 bold rounded
gfx::Font lockedMascotMark(double size); // heavy rounded, sized to the stage
const gfx::Font& releaseNote(); // 12 regular
const gfx::Font& whatsNewTitle(); // 17 bold rounded
const gfx::Font& weatherTemperature(); // 44 semibold rounded, tabular digits
const gfx::Font& coreLoad(); // 9 medium: the per-core percentages
const gfx::Font& forecastLabel(); // 9 medium
const gfx::Font& forecastTemperature(); // 11 semibold rounded, tabular digits
const gfx::Font& hourlyRain(); // 9 semibold rounded, tabular digits
const gfx::Font& dailyRain(); // 9.5 semibold rounded, tabular digits
const gfx::Font& chipBadge(); // 9 bold
const gfx::Font& chipAge(); // 9.5 semibold rounded, tabular digits
const gfx::Font& chipTemperature(); // 12.5 semibold rounded, tabular digits
const gfx::Font& keycap(); // 10 semibold rounded
const gfx::Font& recorderStatus(); // 10.5 semibold rounded

// Looks up, on the calling thread, the faces the panel's first frame lays its words out in (the greeting, the
// tab bar, the pills), ahead of the first opening: a face first looked up costs that frame 1 to 3 ms.
void prepareOpeningFaces();

} // namespace qelvane::Theme::Typography
