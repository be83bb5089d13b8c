#include "Shop/State/JsonFields.h"

#include "Shop/Model/JsonValues.h"

namespace qelvane {

JsonFields::JsonFields(const nlohmann::json& object) : m_object(object)
{
    if (!object.is_object())
        fail(ReadError{"Expected to decode a record but found another kind of value."});
}

ReadError JsonFields::missingKey(std::string_view key)
{
    return ReadError{"No value associated with key \"" + std::string(key) + "\"."};
}

ReadError JsonFields::mismatch(std::string_view key, std::string_view expected)
{
    return ReadError{"Expected to decode " + std::string(expected) + " for key \"" + std::string(key) + "\"."};
}

void JsonFields::fail(ReadError error)
{
    if (!m_error)
        m_error = std::move(error);
}

const nlohmann::json* JsonFields::present(std::string_view key)
{
    if (m_error)
        return nullptr;
    return JsonValues::member(m_object, key);
}

const nlohmann::json* JsonFields::required(std::string_view key)
{
    if (m_error)
        return nullptr;
    const nlohmann::json* value = JsonValues::member(m_object, key);
    if (!value)
        fail(missingKey(key));
    return value;
}

template <typename T, typename Reader>
std::optional<T> JsonFields::readRequired(std::string_view key, std::string_view expected, Reader read)
{
    const nlohmann::json* value = required(key);
    if (!value)
        return std::nullopt;
    std::optional<T> result = read(*value);
    if (!result)
        fail(mismatch(key, expected));
    return result;
}

template <typename T, typename Reader>
std::optional<T> JsonFields::readOptional(std::string_view key, std::string_view expected, Reader read)
{
    const nlohmann::json* value = present(key);
    if (!value)
        return std::nullopt;
    std::optional<T> result = read(*value);
    if (!result)
        fail(mismatch(key, expected));
    return result;
}

std::int64_t JsonFields::integer(std::string_view key)
{
    return readRequired<std::int64_t>(key, "an integer", JsonValues::integer).value_or(0);
}

double JsonFields::real(std::string_view key)
{
    return readRequired<double>(key, "a number", JsonValues::real).value_or(0);
}

bool JsonFields::boolean(std::string_view key)
{
    return readRequired<bool>(key, "a Boolean", JsonValues::boolean).value_or(false);
}

std::string JsonFields::text(std::string_view key)
{
    return readRequired<std::string>(key, "a string", JsonValues::text).value_or(std::string());
}

Date JsonFields::date(std::string_view key)
{
    return readRequired<Date>(key, "a date", JsonValues::date).value_or(Date());
}

std::optional<std::int64_t> JsonFields::optionalInteger(std::string_view key)
{
    return readOptional<std::int64_t>(key, "an integer", JsonValues::integer);
}

std::optional<double> JsonFields::optionalReal(std::string_view key)
{
    return readOptional<double>(key, "a number", JsonValues::real);
}

std::optional<std::string> JsonFields::optionalText(std::string_view key)
{
    return readOptional<std::string>(key, "a string", JsonValues::text);
}

std::optional<Date> JsonFields::optionalDate(std::string_view key)
{
    return readOptional<Date>(key, "a date", JsonValues::date);
}

} // namespace qelvane
