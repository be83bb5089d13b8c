#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/OverviewCardKind.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// Every edit of the Overview layout as a pure operation: a new layout or a new order of card ids from the
// current one. Orders are for applying(order:to:), which lays the named cards into the places they held.
namespace LayoutOps {

enum class MoveDirection { left, right, up, down };
// "left", "right", "up" or "down", as logs and reports write a move.
const char* directionName(MoveDirection direction);

using Availability = OverviewLayoutResolver::Availability;
using Order = std::vector<std::string>;

// Ids of the cards that are not hidden and pass `available` (not asked about hidden cards), in list order.
Order visibleOrder(const OverviewLayout& layout, const Availability& available);
// The cards the order names, laid into the list positions they occupy together, in the order's sequence;
// every other card keeps its place.
OverviewLayout applying(const Order& order, const OverviewLayout& layout);
// The id moved to `index`, clamped to the list; the order unchanged when it lacks the id.
Order moving(const std::string& id, std::int64_t index, const Order& order);
// The first card with the id takes the size.
OverviewLayout setting(CardSize size, const std::string& id, const OverviewLayout& layout);
// Hiding keeps the card in place; showing moves it to the end of the list.
OverviewLayout settingHidden(bool hidden, const std::string& id, const OverviewLayout& layout);

// The nearest card whose centre lies strictly beyond the card's edge in the direction, by along + 2 ×
// across; equal costs go to the one met first in reading order (top, then left).
std::optional<std::string> neighbour(const std::string& id, MoveDirection direction,
                                     const std::map<std::string, GridFrame>& frames);
// The smallest change of order that moves the card more than a point in the direction, preferring a swap
// with its neighbour; none when nothing does.
std::optional<Order> keyboardMove(const std::string& id, MoveDirection direction, const OverviewLayout& layout,
                                  const Availability& available, const std::vector<OverviewCardKind>& registry);
// The card moved by `step` places in reading order (Move Earlier −1, Move Later +1); none past either end.
std::optional<Order> readingStep(const std::string& id, std::int64_t step, const OverviewLayout& layout,
                                 const Availability& available, const std::vector<OverviewCardKind>& registry);
// The supported size whose natural size is nearest (height counting 1.3 ×); the current one keeps its
// place until another is nearer by more than `hysteresis` + 0.001 pt. The current size for an unknown id.
CardSize snappedSize(const std::string& id, double width, double height, CardSize current, double hysteresis,
                     const std::vector<OverviewCardKind>& registry);

// applying(order:to:), then items(), then six columns.
BentoPacker::Result trialPacking(const Order& order, const OverviewLayout& layout, const Availability& available,
                                 const std::vector<OverviewCardKind>& registry);

} // namespace LayoutOps

} // namespace qelvane
