#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Util/ISO8601.h"
#include "Core/Util/RawEnum.h"
#include "Core/Util/ReadResult.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

// Reading and writing the fields of JSON records. One set of value readers below three strengths of
// reading, so a value counts as an integer, a number or a date the same way everywhere:
//   - the value readers give nothing for a value of another form; lenient readers take their default;
//   - Reader throws JSONFields::Error at the first problem (the metric records' codecs);
//   - ResultReader keeps the first problem and gives a ReadResult (the save file's records).
namespace qelvane::JSONFields {

// --- Value readers: each gives nothing when the value has another form.

// A whole number in the signed 64-bit range (an integral real such as 15.0 counts as whole).
std::optional<std::int64_t> integer(const nlohmann::json& value);
// A whole number in the unsigned 64-bit range, read without passing through a double.
std::optional<std::uint64_t> unsignedInteger(const nlohmann::json& value);
// Any JSON number.
std::optional<double> real(const nlohmann::json& value);
// A JSON number that is finite.
std::optional<double> finiteReal(const nlohmann::json& value);
// true or false only; a number is not a Boolean.
std::optional<bool> boolean(const nlohmann::json& value);
std::optional<std::string> text(const nlohmann::json& value);
// A string in the save file's date form (whole seconds, see ISO8601::parseWholeSeconds).
std::optional<Date> date(const nlohmann::json& value);

// The member `key` of an object, or nullptr when the value is no object, the key is missing or holds null.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

// Non-finite reals are clamped for writing: NaN to 0, infinities to the largest finite magnitude.
double writable(double value);

// --- Reader: strict, throwing.

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template<typename T>
concept Enumeration = std::is_enum_v<T> && requires
{
    EnumRawValues<T>::values;
};

[[noreturn]] inline void fail(const std::string& message) { throw Error(message); }

template<typename T>
T decodeValue(const nlohmann::json& json);

template<std::integral T>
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
        const double high = std::ldexp(1.0, std::numeric_limits<T>::digits); // one above the largest value
        if (!std::isfinite(value) || value != std::trunc(value) || value < low || value >= high)
            fail("number is not an integer of the field's range");
        return static_cast<T>(value);
    }
    fail("expected an integer");
}

