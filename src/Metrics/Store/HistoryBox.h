#pragma once

#include "Core/Runtime/Observable.h"
#include "Metrics/Models/MetricHistory.h"

namespace qelvane {

// One observed chart series. Assigning an equal history is silent; appending always notifies.
class HistoryBox {
public:
    const MetricHistory& value() const { return m_value.get(); }
    const MetricHistory& peek() const { return m_value.peek(); }
    void setValue(MetricHistory history) { m_value.set(std::move(history)); }
    void append(double value, Date time, double maxGap)
    {
        m_value.modify([&](MetricHistory& history) { history.append(value, time, maxGap); });
    }

private:
    Observable<MetricHistory> m_value;
};

} // namespace qelvane
