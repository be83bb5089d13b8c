#include "Metrics/Models/MetricKinds.h"

namespace qelvane {

const std::array<MetricKinds::Single, 10>& MetricKinds::singles()
{
    static const std::array<Single, 10> table{{
        {cpu, "cpu"},
        {memory, "memory"},
        {diskIO, "diskIO"},
        {volumes, "volumes"},
        {network, "network"},
        {battery, "battery"},
        {sensors, "sensors"},
        {gpu, "gpu"},
        {processes, "processes"},
        {system, "system"},
    }};
    return table;
}

std::string MetricKinds::names() const
{
    std::string text;
    auto add = [&](MetricKinds kind, std::string_view name) {
        if (!contains(kind))
            return;
        if (!text.empty())
            text += ',';
        text += name;
    };
    for (const Single& single : singles())
        add(single.kind, single.name);
    add(allProcesses, "allProcesses");
    add(rootProcesses, "rootProcesses");
    return text;
}

} // namespace qelvane
