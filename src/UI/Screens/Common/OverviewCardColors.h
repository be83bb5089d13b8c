#pragma once

#include "UI/DesignSystem/MetricColor.h"

#include <string_view>

namespace qelvane {

// The colours a card kind names ("cpu", "netUp", "qelReport", "weather", …); the CPU's for an unknown name.
const MetricColor& overviewCardColor(std::string_view name);

} // namespace qelvane
