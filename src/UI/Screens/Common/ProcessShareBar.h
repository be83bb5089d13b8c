#pragma once

#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"

#include <vector>

namespace qelvane {

// One process's share of CPU or memory: a capsule track 64 × 4 pt in the metric's soft tone, filled from
// the leading edge by the gradient (at least 4 pt wide, nothing at 0; shares outside 0…1 are clamped).
struct ProcessShareBar {
    double share = 0;
    MetricColor color;
    std::vector<views::ColorPair> gradient;

    static constexpr double width = 64;
    static constexpr double height = 4;
    static constexpr double minLength = 4;
    static constexpr double radius = 2;

    bool operator==(const ProcessShareBar& other) const
    {
        return share == other.share && color.base == other.color.base && gradient == other.gradient;
    }
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
