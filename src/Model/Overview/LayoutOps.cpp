/*
 * Edits card orders and layouts by value, leaving the caller's copies alone. visibleOrder takes
 * the shown ids out of a layout, and applying writes a changed order back into the same slots.
 * First-fit packing means that an order alone does not tell where a card lands, so keyboardMove
 * and readingStep run their candidates through trialPacking and judge the resulting places. Both
 * return nothing when no candidate moves the card the asked way.
 */
#include "Model/Overview/LayoutOps.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace qelvane::LayoutOps {

namespace {

std::optional<std::size_t> indexOf(const Order& order, const std::string& id)
{
    const auto found = std::ranges::find(order, id);
    if (found == order.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - order.begin());
}

// Points gained in the asked direction, measured at the top-left corner and negative when the card
// went the other way: one column to the right is 60, one row down is 28.
double progress(MoveDirection direction, const GridFrame& from, const GridFrame& to)
{
    switch (direction) {
    case MoveDirection::left: return from.minX() - to.minX();
    case MoveDirection::right: return to.minX() - from.minX();
    case MoveDirection::up: return from.minY() - to.minY();
    case MoveDirection::down: return to.minY() - from.minY();
    }
    return 0;
}

// Takes the order by value, so the caller's stays as it was; both indexes must be in range.
Order swapped(Order order, std::size_t i, std::size_t j)
{
    std::swap(order[i], order[j]);
    return order;
}

} // namespace

BentoPacker::Result trialPacking(const Order& order, const OverviewLayout& layout, const Availability& available,
                                 const std::vector<OverviewCardKind>& registry)
{
    const OverviewLayout applied = applying(order, layout);
    return BentoPacker::pack(OverviewLayoutResolver::items(applied.cards, available, registry), GridMetrics::columns);
}

Order visibleOrder(const OverviewLayout& layout, const Availability& available)
{
    Order order;
    // An unset `available` lets every card through that is not hidden.
    for (const OverviewLayout::Card& card : layout.cards)
        if (!card.hidden && (!available || available(card.id)))
            order.push_back(card.id);
    return order;
}

// Refills only the slots whose card is named in `order`, so the other cards keep their places: A,
// B, C with the order C, A becomes C, B, A.
OverviewLayout applying(const Order& order, const OverviewLayout& layout)
{
    // Orders hold a handful of ids: a linear look-up beats building a set.
    const auto isSlot = [&](const std::string& id) { return std::ranges::find(order, id) != order.end(); };
    OverviewLayout result;
    result.version = layout.version;
    result.cards.reserve(layout.cards.size());
    std::size_t cursor = 0;
    for (const OverviewLayout::Card& card : layout.cards) {
        if (cursor >= order.size() || !isSlot(card.id)) {
            result.cards.push_back(card);
            continue;
        }
        const std::string& id = order[cursor++];
        // The whole card is copied from the old layout, so its size travels with its id. An id the
        // layout lacks leaves the slot's own card in place.
        const auto source = std::ranges::find(layout.cards, id, &OverviewLayout::Card::id);
        result.cards.push_back(source != layout.cards.end() ? *source : card);
    }
    return result;
}

Order moving(const std::string& id, std::int64_t index, const Order& order)
{
    const auto at = indexOf(order, id);
    if (!at)
        return order;
    Order result = order;
    // Removed first, so `index` counts among the remaining cards: moving A to 1 in A, B, C gives
    // B, A, C. An index past the end puts the card last.
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(*at));
    const auto clamped = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(result.size()));
    result.insert(result.begin() + clamped, id);
    return result;
}

OverviewLayout setting(CardSize size, const std::string& id, const OverviewLayout& layout)
{
    OverviewLayout result = layout;
    const auto card = std::ranges::find(result.cards, id, &OverviewLayout::Card::id);
    if (card != result.cards.end())
        card->size = size;
    return result;
}

OverviewLayout settingHidden(bool hidden, const std::string& id, const OverviewLayout& layout)
{
    OverviewLayout result = layout;
    const auto card = std::ranges::find(result.cards, id, &OverviewLayout::Card::id);
    if (card == result.cards.end())
        return result;
    if (hidden) {
        card->hidden = true;
        return result;
    }
    // Copied out before the erase, which ends the life of the element `card` points to. Showing a
    // card puts it at the end of the layout, even if it was not hidden.
    OverviewLayout::Card shown = *card;
    shown.hidden = false;
    result.cards.erase(card);
    result.cards.push_back(std::move(shown));
    return result;
}

