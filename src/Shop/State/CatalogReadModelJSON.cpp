#include "Shop/State/CatalogReadModelJSON.h"

#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONFields.h"
#include "Core/Util/RawEnum.h"
#include "Shop/Model/CatalogItemJSON.h"
#include "Shop/Model/SingleKeyEnum.h"
#include "Shop/State/EarnReadModelJSON.h"
#include "Shop/State/ShopOutcomeJSON.h"

#include <array>

namespace qelvane {

template<>
UnlockCondition JSONFields::placeholderValue<UnlockCondition>()
{
    return UnlockCondition{UnlockCondition::Streak{0}};
}

template<>
UnlockProgress JSONFields::placeholderValue<UnlockProgress>()
{
    return UnlockProgress{placeholderValue<UnlockCondition>(), 0, 0};
}

namespace CatalogReadModelJSON {

namespace {

using json = nlohmann::json;
using S = CatalogEntryStatus;

constexpr std::array<std::string_view, 6> kStatusCases = {"equipped",     "owned",  "affordable",
                                                          "unaffordable", "locked", "secret"};

ReadResult<Rarity> readRarity(const json& value) { return JSONFields::readRawEnum<Rarity>(value, "Rarity"); }

ReadResult<MascotID> readMascotID(const json& value)
{
    if (!value.is_string())
        return ReadError{"Expected to decode a mascot identifier."};
    return MascotID(value.get<std::string>());
}

template<typename Record>
struct FieldTable;

using JSONFields::codec;
using JSONFields::field;


const auto kMascotID = codec([](const MascotID& id) { return json(id.rawValue()); }, readMascotID);
const auto kRarity = codec([](Rarity rarity) { return json(std::string(rawValue(rarity))); }, readRarity);
const auto kCondition = codec([](const UnlockCondition& c) { return CatalogItemJSON::write(c); },
                              CatalogItemJSON::readUnlockCondition);
const auto kItem = codec([](const CatalogItem& item) { return CatalogItemJSON::write(item); },
                         CatalogItemJSON::readItem);
const auto kStatus = codec([](const CatalogEntryStatus& status) { return write(status); }, readCatalogEntryStatus);
const auto kEntry = codec([](const CatalogEntry& entry) { return write(entry); }, readCatalogEntry);
const auto kSection = codec([](const CatalogSection& section) { return write(section); }, readCatalogSection);
const auto kNotice = codec(ShopOutcomeJSON::writeNotice, ShopOutcomeJSON::readNotice);

// The Earn page's records, written and read as EarnReadModelJSON does.
template<typename T, typename Read>
auto earn(Read read)
{
    return codec([](const T& value) { return EarnReadModelJSON::write(value); }, read);
}

// In reading order: the first problem found is the one reported.
QELVANE_FIELD_TABLE(UnlockProgress, field("condition", &R::condition, kCondition), field("current", &R::current),
               field("target", &R::target))
QELVANE_FIELD_TABLE(CatalogEntry, field("item", &R::item, kItem), field("status", &R::status, kStatus),
               field("isRevealed", &R::isRevealed), field("isTryingOn", &R::isTryingOn),
               field("metersRun", &R::metersRun))
QELVANE_FIELD_TABLE(CatalogSection, field("rarity", &R::rarity, kRarity), field("entries", &R::entries, kEntry))
QELVANE_FIELD_TABLE(TryOnSession, field("id", &R::id, kMascotID), field("startedAt", &R::startedAt),
               field("endsAt", &R::endsAt))
QELVANE_FIELD_TABLE(ShopOverview, field("balance", &R::balance), field("ledgerSum", &R::ledgerSum),
               field("ledgerIntact", &R::ledgerIntact), field("equipped", &R::equipped, kMascotID),
               field("ownedCount", &R::ownedCount), field("earnedToday", &R::earnedToday),
               field("nextFish", &R::nextFish, earn<NextFishProgress>(EarnReadModelJSON::readNextFishProgress)),
               field("streak", &R::streak, earn<StreakWeek>(EarnReadModelJSON::readStreakWeek)),
               field("goldenFish", &R::goldenFish, earn<GoldenFishStatus>(EarnReadModelJSON::readGoldenFishStatus)),
               field("distance", &R::distance, earn<DistanceStats>(EarnReadModelJSON::readDistanceStats)),
               field("clock", &R::clock, earn<ClockStatus>(EarnReadModelJSON::readClockStatus)),
               field("history", &R::history, earn<EarnHistoryItem>(EarnReadModelJSON::readEarnHistoryItem)),
               field("achievements", &R::achievements,
                     earn<AchievementProgress>(EarnReadModelJSON::readAchievementProgress)),
               field("catalog", &R::catalog, kSection), field("notices", &R::notices, kNotice))

template<typename Record>
json written(const Record& record)
{
    return JSONFields::writeSaved<FieldTable>(record);
}

template<typename Record>
ReadResult<Record> readRecord(const json& value)
{
    return JSONFields::readStrict<FieldTable, Record>(value);
}

} // namespace

json write(const UnlockProgress& progress) { return written(progress); }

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
                payload = json{
                    {"price", value.price}, {"missing", value.missing}, {"estimatedDays", value.estimatedDays}};
            else if constexpr (std::is_same_v<T, S::Locked> || std::is_same_v<T, S::Secret>)
                payload["_0"] = write(value.progress);
        },
        status.value);
    return SingleKeyEnum::write(name, std::move(payload));
}

json write(const CatalogEntry& entry) { return written(entry); }

json write(const CatalogSection& section) { return written(section); }

json write(const TryOnSession& session) { return written(session); }

json write(const ShopOverview& overview) { return written(overview); }

ReadResult<UnlockProgress> readUnlockProgress(const json& value) { return readRecord<UnlockProgress>(value); }

ReadResult<CatalogEntryStatus> readCatalogEntryStatus(const json& value)
{
    auto found = SingleKeyEnum::read(value, kStatusCases);
    if (!found)
        return found.error();
    const std::string& name = found.value().name;
    JSONFields::ResultReader f(*found.value().payload);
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

ReadResult<CatalogEntry> readCatalogEntry(const json& value) { return readRecord<CatalogEntry>(value); }

ReadResult<CatalogSection> readCatalogSection(const json& value) { return readRecord<CatalogSection>(value); }

ReadResult<TryOnSession> readTryOnSession(const json& value) { return readRecord<TryOnSession>(value); }

ReadResult<ShopOverview> readShopOverview(const json& value) { return readRecord<ShopOverview>(value); }

} // namespace CatalogReadModelJSON

} // namespace qelvane
