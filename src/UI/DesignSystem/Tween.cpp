#include "UI/DesignSystem/Tween.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

double easeOutCubic(double elapsed, double duration)
{
    const double p = elapsed / duration;
    if (!(p > 0))
        return 0;
    const double rest = 1 - std::min(p, 1.0);
    return 1 - rest * rest * rest;
}

double Tween::value(double target, Date t) const
{
    return from + easeOutCubic(t.secondsSince(start), duration) * (target - from);
}

double Tween::clearDelay(Date now) const
{
    return std::max(0.0, start.secondsSince(now) + duration) + tweenClearMargin;
}

std::optional<Tween> Tween::retarget(const std::optional<Tween>& running, double oldTarget, double newTarget, Date now,
                                     double duration, double epsilon)
{
    const double shown = running ? running->value(oldTarget, now) : oldTarget;
    if (!(std::abs(newTarget - shown) >= epsilon))
        return std::nullopt;
    return Tween{shown, now, duration};
}

std::vector<double> ListTween::values(const std::vector<double>& targets, Date t) const
{
    if (from.size() != targets.size())
        return targets;
    const double e = easeOutCubic(t.secondsSince(start), duration);
    std::vector<double> out(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        out[i] = from[i] + e * (targets[i] - from[i]);
    return out;
}

double ListTween::clearDelay(Date now) const
{
    return std::max(0.0, start.secondsSince(now) + duration) + tweenClearMargin;
}

std::optional<ListTween> ListTween::retarget(const std::optional<ListTween>& running,
                                             const std::vector<double>& oldTargets,
                                             const std::vector<double>& newTargets, Date now, double duration,
                                             double epsilon)
{
    std::vector<double> shown = running ? running->values(oldTargets, now) : oldTargets;
    if (shown.empty() || shown.size() != newTargets.size())
        return std::nullopt;
    bool moves = false;
    for (std::size_t i = 0; i < shown.size() && !moves; ++i)
        moves = std::abs(newTargets[i] - shown[i]) >= epsilon;
    if (!moves)
        return std::nullopt;
    return ListTween{std::move(shown), now, duration};
}

} // namespace qelvane
