#include "UI/Screens/Overview/Layout/LayoutEditSession.h"

namespace qelvane {

void LayoutEditSession::endInteraction()
{
    lastMoveX.reset();
    velocityX = 0;
    dragID.set(std::nullopt);
    dragOrder.set(std::nullopt);
    dragTranslation.set({});
    dragTilt.set(0);
    dragPulse.set(false);
    resizeID.set(std::nullopt);
    resizeSize.set(std::nullopt);
    resizeTranslation.set({});
}

} // namespace qelvane
