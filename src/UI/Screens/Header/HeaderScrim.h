#pragma once

#include "Toolkit/Views/View.h"
#include "UI/Screens/Header/HeaderText.h"

namespace qelvane {

// The legibility scrim behind the full header's text, drawn in its box at the header's top-leading corner
// (`width` is the text block's room). A value: the header re-evaluates with every sample, and an unchanged
// scrim must not repaint the whole header (a closure alone cannot be compared).
struct HeaderScrim {
    HeaderText::Scrim scrim = HeaderText::Scrim::corner;
    double width = 0;
    bool light = false;

    // The scrim as the header lays it over the sky, `height` tall: cached, clipped to a rectangle whose
    // top-leading corner is rounded at 18 pt (continuous, the other corners square), taking no hits, coming
    // and going with a fade.
    static views::View layer(HeaderScrim scrim, double height);

    bool operator==(const HeaderScrim&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
