#pragma once

#include "Toolkit/Views/View.h"

namespace qelvane {

// The panel's rounded body behind everything the root shows: an opaque material in captures, the panel
// tint, a wash of the sky tint from the top fading out at 70 % of the height, and a hairline border.
struct PanelBackground {
    static constexpr double cornerRadius = 18;

    bool operator==(const PanelBackground&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The backdrop the footer fades in while content lies under it: the material at 90 % (there is no blur
// behind windows here, live or captured) under the panel tint, cut to the panel's rounded bottom, with a
// faint shadow cast upward over the content that lets clicks through.
struct FooterFrost {
    bool snapshot = false;

    bool operator==(const FooterFrost&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
