#include "Shop/Model/ShopStateJSON.h"

#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONFields.h"
#include "Shop/Model/LedgerJSON.h"
#include "Shop/Model/ShopRecordsJSON.h"

namespace qelvane::ShopStateJSON {

namespace {

using nlohmann::json;
using namespace ShopRecordsJSON;

// The flat key, value, key, value array of an achievement map.
template<typename T>
json flatAchievementMap(const std::map<AchievementID, T>& map)
{
    json array = json::array();
    for (const auto& [id, mapped] : map) {
        array.push_back(std::string(rawValue(id)));
        array.push_back(JSONFields::saveValue(mapped));
    }
    return array;
}

// Pairs whose key is not a text, names no achievement or whose value has another form are skipped one by
// one; a key without a value is dropped. What is no array keeps the empty map.
template<typename T, typename Reader>
std::optional<std::map<AchievementID, T>> lenientAchievements(const json& value, Reader reader)
{
    if (!value.is_array())
        return std::nullopt;
    std::map<AchievementID, T> map;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const json& key = value[i];
        if (!key.is_string())
            continue;
        const auto id = fromRawValue<AchievementID>(key.get_ref<const std::string&>());
        const auto mapped = reader(value[i + 1]);
        if (id.has_value() && mapped.has_value())
            map.insert_or_assign(id.value(), mapped.value());
    }
    return map;
}

// A sub-record read by a reader that never fails.
template<typename T>
auto subRecord(json (*write)(const T&), T (*read)(const json&))
{
    return JSONFields::codec(write, [read](const json& value) { return std::optional<T>(read(value)); });
}

using JSONFields::codec;
using JSONFields::field;
using R = ShopState;

// Everything but the money (balance, ledger and owned mascots), which is read strictly below. Each of these
// keys falls back on its own.
auto lenientFields()
{
    return std::make_tuple(
        field("schemaVersion", &R::schemaVersion),
        field("equipped", &R::equipped,
              codec([](const MascotID& id) { return json(id.rawValue()); },
                    [](const json& value) {
                        return value.is_string() ? std::optional(MascotID{value.get<std::string>()}) : std::nullopt;
                    })),
        field("achievementProgress", &R::achievementProgress,
              codec(flatAchievementMap<double>,
                    [](const json& value) { return lenientAchievements<double>(value, JSONFields::real); })),
        field("unlockedAchievements", &R::unlockedAchievements,
              codec(flatAchievementMap<Date>,
                    [](const json& value) { return lenientAchievements<Date>(value, JSONFields::date); })),
        field("streak", &R::streak, subRecord(writeStreak, readStreak)),
        field("today", &R::today, subRecord(writeToday, readToday)),
        field("lifetime", &R::lifetime, subRecord(writeLifetime, readLifetime)),
        field("welcomeGiftGranted", &R::welcomeGiftGranted), field("lastSeen", &R::lastSeen),
        field("clockAnchor", &R::clockAnchor, codec(writeClockAnchor, readClockAnchor)),
        field("goldenFish", &R::goldenFish, subRecord(writeGoldenFish, readGoldenFish)),
        field("createdAt", &R::createdAt));
}

ReadResult<std::vector<LedgerEntry>> readLedger(const json* value)
{
    std::vector<LedgerEntry> ledger;
    if (!value)
        return ledger;
    if (!value->is_array())
        return ReadError{"\"ledger\" is not an array."};
    ledger.reserve(value->size());
    for (const json& element : *value) {
        auto entry = LedgerJSON::readEntry(element);
        if (!entry) {
            ReadError error = entry.error();
            error.message = "Ledger entry " + std::to_string(ledger.size()) + ": " + error.message;
            return error;
        }
        ledger.push_back(std::move(entry.value()));
    }
    // Amounts that leave the 64-bit range have no meaningful balance: only a hand-edited file gets there.
    if (!ledgerTotal(ledger))
        return ReadError{"The ledger's amounts overflow."};
    return ledger;
}

void readOwned(const json* value, const std::vector<LedgerEntry>& ledger, std::set<MascotID>& owned)
{
    owned.clear();
    if (value && value->is_array()) {
        for (const json& element : *value) {
            if (element.is_string())
                owned.insert(MascotID{element.get<std::string>()});
        }
    }
    // An adoption in the ledger proves ownership even when the owned list was damaged.
    for (const LedgerEntry& entry : ledger) {
        if (const auto* purchase = entry.reason.as<LedgerReason::Purchase>())
            owned.insert(purchase->id);
    }
    owned.insert(MascotID{"cat"});
}

} // namespace

json write(const ShopState& state)
{
    json object = JSONFields::writeSaved(state, lenientFields());
    object["balance"] = state.balance;
    json& ledger = object["ledger"] = json::array();
    for (const LedgerEntry& entry : state.ledger)
        ledger.push_back(LedgerJSON::write(entry));
    json& owned = object["owned"] = json::array();
    for (const MascotID& id : state.owned)
        owned.push_back(id.rawValue());
    return object;
}

ReadResult<ShopState> read(const json& value)
{
    if (!value.is_object())
        return ReadError{"The shop state is not an object."};
    ShopState start;
    start.schemaVersion = 1; // files from before the version was written
    ShopState state = JSONFields::readLenient(value, lenientFields(), std::move(start));
    if (const json* balance = JSONFields::member(value, "balance")) {
        const auto number = JSONFields::integer(*balance);
        if (!number)
            return ReadError{"\"balance\" is not a whole number in range."};
        state.balance = *number;
    }
    auto ledger = readLedger(JSONFields::member(value, "ledger"));
    if (!ledger)
        return ledger.error();
    state.ledger = std::move(ledger.value());
    readOwned(JSONFields::member(value, "owned"), state.ledger, state.owned);
    return state;
}

} // namespace qelvane::ShopStateJSON
