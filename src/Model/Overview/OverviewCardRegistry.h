#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Model/Overview/OverviewCardKind.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The nine kinds of Overview card, in their fixed order; ids are compared exactly.
namespace OverviewCardRegistry {

// Built once on first use; never changes.
const std::vector<OverviewCardKind>& all();
// The first kind with the id; none otherwise.
const OverviewCardKind* kind(std::string_view id);
// Version 1, one card per kind in table order at its default size, hidden when not visible by default.
OverviewLayout defaultLayout();
// Ids of the kinds whose substitute is showing now.
std::set<std::string> standIns(const MetricsStore& metrics);

} // namespace OverviewCardRegistry

} // namespace qelvane
