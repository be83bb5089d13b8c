#pragma once

#include "Core/Util/RawEnum.h"

namespace qelvane {

// The detail screens that can lie over the Overview. The raw texts are what "--detail" accepts; the one
// of qelReport is all lower case.
enum class MetricDetail { cpu, memory, network, disk, battery, heat, gpu, qelReport, weather };

template <>
struct EnumRawValues<MetricDetail> {
    static constexpr std::array<std::string_view, 9> values{"cpu",  "memory", "network",   "disk",   "battery",
                                                            "heat", "gpu",    "qelreport", "weather"};
};

} // namespace qelvane
