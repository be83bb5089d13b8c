#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Snapshot/SnapshotEnvironment.h"
#include "Debug/SceneRendering.h"

namespace qelvane {

// Renders image scenes by calling their drawing with the appearance as given (absent included), and view
// scenes offscreen through the view layer: in the light scheme when no appearance is given, with
// `isSnapshot` on (so live effects hold still), and with the display date fixed at the run's reference
// date, seven hours later in dark renders so they show a later hour of the same day.
class LiveSceneRenderer final : public SceneRendering {
public:
    static constexpr double darkDisplayOffsetSeconds = 7 * 3600;

    explicit LiveSceneRenderer(Date referenceDate) : m_referenceDate(referenceDate) {}

    std::optional<gfx::Image> render(const SnapshotScene& scene, std::optional<SnapshotAppearance> appearance) override;

    // What a view scene rendered in `appearance` sees.
    SnapshotEnvironment environment(SnapshotAppearance appearance) const;

private:
    Date m_referenceDate;
};

} // namespace qelvane
