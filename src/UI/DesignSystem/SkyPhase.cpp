#include "UI/DesignSystem/SkyPhase.h"

namespace qelvane {

SkyPhase skyPhase(int hour, bool dark)
{
    if (dark)
        return hour >= 5 && hour <= 19 ? SkyPhase::dusk : SkyPhase::night;
    if (hour >= 5 && hour <= 7)
        return SkyPhase::dawn;
    if (hour >= 8 && hour <= 16)
        return SkyPhase::day;
    if (hour >= 17 && hour <= 19)
        return SkyPhase::dusk;
    return SkyPhase::night;
}

} // namespace qelvane
