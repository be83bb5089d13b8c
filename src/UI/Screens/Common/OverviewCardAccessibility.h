#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

namespace qelvane {

// A card as one accessibility element with `label`; a card with a detail is also a button with the hint
// "Shows <name> details" whose default action opens the detail like a click.
struct OverviewCardAccessibility {
    views::View content;
    std::optional<MetricDetail> metric;
    std::string label;

    // "Shows CPU details"; empty without a metric.
    static std::string hint(std::optional<MetricDetail> metric);

    bool operator==(const OverviewCardAccessibility& o) const
    {
        return metric == o.metric && label == o.label && content.sameAs(o.content);
    }
    views::View body(views::Ctx& cx) const;
};

inline views::View overviewCardAccessibility(views::View card, std::optional<MetricDetail> metric, std::string label)
{
    return OverviewCardAccessibility{std::move(card), metric, std::move(label)};
}

} // namespace qelvane
