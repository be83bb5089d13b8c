#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// A 128-bit identifier of ledger lines.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A new random (version 4) identifier.
    static Uuid random();
    // 36 characters of hexadecimal digits and hyphens (8-4-4-4-12), either letter case.
    static std::optional<Uuid> parse(std::string_view text);
    // Upper-case text.
    std::string text() const;

    auto operator<=>(const Uuid&) const = default;
};

} // namespace qelvane

template <>
struct std::hash<qelvane::Uuid> {
    std::size_t operator()(const qelvane::Uuid& id) const noexcept
    {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));
    }
};
