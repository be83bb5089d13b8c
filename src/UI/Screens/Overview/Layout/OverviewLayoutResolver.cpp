#include "UI/Screens/Overview/Layout/OverviewLayoutResolver.h"

#include <algorithm>
#include <set>

namespace qelvane::OverviewLayoutResolver {

namespace {

const OverviewCardKind* find(const std::vector<OverviewCardKind>& registry, std::string_view id)
{
    const auto found = std::ranges::find(registry, id, &OverviewCardKind::id);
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
            source.push_back({kind.id, kind.defaultSize, listed || !kind.defaultVisible});
        }
    }

    OverviewLayout result;
    result.version = 1;
    std::set<std::string, std::less<>> retained;
    for (const OverviewLayout::Card& card : source) {
        const OverviewCardKind* kind = find(registry, card.id);
        if (!kind || retained.contains(card.id))
            continue;
        retained.insert(card.id);
        result.cards.push_back({card.id, kind->supports(card.size) ? card.size : kind->defaultSize, card.hidden});
    }
    for (const OverviewCardKind& kind : registry)
        if (!retained.contains(kind.id))
            result.cards.push_back({kind.id, kind.defaultSize, !kind.defaultVisible});
    return result;
}

std::vector<BentoPacker::Item> items(const std::vector<OverviewLayout::Card>& cards, const Availability& available,
                                     const std::vector<OverviewCardKind>& registry)
{
    std::vector<BentoPacker::Item> result;
    result.reserve(cards.size());
    for (const OverviewLayout::Card& card : cards) {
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
    return std::ranges::any_of(layout.cards, [&](const OverviewLayout::Card& card) { return card.id == id && !card.hidden; });
}

} // namespace qelvane::OverviewLayoutResolver
