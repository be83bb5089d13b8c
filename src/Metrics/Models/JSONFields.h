#pragma once

#include "Core/Util/RawEnum.h"
#include "Metrics/Models/ISO8601.h"
#include "Metrics/Models/MetricsJSON.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// Strict field reading and writing shared by the metric records' JSON codecs.
namespace qelvane::JSONFields {

template <typename T>
concept Enumeration = std::is_enum_v<T> && requires { EnumRawValues<T>::values; };

[[noreturn]] inline void fail(const std::string& message)
{
    throw MetricsJSONError(message);
}

template <typename T>
T decodeValue(const nlohmann::json& json);

template <std::integral T>
T decodeInteger(const nlohmann::json& json)
{
    if (json.is_number_unsigned()) {
        const auto value = json.get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            fail("integer out of range");
        return static_cast<T>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (value < 0)
                fail("negative value for an unsigned field");
        } else if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
            fail("integer out of range");
        }
        return static_cast<T>(value);
    }
    if (json.is_number_float()) {
        // A whole number written with a fraction part (35.0) reads as that integer.
        const double value = json.get<double>();
        const auto low = static_cast<double>(std::numeric_limits<T>::min());
        const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);  // one above the largest value
        if (!std::isfinite(value) || value != std::trunc(value) || value < low || value >= high)
            fail("number is not an integer of the field's range");
        return static_cast<T>(value);
    }
    fail("expected an integer");
}

template <typename T>
T decodeValue(const nlohmann::json& json)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean())
            fail("expected a boolean");
        return json.get<bool>();
    } else if constexpr (std::integral<T>) {
        return decodeInteger<T>(json);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!json.is_number())
            fail("expected a number");
        return json.get<double>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string())
            fail("expected a string");
        return json.get<std::string>();
    } else if constexpr (std::is_same_v<T, Date>) {
        if (!json.is_string())
            fail("expected a date");
        auto date = ISO8601::parse(json.get_ref<const std::string&>());
        if (!date)
            fail("malformed date");
        return *date;
    } else if constexpr (Enumeration<T>) {
        if (!json.is_string())
            fail("expected an enumeration text");
        auto value = fromRawValue<T>(json.get_ref<const std::string&>());
        if (!value)
            fail("unknown enumeration text");
        return *value;
    } else {
        if (!json.is_object())
            fail("expected an object");
        T value{};
        from_json(json, value);
        return value;
    }
}

template <typename T>
std::vector<T> decodeList(const nlohmann::json& json)
{
    if (!json.is_array())
        fail("expected an array");
    std::vector<T> values;
    values.reserve(json.size());
    for (const nlohmann::json& element : json)
        values.push_back(decodeValue<T>(element));
    return values;
}

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// Reads the fields of one JSON object.
class Reader {
public:
    explicit Reader(const nlohmann::json& json) : m_json(json)
    {
        if (!json.is_object())
            fail("expected an object");
    }

    template <typename T>
    T required(const char* key) const
    {
        return decodeValue<T>(present(key));
    }

    template <typename T>
    std::vector<T> requiredList(const char* key) const
    {
        return decodeList<T>(present(key));
    }

    // Missing or null gives absent; anything else must be of the type.
    template <typename T>
    std::optional<T> optional(const char* key) const
    {
        auto it = m_json.find(key);
        if (it == m_json.end() || it->is_null())
            return std::nullopt;
        return decodeValue<T>(*it);
    }

    template <typename T>
    std::optional<std::vector<T>> optionalList(const char* key) const
    {
        auto it = m_json.find(key);
        if (it == m_json.end() || it->is_null())
            return std::nullopt;
        return decodeList<T>(*it);
    }

    // Dispatches on the field's own type: optional fields may be missing or null, lists are arrays.
    template <typename T>
    T field(const char* key) const
    {
        if constexpr (IsOptional<T>::value) {
            using Value = typename T::value_type;
            if constexpr (IsVector<Value>::value)
                return optionalList<typename Value::value_type>(key);
            else
                return optional<Value>(key);
        } else if constexpr (IsVector<T>::value) {
            return requiredList<typename T::value_type>(key);
        } else {
            return required<T>(key);
        }
    }

private:
    const nlohmann::json& present(const char* key) const
    {
        auto it = m_json.find(key);
        if (it == m_json.end() || it->is_null())
            fail(std::string("missing required key \"") + key + "\"");
        return *it;
    }

    const nlohmann::json& m_json;
};

template <typename T>
nlohmann::json encodeValue(const T& value)
{
    if constexpr (std::is_same_v<T, Date>)
        return ISO8601::text(value);
    else if constexpr (Enumeration<T>)
        return std::string(qelvane::rawValue(value));
    else
        return nlohmann::json(value);
}

template <typename T>
void put(nlohmann::json& json, const char* key, const T& value)
{
    json[key] = encodeValue(value);
}

template <typename T>
void put(nlohmann::json& json, const char* key, const std::vector<T>& values)
{
    nlohmann::json list = nlohmann::json::array();
    for (const T& value : values)
        list.push_back(encodeValue(value));
    json[key] = std::move(list);
}

template <typename T>
void put(nlohmann::json& json, const char* key, const std::optional<T>& value)
{
    if (value)
        put(json, key, *value);
}

// One field of a record: its JSON key and the member it maps to.
template <typename Record, typename T>
struct Field {
    const char* key;
    T Record::*member;
};

template <typename Record, typename T>
constexpr Field<Record, T> field(const char* key, T Record::*member)
{
    return {key, member};
}

// Writes every field of a table (a tuple of Field) in table order.
template <typename Record, typename Table>
void encodeRecord(nlohmann::json& json, const Record& record, const Table& table)
{
    json = nlohmann::json::object();
    std::apply([&](const auto&... fields) { (put(json, fields.key, record.*(fields.member)), ...); }, table);
}

// Reads every field of a table strictly; the record is replaced only when all of them read.
template <typename Record, typename Table>
void decodeRecord(const nlohmann::json& json, Record& record, const Table& table)
{
    const Reader reader(json);
    Record result{};
    std::apply(
        [&](const auto&... fields) {
            ((result.*(fields.member) = reader.field<std::remove_cvref_t<decltype(result.*(fields.member))>>(fields.key)),
                ...);
        },
        table);
    record = std::move(result);
}

} // namespace qelvane::JSONFields
