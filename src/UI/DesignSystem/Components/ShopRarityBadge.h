#pragma once

#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/RarityStyle.h"

namespace qelvane {

// A rarity's symbol and title in its ink on its wash; compact shows the symbol alone in a smaller
// capsule. The holographic rarity's ink runs into a pink from leading to trailing edge.
struct ShopRarityBadge {
    RarityStyle style;
    bool compact = false;

    // The pink the holo ink runs into: #C2337A light, #FF9ACB dark.
    static const views::ColorPair& holoPink();
    static views::Style foreground(const RarityStyle& style);

    bool operator==(const ShopRarityBadge&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
