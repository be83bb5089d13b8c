#pragma once

#include "Core/Identifiers/MascotID.h"
#include "UI/Screens/Shop/ShopSegment.h"

#include <optional>

namespace qelvane {

// A scripted live run of the Shop screen for performance probes: the segment to open, a mascot to open
// (after a wait, with a scroll to a card first), when to close it again, and a card drawn hovered. Read
// only by the Shop screen, and only when no snapshot state is set; absent in the running app.
struct ShopLiveOverrides {
    std::optional<ShopSegment> segment;
    std::optional<MascotID> detail;
    std::optional<double> detailAfter;
    std::optional<MascotID> hovered;
    std::optional<MascotID> scrollTo;
    std::optional<double> closeAfter;

    bool operator==(const ShopLiveOverrides&) const = default;
};

struct ShopLiveOverridesKey {
    using Value = std::optional<ShopLiveOverrides>;
    static Value defaultValue() { return std::nullopt; }
};

} // namespace qelvane
