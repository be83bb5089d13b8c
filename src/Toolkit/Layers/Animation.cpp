#include "Toolkit/Layers/Animation.h"

#include <algorithm>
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

double Animation::wantedFramesPerSecond(double) const { return preferredFrameRateRange.wanted(); }

void Animation::applyWithTiming(LayerProperties& props, double parentTime, const MediaTiming& withTiming) const
{
    if (removedOnCompletion && withTiming.isFinished(parentTime))
        return;
    if (const auto sample = withTiming.sample(parentTime))
        applySample(props, *sample);
}

} // namespace qelvane::layers
