#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "Shop/Model/CatalogItem.h"
#include "Shop/State/Inventory.h"
#include "UI/DesignSystem/RarityStyle.h"

#include <string>
#include <vector>

namespace qelvane {

// One tile of the Mascots grid: the mascot running on its small stage with its rarity and perk badges,
// its name and its price or status pill, on a card whose outline tells its rarity. Hovering fills it,
// runs the stage faster and hops the mascot (not under Reduce Motion); the selected card is larger, casts
// the raised shadow and wears a ring in the mascot's colour. A click runs `action`.
struct ShopMascotCard {
    CatalogItem item;
    Inventory::ItemStatus status;
    bool selected = false;
    bool forceHover = false;
    double restTime = 0;
    views::Action<> action{};

    static constexpr double width = 112;
    static constexpr double height = 146;
    static constexpr double stageHeight = 80;
    // The stage's mascot, and its pace at rest (a hovered card runs at 1.8).
    static constexpr double stageMascotHeight = 42;
    static constexpr double restCyclesPerSecond = 1.2;
    static constexpr double radius = 14;
    static constexpr double hopSeconds = 0.18;
    static constexpr double hopLift = 4;
    static constexpr double selectedScale = 1.02;
    static constexpr const char* perkHelp = "Earns 10% more Qel-time Fish while equipped";

    struct Local {
        Observable<bool> hovering{false};
        Observable<bool> hop{false};
        std::vector<TimerHandle> hops; // each entry's hop reset; cancelled with the card
        Local() = default;
        Local(const Local&) = delete;
        Local& operator=(const Local&) = delete;
        ~Local();
    };

    // The status as the accessibility value's second half: "500 Fish", "500 Fish, 120 more needed", ...
    static std::string accessibilityStatus(const Inventory::ItemStatus& status);
    static std::string accessibilityLabel(const CatalogItem& item, bool locked);
    static std::string accessibilityValue(const CatalogItem& item, const Inventory::ItemStatus& status);
    // Rare, epic, legendary and secret cards carry the compact rarity badge.
    static bool showsRarityBadge(Rarity rarity) { return rarity > Rarity::common; }
    // The mascot's signature colour.
    static views::ColorPair signature(const MascotID& id);
    static bool isLocked(const Inventory::ItemStatus& status);
    // The pointer entering: the hop starts unless Reduce Motion is on, and ends 0.18 s later.
    static void enter(Local& local, bool inside, bool reduceMotion, MainLoop* loop);

    bool operator==(const ShopMascotCard&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;

    // The card's background layers: fill and shadow, the rarity's outline, the selection ring.
    views::View cardBackground(const RarityStyle& style, const views::ColorPair& tint, bool hot) const;
};

} // namespace qelvane
