/*
 * Holds one colour set, built on the first call and shared by reference.
 */
#include "UI/Screens/Common/QelReportStyle.h"

namespace qelvane::QelReportStyle {

const MetricColor& color()
{
    static const MetricColor value(0xE89A00, 0xFFC83D, 0x8A5200, 0xFFD970, {0xFFD666, 0xF2A100});
    return value;
}

} // namespace qelvane::QelReportStyle
