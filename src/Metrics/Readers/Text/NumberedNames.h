#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// A kernel name with a number between a fixed prefix and suffix: "hwmon12", "temp3_input",
// "thermal_zone0", "trip_point_1_type".
struct NumberedName {
    int64_t number = 0;
    std::string name;

    bool operator==(const NumberedName&) const = default;
};

// The names of `names` that are `prefix`, a decimal number and `suffix`, ordered by number (so
// "hwmon10" comes after "hwmon9", unlike in a listing sorted by bytes).
std::vector<NumberedName> numberedNames(const std::vector<std::string>& names, std::string_view prefix,
                                        std::string_view suffix = {});

} // namespace qelvane
