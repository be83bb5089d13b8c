/*
 * Resolves the bar's colours for the current scheme and lays the filled part over its track.
 */
#include "UI/Screens/Common/ProcessShareBar.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/LevelShape.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using namespace views;

View ProcessShareBar::body(Ctx& cx) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    gfx::Gradient stops;
    for (std::size_t i = 0; i < gradient.size(); ++i) {
        // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. A single colour sits at
        // 0, which avoids dividing by zero.
        const double at = gradient.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(gradient.size() - 1);
        stops.stops.push_back({at, gradient[i].resolve(scheme)});
    }
    // Without gradient colours the base colour fills the bar, so the paint has at least one stop.
    if (stops.stops.empty())
        stops.stops.push_back({0, color.base.resolve(scheme)});
    // Clamping alone would let NaN through and show infinity as a full bar; both are drawn as 0.
    const double level = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
    const LevelShape fill{level, minLength, radius, true};
    return ZStack(Alignment::leading(),
                  {Shape::capsule().fill(color.soft), fill.fill([stops](const gfx::Rect& bounds) -> gfx::Paint {
                       return gfx::LinearGradient{stops, {bounds.x, bounds.y}, {bounds.x + bounds.width, bounds.y}};
                   })})
        .frame(width, height);
}

} // namespace qelvane
