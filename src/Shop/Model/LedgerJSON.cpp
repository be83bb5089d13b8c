#include "Shop/Model/LedgerJSON.h"

#include "Core/Util/JSONFields.h"
#include "Shop/Model/SingleKeyEnum.h"

namespace qelvane {

template<>
LedgerReason JSONFields::placeholderValue<LedgerReason>()
{
    return LedgerReason::carryover();
}

namespace LedgerJSON {

namespace {

using nlohmann::json;
using Reason = LedgerReason;

json labelled(std::string_view label, json value)
{
    json payload = json::object();
    payload[std::string(label)] = std::move(value);
    return payload;
}

ReadResult<std::string> payloadText(const json& payload, std::string_view caseName)
{
    if (const json* value = JSONFields::member(payload, "_0"); value && value->is_string())
        return value->get<std::string>();
    return ReadError{"The \"" + std::string(caseName) + "\" reason has no text under \"_0\"."};
}

ReadResult<Reason> reasonFromCase(const SingleKeyEnum::Case& found)
{
    const json& payload = *found.payload;
    const std::string& name = found.name;
    if (name == "welcomeGift")
        return Reason::welcomeGift();
    if (name == "passive")
        return Reason::passive();
    if (name == "goldenFish")
        return Reason::goldenFish();
    if (name == "carryover")
        return Reason::carryover();
    if (name == "checkIn") {
        const json* day = JSONFields::member(payload, "streakDay");
        const auto streakDay = day ? JSONFields::integer(*day) : std::nullopt;
        if (!streakDay)
            return ReadError{"The \"checkIn\" reason has no whole number under \"streakDay\"."};
        return Reason::checkIn(*streakDay);
    }
    auto text = payloadText(payload, name);
    if (!text)
        return text.error();
    if (name == "achievement") {
        const auto id = fromRawValue<AchievementID>(text.value());
        if (!id)
            return ReadError{"Unknown achievement \"" + text.value() + "\".", true};
        return Reason::achievement(*id);
    }
    if (name == "purchase")
        return Reason::purchase(MascotID{text.value()});
    if (name == "debug")
        return Reason::debug(text.value());
    return Reason::correction(text.value());
}

// The save file writes identifiers in upper case.
std::string upperCaseText(const Uuid& id)
{
    std::string text = id.text();
    for (char& c : text) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<Uuid> readId(const json& value)
{
    const auto text = JSONFields::text(value);
    return text ? Uuid::fromText(*text) : std::nullopt;
}

using JSONFields::codec;
using JSONFields::field;
using R = LedgerEntry;

const JSONFields::Wording kWording = JSONFields::Wording::named("ledger entry");

// Without these a line is refused, the first problem in this order.
auto requiredFields()
{
    return std::make_tuple(field("date", &R::date), field("amount", &R::amount),
                           field("reason", &R::reason, codec([](const Reason& r) { return write(r); }, readReason)));
}

// Each of these takes its fallback when missing or unreadable: a new id, no balance, one event.
auto fallbackFields()
{
    return std::make_tuple(
        JSONFields::orElse(field("id", &R::id, codec([](const Uuid& id) { return json(upperCaseText(id)); }, readId)),
                           Uuid::random),
        field("balanceAfter", &R::balanceAfter), field("merged", &R::merged));
}

} // namespace

json write(const LedgerReason& reason)
{
    return std::visit(
        [&reason](const auto& payload) {
            using P = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<P, Reason::CheckIn>)
                return SingleKeyEnum::write(reason.kind(), labelled("streakDay", payload.streakDay));
            else if constexpr (std::is_same_v<P, Reason::Achievement>)
                return SingleKeyEnum::write(reason.kind(), labelled("_0", std::string(rawValue(payload.id))));
            else if constexpr (std::is_same_v<P, Reason::Purchase>)
                return SingleKeyEnum::write(reason.kind(), labelled("_0", payload.id.rawValue()));
            else if constexpr (std::is_same_v<P, Reason::Debug> || std::is_same_v<P, Reason::Correction>)
                return SingleKeyEnum::write(reason.kind(), labelled("_0", payload.text));
            else
                return SingleKeyEnum::write(reason.kind());
        },
        reason.value());
}

json write(const LedgerEntry& entry)
{
    return JSONFields::writeSaved(entry, std::tuple_cat(requiredFields(), fallbackFields()));
}

ReadResult<LedgerReason> readReason(const json& value)
{
    auto found = SingleKeyEnum::read(value, LedgerReason::kinds());
    if (!found)
        return found.error();
    return reasonFromCase(found.value());
}

ReadResult<LedgerEntry> readEntry(const json& value)
{
    auto entry = JSONFields::readStrict<LedgerEntry>(value, requiredFields(), kWording);
    if (!entry)
        return entry;
    return JSONFields::readLenient(value, fallbackFields(), std::move(entry.value()));
}

} // namespace LedgerJSON

} // namespace qelvane
