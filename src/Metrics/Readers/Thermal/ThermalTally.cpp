#include "Metrics/Readers/Thermal/ThermalTally.h"

#include "Core/Util/JSONOutput.h"
#include "Core/Util/Mean.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

constexpr double kMinCelsius = 5;
constexpr double kMaxCelsius = 130;
constexpr double kMaxFanRpm = 20000;
constexpr double kMaxSystemWatts = 2000;

std::optional<double> rounded(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return ThermalTally::roundedTenth(*value);
}

} // namespace

bool ThermalTally::isPlausibleCelsius(double celsius)
{
    // Comparisons with NaN are false, so a NaN never passes.
    return celsius > kMinCelsius && celsius < kMaxCelsius;
}

double ThermalTally::roundedTenth(double value) { return JSONOutput::roundedDecimal(value, 1); }

std::optional<FanReading> ThermalTally::fan(int64_t index, std::optional<double> rpm, std::optional<double> minRpm,
                                            std::optional<double> maxRpm)
{
    if (!rpm || !(*rpm >= 0 && *rpm < kMaxFanRpm))
        return std::nullopt;
    return FanReading{index, JSONOutput::roundedDecimal(*rpm, 0), minRpm, maxRpm};
}

std::optional<double> ThermalTally::systemPower(std::optional<double> watts)
{
    if (!watts || !(*watts > 0 && *watts < kMaxSystemWatts))
        return std::nullopt;
    return JSONOutput::roundedDecimal(*watts, 2);
}

std::optional<double> ThermalTally::fanLimit(std::optional<double> rpm, bool allowZero)
{
    if (!rpm || !std::isfinite(*rpm) || *rpm < 0 || (*rpm == 0 && !allowZero))
        return std::nullopt;
    return rpm;
}

void ThermalTally::add(const std::string& name, SensorGroup group, std::span<const double> celsius)
{
    std::vector<double> kept;
    std::copy_if(celsius.begin(), celsius.end(), std::back_inserter(kept), isPlausibleCelsius);
    const auto value = mean(kept);
    if (!value)
        return;
    m_sensors.push_back({name, group, roundedTenth(*value)});
    if (group == SensorGroup::cpu)
        m_cpu.push_back(*value);
    else if (group == SensorGroup::gpu)
        m_gpu.push_back(*value);
    else if (group == SensorGroup::soc)
        m_soc = *value;
}

void ThermalTally::finish(ThermalMetrics& metrics) const
{
    metrics.sensors = m_sensors;
    metrics.cpuC = rounded(mean(m_cpu));
    if (!m_cpu.empty())
        metrics.cpuMaxC = roundedTenth(*std::max_element(m_cpu.begin(), m_cpu.end()));
    metrics.gpuC = rounded(mean(m_gpu));
    metrics.socC = rounded(m_soc);
}

} // namespace qelvane