template<typename T>
T decodeValue(const nlohmann::json& json)
{
    if constexpr (std::is_same_v<T, bool>) {
        const auto value = boolean(json);
        if (!value)
            fail("expected a boolean");
        return *value;
    } else if constexpr (std::integral<T>) {
        return decodeInteger<T>(json);
    } else if constexpr (std::is_same_v<T, double>) {
        const auto value = real(json);
        if (!value)
            fail("expected a number");
        return *value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        auto value = text(json);
        if (!value)
            fail("expected a string");
        return std::move(*value);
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

template<typename T>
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

template<typename T>
struct IsOptional : std::false_type {};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template<typename T>
struct IsVector : std::false_type {};
template<typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// Reads the fields of one JSON object.
class Reader {
public:
    explicit Reader(const nlohmann::json& json) : m_json(json)
    {
        if (!json.is_object())
            fail("expected an object");
    }

    template<typename T>
    T required(const char* key) const
    {
        return decodeValue<T>(present(key));
    }

    template<typename T>
    std::vector<T> requiredList(const char* key) const
    {
        return decodeList<T>(present(key));
    }

    // Missing or null gives absent; anything else must be of the type.
    template<typename T>
    std::optional<T> optional(const char* key) const
    {
        const nlohmann::json* value = member(m_json, key);
        if (!value)
            return std::nullopt;
        return decodeValue<T>(*value);
    }

    template<typename T>
    std::optional<std::vector<T>> optionalList(const char* key) const
    {
        const nlohmann::json* value = member(m_json, key);
        if (!value)
            return std::nullopt;
        return decodeList<T>(*value);
    }

    // Dispatches on the field's own type: optional fields may be missing or null, lists are arrays.
    template<typename T>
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
        const nlohmann::json* value = member(m_json, key);
        if (!value)
            fail(std::string("missing required key \"") + key + "\"");
        return *value;
    }

    const nlohmann::json& m_json;
};

// --- Writing and record descriptions.

template<typename T>
nlohmann::json encodeValue(const T& value)
{
    if constexpr (std::is_same_v<T, Date>)
        return ISO8601::text(value);
    else if constexpr (Enumeration<T>)
        return std::string(qelvane::rawValue(value));
    else
        return nlohmann::json(value);
}

template<typename T>
void put(nlohmann::json& json, const char* key, const T& value)
{
    json[key] = encodeValue(value);
}

template<typename T>
void put(nlohmann::json& json, const char* key, const std::vector<T>& values)
{
    nlohmann::json list = nlohmann::json::array();
    for (const T& value : values)
        list.push_back(encodeValue(value));
    json[key] = std::move(list);
}

template<typename T>
void put(nlohmann::json& json, const char* key, const std::optional<T>& value)
{
    if (value)
        put(json, key, *value);
}

// One field of a record: its JSON key and the member it maps to.
template<typename Record, typename T>
struct Field {
    const char* key;
    T Record::*member;
};

template<typename Record, typename T>
constexpr Field<Record, T> field(const char* key, T Record::*member)
{
    return {key, member};
}

// A field whose value a codec of its own writes and reads (a nested record, an identifier, an enumeration
// with its own error): `codec.write(value)` gives JSON, `codec.read(json)` gives what the table's reader
// expects. For an optional or list member the codec handles one value.
template<typename Record, typename T, typename Codec>
struct CodecField {
    const char* key;
    T Record::*member;
    Codec codec;
};

template<typename Write, typename Read>
struct Codec {
    Write write;
    Read read;
    // For a `read` that gives std::optional (a plain value such as an identifier or an enumeration): the form
    // named when it gives nothing ("a string"). A `read` that gives ReadResult words its own errors.
    std::string_view expected = {};
};

template<typename Write, typename Read>
constexpr Codec<Write, Read> codec(Write write, Read read, std::string_view expected = {})
{
    return {write, read, expected};
}

template<typename Record, typename T, typename Write, typename Read>
constexpr CodecField<Record, T, Codec<Write, Read>> field(const char* key, T Record::*member, Codec<Write, Read> with)
{
    return {key, member, with};
}

// A field read leniently that takes `fallback()` when its value is missing or unreadable, rather than the
// starting record's value (a fresh identifier for a line that has none).
template<typename Base, typename Fallback>
struct FallbackField : Base {
    Fallback fallback;
};

template<typename Record, typename T, typename C, typename Fallback>
constexpr FallbackField<CodecField<Record, T, C>, Fallback> orElse(CodecField<Record, T, C> f, Fallback fallback)
{
    return {f, fallback};
}

// Describes a record's fields as a specialisation of a `FieldTable` template that the file using it declares
// (`template<typename Record> struct FieldTable;`); `R` names the record inside the list of fields.
#define QELVANE_FIELD_TABLE(Record, ...)                                                                               \
    template<>                                                                                                         \
    struct FieldTable<Record> {                                                                                        \
        using R = Record;                                                                                              \
        static auto fields() { return std::make_tuple(__VA_ARGS__); }                                                  \
    };

// Writes every field of a table (a tuple of Field) in table order.
template<typename Record, typename Table>
void encodeRecord(nlohmann::json& json, const Record& record, const Table& table)
{
    json = nlohmann::json::object();
    std::apply([&](const auto&... fields) { (put(json, fields.key, record.*(fields.member)), ...); }, table);
}

// Reads every field of a table strictly; the record is replaced only when all of them read.
template<typename Record, typename Table>
void decodeRecord(const nlohmann::json& json, Record& record, const Table& table)
{
    const Reader reader(json);
    Record result{};
    std::apply(
        [&](const auto&... fields) {
            ((result.*
                  (fields.member) = reader.field<std::remove_cvref_t<decltype(result.*(fields.member))>>(fields.key)),
             ...);
        },
        table);
    record = std::move(result);
}

// --- ResultReader: strict, keeping the first problem.

// The value a failed read leaves in place; types without a default value specialise it.
template<typename T>
T placeholderValue()
{
    return T{};
}

// An enumeration written as its text value; `typeName` names it in the error.
template<typename E>
ReadResult<E> readRawEnum(const nlohmann::json& value, std::string_view typeName)
{
    const auto parsed = value.is_string() ? fromRawValue<E>(value.get<std::string>()) : std::nullopt;
    if (!parsed)
        return ReadError{"Cannot initialize " + std::string(typeName) + " from the value."};
    return *parsed;
}

template<typename T>
struct IsReadResult : std::false_type {};
template<typename T>
struct IsReadResult<ReadResult<T>> : std::true_type {};

// How a strict read words its problems. decoder() names the key as a decoder does ("No value associated with
// key …"); a record that has always told its problems in its own words gives its own.
struct Wording {
    // None: a value that is no object reads as an object without keys.
    std::function<ReadError()> notObject;
    // A plain value (a number, a text, a date, a value a plain codec reads) missing, or of another form.
    std::function<ReadError(std::string_view key)> missing;
    std::function<ReadError(std::string_view key, std::string_view expected)> mismatch;
    // A value read by a codec that words its own errors, missing.
    std::function<ReadError(std::string_view key)> missingRecord;
    // Whether null counts as missing; else null is a value of the wrong form.
    bool nullIsMissing = true;

    static const Wording& decoder();
    // "A <record> is not an object.", "A <record> has no readable "<key>".", "A <record> has no "<key>"."
    static Wording named(std::string record);
};

// Reads the fields of one JSON record strictly: every required key must be present with the right type,
// optional keys may be missing or null, unknown keys are ignored. The first problem is kept and every
// later read returns a default, so a reader reads all its fields and asks finish() once at the end.
class ResultReader {
public:
    // `wording` is kept by reference: a static of the reading file.
    explicit ResultReader(const nlohmann::json& object, const Wording& wording = Wording::decoder());

    std::int64_t integer(std::string_view key);
    double real(std::string_view key);
    bool boolean(std::string_view key);
    std::string text(std::string_view key);
    Date date(std::string_view key);

    std::optional<std::int64_t> optionalInteger(std::string_view key);
    std::optional<double> optionalReal(std::string_view key);
    std::optional<std::string> optionalText(std::string_view key);
    std::optional<Date> optionalDate(std::string_view key);

    // A required member read by `read` (a function from JSON to ReadResult<T>, or to std::optional<T> for a
    // plain value of the form `expected`).
    template<typename T, typename Read>
    T record(std::string_view key, Read read, std::string_view expected = {})
    {
        const nlohmann::json* value = required(key, isPlain<Read>());
        return value ? take<T>(key, expected, read(*value)) : placeholderValue<T>();
    }
    template<typename T, typename Read>
    std::optional<T> optionalRecord(std::string_view key, Read read, std::string_view expected = {})
    {
        const nlohmann::json* value = present(key);
        if (!value)
            return std::nullopt;
        return take<T>(key, expected, read(*value));
    }
    // A required array whose elements are read by `read`.
    template<typename T, typename Read>
    std::vector<T> list(std::string_view key, Read read, std::string_view expected = {})
    {
        std::vector<T> items;
        const nlohmann::json* value = required(key, false);
        if (!value)
            return items;
        if (!value->is_array()) {
            fail(m_wording.mismatch(key, "an array"));
            return items;
        }
        for (const nlohmann::json& element : *value) {
            items.push_back(take<T>(key, expected, read(element)));
            if (m_error)
                break;
        }
        return items;
    }

    // The record when every read succeeded, else the first error.
    template<typename T>
    ReadResult<T> finish(T value) const
    {
        if (m_error)
            return *m_error;
        return value;
    }

    static ReadError missingKey(std::string_view key);
    static ReadError mismatch(std::string_view key, std::string_view expected);

private:
    template<typename Read>
    static constexpr bool isPlain()
    {
        return !IsReadResult<std::invoke_result_t<Read, const nlohmann::json&>>::value;
    }
    const nlohmann::json* lookUp(std::string_view key) const;
    const nlohmann::json* required(std::string_view key, bool plain);
    const nlohmann::json* present(std::string_view key);
    void fail(ReadError error);

    template<typename T>
    T take(std::string_view, std::string_view, ReadResult<T> result)
    {
        if (!result) {
            fail(result.error());
            return placeholderValue<T>();
        }
        return std::move(result.value());
    }
    template<typename T>
    T take(std::string_view key, std::string_view expected, std::optional<T> result)
    {
        if (!result) {
            fail(m_wording.mismatch(key, expected));
            return placeholderValue<T>();
        }
        return std::move(*result);
    }
    enum class Presence { required, optional };
    // A value read by one of the value readers; a missing optional key gives none without an error.
    template<typename T, typename Read>
    std::optional<T> read(std::string_view key, Presence presence, std::string_view expected, Read reader);

    const nlohmann::json& m_object;
    const Wording& m_wording;
    bool m_isObject;
    std::optional<ReadError> m_error;
};

// --- Save-file records: one field table (of Field and CodecField) both writes and reads a record.
// Written: reals clamped to finite, dates in whole seconds, enumerations as their text, absent optionals left
// out; key order is the JSON object's own. Read in table order, in one of three strengths: strict (the first
// problem kept, as ResultReader), lenient (each bad or missing field keeps its default) or whole (any bad or
// missing required field gives nothing).

template<typename T>
nlohmann::json saveValue(const T& value)
{
    if constexpr (std::is_same_v<T, double>)
        return writable(value);
    else if constexpr (std::is_same_v<T, Date>)
        return ISO8601::wholeSeconds(value);
    else if constexpr (Enumeration<T>)
        return std::string(qelvane::rawValue(value));
    else
        return nlohmann::json(value);
}

namespace detail {

template<typename Json, typename T, typename Write>
void putSaved(Json& object, const char* key, const T& value, const Write& write)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            putSaved(object, key, *value, write);
    } else if constexpr (IsVector<T>::value) {
        Json list = Json::array();
        for (const auto& element : value)
            list.push_back(Json(write(element)));
        object[key] = std::move(list);
    } else {
        object[key] = Json(write(value));
    }
}

