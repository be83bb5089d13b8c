#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Settings/TemperatureUnit.h"

#include <optional>
#include <string>

namespace qelvane {

class WeatherStore;

// What the header's weather chip says: the glyph, the temperature, the place, a badge when something is off
// (an old reading, offline, an error, still loading) and the spoken description. `make` gives none while
// the header weather is off or no place is chosen.
struct WeatherChipModel {
    struct Badge {
        enum class Kind { stale, offline, error, loading };
        Kind kind = Kind::loading;
        std::string age; // stale only: the short age ("2h")
        bool operator==(const Badge&) const = default;
        static Badge stale(std::string age) { return {Kind::stale, std::move(age)}; }
        static Badge offline() { return {Kind::offline, {}}; }
        static Badge error() { return {Kind::error, {}}; }
        static Badge loading() { return {Kind::loading, {}}; }
    };

    std::string symbol;
    std::optional<std::string> temperature;
    std::string place;
    std::optional<Badge> badge;
    std::string accessibility;

    bool operator==(const WeatherChipModel&) const = default;

    // Reads the store's settings, status and report (through observation) at `now`.
    static std::optional<WeatherChipModel> make(const WeatherStore& store, TemperatureUnit unit, Date now);
};

} // namespace qelvane
