#pragma once

#include "Toolkit/Views/View.h"
#include "Model/Overview/GridGeometry.h"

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

// The dashed accent outline of the rectangle a resize drags out; it follows the pointer.
struct ResizeGhost {
    // Its frame: the start frame's corner, grown by the translation, never under 60 × 60 pt nor past
    // the grid's right edge.
    static GridFrame frame(const GridFrame& start, double dx, double dy);
    bool operator==(const ResizeGhost&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
