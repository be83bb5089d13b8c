#pragma once

#include "Shop/Model/AchievementID.h"
#include "Core/Identifiers/MascotID.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <array>
#include <variant>

namespace qelvane {

// Why the Fish balance changed. A closed set of nine cases; the kind text of each is its name.
class LedgerReason {
public:
    struct WelcomeGift {
        bool operator==(const WelcomeGift&) const = default;
    };
    struct Passive {
        bool operator==(const Passive&) const = default;
    };
    struct CheckIn {
        std::int64_t streakDay = 0;
        bool operator==(const CheckIn&) const = default;
    };
    struct GoldenFish {
        bool operator==(const GoldenFish&) const = default;
    };
    struct Achievement {
        AchievementID id;
        bool operator==(const Achievement&) const = default;
    };
    struct Purchase {
        MascotID id;
        bool operator==(const Purchase&) const = default;
    };
    struct Debug {
        std::string text;
        bool operator==(const Debug&) const = default;
    };
    struct Carryover {
        bool operator==(const Carryover&) const = default;
    };
    struct Correction {
        std::string text;
        bool operator==(const Correction&) const = default;
    };

    using Value =
        std::variant<WelcomeGift, Passive, CheckIn, GoldenFish, Achievement, Purchase, Debug, Carryover, Correction>;

    template<typename Case>
    requires std::is_constructible_v<Value, Case&&> LedgerReason(Case&& payload) : m_value(std::forward<Case>(payload))
    {}

    static LedgerReason welcomeGift() { return WelcomeGift{}; }
    static LedgerReason passive() { return Passive{}; }
    static LedgerReason checkIn(std::int64_t streakDay) { return CheckIn{streakDay}; }
    static LedgerReason goldenFish() { return GoldenFish{}; }
    static LedgerReason achievement(AchievementID id) { return Achievement{id}; }
    static LedgerReason purchase(MascotID id) { return Purchase{std::move(id)}; }
    static LedgerReason debug(std::string text) { return Debug{std::move(text)}; }
    static LedgerReason carryover() { return Carryover{}; }
    static LedgerReason correction(std::string text) { return Correction{std::move(text)}; }

    // "welcomeGift", "passive", "checkIn", ... in case order.
    std::string_view kind() const;
    const Value& value() const { return m_value; }

    template<typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const LedgerReason&) const = default;

    // The nine kind texts in case order.
    static const std::array<std::string_view, 9>& kinds();

private:
    Value m_value;
};

// Covers the case and its payload.
std::size_t hashValue(const LedgerReason& reason);

} // namespace qelvane

template<>
struct std::hash<qelvane::LedgerReason> {
    std::size_t operator()(const qelvane::LedgerReason& reason) const noexcept { return qelvane::hashValue(reason); }
};
