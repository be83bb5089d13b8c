#pragma once

#include "Toolkit/Views/Style.h"
#include "Shop/Model/CatalogItem.h"

#include <string>

namespace qelvane {

// The look of one catalog rarity: title, symbol, accent, text and wash colours (each following the
// appearance), and whether cards and stages get the holographic outline and the glitter.
struct RarityStyle {
    std::string title;
    views::ColorPair tint;
    views::ColorPair ink;
    views::ColorPair soft;
    std::string symbol;
    bool isHolo = false;
    bool sparkles = false;

    bool operator==(const RarityStyle&) const = default;

    // A fresh record for any rarity; never fails.
    static RarityStyle of(Rarity rarity);
};

} // namespace qelvane
