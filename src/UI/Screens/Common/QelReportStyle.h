#pragma once

#include "UI/DesignSystem/MetricColor.h"

namespace qelvane::QelReportStyle {

// The report's amber: accent, ink and gradient of every report view.
inline const MetricColor& color()
{
    static const MetricColor value(0xE89A00, 0xFFC83D, 0x8A5200, 0xFFD970, {0xFFD666, 0xF2A100});
    return value;
}

} // namespace qelvane::QelReportStyle