template<typename Json, typename Record, typename T>
void putField(Json& object, const Record& record, const Field<Record, T>& f)
{
    putSaved(object, f.key, record.*(f.member), [](const auto& value) { return saveValue(value); });
}

template<typename Json, typename Record, typename T, typename C>
void putField(Json& object, const Record& record, const CodecField<Record, T, C>& f)
{
    putSaved(object, f.key, record.*(f.member), f.codec.write);
}

// The plain value readers by type.
template<typename T>
std::optional<T> plainValue(const nlohmann::json& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return boolean(value);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return unsignedInteger(value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return integer(value);
    else if constexpr (std::is_same_v<T, double>)
        return real(value);
    else if constexpr (std::is_same_v<T, std::string>)
        return text(value);
    else
        return date(value);
}

template<typename Record, typename T>
void readStrictField(ResultReader& reader, Record& record, const Field<Record, T>& f)
{
    T& out = record.*(f.member);
    if constexpr (std::is_same_v<T, std::int64_t>)
        out = reader.integer(f.key);
    else if constexpr (std::is_same_v<T, double>)
        out = reader.real(f.key);
    else if constexpr (std::is_same_v<T, bool>)
        out = reader.boolean(f.key);
    else if constexpr (std::is_same_v<T, std::string>)
        out = reader.text(f.key);
    else if constexpr (std::is_same_v<T, Date>)
        out = reader.date(f.key);
    else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>)
        out = reader.optionalInteger(f.key);
    else if constexpr (std::is_same_v<T, std::optional<double>>)
        out = reader.optionalReal(f.key);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
        out = reader.optionalText(f.key);
    else
        out = reader.optionalDate(f.key);
}

