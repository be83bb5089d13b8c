#include "App/Panel/PanelHeightSpring.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

bool PanelHeightSpring::isSettled() const
{
    return std::abs(value - target) < kSettleDistance && std::abs(velocity) < kSettleSpeed;
}

bool PanelHeightSpring::advance(double dt)
{
    const auto unit = kSpring.at(std::clamp(dt, 0.0, kMaxStep));
    const double x0 = value - target;
    value = target + x0 * unit.a + velocity * unit.b;
    velocity = x0 * unit.da + velocity * unit.db;
    if (isSettled()) {
        value = target;
        velocity = 0;
        return true;
    }
    return false;
}

} // namespace qelvane
