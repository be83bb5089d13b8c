#pragma once

// Stand-in until the core mascot identifier lands; then this header only includes it.
#include <compare>
#include <functional>
#include <string>

namespace qelvane {

struct MascotID {
    std::string rawValue;

    auto operator<=>(const MascotID&) const = default;
};

} // namespace qelvane

template <>
struct std::hash<qelvane::MascotID> {
    std::size_t operator()(const qelvane::MascotID& id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue);
    }
};
