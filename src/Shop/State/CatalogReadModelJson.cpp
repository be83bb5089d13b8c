#include "Shop/State/CatalogReadModelJson.h"

#include "Core/Util/RawEnum.h"
#include "Shop/Model/CatalogItemJson.h"
#include "Shop/Model/IsoDate.h"
#include "Shop/Model/JsonValues.h"
#include "Shop/Model/SingleKeyEnum.h"
#include "Shop/State/EarnReadModelJson.h"
#include "Shop/State/JsonFields.h"
#include "Shop/State/ShopOutcomeJson.h"

#include <array>

namespace qelvane {

template <>
UnlockCondition placeholderValue<UnlockCondition>()
{
    return UnlockCondition{UnlockCondition::Streak{0}};
}

template <>
UnlockProgress placeholderValue<UnlockProgress>()
{
    return UnlockProgress{placeholderValue<UnlockCondition>(), 0, 0};
}

namespace CatalogReadModelJson {

namespace {

using json = nlohmann::json;
using S = CatalogEntryStatus;

constexpr std::array<std::string_view, 6> kStatusCases = {"equipped", "owned",  "affordable",
                                                           "unaffordable", "locked", "secret"};

template <typename T, typename Write>
json array(const std::vector<T>& items, Write write)
{
    json result = json::array();
    for (const T& item : items)
        result.push_back(write(item));
    return result;
}

ReadResult<Rarity> readRarity(const json& value) { return readRawEnum<Rarity>(value, "Rarity"); }

ReadResult<MascotID> readMascotID(const json& value)
{
    if (!value.is_string())
        return ReadError{"Expected to decode a mascot identifier."};
    return MascotID(value.get<std::string>());
}

} // namespace

json write(const UnlockProgress& progress)
{
    return json{{"condition", CatalogItemJson::write(progress.condition)},
                {"current", JsonValues::writable(progress.current)},
                {"target", JsonValues::writable(progress.target)}};
}

json write(const CatalogEntryStatus& status)
{
    const std::string_view name = kStatusCases.at(status.value.index());
    json payload = json::object();
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, S::Affordable>)
                payload["price"] = value.price;
            else if constexpr (std::is_same_v<T, S::Unaffordable>)
                payload = json{{"price", value.price}, {"missing", value.missing},
                               {"estimatedDays", value.estimatedDays}};
            else if constexpr (std::is_same_v<T, S::Locked> || std::is_same_v<T, S::Secret>)
                payload["_0"] = write(value.progress);
        },
        status.value);
    return SingleKeyEnum::write(name, std::move(payload));
}

json write(const CatalogEntry& entry)
{
    return json{{"item", CatalogItemJson::write(entry.item)},
                {"status", write(entry.status)},
                {"isRevealed", entry.isRevealed},
                {"isTryingOn", entry.isTryingOn},
                {"metersRun", JsonValues::writable(entry.metersRun)}};
}

json write(const CatalogSection& section)
{
    return json{{"rarity", std::string(rawValue(section.rarity))},
                {"entries", array(section.entries, [](const CatalogEntry& e) { return write(e); })}};
}

json write(const TryOnSession& session)
{
    return json{{"id", session.id.rawValue()},
                {"startedAt", IsoDate::format(session.startedAt)},
                {"endsAt", IsoDate::format(session.endsAt)}};
}

json write(const ShopOverview& overview)
{
    const auto earn = [](const auto& value) { return EarnReadModelJson::write(value); };
    return json{{"balance", overview.balance},
                {"ledgerSum", overview.ledgerSum},
                {"ledgerIntact", overview.ledgerIntact},
                {"equipped", overview.equipped.rawValue()},
                {"ownedCount", overview.ownedCount},
                {"earnedToday", overview.earnedToday},
                {"nextFish", earn(overview.nextFish)},
                {"streak", earn(overview.streak)},
                {"goldenFish", earn(overview.goldenFish)},
                {"distance", earn(overview.distance)},
                {"clock", earn(overview.clock)},
                {"history", array(overview.history, earn)},
                {"achievements", array(overview.achievements, earn)},
                {"catalog", array(overview.catalog, [](const CatalogSection& s) { return write(s); })},
                {"notices", array(overview.notices, ShopOutcomeJson::writeNotice)}};
}

