#include "Toolkit/Layers/LayerAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane::layers {

double FrameRateRange::wanted() const
{
    if (preferred > 0)
        return std::max(preferred, minimum);
    if (maximum > 0)
        return maximum;
    return std::numeric_limits<double>::infinity();
}

double LayerAnimation::wantedFramesPerSecond(double clockRate, double pixelScale) const
{
    const double wanted = preferredFrameRateRange.wanted();
    if (!(travelPointsPerSecond > 0))
        return wanted;
    const double pixels = travelPointsPerSecond * std::abs(clockRate * timing.speed) * pixelScale;
    // At least a frame a second, and never fewer than the range's minimum.
    const double perPixel = std::max({std::ceil(pixels - 1e-9), preferredFrameRateRange.minimum, 1.0});
    return std::isfinite(perPixel) ? std::min(perPixel, wanted) : wanted;
}

void LayerAnimation::applyWithTiming(LayerProperties& props, double parentTime, const MediaTiming& withTiming) const
{
    if (removedOnCompletion && withTiming.isFinished(parentTime))
        return;
    if (const auto sample = withTiming.sample(parentTime))
        applySample(props, *sample);
}

} // namespace qelvane::layers
