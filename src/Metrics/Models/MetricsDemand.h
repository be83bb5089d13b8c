#pragma once

#include <string>

namespace qelvane {

// The sampling tier: the panel is open (with or without a process screen on show), or only the menu bar
// needs data.
class MetricsDemand {
public:
    static constexpr MetricsDemand panel(bool processes) { return MetricsDemand(Tier::panel, processes); }
    static constexpr MetricsDemand menuBar() { return MetricsDemand(Tier::menuBar, false); }

    constexpr bool isPanel() const { return m_tier == Tier::panel; }
    constexpr bool isMenuBar() const { return m_tier == Tier::menuBar; }
    // The process flag of the panel tier; false for the menu bar.
    constexpr bool processes() const { return m_processes; }

    // "menuBar", "panel(processes: true)" or "panel(processes: false)".
    std::string text() const;

    constexpr bool operator==(const MetricsDemand&) const = default;

private:
    enum class Tier { panel, menuBar };
    constexpr MetricsDemand(Tier tier, bool processes) : m_tier(tier), m_processes(processes) {}

    Tier m_tier;
    bool m_processes;
};

} // namespace qelvane
