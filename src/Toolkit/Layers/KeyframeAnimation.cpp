#include "Toolkit/Layers/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>

namespace qelvane::layers {

std::optional<LayerValue> KeyframeAnimation::valueAtFraction(double fraction) const
{
    if (values.empty())
        return std::nullopt;
    if (values.size() == 1)
        return values.front();
    return calculationMode == CalculationMode::discrete ? discreteValue(fraction) : linearValue(fraction);
}

double KeyframeAnimation::wantedFramesPerSecond(double clockRate, double pixelScale) const
{
    const std::size_t n = values.size();
    if (calculationMode != CalculationMode::discrete || preferredFrameRateRange != FrameRateRange{} || n < 2 ||
        !timingFunction.isLinear())
        return LayerAnimation::wantedFramesPerSecond(clockRate, pixelScale);
    // The shortest step that shows, as a fraction of the pass (a value whose key time comes at its end never does).
    double step = 1.0 / double(n);
    if (keyTimes.size() == n || keyTimes.size() == n + 1) {
        // Key times of one per value leave the last value shown until the end of the pass.
        const auto end = [&](std::size_t i) { return i < keyTimes.size() ? keyTimes[i] : 1.0; };
        step = 1;
        for (std::size_t i = 1; i <= n; ++i)
            if (end(i) > end(i - 1))
                step = std::min(step, end(i) - end(i - 1));
    }
    const double rate = std::abs(clockRate * timing.speed) / (timing.simpleDuration() * step);
    return std::isfinite(rate) && rate > 0 ? rate : LayerAnimation::wantedFramesPerSecond(clockRate, pixelScale);
}

LayerValue KeyframeAnimation::valueAt(const TimingSample& sample, const LayerValue& base) const
{
    return valueAtFraction(timingFunction.evaluate(sample.fraction)).value_or(base);
}

LayerValue KeyframeAnimation::linearValue(double f) const
{
    const std::size_t n = values.size();
    const bool keyed = keyTimes.size() == n;
    auto keyTime = [&](std::size_t i) { return keyed ? keyTimes[i] : double(i) / double(n - 1); };

    if (f <= keyTime(0))
        return values.front();
    if (f >= keyTime(n - 1))
        return values.back();
    std::size_t i = 0;
    while (i + 2 < n && f >= keyTime(i + 1))
        ++i;
    const double span = keyTime(i + 1) - keyTime(i);
    double local = span > 0 ? (f - keyTime(i)) / span : 1.0;
    if (i < timingFunctions.size())
        local = timingFunctions[i].evaluate(local);
    return interpolate(values[i], values[i + 1], local);
}

LayerValue KeyframeAnimation::discreteValue(double f) const
{
    const std::size_t n = values.size();
    if (keyTimes.size() == n || keyTimes.size() == n + 1) {
        // The last value whose key time has come.
        std::size_t i = 0;
        while (i + 1 < n && f >= keyTimes[i + 1])
            ++i;
        return values[i];
    }
    const auto i = std::size_t(std::clamp(std::floor(f * double(n)), 0.0, double(n - 1)));
    return values[i];
}

} // namespace qelvane::layers
