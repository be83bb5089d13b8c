#include "Core/Util/RGBAColor.h"

#include <nlohmann/json.hpp>

namespace qelvane {

namespace {
constexpr const char* componentKeys[] = {"r", "g", "b", "a"};
}

nlohmann::json RGBAColor::toJSON() const { return {{"r", r}, {"g", g}, {"b", b}, {"a", a}}; }

std::optional<RGBAColor> RGBAColor::fromJSON(const nlohmann::json& json)
{
    if (!json.is_object())
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const auto it = json.find(componentKeys[i]);
        if (it == json.end() || !it->is_number())
            return std::nullopt;
        values[i] = it->get<double>();
    }
    return RGBAColor{values[0], values[1], values[2], values[3]};
}

void to_json(nlohmann::json& json, const RGBAColor& color) { json = color.toJSON(); }

void from_json(const nlohmann::json& json, RGBAColor& color)
{
    auto decoded = RGBAColor::fromJSON(json);
    if (!decoded)
        throw nlohmann::json::other_error::create(501, "colour needs numeric r, g, b and a", &json);
    color = *decoded;
}

} // namespace qelvane

std::size_t std::hash<qelvane::RGBAColor>::operator()(const qelvane::RGBAColor& color) const noexcept
{
    std::size_t seed = 0;
    for (double component : {color.r, color.g, color.b, color.a}) {
        const double normalised = component == 0.0 ? 0.0 : component; // -0 hashes as 0
        seed ^= std::hash<double>{}(normalised) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
    }
    return seed;
}
