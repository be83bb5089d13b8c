/*
 * Takes a layout from the settings to the packer in steps: resolve() makes it complete and valid,
 * fittedDefault() may widen the default's small row, and items() drops what is not shown and adds
 * spans. The functions keep no state and take the registry as an argument. isShown() runs
 * resolve() alone, so it answers without asking about availability.
 */
#include "Model/Overview/OverviewLayoutResolver.h"

#include <algorithm>
#include <set>

namespace qelvane::OverviewLayoutResolver {

namespace {

const OverviewCardKind* find(const std::vector<OverviewCardKind>& registry, std::string_view id)
{
    const auto found = std::ranges::find(registry, id, &OverviewCardKind::id);
    // Points into the caller's registry, so the result is good only while that vector is alive and
    // unchanged.
    return found == registry.end() ? nullptr : &*found;
}

} // namespace

OverviewLayout resolve(const std::optional<OverviewLayout>& stored, const std::vector<std::string>& legacyHidden,
                       const std::vector<OverviewCardKind>& registry)
{
    std::vector<OverviewLayout::Card> source;
    if (stored) {
        source = stored->cards;
    } else {
        for (const OverviewCardKind& kind : registry) {
            const bool listed = std::ranges::find(legacyHidden, kind.id) != legacyHidden.end();
            // The legacy list can only add hiding: a kind hidden by default stays hidden even when
            // the list is empty.
            source.push_back({kind.id, kind.defaultSize, listed || !kind.defaultVisible});
        }
    }

    OverviewLayout result;
    result.version = 1;
    std::set<std::string, std::less<>> retained;
    for (const OverviewLayout::Card& card : source) {
        const OverviewCardKind* kind = find(registry, card.id);
        // Stored ids cpu, x, cpu with x unregistered leave one cpu card, with the size and hidden
        // flag of its first entry.
        if (!kind || retained.contains(card.id))
            continue;
        retained.insert(card.id);
        result.cards.push_back({card.id, kind->supports(card.size) ? card.size : kind->defaultSize, card.hidden});
    }
    // Kinds a stored layout lacks come last, in registry order and with their default visibility;
    // the legacy list is not consulted for them.
    for (const OverviewCardKind& kind : registry)
        if (!retained.contains(kind.id))
            result.cards.push_back({kind.id, kind.defaultSize, !kind.defaultVisible});
    return result;
}

OverviewLayout fittedDefault(OverviewLayout layout, const Availability& available,
                             const std::vector<OverviewCardKind>& registry)
{
    // The default's small cards, as long as they still have their default size.
    std::vector<OverviewLayout::Card*> row;
    std::int64_t rowCols = 0;
    for (OverviewLayout::Card& card : layout.cards) {
        const OverviewCardKind* kind = find(registry, card.id);
        if (!kind || !kind->defaultVisible || kind->defaultSize != CardSize::small || card.size != CardSize::small)
            continue;
        // Hidden and unavailable cards count towards the width too, since the sum tells whether
        // the default row is still whole. Only the cards shown go into `row`, as pointers into
        // `layout.cards`, which must not grow or shrink until the sizes are set.
        rowCols += kind->span(CardSize::small).cols;
        if (!card.hidden && (!available || available(card.id)))
            row.push_back(&card);
    }
    const auto shown = static_cast<std::int64_t>(row.size());
    // The zero test comes first because the remainder would divide by it. If one of three small
    // cards has another size, the sum is 4 rather than 6 and the layout is returned as it came.
    if (shown == 0 || rowCols != GridMetrics::columns || GridMetrics::columns % shown != 0)
        return layout;
    const std::int64_t share = GridMetrics::columns / shown;
    for (OverviewLayout::Card* card : row) {
        const OverviewCardKind* kind = find(registry, card->id);
        // The lowest size that spans the share.
        std::optional<CardSize> fitted;
        // With standard spans, two cards shown give a share of 3 and become medium. One gives 6,
        // which wide (3 rows) and large (8 rows) both span, so it becomes wide. A kind with no
        // size of that width keeps its own.
        for (CardSize size : kind->sizes)
            if (kind->span(size).cols == share && (!fitted || kind->span(size).rows < kind->span(*fitted).rows))
                fitted = size;
        if (fitted)
            card->size = *fitted;
    }
    return layout;
}

std::vector<BentoPacker::Item> items(const std::vector<OverviewLayout::Card>& cards, const Availability& available,
                                     const std::vector<OverviewCardKind>& registry)
{
    std::vector<BentoPacker::Item> result;
    result.reserve(cards.size());
    for (const OverviewLayout::Card& card : cards) {
        // An empty predicate means every card is available. The hidden flag is tested first, so
        // the predicate is not asked about hidden cards.
        if (card.hidden || (available && !available(card.id)))
            continue;
        if (const OverviewCardKind* kind = find(registry, card.id))
            result.push_back({card.id, kind->span(card.size)});
    }
    return result;
}

bool isShown(std::string_view id, const std::optional<OverviewLayout>& stored,
             const std::vector<std::string>& legacyHidden, const std::vector<OverviewCardKind>& registry)
{
    const OverviewLayout layout = resolve(stored, legacyHidden, registry);
    return std::ranges::any_of(layout.cards,
                               [&](const OverviewLayout::Card& card) { return card.id == id && !card.hidden; });
}

} // namespace qelvane::OverviewLayoutResolver
