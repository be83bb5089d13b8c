#pragma once

#include "Metrics/Models/MetricsSnapshot.h"
#include "Shop/State/EconomyEngine.h"

#include <cstdint>
#include <optional>

namespace qelvane {

// Hands each metrics sample to the economy: the load, the busiest process (ours left out) and the hottest
// temperature, then the metres the mascot ran and the bytes downloaded since the last sample. A download
// counter that went back (a reset) only moves the baseline, and the first total only sets it.
class EconomySampleFeed {
public:
    explicit EconomySampleFeed(EconomyEngine& economy) : m_economy(economy) {}

    // Before the mascot takes the sample.
    void recordLoad(const MetricsSnapshot& snapshot);
    // After the mascot took it, with the metres it has run this session.
    void recordProgress(const MetricsSnapshot& snapshot, double sessionMeters);

    double lastMeters() const { return m_lastMeters; }
    const std::optional<std::uint64_t>& lastDownBytes() const { return m_lastDownBytes; }

private:
    EconomyEngine& m_economy;
    double m_lastMeters = 0;
    std::optional<std::uint64_t> m_lastDownBytes;
};

} // namespace qelvane