template<typename Record, typename T, typename C>
void readStrictField(ResultReader& reader, Record& record, const CodecField<Record, T, C>& f)
{
    T& out = record.*(f.member);
    if constexpr (IsOptional<T>::value)
        out = reader.optionalRecord<typename T::value_type>(f.key, f.codec.read, f.codec.expected);
    else if constexpr (IsVector<T>::value)
        out = reader.list<typename T::value_type>(f.key, f.codec.read, f.codec.expected);
    else
        out = reader.record<T>(f.key, f.codec.read, f.codec.expected);
}

// Lenient: a value the reader takes replaces the default; list elements it does not take are skipped.
template<typename T, typename Read>
void takeLenient(const nlohmann::json& object, const char* key, T& out, const Read& read)
{
    const nlohmann::json* value = member(object, key);
    if constexpr (IsOptional<T>::value) {
        out = value ? read(*value) : std::nullopt;
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (!value || !value->is_array())
            return;
        for (const nlohmann::json& element : *value) {
            if (auto taken = read(element))
                out.push_back(std::move(*taken));
        }
    } else if (value) {
        if (auto taken = read(*value))
            out = std::move(*taken);
    }
}

template<typename T>
struct ElementOf {
    using type = T;
};
template<typename T>
struct ElementOf<std::optional<T>> {
    using type = T;
};
template<typename T>
struct ElementOf<std::vector<T>> {
    using type = T;
};

