#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/StatusLevel.h"

#include <optional>
#include <string>

namespace qelvane {

// A card's title row, 16 pt high: the symbol in the metric's colour, the title (the hero "title.<key>"
// when the card opens a detail), a status dot and, while the card is hovered, a chevron to the detail.
struct CardHeader {
    std::optional<MetricDetail> metric;
    std::string symbol;
    std::string title;
    const MetricColor* color = nullptr; // the card's colours; they live as long as the theme
    std::optional<StatusLevel> status;
    bool hideOkDot = false;

    static constexpr double height = 16;
    static constexpr double dotSize = 6;

    // Whether the dot shows: never without a level, not for ok when `hideOkDot`, always for warn and critical.
    static bool showsDot(std::optional<StatusLevel> status, bool hideOkDot);

    bool operator==(const CardHeader&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
