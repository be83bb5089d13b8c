#include "Shop/Model/CatalogItemJSON.h"

#include "Core/Util/JSONFields.h"
#include "Shop/Model/SingleKeyEnum.h"

#include <array>

namespace qelvane::CatalogItemJSON {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 2> kConditionCases = {"streak", "achievement"};
constexpr std::array<std::string_view, 3> kPriceCases = {"free", "fish", "unlock"};
constexpr std::array<std::string_view, 1> kPerkCases = {"passiveFishBonus"};

json labelled(std::string_view label, json value)
{
    json payload = json::object();
    payload[std::string(label)] = std::move(value);
    return payload;
}

ReadError missing(std::string_view caseName, std::string_view label)
{
    return ReadError{"The \"" + std::string(caseName) + "\" case has no readable \"" + std::string(label) + "\"."};
}

template<typename T, typename Reader>
std::optional<T> labelValue(const json& payload, std::string_view label, Reader reader)
{
    const json* value = JSONFields::member(payload, label);
    return value ? reader(*value) : std::nullopt;
}

std::optional<MascotID> readMascotID(const json& value)
{
    const auto text = JSONFields::text(value);
    return text ? std::optional(MascotID(*text)) : std::nullopt;
}

std::optional<Rarity> readRarity(const json& value)
{
    return value.is_string() ? fromRawValue<Rarity>(value.get_ref<const std::string&>()) : std::nullopt;
}

template<typename Record>
struct FieldTable;

using JSONFields::codec;
using JSONFields::field;

// In reading order: the first problem found is the one reported.
QELVANE_FIELD_TABLE(
    CatalogItem, field("id", &R::id, codec([](const MascotID& id) { return json(id.rawValue()); }, readMascotID)),
    field("name", &R::name), field("species", &R::species), field("tagline", &R::tagline), field("isP0", &R::isP0),
    field("rarity", &R::rarity, codec([](Rarity rarity) { return json(std::string(rawValue(rarity))); }, readRarity)),
    field("price", &R::price, codec([](const Price& price) { return write(price); }, readPrice)),
    field("perk", &R::perk, codec([](const Perk& perk) { return write(perk); }, readPerk)))

const JSONFields::Wording kWording = JSONFields::Wording::named("catalog item");

} // namespace

json write(const UnlockCondition& condition)
{
    if (const auto* streak = std::get_if<UnlockCondition::Streak>(&condition.value))
        return SingleKeyEnum::write("streak", labelled("days", streak->days));
    const auto& achievement = std::get<UnlockCondition::Achievement>(condition.value);
    return SingleKeyEnum::write("achievement", labelled("_0", std::string(rawValue(achievement.id))));
}

json write(const Price& price)
{
    if (const auto* fish = std::get_if<Price::Fish>(&price.value))
        return SingleKeyEnum::write("fish", labelled("_0", fish->amount));
    if (const auto* unlock = std::get_if<Price::Unlock>(&price.value))
        return SingleKeyEnum::write("unlock", labelled("_0", write(unlock->condition)));
    return SingleKeyEnum::write("free");
}

json write(const Perk& perk)
{
    return SingleKeyEnum::write("passiveFishBonus", labelled("_0", JSONFields::writable(perk.passiveFishBonus)));
}

json write(const CatalogItem& item) { return JSONFields::writeSaved(item, FieldTable<CatalogItem>::fields()); }

ReadResult<UnlockCondition> readUnlockCondition(const json& value)
{
    auto found = SingleKeyEnum::read(value, kConditionCases);
    if (!found)
        return found.error();
    const json& payload = *found.value().payload;
    if (found.value().name == "streak") {
        const auto days = labelValue<std::int64_t>(payload, "days", JSONFields::integer);
        if (!days)
            return missing("streak", "days");
        return UnlockCondition{UnlockCondition::Streak{*days}};
    }
    const auto text = labelValue<std::string>(payload, "_0", JSONFields::text);
    const auto id = text ? fromRawValue<AchievementID>(*text) : std::nullopt;
    if (!id)
        return missing("achievement", "_0");
    return UnlockCondition{UnlockCondition::Achievement{*id}};
}

ReadResult<Price> readPrice(const json& value)
{
    auto found = SingleKeyEnum::read(value, kPriceCases);
    if (!found)
        return found.error();
    const json& payload = *found.value().payload;
    if (found.value().name == "free")
        return Price{Price::Free{}};
    if (found.value().name == "fish") {
        const auto amount = labelValue<std::int64_t>(payload, "_0", JSONFields::integer);
        if (!amount)
            return missing("fish", "_0");
        return Price{Price::Fish{*amount}};
    }
    const json* condition = JSONFields::member(payload, "_0");
    if (!condition)
        return missing("unlock", "_0");
    auto read = readUnlockCondition(*condition);
    if (!read)
        return read.error();
    return Price{Price::Unlock{read.value()}};
}

ReadResult<Perk> readPerk(const json& value)
{
    auto found = SingleKeyEnum::read(value, kPerkCases);
    if (!found)
        return found.error();
    const auto bonus = labelValue<double>(*found.value().payload, "_0", JSONFields::real);
    if (!bonus)
        return missing("passiveFishBonus", "_0");
    return Perk{*bonus};
}

ReadResult<CatalogItem> readItem(const json& value)
{
    return JSONFields::readStrict<CatalogItem>(value, FieldTable<CatalogItem>::fields(), kWording);
}

} // namespace qelvane::CatalogItemJSON
