#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Date.h"
#include "UI/Screens/Shop/ShopSegment.h"

#include <cstdint>
#include <optional>

namespace qelvane {

// The Shop tab frozen at one instant for a rendered scene. Its presence alone puts the Shop screen in
// snapshot mode: live overrides are ignored, no moment clock runs, and moments come from these fields
// instead of the views' own state. Absent in the running app.
struct ShopSnapshotState {
    ShopSegment segment = ShopSegment::mascots;
    std::optional<MascotID> detail{};
    std::optional<double> purchaseT{};
    std::int64_t purchasedPrice = 0;
    std::optional<double> equipT{};
    std::optional<double> tryOnRemaining{};
    std::optional<double> checkInT{};
    std::int64_t checkInReward = 0;
    std::optional<Date> clockBehindUntil{};
    std::optional<MascotID> hovered{};
    std::optional<double> heroProgress{};

    bool operator==(const ShopSnapshotState&) const = default;
};

struct ShopSnapshotStateKey {
    using Value = std::optional<ShopSnapshotState>;
    static Value defaultValue() { return std::nullopt; }
};

} // namespace qelvane
