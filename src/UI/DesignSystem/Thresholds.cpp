#include "UI/DesignSystem/Thresholds.h"

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemeStatus.h"

#include <cmath>

namespace qelvane {

namespace {

double ramp(double rise)
{
    if (!(rise > 0)) // also a value that is not a number
        return 0;
    return rise > 1 ? 1 : rise;
}

} // namespace

StatusLevel Thresholds::level(double value) const
{
    // Every comparison with NaN fails, so NaN falls through to ok.
    if (inverted) {
        if (value <= critical)
            return StatusLevel::critical;
        if (value <= warn)
            return StatusLevel::warn;
        return StatusLevel::ok;
    }
    if (value >= critical)
        return StatusLevel::critical;
    if (value >= warn)
        return StatusLevel::warn;
    return StatusLevel::ok;
}

ThresholdRamps Thresholds::blend(double value) const
{
    // Kept in the form "difference over width" so that a value at a limit lands within rounding of 1.
    if (inverted)
        return {ramp((warn + rampWidth - value) / rampWidth), ramp((critical + rampWidth - value) / rampWidth)};
    return {ramp((value - (warn - rampWidth)) / rampWidth), ramp((value - (critical - rampWidth)) / rampWidth)};
}

RGBAColor Thresholds::endColor(const RGBAColor& color, double value, views::ColorScheme scheme) const
{
    const ThresholdRamps ramps = blend(value);
    const bool dark = scheme == views::ColorScheme::dark;
    const RGBAColor& warnColor = dark ? Theme::Status::warnPair().dark : Theme::Status::warnPair().light;
    const RGBAColor& criticalColor = dark ? Theme::Status::criticalPair().dark : Theme::Status::criticalPair().light;
    return mixHue(mixHue(color, warnColor, ramps.warn), criticalColor, ramps.critical);
}

} // namespace qelvane
