#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "Shop/Model/CatalogItem.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace qelvane {

struct MetricColor;

// The rarity tag of the shop plate: the rarity's name on the raised fill in its palette ink.
struct RarityPill {
    Rarity rarity = Rarity::common;

    // "Common", "Legendary", ...
    static std::string text(Rarity rarity);
    // The palette entry whose ink the tag's text takes.
    static const MetricColor& palette(Rarity rarity);
    // The tag's fill: the raised surface in the light appearance; in the dark one a deep, mostly opaque
    // violet, since the raised surface is nearly clear there and the ink would stand on a bright dusk sky.
    static views::ColorPair background();

    bool operator==(const RarityPill&) const = default;
    views::View body(views::Ctx& cx) const;
};

// On the Shop tab the full header's left block names the mascot the header shows: its title with its rarity
// tag, and whether it is the user's runner, one of their collection or only previewed.
struct HeaderShopPlate {
    MascotID id;
    std::string caption;

    // "Your runner" (equipped), "In your collection" (owned), else "Previewing".
    static std::string captionFor(const MascotID& id, const MascotID& equipped, const std::set<MascotID>& owned);
    // "Mochi the Cat" from the catalog; else the identifier capitalized.
    static std::string title(const MascotID& id);
    // The tag: the catalog's rarity unless it is the starter's; none for a mascot the catalog does not know.
    static std::optional<Rarity> tag(const MascotID& id);

    bool operator==(const HeaderShopPlate&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The balance the header's Fish pill shows: part-way through a purchase in a captured purchase scene (the
// pre-purchase number until 0.06 s, falling over 0.6 s), else the held number while one is held, else the
// wallet's.
std::int64_t headerShownBalance(std::int64_t balance, std::optional<std::int64_t> held,
                                const std::optional<ShopSnapshotState>& shop, bool reduceMotion);

} // namespace qelvane
