#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Views/View.h"

namespace qelvane {

// The panel's header above the tabs: the sky of the shown mascot under the live conditions, 128 pt high,
// 56 when compact, and in the full header a scrim with the greeting and the mood line. Live the sky moves;
// in a capture it is the painted still moment and greets "Orwen".
struct HeaderView {
    bool compact = false;
    double pillWidth = 76; // the Fish balance pill's width, which bounds the greeting
    // Header text on a light sky.
    static const gfx::Color darkInk;
    bool operator==(const HeaderView&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
