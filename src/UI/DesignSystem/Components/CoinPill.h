#pragma once

#include "Platform/Views/View.h"

#include <cstdint>
#include <optional>

namespace qelvane {

// The Fish balance: a coin and a rolling number on a raised capsule, 24 pt high.
struct CoinPill {
    std::int64_t balance = 0;
    int bump = 0; // owned by the caller; counted so that a change can pop the pill
    std::optional<double> rollDuration{};

    static constexpr double height = 24;

    bool operator==(const CoinPill&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A flat gold capsule with a coin and an amount, the amount in the secondary colour when dimmed.
struct CoinAmountPill {
    std::int64_t amount = 0;
    bool dimmed = false;

    static constexpr double height = 22;

    bool operator==(const CoinAmountPill&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
