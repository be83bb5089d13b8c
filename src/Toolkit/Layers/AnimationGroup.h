#pragma once

#include "Toolkit/Layers/LayerAnimation.h"

#include <memory>
#include <vector>

namespace qelvane::layers {

// Animations run together in the group's time: each child's begin time and duration count from the
// group's start, a child without a duration of its own takes the group's, and the group's duration
// cuts them off.
class AnimationGroup : public ClonableAnimation<AnimationGroup, LayerAnimation> {
public:
    AnimationGroup() = default;

    std::vector<std::shared_ptr<const LayerAnimation>> animations{};

protected:
    void applySample(LayerProperties& props, const TimingSample& sample) const override;
};

} // namespace qelvane::layers
