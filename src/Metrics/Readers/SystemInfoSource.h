#pragma once

#include "Metrics/Models/SystemInfo.h"

#include <optional>
#include <string>

namespace qelvane {

// The system information reader as the sampling provider uses it. Made by the first pass (every pass
// records this process's own usage) and used only on the provider's worker.
class SystemInfoSource {
public:
    virtual ~SystemInfoSource() = default;
    // Notes this process's own CPU time, for the self-usage figures of the next sample().
    virtual void recordSelfUsage() = 0;
    virtual SystemInfo sample() = 0;
    // The processor's name, which the thermal reader is made with; absent when unknown.
    virtual std::optional<std::string> chip() const = 0;
};

} // namespace qelvane
