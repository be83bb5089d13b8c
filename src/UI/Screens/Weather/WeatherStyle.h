#pragma once

#include "UI/DesignSystem/MetricColor.h"

namespace qelvane::WeatherStyle {

// The weather kind's colour wherever a metric is coloured.
const MetricColor& color();

} // namespace qelvane::WeatherStyle
