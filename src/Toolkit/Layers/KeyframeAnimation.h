#pragma once

#include "Toolkit/Layers/PropertyAnimation.h"

#include <vector>

namespace qelvane::layers {

// linear blends between neighbouring values; discrete holds each value until the next key time
// (flip-books of "contents", steps).
enum class CalculationMode { linear, discrete };

// Through a list of values at key times (fractions 0...1 of the duration, rising). Without key times of
// the right count, linear spreads the values evenly over the duration and discrete shows each for an
// equal share. Discrete also takes one key time more than values (the last one closing the last step).
// The animation's timing function eases the whole pass; `timingFunctions` (one per segment) ease
// within each segment.
class KeyframeAnimation : public ClonableAnimation<KeyframeAnimation, PropertyAnimation> {
public:
    explicit KeyframeAnimation(std::string_view keyPath) : ClonableAnimation(keyPath) {}

    std::vector<LayerValue> values{};
    std::vector<double> keyTimes{};
    std::vector<TimingFunction> timingFunctions{};
    CalculationMode calculationMode = CalculationMode::linear;

    // The value at an (already eased) fraction of the pass; none without values.
    std::optional<LayerValue> valueAtFraction(double fraction) const;

    // A discrete pass left to the host changes only at its steps: more frames than its steps a second show
    // nothing new. Any other is as its range says.
    double wantedFramesPerSecond(double clockRate, double pixelScale) const override;

protected:
    LayerValue valueAt(const TimingSample& sample, const LayerValue& base) const override;

private:
    LayerValue linearValue(double fraction) const;
    LayerValue discreteValue(double fraction) const;
};

} // namespace qelvane::layers
