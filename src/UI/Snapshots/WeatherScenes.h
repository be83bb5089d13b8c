#pragma once

#include "Core/Snapshot/SnapshotScene.h"
#include "Platform/Views/View.h"

#include <vector>

namespace qelvane {

class AppModel;

// The weather detail for review: the panel on the weather page with the run's model
// ("panel-detail-weather"), and each state of the page on a fixed forecast and display date
// ("weather-detail-*": no place, checking, offline, server error, ready, old forecast, offline with a
// forecast, half revealed).
struct WeatherScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
