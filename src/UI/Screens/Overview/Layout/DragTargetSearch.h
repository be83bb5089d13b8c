#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/LayoutOps.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// What a drag shows: the order the dragged card takes for the pointer, where the lifted card is drawn and
// how the other cards are staggered as they glide. Pure; geometry in the grid's own space.
namespace DragTargetSearch {

struct Input {
    const OverviewLayout& layout; // the committed layout
    std::string dragged;
    std::optional<LayoutOps::Order> liveOrder; // none before the first reorder
    GridPoint liftedCentre; // the start frame's centre moved by the translation
    GridPoint pointer;
    LayoutOps::Availability available;
};

// 0.5 × the distance from the frame's centre to the lifted centre + 2 × the pointer's distance to the frame.
double score(const GridFrame& frame, GridPoint pointer, GridPoint liftedCentre);

// The committed visible order with only the dragged card moved to the place that scores best; the live
// order keeps a 10-point bonus, and equal scores go to the earlier place.
LayoutOps::Order search(const Input& input);

// The slot's size placed so that the grab point sits where it did inside the card when the drag began;
// the slot itself for an empty start frame.
GridFrame liftedFrame(const GridFrame& slot, const GridFrame& dragStart, GridPoint grab);

struct Reflow {
    double delay = 0; // seconds
    double layer = 1; // 1 for a card in its committed place, 0 for one displaced 400 points or more
    bool operator==(const Reflow&) const = default;
};

// Per card but the dragged one: nearer the dragged card's slot moves first (0.015 s a rank, at most
// 0.09 s). Empty without a drag or when `shown` lacks the dragged card.
std::map<std::string, Reflow> reflowChoreography(const OverviewLayout& layout, const BentoPacker::Result& shown,
                                                 const std::optional<std::string>& dragged,
                                                 const LayoutOps::Availability& available);

} // namespace DragTargetSearch

} // namespace qelvane
