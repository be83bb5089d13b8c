#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Details/HistoryRange.h"

namespace qelvane {

// The body a detail page shows for its metric over the chosen range, handed down by the panel's root: some
// bodies belong to other screens (the weather's, the Qel Report's), which this one does not name. Without
// it a page shows its title row over nothing.
struct DetailBodyKey {
    using Value = views::View (*)(MetricDetail metric, HistoryRange range);
    static Value defaultValue() { return nullptr; }
};

} // namespace qelvane
