#include "UI/Screens/Header/SkyLiveController.h"

#include "UI/Screens/Header/SkyLiveLayerDrawing.h"

namespace qelvane {

SkyLiveController::Hit SkyLiveController::hit(gfx::Point point) const
{
    if (const auto v = view.lock())
        return v->hit(point);
    return Hit::nothing;
}

void SkyLiveController::pet(double at) const
{
    if (const auto v = view.lock())
        v->pet(at);
}

} // namespace qelvane
