#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Util/RawEnum.h"
#include "Shop/Model/ReadResult.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The value a failed read leaves in place; types without a default value specialise it.
template <typename T>
T placeholderValue()
{
    return T{};
}

// An enumeration written as its text value; `typeName` names it in the error.
template <typename E>
ReadResult<E> readRawEnum(const nlohmann::json& value, std::string_view typeName)
{
    const auto parsed = value.is_string() ? fromRawValue<E>(value.get<std::string>()) : std::nullopt;
    if (!parsed)
        return ReadError{"Cannot initialize " + std::string(typeName) + " from the value."};
    return *parsed;
}

// Reads the fields of one JSON record strictly: every required key must be present with the right type,
// optional keys may be missing or null, unknown keys are ignored. The first problem is kept and every
// later read returns a default, so a reader reads all its fields and asks finish() once at the end.
class JsonFields {
public:
    explicit JsonFields(const nlohmann::json& object);

    std::int64_t integer(std::string_view key);
    double real(std::string_view key);
    bool boolean(std::string_view key);
    std::string text(std::string_view key);
    Date date(std::string_view key);

    std::optional<std::int64_t> optionalInteger(std::string_view key);
    std::optional<double> optionalReal(std::string_view key);
    std::optional<std::string> optionalText(std::string_view key);
    std::optional<Date> optionalDate(std::string_view key);

    // A required member read by `read` (a function from JSON to ReadResult<T>).
    template <typename T, typename Reader>
    T record(std::string_view key, Reader read)
    {
        const nlohmann::json* value = required(key);
        return value ? take<T>(read(*value)) : placeholderValue<T>();
    }
    template <typename T, typename Reader>
    std::optional<T> optionalRecord(std::string_view key, Reader read)
    {
        const nlohmann::json* value = present(key);
        if (!value)
            return std::nullopt;
        return take<T>(read(*value));
    }
    // A required array whose elements are read by `read`.
    template <typename T, typename Reader>
    std::vector<T> list(std::string_view key, Reader read)
    {
        std::vector<T> items;
        const nlohmann::json* value = required(key);
        if (!value)
            return items;
        if (!value->is_array()) {
            fail(mismatch(key, "an array"));
            return items;
        }
        for (const nlohmann::json& element : *value) {
            items.push_back(take<T>(read(element)));
            if (m_error)
                break;
        }
        return items;
    }

    // The record when every read succeeded, else the first error.
    template <typename T>
    ReadResult<T> finish(T value) const
    {
        if (m_error)
            return *m_error;
        return value;
    }

    static ReadError missingKey(std::string_view key);
    static ReadError mismatch(std::string_view key, std::string_view expected);

private:
    const nlohmann::json* required(std::string_view key);
    const nlohmann::json* present(std::string_view key);
    void fail(ReadError error);

    template <typename T>
    T take(ReadResult<T> result)
    {
        if (!result) {
            fail(result.error());
            return placeholderValue<T>();
        }
        return std::move(result.value());
    }
    enum class Presence { required, optional };
    // A value read by one of the JsonValues readers; a missing optional key gives none without an error.
    template <typename T, typename Reader>
    std::optional<T> read(std::string_view key, Presence presence, std::string_view expected, Reader reader);

    const nlohmann::json& m_object;
    std::optional<ReadError> m_error;
};

} // namespace qelvane
