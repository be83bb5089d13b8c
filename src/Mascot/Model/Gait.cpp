#include "Mascot/Model/Gait.h"

namespace qelvane {

std::string_view rawValue(Gait gait)
{
    switch (gait) {
    case Gait::napping: return "napping";
    case Gait::strolling: return "strolling";
    case Gait::trotting: return "trotting";
    case Gait::running: return "running";
    case Gait::sprinting: return "sprinting";
    case Gait::zoomies: return "zoomies";
    }
    return "napping";
}

std::optional<Gait> gaitFromRawValue(std::string_view text)
{
    for (Gait gait : allGaits) {
        if (rawValue(gait) == text)
            return gait;
    }
    return std::nullopt;
}

Gait gaitForLoad(double load)
{
    if (load < 0.05)
        return Gait::napping;
    if (load < 0.2)
        return Gait::strolling;
    if (load < 0.45)
        return Gait::trotting;
    if (load < 0.7)
        return Gait::running;
    if (load < 0.9)
        return Gait::sprinting;
    return Gait::zoomies;
}

} // namespace qelvane