std::optional<std::string> neighbour(const std::string& id, MoveDirection direction,
                                     const std::map<std::string, GridFrame>& frames)
{
    const auto self = frames.find(id);
    if (self == frames.end())
        return std::nullopt;
    const GridFrame& f = self->second;
    const std::string* best = nullptr;
    std::tuple<double, double, double> bestKey{};
    for (const auto& [otherID, g] : frames) {
        if (otherID == id)
            continue;
        // The other card's middle must have passed this card's edge. A full-width card (0 to 352,
        // middle 176) below a card ending at 112 therefore counts as lying to the right too, and
        // only its cost can rule it out.
        bool beyond = false;
        double along = 0;
        double across = 0;
        switch (direction) {
        case MoveDirection::left: beyond = g.midX() < f.minX(); break;
        case MoveDirection::right: beyond = g.midX() > f.maxX(); break;
        case MoveDirection::up: beyond = g.midY() < f.minY(); break;
        case MoveDirection::down: beyond = g.midY() > f.maxY(); break;
        }
        if (!beyond)
            continue;
        // Distance off the axis counts double in the key: a card 60 to the right in line costs 60,
        // one also 28 lower costs 60 + 56 = 116.
        const bool horizontal = direction == MoveDirection::left || direction == MoveDirection::right;
        along = horizontal ? std::abs(g.midX() - f.midX()) : std::abs(g.midY() - f.midY());
        across = horizontal ? std::abs(g.midY() - f.midY()) : std::abs(g.midX() - f.midX());
        // Equal costs go by reading order, so the choice never depends on how the map is kept.
        const std::tuple<double, double, double> key{along + 2 * across, g.minY(), g.minX()};
        if (!best || key < bestKey) {
            best = &otherID;
            bestKey = key;
        }
    }
    return best ? std::optional<std::string>(*best) : std::nullopt;
}

// Tries a plain swap with the nearest card in that direction first. If that does not carry the
// card the right way, it scores a wider set of orders and keeps the lowest score.
std::optional<Order> keyboardMove(const std::string& id, MoveDirection direction, const OverviewLayout& layout,
                                  const Availability& available, const std::vector<OverviewCardKind>& registry)
{
    const Order visible = visibleOrder(layout, available);
    const BentoPacker::Result base = trialPacking(visible, layout, available, registry);

    // When the packing reads in another order but the same places, work on the reading order.
    Order working = visible;
    // In 6 columns, A and B of width 4 and C of width 2, all one row high, pack with C beside A,
    // so they read A, C, B. Packing A, C, B gives the same places, so moves by index can follow
    // what is on screen.
    if (base.reading != visible && trialPacking(base.reading, layout, available, registry).rects == base.rects)
        working = base.reading;

    const auto i = indexOf(working, id);
    const auto from = base.frame(id);
    // A card that was not packed, such as a hidden one, has no place to move from.
    if (!i || !from)
        return std::nullopt;

    std::map<std::string, GridFrame> frames;
    for (const auto& [cardID, rect] : base.rects)
        frames.emplace(cardID, GridMetrics::frame(rect));
    const auto near = neighbour(id, direction, frames);
    if (near) {
        if (const auto j = indexOf(working, *near)) {
            Order order = swapped(working, *i, *j);
            const auto to = trialPacking(order, layout, available, registry).frame(id);
            // The smallest real step is a row of 28 points, so 1 only screens out standing still.
            if (to && progress(direction, *from, *to) > 1)
                return order;
        }
    }

    // The order of these groups matters: on equal scores the earlier candidate stays, so moving
    // the card itself goes before swapping it, and both before moving its neighbour.
    std::vector<Order> candidates;
    for (std::size_t k = 0; k < working.size(); ++k)
        if (k != *i)
            candidates.push_back(moving(id, static_cast<std::int64_t>(k), working));
    for (std::size_t k = 0; k < working.size(); ++k)
        if (k != *i)
            candidates.push_back(swapped(working, *i, k));
    if (near)
        for (std::size_t k = 0; k < working.size(); ++k)
            candidates.push_back(moving(*near, static_cast<std::int64_t>(k), working));

    const bool vertical = direction == MoveDirection::up || direction == MoveDirection::down;
    std::optional<Order> kept;
    std::tuple<double, double, std::int64_t> keptScore{};
    for (Order& candidate : candidates) {
        const BentoPacker::Result packing = trialPacking(candidate, layout, available, registry);
        const auto to = packing.frame(id);
        if (!to)
            continue;
        const double moved = progress(direction, *from, *to);
        if (!(moved > 1))
            continue;
        // Counts the other cards whose rectangle differs from the starting packing; this decides
        // only between otherwise equal results.
        std::int64_t disturbed = 0;
        for (const auto& [cardID, rect] : packing.rects) {
            if (cardID == id)
                continue;
            const auto was = base.rects.find(cardID);
            if (was == base.rects.end() || was->second != rect)
                ++disturbed;
        }
        // Compared from left to right. Up and down prefer the shortest step, then the least
        // sideways drift. Left and right prefer staying on the same row: landing 120 away in line
        // (0, 120) beats 60 away and one row lower (28, 60).
        const std::tuple<double, double, std::int64_t> score = vertical
            ? std::tuple{moved, std::abs(to->midX() - from->midX()), disturbed}
            : std::tuple{std::abs(to->minY() - from->minY()), moved, disturbed};
        if (!kept || score < keptScore) {
            // Moving the candidate out is fine because its packing is already computed and the
            // loop does not come back to it.
            kept = std::move(candidate);
            keptScore = score;
        }
    }
    return kept;
}

