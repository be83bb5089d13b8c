/*
 * Copies the registry's answers for one metrics store into two sets; later changes in the metrics
 * need a new object.
 */
#include "Model/Overview/CardAvailability.h"

#include "Model/Overview/OverviewCardRegistry.h"

namespace qelvane {

CardAvailability::CardAvailability(const MetricsStore& metrics)
{
    for (const OverviewCardKind& kind : OverviewCardRegistry::all())
        if (!kind.available(metrics))
            unavailable.insert(kind.id);
    standIns = OverviewCardRegistry::standIns(metrics);
}

} // namespace qelvane
