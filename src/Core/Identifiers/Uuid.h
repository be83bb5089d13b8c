#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// A 128-bit universally unique identifier.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random (version 4) identifier from the system's entropy source.
    static Uuid random();
    // The canonical lower-case form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
    std::string text() const;
    // Parses the canonical form (either case); absent for anything else.
    static std::optional<Uuid> fromText(std::string_view text);

    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;
};

} // namespace qelvane

template<>
struct std::hash<qelvane::Uuid> {
    std::size_t operator()(const qelvane::Uuid& uuid) const noexcept
    {
        std::size_t seed = 0;
        for (auto byte : uuid.bytes)
            seed = seed * 131 + byte;
        return seed;
    }
};