// Counts `step` in reading order, not layout order, and returns nothing when the target lies
// before the first or after the last card.
std::optional<Order> readingStep(const std::string& id, std::int64_t step, const OverviewLayout& layout,
                                 const Availability& available, const std::vector<OverviewCardKind>& registry)
{
    const Order visible = visibleOrder(layout, available);
    const BentoPacker::Result base = trialPacking(visible, layout, available, registry);
    const Order& reading = base.reading;
    const auto i = indexOf(visible, id);
    const auto p = indexOf(reading, id);
    if (!i || !p)
        return std::nullopt;
    const std::int64_t position = static_cast<std::int64_t>(*p);
    const std::int64_t target = position + step;
    if (target < 0 || target >= static_cast<std::int64_t>(reading.size()))
        return std::nullopt;

    Order swap = swapped(reading, *p, static_cast<std::size_t>(target));
    // Repacking can shift cards again, so the swap is accepted only if the card really reads at
    // the target: from position 2 with step 1 it must come out at 3.
    if (const auto q = indexOf(trialPacking(swap, layout, available, registry).reading, id);
        q && static_cast<std::int64_t>(*q) == target)
        return swap;

    std::optional<Order> kept;
    std::pair<std::int64_t, std::int64_t> keptScore{};
    for (std::size_t k = 0; k < visible.size(); ++k) {
        if (k == *i)
            continue;
        Order candidate = moving(id, static_cast<std::int64_t>(k), visible);
        const auto q = indexOf(trialPacking(candidate, layout, available, registry).reading, id);
        if (!q)
            continue;
        const auto at = static_cast<std::int64_t>(*q);
        // The fallback accepts landing short of the target or beyond it, but only on the asked
        // side of the old position.
        if (step >= 0 ? !(at > position) : !(at < position))
            continue;
        // The miss from the target comes first, then how far the card's index moves in the visible
        // order, so the smaller change wins a tie.
        const std::pair<std::int64_t, std::int64_t> score{
            std::abs(target - at), std::abs(static_cast<std::int64_t>(k) - static_cast<std::int64_t>(*i))};
        if (!kept || score < keptScore) {
            kept = std::move(candidate);
            keptScore = score;
        }
    }
    return kept;
}

CardSize snappedSize(const std::string& id, double width, double height, CardSize current, double hysteresis,
                     const std::vector<OverviewCardKind>& registry)
{
    const auto kind = std::ranges::find(registry, id, &OverviewCardKind::id);
    // Also guarantees that the loop below sets `best` at least once, which the final dereference
    // relies on.
    if (kind == registry.end() || kind->sizes.empty())
        return current;
    std::optional<CardSize> best;
    double bestScore = 0;
    for (const CardSize size : kind->sizes) {
        const GridSpan span = kind->span(size);
        // Height differences weigh 1.3 times as much as width differences: being off by 28 points
        // in height counts as 36.4.
        const double distance = std::hypot(GridMetrics::width(span.cols) - width,
                                           (GridMetrics::height(span.rows) - height) * 1.3);
        // The current size gets a head start, so a drag near the midpoint does not flicker between
        // two sizes. With a hysteresis of 10 and a distance of 50 it scores 39.999: another size
        // at 45 loses, one at 39 wins. The extra 0.001 lets it win exact ties.
        const double score = size == current ? distance - hysteresis - 0.001 : distance;
        if (!best || score < bestScore) {
            best = size;
            bestScore = score;
        }
    }
    return *best;
}

const char* directionName(MoveDirection direction)
{
    switch (direction) {
    case MoveDirection::left: return "left";
    case MoveDirection::right: return "right";
    case MoveDirection::up: return "up";
    case MoveDirection::down: return "down";
    }
    // Reached only by a value that no case above names.
    return "?";
}

} // namespace qelvane::LayoutOps
