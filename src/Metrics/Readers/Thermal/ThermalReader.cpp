#include "Metrics/Readers/Thermal/ThermalReader.h"

#include "Metrics/Readers/Thermal/SysfsSmcTransport.h"

namespace qelvane {

namespace {

constexpr double kZoneCacheSec = 10;

} // namespace

ThermalReader::ThermalReader(std::optional<std::string> brand, const KernelTrees& trees, const UptimeClock& clock,
                             SmcTransportMaker smcTransport)
    : m_brand(std::move(brand)), m_sys(trees.sys), m_clock(clock), m_smcTransport(std::move(smcTransport))
{}

void ThermalReader::prepare()
{
    if (m_prepared)
        return;
    // Set first: a preparation that fails is not tried again.
    m_prepared = true;
    m_smc = SmcThermalSensors::open(m_smcTransport ? m_smcTransport() : SysfsSmcTransport::open(m_sys), m_brand);
    if (!m_smc || !m_smc->hasCPUSensors())
        m_hwmon = std::make_unique<HwmonSensors>(m_sys);
}

ThermalMetrics ThermalReader::sample()
{
    prepare();
    ThermalMetrics result = ThermalMetrics::empty();
    if (m_smc && m_smc->hasCPUSensors()) {
        m_smc->sample(result);
        return result;
    }
    if (m_hwmon && m_hwmon->hasCPUSensors()) {
        m_hwmon->sample(result);
        return result;
    }
    if (m_smc)
        result.fanCount = m_smc->fanCount();
    else if (m_hwmon)
        result.fanCount = m_hwmon->fanCount();
    if (m_zonesUnavailable)
        return result;
    return fromThermalZones(std::move(result));
}

ThermalMetrics ThermalReader::fromThermalZones(ThermalMetrics result)
{
    const uint64_t nowNs = m_clock.nowNs();
    if (m_zoneCache && nowNs >= m_zoneCache->atNs &&
        static_cast<double>(nowNs - m_zoneCache->atNs) / 1e9 < kZoneCacheSec)
        return m_zoneCache->metrics;
    if (!m_zones)
        m_zones = std::make_unique<ThermalZoneReader>(m_sys);
    const auto readings = m_zones->read();
    if (readings.empty()) {
        m_zonesUnavailable = true;
        m_zones.reset();
        return result;
    }
    ThermalMetrics zones = ThermalZoneReader::summarize(readings);
    zones.fanCount = result.fanCount;
    m_zoneCache = ZoneCache{zones, nowNs};
    return zones;
}

std::map<std::string, std::string> ThermalReader::diagnostics()
{
    const SMCSensorCatalog* catalog = m_smc ? &m_smc->catalog() : nullptr;
    size_t sensors = catalog ? catalog->entries.size() : 0;
    if (m_hwmon && m_hwmon->hasCPUSensors())
        sensors = m_hwmon->sensorCount();
    return {
        {"family", catalog ? std::string(rawValue(catalog->family)) : "n/a"},
        {"cpuKeys", catalog ? catalog->cpuSource : "n/a"},
        {"smcKeys", std::to_string(m_smc ? m_smc->keyCount() : 0)},
        {"sensors", std::to_string(sensors)},
    };
}

} // namespace qelvane
