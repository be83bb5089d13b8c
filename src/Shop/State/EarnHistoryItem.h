#pragma once

#include "Core/Identifiers/Uuid.h"
#include "Core/Runtime/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// One ledger line as the Fish history lists it.
struct EarnHistoryItem {
    Uuid id; // the ledger line's
    Date date;
    std::int64_t amount = 0;
    std::string kind; // the ledger reason's key: "checkIn", "passive", ...
    std::string title;
    std::optional<std::string> detail;
    std::string symbol; // icon name
    std::int64_t balanceAfter = 0;

    // "+1,500", "+0", or U+2212 and the grouped magnitude for a spend.
    std::string amountText() const;

    bool operator==(const EarnHistoryItem&) const = default;
};

} // namespace qelvane
