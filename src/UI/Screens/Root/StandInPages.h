#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

// The Overview tab's page switch (the grid or the open detail).
namespace qelvane {

// The Overview tab: the grid, or the detail open over it; each reports its own height. Opening a detail
// shrinks the grid away while the detail is there at once; closing fades the detail out and the grid is
// back at once, told which card it returns from.
struct OverviewTab {
    bool playEntrance = false;
    bool operator==(const OverviewTab&) const = default;

    struct Local {
        // The detail opened most recently while this page lives; never cleared.
        std::optional<MetricDetail> lastDetail;
        // The detail shown at the last evaluation: the grid coming back from it gives its card the focus.
        std::optional<MetricDetail> shownDetail;
    };

    static constexpr double gridLeavingScale = 0.96;
    static constexpr double gridLeavingSeconds = 0.18;
    static constexpr double detailLeavingSeconds = 0.12;

    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
