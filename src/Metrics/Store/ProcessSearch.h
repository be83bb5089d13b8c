#pragma once

#include "Metrics/Models/ProcessMetrics.h"

#include <string_view>
#include <vector>

namespace qelvane {

// The search field of the process screen: rows whose name contains the query, ignoring case under the
// user's locale, plus the row whose pid is the query when the query is exactly a decimal pid. Searches the
// full list when one is held (even an empty one), otherwise the top lists merged and sorted by CPU.
std::vector<ProcessRow> searchProcesses(const ProcessMetrics& processes, std::string_view query);

} // namespace qelvane
