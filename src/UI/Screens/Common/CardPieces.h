#pragma once

#include "Core/Settings/CardSize.h"
#include "Model/Overview/OverviewCardKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// Small rules every metric card shares.
namespace CardPieces {

// A fraction as a whole percent for speech: halves away from zero, never below 0 (0.426 → 43).
std::int64_t wholePercent(double fraction);

// The gauge's first sweep waits for the card's own entrance (0.04 + 0.028 × rank) and 0.08 s more; none
// when the entrance does not play.
std::optional<double> sweepDelay(const CardContext& context);

// A large card laid out less than 200 points high (a height of 0 is not known yet and never short).
bool isShortLarge(const CardContext& context);

// A processor's name without the maker's marks: every "(R)", "(TM)" and the word "CPU" dropped,
// a clock speed ("@ 2.10GHz") cut off, runs of spaces made one ("12th Gen Intel(R) Core(TM) i7-1260P" →
// "12th Gen Intel Core i7-1260P").
std::string chipName(std::string name);

} // namespace CardPieces

} // namespace qelvane
