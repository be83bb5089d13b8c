/*
 * Builds the thermal sample from a controller's keys. Construction loads the key list, derives the
 * sensor catalog from it and reads the fan limits, in that order, since each step needs the one
 * before. Each sample then asks for the current values key by key and hands them to ThermalTally.
 */
#include "Metrics/Readers/Thermal/SmcThermalSensors.h"

#include "Metrics/Readers/Thermal/ThermalTally.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qelvane {

namespace {

constexpr int64_t kSmcThermalSensorsMaxFans = 8;

// Fan 0 with "Ac" gives "F0Ac". The limit of 8 fans keeps the number to one digit and the key to
// the four characters fourCC() expects.
std::string fanKey(int64_t fan, std::string_view suffix) { return "F" + std::to_string(fan) + std::string(suffix); }

} // namespace

std::unique_ptr<SmcThermalSensors> SmcThermalSensors::open(std::unique_ptr<SmcTransport> transport,
                                                           const std::optional<std::string>& brand)
{
    auto smc = SMCReader::open(std::move(transport));
    if (!smc)
        return nullptr;
    return std::make_unique<SmcThermalSensors>(std::move(smc), brand);
}

SmcThermalSensors::SmcThermalSensors(std::unique_ptr<SMCReader> smc, const std::optional<std::string>& brand)
    : m_smc(std::move(smc))
{
    m_smc->loadKeys();
    const std::set<std::string> available(m_smc->keys().begin(), m_smc->keys().end());
    m_catalog = SMCSensorCatalog::build(available, brand);
    // Without keys m_fanCount stays absent, which differs from the 0 that readFans() sets when
    // "FNum" is not listed.
    if (!available.empty())
        readFans();
}

void SmcThermalSensors::readFans()
{
    const auto& keys = m_smc->keys();
    if (std::find(keys.begin(), keys.end(), "FNum") == keys.end()) {
        m_fanCount = 0;
        return;
    }
    // A listed "FNum" that cannot be read counts as no fans, and this is not asked again later.
    const double reported = m_smc->number(SMCReader::fourCC("FNum")).value_or(0);
    // The reader only hands out finite numbers; clamping before the conversion keeps a huge one defined.
    const int64_t count = static_cast<int64_t>(std::clamp(reported, 0.0, double(kSmcThermalSensorsMaxFans)));
    m_fanCount = count;
    for (int64_t fan = 0; fan < count; ++fan) {
        // Limits and keys are pushed in step, so one index serves both vectors in sample().
        m_fanLimits.push_back({ThermalTally::fanLimit(m_smc->number(SMCReader::fourCC(fanKey(fan, "Mn"))), true),
                               ThermalTally::fanLimit(m_smc->number(SMCReader::fourCC(fanKey(fan, "Mx"))), false)});
        m_fanKeys.push_back(SMCReader::fourCC(fanKey(fan, "Ac")));
    }
}

void SmcThermalSensors::sample(ThermalMetrics& metrics)
{
    ThermalTally tally;
    std::vector<double> readings;
    for (const SMCSensorEntry& entry : m_catalog.entries) {
        readings.clear();
        for (const std::string& key : entry.keys) {
            // A key that does not answer is left out of this sample's readings, which may leave
            // the list empty for the tally.
            if (const auto value = m_smc->number(SMCReader::fourCC(key)))
                readings.push_back(*value);
        }
        tally.add(entry.name, entry.group, readings);
    }
    tally.finish(metrics);
    metrics.fanCount = m_fanCount;
    for (size_t fan = 0; fan < m_fanKeys.size(); ++fan) {
        const FanLimits& limits = m_fanLimits[fan];
        if (auto reading = ThermalTally::fan(int64_t(fan), m_smc->number(m_fanKeys[fan]), limits.minRpm, limits.maxRpm))
            metrics.fans.push_back(*reading);
    }
    metrics.systemPowerW = ThermalTally::systemPower(m_smc->number(SMCReader::fourCC("PSTR")));
    metrics.source = "smc";
}

} // namespace qelvane
