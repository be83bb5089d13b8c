#pragma once

#include "Platform/Views/View.h"

namespace qelvane {

// A faint dashed outline in an empty hole of the grid while editing, where a card could go.
struct GapSlot {
    bool operator==(const GapSlot&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The tinted, dashed slot where the dragged card will land.
struct DropPlaceholder {
    bool operator==(const DropPlaceholder&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
