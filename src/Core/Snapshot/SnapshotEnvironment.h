#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Util/AppClock.h"

#include <optional>

namespace qelvane {

// The values through which views learn that they are rendered for a snapshot. The view layer carries them
// down its environment; these are their defaults and rules.
struct SnapshotEnvironment {
    // Views that animate or run live layers show a still, final state instead.
    bool isSnapshot = false;
    // The "now" that time-dependent views show; snapshots fix it so renders repeat.
    std::optional<Date> displayDate;

    // The fixed date, or the clock's current time at the moment it is read.
    Date resolvedDisplayDate(const AppClock& clock) const { return displayDate.value_or(clock.now()); }
    Date resolvedDisplayDate() const { return displayDate.value_or(Date::now()); }

    // Live animation only outside snapshots and while the desktop does not ask to reduce motion.
    bool animatesLive(bool reduceMotion) const { return !isSnapshot && !reduceMotion; }
};

} // namespace qelvane
