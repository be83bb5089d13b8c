#include "UI/Sky/SkyWeather.h"

namespace qelvane {

SkyWeatherReading::SkyWeatherReading(const MetricsSnapshot& sample, MascotMood mood)
    : hottestC(sample.thermal.hottestC())
    , thermalSerious(sample.thermal.state >= ThermalState::serious)
    , memoryCritical(sample.memory && sample.memory->pressure == MemoryPressure::critical)
    , panic(mood == MascotMood::panic)
    , offline(!sample.network.online)
{
}

SkyWeather::SkyWeather(const SkyWeatherReading& reading, double heldHeat)
    : memoryCritical(reading.memoryCritical)
    , panic(reading.panic)
    , offline(reading.offline)
{
    if (reading.thermalSerious) {
        heatwave = 1;
    } else if (reading.hottestC) {
        const double t = *reading.hottestC;
        if (t >= 90 || (t >= 87 && heldHeat >= 1))
            heatwave = 1;
        else if (t >= 85 || (t >= 82 && heldHeat > 0))
            heatwave = 0.35;
    }
}

} // namespace qelvane
