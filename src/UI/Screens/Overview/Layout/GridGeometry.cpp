#include "UI/Screens/Overview/Layout/GridGeometry.h"

#include <nlohmann/json.hpp>

namespace qelvane {

namespace {

// Only integers read: 2.5 or "2" fail as a missing key does.
std::int64_t integerAt(const nlohmann::json& json, const char* key)
{
    const nlohmann::json& value = json.at(key);
    if (!value.is_number_integer())
        throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" is not an integer", &value);
    return value.get<std::int64_t>();
}

} // namespace

void to_json(nlohmann::json& json, const GridSpan& span)
{
    json = nlohmann::json::object();
    json["cols"] = span.cols;
    json["rows"] = span.rows;
}

void from_json(const nlohmann::json& json, GridSpan& span)
{
    span = GridSpan{integerAt(json, "cols"), integerAt(json, "rows")};
}

void to_json(nlohmann::json& json, const GridRect& rect)
{
    json = nlohmann::json::object();
    json["col"] = rect.col;
    json["row"] = rect.row;
    json["cols"] = rect.cols;
    json["rows"] = rect.rows;
}

void from_json(const nlohmann::json& json, GridRect& rect)
{
    rect = GridRect{integerAt(json, "col"), integerAt(json, "row"), integerAt(json, "cols"), integerAt(json, "rows")};
}

} // namespace qelvane
