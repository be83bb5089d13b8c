#pragma once

#include "UI/DesignSystem/MetricColor.h"

namespace qelvane::QelReportStyle {

// The report's amber: accent, ink and gradient of every report view.
const MetricColor& color();

} // namespace qelvane::QelReportStyle
