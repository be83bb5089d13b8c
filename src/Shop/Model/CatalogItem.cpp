#include "Shop/Model/CatalogItem.h"

#include "Shop/Model/HashCombine.h"

namespace qelvane {

std::size_t hashValue(const CatalogItem& item)
{
    std::size_t seed = std::hash<MascotID>{}(item.id);
    hashCombine(seed, item.name);
    hashCombine(seed, item.species);
    hashCombine(seed, item.tagline);
    hashCombine(seed, static_cast<int>(item.rarity));
    hashCombine(seed, item.price.value.index());
    if (const auto* fish = std::get_if<Price::Fish>(&item.price.value))
        hashCombine(seed, fish->amount);
    if (const auto* unlock = std::get_if<Price::Unlock>(&item.price.value)) {
        const auto& condition = unlock->condition.value;
        hashCombine(seed, condition.index());
        if (const auto* streak = std::get_if<UnlockCondition::Streak>(&condition))
            hashCombine(seed, streak->days);
        else
            hashCombine(seed, static_cast<int>(std::get<UnlockCondition::Achievement>(condition).id));
    }
    hashCombine(seed, item.perk.has_value());
    if (item.perk)
        hashCombine(seed, item.perk->passiveFishBonus);
    hashCombine(seed, item.isP0);
    return seed;
}

} // namespace qelvane