template<typename Record, typename T>
void readLenientField(const nlohmann::json& object, Record& record, const Field<Record, T>& f)
{
    takeLenient(object, f.key, record.*(f.member), plainValue<typename ElementOf<T>::type>);
}

template<typename Record, typename T, typename C>
void readLenientField(const nlohmann::json& object, Record& record, const CodecField<Record, T, C>& f)
{
    takeLenient(object, f.key, record.*(f.member), f.codec.read);
}

template<typename Record, typename T, typename C, typename Fallback>
void readLenientField(const nlohmann::json& object, Record& record,
                      const FallbackField<CodecField<Record, T, C>, Fallback>& f)
{
    const nlohmann::json* value = member(object, f.key);
    auto taken = value ? f.codec.read(*value) : std::nullopt;
    record.*(f.member) = taken ? std::move(*taken) : f.fallback();
}

template<typename Record, typename T>
bool readWholeField(const nlohmann::json& object, Record& record, const Field<Record, T>& f)
{
    const nlohmann::json* value = member(object, f.key);
    auto taken = value ? plainValue<T>(*value) : std::nullopt;
    if (taken)
        record.*(f.member) = std::move(*taken);
    return taken.has_value();
}

} // namespace detail

template<typename Record, typename Table>
nlohmann::json writeSaved(const Record& record, const Table& table)
{
    nlohmann::json object = nlohmann::json::object();
    std::apply([&](const auto&... fields) { (detail::putField(object, record, fields), ...); }, table);
    return object;
}

// The same with the keys in table order rather than sorted.
template<typename Record, typename Table>
nlohmann::ordered_json writeSavedInOrder(const Record& record, const Table& table)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    std::apply([&](const auto&... fields) { (detail::putField(object, record, fields), ...); }, table);
    return object;
}

// The same through a file's FieldTable template.
template<template<typename> class Table, typename Record>
nlohmann::json writeSaved(const Record& record)
{
    return writeSaved(record, Table<Record>::fields());
}

// Strict: every required key present with its form, optional ones missing, null or of their form; the first
// problem in table order is told in `wording`.
template<typename Record, typename Table>
ReadResult<Record> readStrict(const nlohmann::json& value, const Table& table,
                              const Wording& wording = Wording::decoder())
{
    ResultReader reader(value, wording);
    Record record = placeholderValue<Record>();
    std::apply([&](const auto&... fields) { (detail::readStrictField(reader, record, fields), ...); }, table);
    return reader.finish(std::move(record));
}

template<template<typename> class Table, typename Record>
ReadResult<Record> readStrict(const nlohmann::json& value)
{
    return readStrict<Record>(value, Table<Record>::fields());
}

// Lenient: what is not an object gives the starting record.
template<typename Record, typename Table>
Record readLenient(const nlohmann::json& value, const Table& table, Record record = Record{})
{
    if (value.is_object())
        std::apply([&](const auto&... fields) { (detail::readLenientField(value, record, fields), ...); }, table);
    return record;
}

// Whole: every field (of Field, none optional) present and of its form, or nothing.
template<typename Record, typename Table>
std::optional<Record> readWhole(const nlohmann::json& value, const Table& table)
{
    Record record{};
    const bool whole =
        std::apply([&](const auto&... fields) { return (detail::readWholeField(value, record, fields) && ...); }, table);
    if (!whole)
        return std::nullopt;
    return record;
}

} // namespace qelvane::JSONFields
