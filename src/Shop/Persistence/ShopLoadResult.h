#pragma once

#include "Shop/Model/ShopNoticeKind.h"
#include "Shop/Model/ShopState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

// What a load found: a state (absent: start fresh), the old schema version and notices for the user.
struct ShopLoadResult {
    std::optional<ShopState> state;
    std::optional<std::int64_t> migratedFrom;
    std::vector<ShopNoticeKind> notices;

    bool operator==(const ShopLoadResult&) const = default;
};

} // namespace qelvane
