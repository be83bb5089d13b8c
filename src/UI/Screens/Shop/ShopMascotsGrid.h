#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/View.h"
#include "Shop/Model/CatalogItem.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

class Shop;

// The Mascots page of the Shop tab: the collection summary (owned of all, with the next mascot to adopt),
// then one section per rarity: the ordinary ones as grids of cards, the secret one as teaser rows with
// the streak they need. It keeps no state; a click on a card or teaser hands the mascot to `open`.
struct ShopMascotsGrid {
    std::optional<MascotID> selected;
    std::optional<MascotID> hovered;
    views::Action<void(const CatalogItem&)> open{};
    std::vector<views::GridItem> columns{views::GridItem::fixed(112), views::GridItem::fixed(112),
                                         views::GridItem::fixed(112)};

    struct Group {
        Rarity id = Rarity::starter;
        std::vector<CatalogItem> items;
        bool operator==(const Group&) const = default;
    };

    static constexpr double teaserStageWidth = 112;
    static constexpr double teaserStageHeight = 78;
    static constexpr double teaserBarHeight = 5;
    static constexpr double teaserRestTime = 0.6;

    // The still frames the grid's stages show at rest, cards and teasers, for the renderer to prepare ahead.
    static std::vector<MascotRenderer::StillRequest> stills(const Shop& shop);
    // The catalog by rarity in declared order, catalog order within; no section for a rarity without items.
    static std::vector<Group> groups(const std::vector<CatalogItem>& catalog);
    // The still moment of card i of a section: i × 0.29 + 0.13 + (letters of the rarity's title) × 0.07.
    static double restTime(std::size_t index, Rarity rarity);
    // The cheapest Fish-priced mascot not owned (catalog order breaks ties); none when all are home.
    static const CatalogItem* nextMascot(const std::vector<CatalogItem>& catalog, const std::set<MascotID>& owned);
    static std::optional<std::int64_t> fishPrice(const CatalogItem& item);
    // The adopt-next hint: "You can adopt Dova right now" or "250 Fish to Dova, about 3 days".
    static std::string hint(const CatalogItem& item, std::int64_t cost, std::int64_t balance, std::int64_t days);
    static std::string hint(const CatalogItem& item, std::int64_t cost, const Shop& shop);
    static constexpr const char* allHome = "Every mascot is home. Legend.";
    // A section's subtitle and its price chip (the last item's Fish price, none for secret or free tiers).
    static std::string subtitle(const Group& group, const std::set<MascotID>& owned);
    static std::optional<std::int64_t> priceChip(const Group& group);
    // The streak a secret mascot needs: its streak condition's days (at least 1), else 30.
    static std::int64_t teaserDays(const CatalogItem& item);
    // The teaser bar's fill: max(W × min(c, d) ÷ d, 5), a day count below 1 counting as 1.
    static double teaserFill(double width, std::int64_t streak, std::int64_t days);
    static std::string teaserLabel(const CatalogItem& item, bool owned, std::int64_t days);

    bool operator==(const ShopMascotsGrid& o) const
    {
        return selected == o.selected && hovered == o.hovered && columns == o.columns;
    }
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
