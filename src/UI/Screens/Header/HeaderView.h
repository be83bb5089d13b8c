#pragma once

#include "Platform/Views/View.h"

namespace qelvane {

// The panel's header above the tabs: the sky of the shown mascot under the live conditions, 128 pt high,
// 56 when compact. Live it moves; in a capture it is the painted still moment.
struct HeaderView {
    bool compact = false;
    bool operator==(const HeaderView&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
