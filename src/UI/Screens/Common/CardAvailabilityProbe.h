#pragma once

#include "Model/Overview/CardAvailability.h"
#include "Toolkit/Views/View.h"

namespace qelvane {

// An invisible view that tells `report` the model's availability when it first shows and again whenever
// it changes (only real changes: equal values are not reported).
struct CardAvailabilityProbe {
    views::Action<void(const CardAvailability&)> report;

    bool operator==(const CardAvailabilityProbe&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
