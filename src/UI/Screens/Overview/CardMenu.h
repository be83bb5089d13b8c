#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "Model/Overview/OverviewCardKind.h"

#include <string>
#include <vector>

namespace qelvane {

// What a card offers for editing without a drag: its context menu and its named accessibility actions.
// Each item calls one of the grid's actions.
struct CardMenu {
    const OverviewCardKind* kind = nullptr;
    OverviewLayout::Card card;
    bool editing = false;
    std::int64_t position = 0;
    std::int64_t count = 0;
    BentoActions actions;
    std::string title{}; // the card's title as it shows (a stand-in's own); empty: the kind's

    // Outside edit mode "Edit Layout" and a divider; the "Size" title (disabled) over one check item per
    // size of the kind; a divider; "Move Earlier" and "Move Later" where the card can go; "Hide <title>"
    // (the title shown);
    // in edit mode a divider and "Done".
    std::vector<views::MenuItem> items() const;
    // Six named actions, always all: edit layout or done, move earlier, move later, make larger, make
    // smaller, hide card.
    std::vector<std::pair<std::string, std::function<void()>>> accessibilityActions() const;
    // The card one size along the kind's own list (+1 larger, −1 smaller); nothing at either end or for a
    // size the kind does not list.
    void stepSize(int delta) const;

    // The menu and the actions on `card`.
    views::View apply(views::View content) const;
};

// "Small", "Medium", "Wide", "Large".
std::string sizeDisplayName(CardSize size);

} // namespace qelvane
