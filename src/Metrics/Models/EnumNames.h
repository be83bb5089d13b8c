#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace qelvane {

// Text forms of the metric enumerations. Each enumeration specialises EnumNames with its case names in
// declared order; the underlying values are 0, 1, 2, ... in that same order.
template <typename E>
struct EnumNames;

template <typename E>
constexpr std::string_view enumName(E value)
{
    const auto& names = EnumNames<E>::names;
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : std::string_view{};
}

// Exact, case-sensitive match; any other text names no case.
template <typename E>
constexpr std::optional<E> enumFromName(std::string_view text)
{
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

} // namespace qelvane
