#include "Core/Util/JSONFields.h"

namespace qelvane::JSONFields {

std::optional<std::int64_t> integer(const nlohmann::json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(number);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself is out of range; every double below it in magnitude converts exactly.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -0x1p63 && number < 0x1p63)
            return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> unsignedInteger(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= 0)
            return static_cast<std::uint64_t>(number);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && number >= 0 && number < 0x1p64)
            return static_cast<std::uint64_t>(number);
    }
    return std::nullopt;
}

std::optional<double> real(const nlohmann::json& value)
{
    if (value.is_number())
        return value.get<double>();
    return std::nullopt;
}

std::optional<double> finiteReal(const nlohmann::json& value)
{
    const auto number = real(value);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<bool> boolean(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    return std::nullopt;
}

std::optional<std::string> text(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return std::nullopt;
}

std::optional<Date> date(const nlohmann::json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return ISO8601::parseWholeSeconds(value.get_ref<const std::string&>());
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

double writable(double value)
{
    if (std::isnan(value))
        return 0;
    if (std::isinf(value))
        return value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    return value;
}

const Wording& Wording::decoder()
{
    static const Wording wording{
        [] { return ReadError{"Expected to decode a record but found another kind of value."}; },
        ResultReader::missingKey, ResultReader::mismatch, ResultReader::missingKey, true};
    return wording;
}

Wording Wording::named(std::string record)
{
    const auto unreadable = [record](std::string_view key) {
        return ReadError{"A " + record + " has no readable \"" + std::string(key) + "\"."};
    };
    return Wording{
        [record] { return ReadError{"A " + record + " is not an object."}; }, unreadable,
        [unreadable](std::string_view key, std::string_view) { return unreadable(key); },
        [record](std::string_view key) { return ReadError{"A " + record + " has no \"" + std::string(key) + "\"."}; },
        true};
}

ResultReader::ResultReader(const nlohmann::json& object, const Wording& wording)
    : m_object(object), m_wording(wording), m_isObject(object.is_object())
{
    if (!m_isObject && wording.notObject)
        fail(wording.notObject());
}

ReadError ResultReader::missingKey(std::string_view key)
{
    return ReadError{"No value associated with key \"" + std::string(key) + "\"."};
}

ReadError ResultReader::mismatch(std::string_view key, std::string_view expected)
{
    return ReadError{"Expected to decode " + std::string(expected) + " for key \"" + std::string(key) + "\"."};
}

void ResultReader::fail(ReadError error)
{
    if (!m_error)
        m_error = std::move(error);
}

const nlohmann::json* ResultReader::lookUp(std::string_view key) const
{
    if (m_wording.nullIsMissing)
        return member(m_object, key);
    if (!m_isObject)
        return nullptr;
    const auto found = m_object.find(key);
    return found == m_object.end() ? nullptr : &*found;
}

const nlohmann::json* ResultReader::present(std::string_view key)
{
    if (m_error)
        return nullptr;
    return lookUp(key);
}

const nlohmann::json* ResultReader::required(std::string_view key, bool plain)
{
    if (m_error)
        return nullptr;
    const nlohmann::json* value = lookUp(key);
    if (!value)
        fail(plain ? m_wording.missing(key) : m_wording.missingRecord(key));
    return value;
}

template<typename T, typename Read>
std::optional<T> ResultReader::read(std::string_view key, Presence presence, std::string_view expected, Read reader)
{
    const nlohmann::json* value = presence == Presence::required ? required(key, true) : present(key);
    if (!value)
        return std::nullopt;
    std::optional<T> result = reader(*value);
    if (!result)
        fail(m_wording.mismatch(key, expected));
    return result;
}

std::int64_t ResultReader::integer(std::string_view key)
{
    return read<std::int64_t>(key, Presence::required, "an integer", JSONFields::integer).value_or(0);
}

double ResultReader::real(std::string_view key)
{
    return read<double>(key, Presence::required, "a number", JSONFields::real).value_or(0);
}

bool ResultReader::boolean(std::string_view key)
{
    return read<bool>(key, Presence::required, "a Boolean", JSONFields::boolean).value_or(false);
}

std::string ResultReader::text(std::string_view key)
{
    return read<std::string>(key, Presence::required, "a string", JSONFields::text).value_or(std::string());
}

Date ResultReader::date(std::string_view key)
{
    return read<Date>(key, Presence::required, "a date", JSONFields::date).value_or(Date());
}

std::optional<std::int64_t> ResultReader::optionalInteger(std::string_view key)
{
    return read<std::int64_t>(key, Presence::optional, "an integer", JSONFields::integer);
}

std::optional<double> ResultReader::optionalReal(std::string_view key)
{
    return read<double>(key, Presence::optional, "a number", JSONFields::real);
}

std::optional<std::string> ResultReader::optionalText(std::string_view key)
{
    return read<std::string>(key, Presence::optional, "a string", JSONFields::text);
}

std::optional<Date> ResultReader::optionalDate(std::string_view key)
{
    return read<Date>(key, Presence::optional, "a date", JSONFields::date);
}

} // namespace qelvane::JSONFields
