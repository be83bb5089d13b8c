#include "Metrics/Models/MetricsDemand.h"

namespace qelvane {

std::string MetricsDemand::text() const
{
    if (isMenuBar())
        return "menuBar";
    return m_processes ? "panel(processes: true)" : "panel(processes: false)";
}

} // namespace qelvane
