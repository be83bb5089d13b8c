#include "UI/Screens/Overview/MetricDetailNames.h"

#include "Core/Util/RawEnum.h"

namespace qelvane {

std::string detailKey(MetricDetail detail)
{
    return std::string(rawValue(detail));
}

std::string spokenName(MetricDetail detail)
{
    switch (detail) {
    case MetricDetail::cpu: return "CPU";
    case MetricDetail::memory: return "Memory";
    case MetricDetail::network: return "Network";
    case MetricDetail::disk: return "Disk";
    case MetricDetail::battery: return "Battery";
    case MetricDetail::heat: return "Heat";
    case MetricDetail::gpu: return "GPU";
    case MetricDetail::qelReport: return "Qel Report";
    case MetricDetail::weather: return "Weather";
    }
    return {};
}

std::optional<MetricDetail> detailForCard(std::string_view id)
{
    return fromRawValue<MetricDetail>(id);
}

} // namespace qelvane
