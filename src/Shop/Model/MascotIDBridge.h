#pragma once

// Stand-in until the core mascot identifier lands; then this header only includes it.
#include <compare>
#include <functional>
#include <string>

namespace qelvane {

class MascotID {
public:
    MascotID() = default;
    MascotID(std::string rawValue) : m_rawValue(std::move(rawValue)) {}
    MascotID(const char* rawValue) : m_rawValue(rawValue) {}

    const std::string& rawValue() const { return m_rawValue; }

    auto operator<=>(const MascotID&) const = default;
    bool operator==(const MascotID&) const = default;

private:
    std::string m_rawValue;
};

} // namespace qelvane

template <>
struct std::hash<qelvane::MascotID> {
    std::size_t operator()(const qelvane::MascotID& id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue());
    }
};
