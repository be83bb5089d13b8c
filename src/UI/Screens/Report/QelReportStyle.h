#pragma once

#include "UI/DesignSystem/MetricColor.h"

namespace qelvane::QelReportStyle {

// The report's amber: its accent, ink and gradient everywhere the report is drawn.
const MetricColor& color();

} // namespace qelvane::QelReportStyle
