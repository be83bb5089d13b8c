#pragma once

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/GridGeometry.h"

#include <optional>
#include <string>

namespace qelvane {

// The open corner bracket the resize grip strokes: down the trailing edge, round the bottom-trailing
// corner, along the bottom edge. The radius never exceeds the rectangle's shorter side.
struct CornerArc {
    double radius = 10;
    gfx::Path path(const views::Rect& r) const;
};

// The handle in a card's bottom-trailing corner in edit mode: a 30 pt square that takes hover and the
// resize gesture, with the bracket 4 pt in from its corner. Lit (accent) while resized, hovered or
// the card is selected.
struct ResizeGrip {
    bool active = false;
    bool emphasized = false;

    static constexpr double size = 30;

    struct Look {
        bool accent = false;
        double width = 3.5;
        double shadowOpacity = 0;
        double shadowRadius = 2;
        double opacity = 0.35;
        bool operator==(const Look&) const = default;
    };
    static Look look(bool active, bool hovered, bool emphasized);

    struct Local {
        Observable<bool> hovered{false};
    };
    bool operator==(const ResizeGrip&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

// A 6 by 4 grid of dots showing how many columns and rows a span covers; one icon row stands for two
// grid rows.
struct FootprintIcon {
    GridSpan span;

    static constexpr int columns = 6;
    static constexpr int rows = 4;
    static std::int64_t litColumns(const GridSpan& span);
    static std::int64_t litRows(const GridSpan& span);

    bool operator==(const FootprintIcon&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The accent capsule naming the size a resize will snap to, with that size's footprint before it.
struct SizePill {
    std::string text;
    std::optional<GridSpan> span;

    static constexpr double height = 24;
    static double leadingPadding(bool hasSpan) { return hasSpan ? 7 : 10; }

    bool operator==(const SizePill&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
