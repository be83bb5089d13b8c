#include "Mascot/Model/Gait.h"

namespace qelvane {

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
