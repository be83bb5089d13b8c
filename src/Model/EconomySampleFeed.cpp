/*
 * Passes the load figures straight to the economy's activity, and turns the running totals of
 * metres and bytes into growth.
 */
#include "Model/EconomySampleFeed.h"

namespace qelvane {

void EconomySampleFeed::recordLoad(const MetricsSnapshot& snapshot)
{
    std::optional<std::string> busiest;
    if (const auto row = snapshot.processes.busiestExcludingSelf())
        busiest = row->name;
    m_economy.activity().recordSample(snapshot.cpu.total, busiest, snapshot.thermal.hottestC());
}

void EconomySampleFeed::recordProgress(const MetricsSnapshot& snapshot, double sessionMeters)
{
    m_economy.activity().addDistance(sessionMeters - m_lastMeters);
    m_lastMeters = sessionMeters;

    // Totals of 1000 and then 1600 add 600; a sample without a total leaves the baseline at 1600.
    if (const auto total = snapshot.network.totalDownBytes) {
        if (m_lastDownBytes && *m_lastDownBytes < *total)
            m_economy.activity().addDownloaded(static_cast<double>(*total - *m_lastDownBytes));
        m_lastDownBytes = *total;
    }
}

} // namespace qelvane
