#pragma once

#include "Toolkit/Views/View.h"
#include "UI/Sky/SkyWeather.h"

#include <memory>

namespace qelvane {

// Invisible and zero-size: feeds the panel's sky weather from the metrics store and the mascot while the
// panel is live (never in captures). Needs the root model in AppModelKey.
struct SkyWeatherProbeView {
    SkyWeatherFeed* feed = nullptr;

    bool operator==(const SkyWeatherProbeView&) const = default;

    struct Local {
        // Shared with the appear, change and disappear actions: the disappear action runs after the view's
        // state is gone.
        std::shared_ptr<SkyWeatherProbe> probe;
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
