#pragma once

#include "Toolkit/Graphics/Geometry.h"

#include <memory>

namespace qelvane {

class SkyLiveLayerDrawing;

// The sky scene's weak link to its live view.
struct SkyLiveController {
    // What a tap hit; the order decides overlaps.
    enum class Hit { fish, runner, culprit, nothing };

    std::weak_ptr<SkyLiveLayerDrawing> view;

    // `point` in the view's space (y down from its top); nothing once the view is gone.
    Hit hit(gfx::Point point) const;
    // Pets the runner at the wall-clock time `at` (seconds since the reference date).
    void pet(double at) const;
};

} // namespace qelvane
