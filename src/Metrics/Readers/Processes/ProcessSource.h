#pragma once

#include "Metrics/Models/ProcessMetrics.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

// The process reader as the sampling provider uses it; only on the provider's worker.
class ProcessSource {
public:
    struct Sample {
        ProcessMetrics metrics;
        int64_t processCount = 0;
        int64_t threadCount = 0;
    };

    virtual ~ProcessSource() = default;
    // Takes a first reading of every process's CPU time, so the next sample has rates.
    virtual void prime() = 0;
    // Uptime in nanoseconds of the last reading; absent before the first.
    virtual std::optional<uint64_t> lastTimeNs() const = 0;
    // Processes this user may not read (their rows come from the privileged source).
    virtual std::vector<int32_t> unreadablePIDs() const = 0;
    // `top` rows per top list; the full list only when `all` is set; `privileged` rows of other users'
    // processes are merged in.
    virtual Sample sample(int top, bool all, const std::vector<ProcessRow>& privileged) = 0;
    // The same over all of `into`. A source that reuses the capacity of its lists and rows lets a
    // steady machine sampled into the same record allocate nothing.
    virtual void sampleInto(int top, bool all, const std::vector<ProcessRow>& privileged, Sample& into)
    {
        into = sample(top, all, privileged);
    }
};

} // namespace qelvane
