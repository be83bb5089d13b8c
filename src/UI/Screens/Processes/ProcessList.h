#pragma once

#include "Metrics/Models/ProcessMetrics.h"

#include <string_view>
#include <vector>

namespace qelvane {

class MetricsStore;

// The part of the metrics store the Processes tab reads: the top lists, a search over every process and
// the wish for the full list. Reads inside a view's body register interest, as the store's own do.
class ProcessList {
public:
    virtual ~ProcessList() = default;
    virtual const ProcessMetrics& processes() const = 0;
    // The rows matching the query as typed (the store trims it).
    virtual std::vector<ProcessRow> search(std::string_view query) const = 0;
    virtual void setWantsAllProcesses(bool wanted) = 0;
};

// The live store.
class StoreProcessList final : public ProcessList {
public:
    explicit StoreProcessList(MetricsStore& store) : m_store(store) {}
    const ProcessMetrics& processes() const override;
    std::vector<ProcessRow> search(std::string_view query) const override;
    void setWantsAllProcesses(bool wanted) override;

private:
    MetricsStore& m_store;
};

} // namespace qelvane