ReadResult<UnlockProgress> readUnlockProgress(const json& value)
{
    JsonFields f(value);
    UnlockProgress progress = placeholderValue<UnlockProgress>();
    progress.condition = f.record<UnlockCondition>("condition", CatalogItemJson::readUnlockCondition);
    progress.current = f.real("current");
    progress.target = f.real("target");
    return f.finish(std::move(progress));
}

ReadResult<CatalogEntryStatus> readCatalogEntryStatus(const json& value)
{
    auto found = SingleKeyEnum::read(value, kStatusCases);
    if (!found)
        return found.error();
    const std::string& name = found.value().name;
    JsonFields f(*found.value().payload);
    if (name == "equipped")
        return S{S::Equipped{}};
    if (name == "owned")
        return S{S::Owned{}};
    if (name == "affordable") {
        const std::int64_t price = f.integer("price");
        return f.finish(S{S::Affordable{price}});
    }
    if (name == "unaffordable") {
        S::Unaffordable status;
        status.price = f.integer("price");
        status.missing = f.integer("missing");
        status.estimatedDays = f.integer("estimatedDays");
        return f.finish(S{status});
    }
    UnlockProgress progress = f.record<UnlockProgress>("_0", readUnlockProgress);
    if (name == "locked")
        return f.finish(S{S::Locked{std::move(progress)}});
    return f.finish(S{S::Secret{std::move(progress)}});
}

ReadResult<CatalogEntry> readCatalogEntry(const json& value)
{
    JsonFields f(value);
    CatalogEntry entry;
    entry.item = f.record<CatalogItem>("item", CatalogItemJson::readItem);
    entry.status = f.record<CatalogEntryStatus>("status", readCatalogEntryStatus);
    entry.isRevealed = f.boolean("isRevealed");
    entry.isTryingOn = f.boolean("isTryingOn");
    entry.metersRun = f.real("metersRun");
    return f.finish(std::move(entry));
}

ReadResult<CatalogSection> readCatalogSection(const json& value)
{
    JsonFields f(value);
    CatalogSection section;
    section.rarity = f.record<Rarity>("rarity", readRarity);
    section.entries = f.list<CatalogEntry>("entries", readCatalogEntry);
    return f.finish(std::move(section));
}

ReadResult<TryOnSession> readTryOnSession(const json& value)
{
    JsonFields f(value);
    TryOnSession session;
    session.id = f.record<MascotID>("id", readMascotID);
    session.startedAt = f.date("startedAt");
    session.endsAt = f.date("endsAt");
    return f.finish(std::move(session));
}

ReadResult<ShopOverview> readShopOverview(const json& value)
{
    namespace E = EarnReadModelJson;
    JsonFields f(value);
    ShopOverview o;
    o.balance = f.integer("balance");
    o.ledgerSum = f.integer("ledgerSum");
    o.ledgerIntact = f.boolean("ledgerIntact");
    o.equipped = f.record<MascotID>("equipped", readMascotID);
    o.ownedCount = f.integer("ownedCount");
    o.earnedToday = f.integer("earnedToday");
    o.nextFish = f.record<NextFishProgress>("nextFish", E::readNextFishProgress);
    o.streak = f.record<StreakWeek>("streak", E::readStreakWeek);
    o.goldenFish = f.record<GoldenFishStatus>("goldenFish", E::readGoldenFishStatus);
    o.distance = f.record<DistanceStats>("distance", E::readDistanceStats);
    o.clock = f.record<ClockStatus>("clock", E::readClockStatus);
    o.history = f.list<EarnHistoryItem>("history", E::readEarnHistoryItem);
    o.achievements = f.list<AchievementProgress>("achievements", E::readAchievementProgress);
    o.catalog = f.list<CatalogSection>("catalog", readCatalogSection);
    o.notices = f.list<ShopNotice>("notices", ShopOutcomeJson::readNotice);
    return f.finish(std::move(o));
}

} // namespace CatalogReadModelJson

} // namespace qelvane
