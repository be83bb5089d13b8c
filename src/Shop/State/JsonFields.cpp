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
std::optional<T> JsonFields::read(std::string_view key, Presence presence, std::string_view expected, Reader reader)
{
    const nlohmann::json* value = presence == Presence::required ? required(key) : present(key);
    if (!value)
        return std::nullopt;
    std::optional<T> result = reader(*value);
    if (!result)
        fail(mismatch(key, expected));
    return result;
}

std::int64_t JsonFields::integer(std::string_view key)
{
    return read<std::int64_t>(key, Presence::required, "an integer", JsonValues::integer).value_or(0);
}

double JsonFields::real(std::string_view key)
{
    return read<double>(key, Presence::required, "a number", JsonValues::real).value_or(0);
}

bool JsonFields::boolean(std::string_view key)
{
    return read<bool>(key, Presence::required, "a Boolean", JsonValues::boolean).value_or(false);
}

std::string JsonFields::text(std::string_view key)
{
    return read<std::string>(key, Presence::required, "a string", JsonValues::text).value_or(std::string());
}

Date JsonFields::date(std::string_view key)
{
    return read<Date>(key, Presence::required, "a date", JsonValues::date).value_or(Date());
}

std::optional<std::int64_t> JsonFields::optionalInteger(std::string_view key)
{
    return read<std::int64_t>(key, Presence::optional, "an integer", JsonValues::integer);
}

std::optional<double> JsonFields::optionalReal(std::string_view key)
{
    return read<double>(key, Presence::optional, "a number", JsonValues::real);
}

std::optional<std::string> JsonFields::optionalText(std::string_view key)
{
    return read<std::string>(key, Presence::optional, "a string", JsonValues::text);
}

std::optional<Date> JsonFields::optionalDate(std::string_view key)
{
    return read<Date>(key, Presence::optional, "a date", JsonValues::date);
}

} // namespace qelvane
