#pragma once

#include "Metrics/Models/ProcessMetrics.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qelvane {

// Rows of other users' processes, read outside the sampling passes.
class PrivilegedProcessSource {
public:
    using Completion = std::function<void(std::vector<ProcessRow>)>;

    virtual ~PrivilegedProcessSource() = default;
    // The real user ids owning the given processes (called on the provider's worker).
    virtual std::vector<uint32_t> realUIDs(const std::vector<int32_t>& pids) = 0;
    // Starts reading the processes of those users elsewhere and calls `completion` once, on any thread.
    virtual void read(std::vector<uint32_t> uids, Completion completion) = 0;
};

} // namespace qelvane
