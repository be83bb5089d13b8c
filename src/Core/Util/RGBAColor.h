#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace qelvane {

// A colour of the drawing code: four sRGB components, nominally 0 to 1. Equal when all four components
// are equal; the hash treats -0 as 0 so that equal colours hash alike.
// JSON: {"r":…, "g":…, "b":…, "a":…}; decoding needs all four as numbers and ignores other keys.
struct RGBAColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    bool operator==(const RGBAColor&) const = default;

    nlohmann::json toJSON() const;
    // Absent when a component is missing or not a number.
    static std::optional<RGBAColor> fromJSON(const nlohmann::json& json);
};

// For strict decoders built on nlohmann's conversions: from_json throws nlohmann::json::exception on a
// missing or non-numeric component.
void to_json(nlohmann::json& json, const RGBAColor& color);
void from_json(const nlohmann::json& json, RGBAColor& color);

} // namespace qelvane

template<>
struct std::hash<qelvane::RGBAColor> {
    std::size_t operator()(const qelvane::RGBAColor& color) const noexcept;
};
