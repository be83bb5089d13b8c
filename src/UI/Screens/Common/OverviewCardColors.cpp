/*
 * Looks up a card's colour set by name, from the theme palette or from two sets defined here.
 * Results are returned by reference.
 */
#include "UI/Screens/Common/OverviewCardColors.h"

#include "UI/DesignSystem/ThemePalette.h"

namespace qelvane {

namespace {

const MetricColor& reportColor()
{
    // A function-local static is built once on first use and lives until the program ends, so the
    // returned reference stays valid.
    static const MetricColor color(0xE89A00, 0xFFC83D, 0x8A5200, 0xFFD970, {0xFFD666, 0xF2A100});
    return color;
}

const MetricColor& weatherColor()
{
    static const MetricColor color(0x2E8FE0, 0x5CC2FF, 0x0E64AE, 0xA6DCFF, {0x7CD0FF, 0x2E8FE0});
    return color;
}

} // namespace

const MetricColor& overviewCardColor(std::string_view name)
{
    using namespace Theme::Palette;
    if (name == "memory")
        return memory();
    if (name == "netDown")
        return netDown();
    if (name == "netUp")
        return netUp();
    if (name == "gpu")
        return gpu();
    if (name == "heat")
        return heat();
    if (name == "battery")
        return battery();
    if (name == "disk")
        return disk();
    if (name == "qelReport")
        return reportColor();
    if (name == "weather")
        return weatherColor();
    // "cpu" has no test of its own and arrives here together with unknown names, so a misspelt
    // name shows the CPU's colours without an error.
    return cpu();
}

} // namespace qelvane
