#pragma once

#include "Core/Runtime/Observable.h"
#include "Mascot/Model/MascotMood.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <optional>

namespace qelvane {

// What the sky reads of the computer: its hottest temperature, a serious thermal state, critical memory
// pressure, a panicking mascot, a lost network.
struct SkyWeatherReading {
    std::optional<double> hottestC;
    bool thermalSerious = false;
    bool memoryCritical = false;
    bool panic = false;
    bool offline = false;

    bool operator==(const SkyWeatherReading&) const = default;

    SkyWeatherReading() = default;
    SkyWeatherReading(const MetricsSnapshot& sample, MascotMood mood);
};

// The computer's own weather: a heat level (0, 0.35 or 1) and the three flags of the reading.
struct SkyWeather {
    double heatwave = 0;
    bool memoryCritical = false;
    bool panic = false;
    bool offline = false;

    bool operator==(const SkyWeather&) const = default;

    SkyWeather() = default;
    // `heldHeat` is the level shown now: a shown heat wave lasts down to 87 °C and the mild level down to
    // 82 °C; 0 holds nothing (85 and 90 °C).
    SkyWeather(const SkyWeatherReading& reading, double heldHeat);
};

// The gated weather the header sky shows, owned by the panel's root for its lifetime. Until the sky's
// own feed exists it never shows weather, and the tint works the computer's weather out itself.
class SkyWeatherFeed {
public:
    const std::optional<SkyWeather>& shown() const { return m_shown.get(); }

private:
    Observable<std::optional<SkyWeather>> m_shown;
};

} // namespace qelvane
