#pragma once

#include "UI/DesignSystem/SkyPhase.h"

#include <optional>

namespace qelvane {

// The header's QA switches, read from the environment once per process.
struct SkyDemo {
    // QELVANE_QA_NO_HEADER present: the live header is a grey placeholder.
    static bool hideHeader();
    // QELVANE_QA_SKY_PHASE: the live sky's phase, when the value is exactly "dawn", "day", "dusk" or "night".
    static std::optional<SkyPhase> forcePhase();
    // The phase a switch value names (none when absent or anything else).
    static std::optional<SkyPhase> phaseFrom(const char* value);
};

} // namespace qelvane
