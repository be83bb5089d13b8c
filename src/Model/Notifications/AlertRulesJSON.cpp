#include "Model/Notifications/AlertRules.h"

#include "Core/Runtime/ShellLog.h"
#include "Core/Util/JSONOutput.h"
#include "Shop/Model/SingleKeyEnum.h"

namespace qelvane {

namespace {

ReadResult<AlertKind> readKind(const nlohmann::json& value)
{
    if (value.is_string())
        if (const auto kind = fromRawValue<AlertKind>(value.get<std::string>()))
            return *kind;
    return ReadError{"Cannot initialize Kind from invalid String value " + JSONOutput::libraryText(value, -1)};
}

ReadResult<std::string> readText(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return ReadError{std::string("No string value for key \"") + key + "\"."};
    return it->get<std::string>();
}

} // namespace

std::string AlertDecision::logLine() const
{
    if (const Alert* posted = alert())
        return ShellLogLine::notificationPost(rawValue(posted->kind), posted->title, posted->body);
    const Suppressed& suppressed = std::get<Suppressed>(value);
    return ShellLogLine::notificationSuppressed(rawValue(suppressed.kind), suppressed.reason);
}

nlohmann::ordered_json AlertRules::toJSON(const Alert& alert)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["kind"] = std::string(rawValue(alert.kind));
    object["title"] = alert.title;
    object["body"] = alert.body;
    return object;
}

ReadResult<Alert> AlertRules::alertFromJSON(const nlohmann::json& json)
{
    if (!json.is_object())
        return ReadError{"Expected an alert object."};
    const auto kind = json.contains("kind") ? readKind(json["kind"])
                                            : ReadResult<AlertKind>(ReadError{"No value for key \"kind\"."});
    if (!kind)
        return kind.error();
    auto title = readText(json, "title");
    if (!title)
        return title.error();
    auto body = readText(json, "body");
    if (!body)
        return body.error();
    return Alert{kind.value(), std::move(title.value()), std::move(body.value())};
}

nlohmann::ordered_json AlertDecision::toJSON() const
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (const Alert* posted = alert()) {
        payload["_0"] = AlertRules::toJSON(*posted);
        object["post"] = std::move(payload);
    } else {
        const Suppressed& suppressed = std::get<Suppressed>(value);
        payload["_0"] = std::string(rawValue(suppressed.kind));
        payload["reason"] = suppressed.reason;
        object["suppressed"] = std::move(payload);
    }
    return object;
}

ReadResult<AlertDecision> AlertDecision::fromJSON(const nlohmann::json& json)
{
    static constexpr std::string_view cases[] = {"post", "suppressed"};
    const auto found = SingleKeyEnum::read(json, cases);
    if (!found)
        return found.error();
    const nlohmann::json& payload = *found.value().payload;
    if (!payload.contains("_0"))
        return ReadError{"No value for key \"_0\"."};
    if (found.value().name == "post") {
        auto alert = AlertRules::alertFromJSON(payload["_0"]);
        if (!alert)
            return alert.error();
        return AlertDecision::post(std::move(alert.value()));
    }
    const auto kind = readKind(payload["_0"]);
    if (!kind)
        return kind.error();
    auto reason = readText(payload, "reason");
    if (!reason)
        return reason.error();
    return AlertDecision::suppressed(kind.value(), std::move(reason.value()));
}

} // namespace qelvane
