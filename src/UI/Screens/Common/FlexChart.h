#pragma once

#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/StackedBar.h"

#include <functional>
#include <vector>

namespace qelvane {

// A chart slot that takes the height a card leaves over and draws its chart into exactly that space, but
// only when the space is at least `minimum` points high; below that the slot stays empty (and keeps its
// space) rather than squash the chart.
struct FlexChart {
    double minimum = 0;
    std::function<views::View()> content;

    // Whether a slot `height` points high shows its chart.
    static bool shows(double minimum, double height) { return minimum <= height; }

    // The content is a closure that cannot be compared: a parent's new evaluation always rebuilds the slot.
    bool operator==(const FlexChart&) const { return false; }
    views::View body(views::Ctx& cx) const;
};

// The legend of a stacked bar in two columns: a swatch, the title and the value per segment, two to a row.
struct CompactLegend {
    std::vector<BarSegment> segments{};

    // The segments in rows of two, in order; an odd count leaves one in the last row.
    static std::vector<std::vector<BarSegment>> rows(const std::vector<BarSegment>& segments);
    static constexpr double swatchOpacity(bool hatched) { return hatched ? 0.45 : 1; }

    bool operator==(const CompactLegend&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
