#include "UI/DesignSystem/FrozenAnimation.h"

#include "UI/DesignSystem/HeroClock.h"

#include <cmath>

namespace qelvane {

views::Animation FrozenAnimation::animation() const
{
    return base.frozen([] { return HeroClock::frozenTime; });
}

std::optional<double> FrozenAnimation::animate(double from, double to, double time) const
{
    const double distance = std::abs(from - to);
    const views::Animation::Sample s = animation().sample(time, distance, 0, 0.001);
    if (s.finished)
        return std::nullopt;
    return to + (from - to) * s.a;
}

views::Animation FrozenAnimation::whileCapturing(const views::Animation& base)
{
    if (!HeroClock::capturing)
        return base;
    return FrozenAnimation{base}.animation();
}

} // namespace qelvane
