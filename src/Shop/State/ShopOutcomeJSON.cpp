#include "Shop/State/ShopOutcomeJSON.h"

#include "Core/Util/JSONFields.h"
#include "Shop/Model/SingleKeyEnum.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qelvane::ShopOutcomeJSON {

namespace {

using json = nlohmann::json;
using K = ShopNoticeKind;
using JSONFields::codec;
using JSONFields::field;

// In the order of the kind's cases.
constexpr std::array<std::string_view, 11> kCaseNames = {
    "restoredFromBackup", "resetAfterCorruption", "newerVersion",       "ledgerRepaired", "streakSaved",  "streakReset",
    "secretUnlocked",     "clockBehind",          "clockJumpedForward", "unreadable",     "savesFailing",
};

std::optional<MascotID> readMascotID(const json& value)
{
    const auto text = JSONFields::text(value);
    return text ? std::optional(MascotID(*text)) : std::nullopt;
}

json writeMascotID(const MascotID& id) { return id.rawValue(); }

const auto kMascotID = codec(writeMascotID, readMascotID, "a string");
static_assert(kCaseNames.size() == std::variant_size_v<decltype(K::value)>);

template<typename Record>
struct FieldTable;

// In reading order: the first problem found is the one reported.
QELVANE_FIELD_TABLE(K::RestoredFromBackup, field("keptFile", &R::keptFile))
QELVANE_FIELD_TABLE(K::ResetAfterCorruption, field("keptFile", &R::keptFile))
QELVANE_FIELD_TABLE(K::NewerVersion, field("schemaVersion", &R::schemaVersion), field("keptFile", &R::keptFile))
QELVANE_FIELD_TABLE(K::LedgerRepaired, field("difference", &R::difference))
QELVANE_FIELD_TABLE(K::StreakSaved, field("day", &R::day))
QELVANE_FIELD_TABLE(K::StreakReset, field("previous", &R::previous))
QELVANE_FIELD_TABLE(K::SecretUnlocked, field("_0", &R::id, kMascotID))
QELVANE_FIELD_TABLE(K::ClockBehind)
QELVANE_FIELD_TABLE(K::ClockJumpedForward)
QELVANE_FIELD_TABLE(K::Unreadable, field("file", &R::file))
QELVANE_FIELD_TABLE(K::SavesFailing, field("file", &R::file))
QELVANE_FIELD_TABLE(ShopNotice, field("id", &R::id), field("date", &R::date),
                    field("kind", &R::kind, codec(writeKind, readKind)))
QELVANE_FIELD_TABLE(CheckInReceipt, field("day", &R::day), field("streakDay", &R::streakDay),
                    field("reward", &R::reward), field("saverUsed", &R::saverUsed),
                    field("clockJumped", &R::clockJumped), field("resetFrom", &R::resetFrom),
                    field("unlockedMascots", &R::unlockedMascots,
                          codec(writeMascotID, readMascotID, "an array of strings")))

// A value that is no object reads as one without keys: its first key is the one missing.
const JSONFields::Wording& wording()
{
    static const JSONFields::Wording wording = [] {
        JSONFields::Wording w = JSONFields::Wording::decoder();
        w.notObject = nullptr;
        return w;
    }();
    return wording;
}

template<typename Record>
ReadResult<Record> readRecord(const json& value)
{
    return JSONFields::readStrict<Record>(value, FieldTable<Record>::fields(), wording());
}

template<typename Case>
ReadResult<ShopNoticeKind> readPayload(const json& payload)
{
    auto read = readRecord<Case>(payload);
    if (!read)
        return read.error();
    return ShopNoticeKind{std::move(read.value())};
}

using Cases = decltype(K::value);

// The payload readers in the order of the cases.
template<std::size_t... I>
constexpr auto payloadReaders(std::index_sequence<I...>)
{
    return std::array{&readPayload<std::variant_alternative_t<I, Cases>>...};
}

constexpr auto kPayloadReaders = payloadReaders(std::make_index_sequence<std::variant_size_v<Cases>>());

} // namespace

json writeKind(const ShopNoticeKind& kind)
{
    return std::visit(
        [&kind](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            return SingleKeyEnum::write(kCaseNames.at(kind.value.index()),
                                        JSONFields::writeSaved(value, FieldTable<Case>::fields()));
        },
        kind.value);
}

ReadResult<ShopNoticeKind> readKind(const json& value)
{
    auto found = SingleKeyEnum::read(value, kCaseNames);
    if (!found)
        return found.error();
    const auto index = std::find(kCaseNames.begin(), kCaseNames.end(), found.value().name) - kCaseNames.begin();
    return kPayloadReaders[static_cast<std::size_t>(index)](*found.value().payload);
}

json writeNotice(const ShopNotice& notice) { return JSONFields::writeSaved(notice, FieldTable<ShopNotice>::fields()); }

ReadResult<ShopNotice> readNotice(const json& value) { return readRecord<ShopNotice>(value); }

json writeReceipt(const CheckInReceipt& receipt)
{
    return JSONFields::writeSaved(receipt, FieldTable<CheckInReceipt>::fields());
}

ReadResult<CheckInReceipt> readReceipt(const json& value) { return readRecord<CheckInReceipt>(value); }

} // namespace qelvane::ShopOutcomeJSON
