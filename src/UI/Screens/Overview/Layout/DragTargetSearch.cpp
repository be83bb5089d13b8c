#include "UI/Screens/Overview/Layout/DragTargetSearch.h"

#include "Model/Overview/OverviewCardRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane::DragTargetSearch {

namespace {

double distance(GridPoint a, GridPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

double score(const GridFrame& frame, GridPoint pointer, GridPoint liftedCentre)
{
    const double dx = std::max({frame.minX() - pointer.x, pointer.x - frame.maxX(), 0.0});
    const double dy = std::max({frame.minY() - pointer.y, pointer.y - frame.maxY(), 0.0});
    return 0.5 * distance(frame.centre(), liftedCentre) + 2 * std::hypot(dx, dy);
}

LayoutOps::Order search(const Input& input)
{
    const auto& registry = OverviewCardRegistry::all();
    const LayoutOps::Order visible = LayoutOps::visibleOrder(input.layout, input.available);
    LayoutOps::Order best = input.liveOrder.value_or(visible);
    double bestScore = std::numeric_limits<double>::infinity();
    if (const auto frame = LayoutOps::trialPacking(best, input.layout, input.available, registry).frame(input.dragged))
        bestScore = score(*frame, input.pointer, input.liftedCentre) - 10;

    for (std::size_t i = 0; i < visible.size(); ++i) {
        LayoutOps::Order candidate = LayoutOps::moving(input.dragged, static_cast<std::int64_t>(i), visible);
        const auto frame =
            LayoutOps::trialPacking(candidate, input.layout, input.available, registry).frame(input.dragged);
        if (!frame)
            continue;
        const double s = score(*frame, input.pointer, input.liftedCentre);
        if (s < bestScore) {
            best = std::move(candidate);
            bestScore = s;
        }
    }
    return best;
}

GridFrame liftedFrame(const GridFrame& slot, const GridFrame& dragStart, GridPoint grab)
{
    if (!(dragStart.width > 0) || !(dragStart.height > 0))
        return slot;
    const double fx = (grab.x - dragStart.minX()) / dragStart.width;
    const double fy = (grab.y - dragStart.minY()) / dragStart.height;
    return {grab.x - fx * slot.width, grab.y - fy * slot.height, slot.width, slot.height};
}

std::map<std::string, Reflow> reflowChoreography(const OverviewLayout& layout, const BentoPacker::Result& shown,
                                                 const std::optional<std::string>& dragged,
                                                 const LayoutOps::Availability& available)
{
    std::map<std::string, Reflow> table;
    if (!dragged)
        return table;
    const auto slot = shown.frame(*dragged);
    if (!slot)
        return table;
    const BentoPacker::Result base = BentoPacker::pack(
        OverviewLayoutResolver::items(layout.cards, available, OverviewCardRegistry::all()), GridMetrics::columns);

    struct Other {
        std::string id;
        GridFrame frame;
        double distance;
    };
    std::vector<Other> others;
    for (const std::string& id : shown.reading) {
        if (id == *dragged)
            continue;
        const GridFrame frame = *shown.frame(id);
        others.push_back({id, frame, distance(frame.centre(), slot->centre())});
    }
    std::ranges::stable_sort(others, {}, &Other::distance);
    for (std::size_t rank = 0; rank < others.size(); ++rank) {
        const Other& other = others[rank];
        const GridFrame old = base.frame(other.id).value_or(other.frame);
        const double moved = distance(other.frame.centre(), old.centre());
        table[other.id] = Reflow{std::min(0.015 * static_cast<double>(rank), 0.09), 1 - std::min(moved / 400, 1.0)};
    }
    return table;
}

} // namespace qelvane::DragTargetSearch
