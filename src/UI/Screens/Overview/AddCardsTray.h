#pragma once

#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "Model/Overview/OverviewCardKind.h"

#include <string>
#include <vector>

namespace qelvane {

// Below the grid while editing: the cards that are not on the Overview (hidden and available), one tile
// each with a live preview; a click puts the card back. Tiles and cards morph into each other through
// `TrayMatch`. Logs "layout tray <ids> \"<count text>\"" when shown and whenever the count text changes.
struct AddCardsTray {
    std::vector<OverviewCardKind> kinds; // as displayed, in stored order
    BentoActions actions;
    views::Namespace ns;
    std::int64_t columns = 3;

    static constexpr const char* emptyText = "Every card is on your Overview. Hide one with its \u2212 badge.";

    // "2 hidden, 1 available": kinds a fresh layout shows count as hidden, the others as available.
    static std::string countText(const std::vector<OverviewCardKind>& kinds);
    // The kinds cut into rows of `columns` (at least 1), the last holding the rest.
    static std::vector<std::vector<const OverviewCardKind*>> rows(const std::vector<OverviewCardKind>& kinds,
                                                                  std::int64_t columns);
    // The log line's text after "layout ".
    static std::string logLine(const std::vector<OverviewCardKind>& kinds);

    views::View body(views::Ctx& cx) const;
};

// One tile of the tray: a card button with the kind's header and its preview strip.
struct TrayTile {
    OverviewCardKind kind;
    views::Namespace ns;
    views::Action<> action;

    static constexpr double height = 50;

    struct Local {
        Observable<bool> hovered{false};
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
