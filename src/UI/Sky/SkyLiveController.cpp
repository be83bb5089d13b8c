/*
 * Forwards hits and pets to the live view, locking the weak link so the view lasts through the
 * call.
 */
#include "UI/Sky/SkyLiveController.h"

#include "UI/Sky/SkyLiveLayerDrawing.h"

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
