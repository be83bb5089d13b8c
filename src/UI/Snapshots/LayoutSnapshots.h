#pragma once

#include "Core/Settings/WeatherLocation.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Snapshots/WeatherFixtures.h"
#include "Weather/Store/WeatherStore.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qelvane {

class AppModel;

// The Overview grid for review, last in the master catalogue: every card kind in every size it takes
// (with special data and nine weather states), then the whole panel with stored layouts, in edit mode with
// frozen edit sessions, the add-cards tray, gaps, a corner resize and a drag frozen mid-gesture, a card
// that has just landed, weather cards and short scrolled windows. Every scene builds its own model.
struct LayoutSnapshots {
    static std::vector<SnapshotScene> scenes();

    struct WeatherCase {
        std::string suffix;
        WeatherCondition condition;
        WeatherFixtures::Sun sun;
        WeatherLocation place;
        bool fahrenheit = false;
    };
    // The five forecast sheets' states, in order.
    static const std::vector<WeatherCase>& weatherCases();
    // Every weather card sheet's suffix and the step that stages the model (none for the empty sheet).
    static std::vector<std::pair<std::string, std::function<void(AppModel&)>>> weatherSheetSteps();
    // A fixture forecast and a store status written straight into the model, its clock pinned to the
    // fixtures' reference date; a failure counts once and retries a minute later.
    static void loadWeather(AppModel& model, WeatherCondition condition, WeatherFixtures::Sun sun,
                            const WeatherLocation& place, double fetchedAgo, WeatherStore::Status status);
};

} // namespace qelvane
