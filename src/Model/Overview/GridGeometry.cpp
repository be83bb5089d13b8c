/*
 * Reads spans and rectangles through one strict integer check, building the whole value before
 * assigning it, so a throw leaves the target unchanged.
 */
#include "Model/Overview/GridGeometry.h"

#include <nlohmann/json.hpp>

namespace qelvane {

namespace {

// Only integers read: 2.5 or "2" fail as a missing key does.
std::int64_t integerAt(const nlohmann::json& json, const char* key)
{
    // Throws by itself for a missing key, so the check below sees only present values.
    const nlohmann::json& value = json.at(key);
    if (!value.is_number_integer())
        throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" is not an integer", &value);
    return value.get<std::int64_t>();
}

} // namespace

void from_json(const nlohmann::json& json, GridSpan& span)
{
    span = GridSpan{integerAt(json, "cols"), integerAt(json, "rows")};
}

void from_json(const nlohmann::json& json, GridRect& rect)
{
    rect = GridRect{integerAt(json, "col"), integerAt(json, "row"), integerAt(json, "cols"), integerAt(json, "rows")};
}

} // namespace qelvane
