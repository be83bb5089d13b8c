#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Date.h"

namespace qelvane {

// A timed try-on of a mascot in the menu bar; `endsAt` drives the countdown ring.
struct TryOnSession {
    MascotID id;
    Date startedAt;
    Date endsAt;

    bool operator==(const TryOnSession&) const = default;
};

} // namespace qelvane
