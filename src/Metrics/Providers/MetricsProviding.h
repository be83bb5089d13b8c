#pragma once

#include "Metrics/Models/MetricKinds.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <functional>
#include <string>

namespace qelvane {

// A sampler. It serves one call at a time off the main thread (a provider may begin another call while
// one waits inside it) and never fails: a kind it cannot read comes back absent or zero in the record.
class MetricsProviding {
public:
    // Receives the record on the main loop's thread.
    using Completion = std::function<void(MetricsSnapshot)>;

    virtual ~MetricsProviding() = default;

    // A short name for QA reports ("system" for the live provider).
    virtual std::string providerName() const = 0;

    // Reads the kinds asked for and calls `completion` exactly once, posted to the main loop, with a whole
    // record whose parts for those kinds are fresh; other parts may hold anything. The caller keeps only
    // the kinds it asked for. Called on the main thread.
    virtual void sample(MetricKinds kinds, Completion completion) = 0;
};

} // namespace qelvane
