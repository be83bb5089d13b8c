#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/OverviewCardKind.h"

#include <optional>

namespace qelvane {

// The detail the Overview page is coming back from, set by the Overview screen for its cards; none
// otherwise.
struct OverviewReturningKey {
    using Value = std::optional<MetricDetail>;
    static Value defaultValue() { return std::nullopt; }
};

// The detail just closed, set by the Overview screen as it comes back from it: that card takes the focus,
// so the keyboard is where it was before the detail opened.
struct OverviewFocusReturnKey {
    using Value = std::optional<MetricDetail>;
    static Value defaultValue() { return std::nullopt; }
};

// True inside the card whose detail the page is coming back from (not under Reduce Motion): its header
// and hero numbers fade in through `ReturnReveal` while its surface arrives by the hero morph.
struct CardReturningKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// Set by the layout fit check: card content keeps its own minimum size instead of being squeezed into its
// cell, so a card whose content does not fit shows it.
struct CardFitProbeKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// How a card's view is made from the face the grid shows and the card's context, handed down by the panel's
// root: the kinds' views belong to several screens (the weather's, the Qel Report's), which the grid does not
// name. Without it the cells are empty.
struct OverviewCardViewsKey {
    using Value = views::View (*)(const OverviewCardKind& face, const CardContext& context);
    static Value defaultValue() { return nullptr; }
};

} // namespace qelvane
