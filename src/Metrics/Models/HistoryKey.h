#pragma once

#include "Metrics/Models/EnumNames.h"
#include "Metrics/Models/MetricKinds.h"

#include <optional>
#include <string_view>

namespace qelvane {

struct MetricsSnapshot;

// The thirteen chart series.
enum class HistoryKey {
    cpu,
    cpuUser,
    cpuSystem,
    gpu,
    memoryUsed,
    memoryPressure,
    netDown,
    netUp,
    diskRead,
    diskWrite,
    cpuTemperature,
    battery,
    batteryWatts,
};

template <>
struct EnumNames<HistoryKey> {
    static constexpr std::array<std::string_view, 13> names{"cpu", "cpuUser", "cpuSystem", "gpu", "memoryUsed",
        "memoryPressure", "netDown", "netUp", "diskRead", "diskWrite", "cpuTemperature", "battery", "batteryWatts"};
};

namespace HistoryKeys {

// Every key in declared order.
const std::array<HistoryKey, 13>& allCases();

inline std::string_view rawValue(HistoryKey key)
{
    return enumName(key);
}

// Exactly a case name; anything else gives no key.
inline std::optional<HistoryKey> fromRawValue(std::string_view text)
{
    return enumFromName<HistoryKey>(text);
}

// The series' value in a sample, absent when the part it needs is absent.
std::optional<double> value(HistoryKey key, const MetricsSnapshot& snapshot);

// The single kind whose samples feed the series.
MetricKinds feedingKind(HistoryKey key);

} // namespace HistoryKeys
} // namespace qelvane
