#pragma once

#include "Core/Runtime/Date.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane::JsonValues {

// Readers of one JSON value in the save file's forms; each gives nothing when the value has another form.

// A whole number in the signed 64-bit range (an integral real such as 15.0 counts as whole).
std::optional<std::int64_t> integer(const nlohmann::json& value);
// A whole number in the unsigned 64-bit range, read without passing through a double.
std::optional<std::uint64_t> unsignedInteger(const nlohmann::json& value);
// Any JSON number.
std::optional<double> real(const nlohmann::json& value);
// true or false only; a number is not a Boolean.
std::optional<bool> boolean(const nlohmann::json& value);
std::optional<std::string> text(const nlohmann::json& value);
// A string in the save file's date form.
std::optional<Date> date(const nlohmann::json& value);

// The member `key` of an object, or nullptr when the value is no object, the key is missing or holds null.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

// Non-finite reals are clamped for writing: NaN to 0, infinities to the largest finite magnitude.
double writable(double value);

} // namespace qelvane::JsonValues
