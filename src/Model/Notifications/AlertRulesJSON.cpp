/*
 * Turns alerts and decisions into JSON and back, and into lines for the debug log. A field table
 * per record names its keys and members, and two small templates run that table through
 * JSONFields, so writing and strict reading share one description. A decision wraps its record in
 * an object whose single key tells which case it is. A failed read hands back a ReadError instead
 * of a half-filled value.
 */
#include "Model/Notifications/AlertRules.h"

#include "Core/Runtime/ShellLog.h"
#include "Core/Util/JSONFields.h"
#include "Core/Util/JSONOutput.h"
#include "Shop/Model/SingleKeyEnum.h"

namespace qelvane {

namespace {

// A value that is no string and a string that names no kind end in the same error. The type is
// tested first because get<std::string>() throws on any other JSON type.
ReadResult<AlertKind> readKind(const nlohmann::json& value)
{
    if (value.is_string())
        if (const auto kind = fromRawValue<AlertKind>(value.get<std::string>()))
            return *kind;
    return ReadError{"Cannot initialize Kind from invalid String value " + JSONOutput::libraryText(value, -1)};
}

nlohmann::json writeKind(AlertKind kind) { return std::string(rawValue(kind)); }

// The words these records have always used for their problems; a null value is a value, not a missing one.
const JSONFields::Wording& alertWording()
{
    static const JSONFields::Wording wording{
        [] { return ReadError{"Expected an alert object."}; },
        [](std::string_view key) { return ReadError{"No string value for key \"" + std::string(key) + "\"."}; },
        [](std::string_view key, std::string_view) {
            return ReadError{"No string value for key \"" + std::string(key) + "\"."};
        },
        [](std::string_view key) { return ReadError{"No value for key \"" + std::string(key) + "\"."}; }, false};
    return wording;
}

// Declared without a body, so using a record that has no table below fails to compile.
template<typename Record>
struct FieldTable;

using JSONFields::codec;
using JSONFields::field;

// In reading and writing order.
QELVANE_FIELD_TABLE(Alert, field("kind", &R::kind, codec(writeKind, readKind)), field("title", &R::title),
                    field("body", &R::body))
QELVANE_FIELD_TABLE(AlertDecision::Post, field("_0", &R::alert, codec(AlertRules::toJSON, AlertRules::alertFromJSON)))
QELVANE_FIELD_TABLE(AlertDecision::Suppressed, field("_0", &R::kind, codec(writeKind, readKind)),
                    field("reason", &R::reason))

template<typename Record>
nlohmann::ordered_json writtenRecord(const Record& record)
{
    return JSONFields::writeSavedInOrder(record, FieldTable<Record>::fields());
}

template<typename Record>
ReadResult<Record> readRecord(const nlohmann::json& value)
{
    return JSONFields::readStrict<Record>(value, FieldTable<Record>::fields(), alertWording());
}

} // namespace

std::string AlertDecision::logLine() const
{
    // A null alert() means the variant holds the other alternative, which is why std::get can ask
    // for Suppressed below without a check.
    if (const Alert* posted = alert())
        return ShellLogLine::notificationPost(rawValue(posted->kind), posted->title, posted->body);
    const Suppressed& suppressed = std::get<Suppressed>(value);
    return ShellLogLine::notificationSuppressed(rawValue(suppressed.kind), suppressed.reason);
}

nlohmann::ordered_json AlertRules::toJSON(const Alert& alert) { return writtenRecord(alert); }

ReadResult<Alert> AlertRules::alertFromJSON(const nlohmann::json& json) { return readRecord<Alert>(json); }

nlohmann::ordered_json AlertDecision::toJSON() const
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (const auto* post = std::get_if<Post>(&value))
        object["post"] = writtenRecord(*post);
    else
        object["suppressed"] = writtenRecord(std::get<Suppressed>(value));
    return object;
}

ReadResult<AlertDecision> AlertDecision::fromJSON(const nlohmann::json& json)
{
    static constexpr std::string_view cases[] = {"post", "suppressed"};
    const auto found = SingleKeyEnum::read(json, cases);
    if (!found)
        return found.error();
    const nlohmann::json& payload = *found.value().payload;
    // Whatever is not "post" is read as a suppression, which relies on the reader accepting just
    // the names in cases. {"suppressed":{"_0":"highCPU","reason":"x"}} skips this branch and its
    // inner object becomes the payload; a third case would need a branch of its own.
    if (found.value().name == "post") {
        auto post = readRecord<Post>(payload);
        if (!post)
            return post.error();
        return AlertDecision{std::move(post.value())};
    }
    auto suppressed = readRecord<Suppressed>(payload);
    if (!suppressed)
        return suppressed.error();
    return AlertDecision{std::move(suppressed.value())};
}

} // namespace qelvane
