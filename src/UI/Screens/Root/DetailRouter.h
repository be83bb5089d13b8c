#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Details/HistoryRange.h"

namespace qelvane {

// Which screen's body a detail page shows; the panel's root hands it to the pages as `DetailBodyKey`.
namespace DetailRouter {

// The body of `metric`; the pages that chart take `range`, the weather and the Qel Report do not.
views::View body(MetricDetail metric, HistoryRange range);

} // namespace DetailRouter

} // namespace qelvane
