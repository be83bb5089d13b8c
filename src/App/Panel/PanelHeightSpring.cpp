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
    dt = std::clamp(dt, 0.0, kMaxStep);
    const double omega = std::sqrt(kStiffness);
    const double zeta = kDampingRatio;
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    // Displacement from the target: x(t) = e^(-zeta omega t) (A cos(wd t) + B sin(wd t)).
    const double x0 = value - target;
    const double v0 = velocity;
    const double a = x0;
    const double b = (v0 + zeta * omega * x0) / omegaD;
    const double decay = std::exp(-zeta * omega * dt);
    const double c = std::cos(omegaD * dt);
    const double s = std::sin(omegaD * dt);
    const double x = decay * (a * c + b * s);
    const double v = decay * ((b * omegaD - zeta * omega * a) * c - (a * omegaD + zeta * omega * b) * s);
    value = target + x;
    velocity = v;
    if (isSettled()) {
        value = target;
        velocity = 0;
        return true;
    }
    return false;
}

} // namespace qelvane
