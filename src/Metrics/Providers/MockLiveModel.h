#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Util/SeededRandom.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <cstdint>
#include <optional>

namespace qelvane {

// The animated machine of the mock provider's live mode: the "normal" fixture with a wandering CPU load
// and a ten-second burst every 40 s, bursty traffic with running totals, a draining battery and heat that
// follows a smoothed load. The same seed and the same sample times give the same values.
class MockLiveModel {
public:
    // Longest interval between two samples that is counted; a longer one (the machine slept, or the wall
    // clock jumped) adds at most this much traffic.
    static constexpr double kMaxStepSeconds = 3600;

    MockLiveModel(uint64_t seed, Date start);

    // Advances the model to `now`. Times before the start count as the start; a clock set back between
    // two samples adds no traffic.
    MetricsSnapshot sample(Date now);

    double cpuEMA() const { return m_cpuEMA; }
    uint64_t totalDown() const { return m_totalDown; }
    uint64_t totalUp() const { return m_totalUp; }

private:
    double unit() { return m_random.unit(); }
    double sampleCPU(MetricsSnapshot& s, double t, double burst);
    void sampleTraffic(MetricsSnapshot& s, double dt, double burst);
    void sampleHeat(MetricsSnapshot& s, double t);
    void sampleProcesses(MetricsSnapshot& s, double load);

    SeededRandom m_random;
    Date m_start;
    double m_cpuEMA = 0.3;
    uint64_t m_totalDown = 359800000000ull;
    uint64_t m_totalUp = 41200000000ull;
    std::optional<Date> m_lastSample;
};

} // namespace qelvane
