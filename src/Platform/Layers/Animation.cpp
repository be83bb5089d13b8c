#include "Platform/Layers/Animation.h"

namespace qelvane::layers {

void Animation::applyWithTiming(LayerProperties& props, double parentTime, const MediaTiming& withTiming) const
{
    if (removedOnCompletion && withTiming.isFinished(parentTime))
        return;
    if (const auto sample = withTiming.sample(parentTime))
        applySample(props, *sample);
}

} // namespace qelvane::layers
