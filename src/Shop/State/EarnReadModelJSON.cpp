#include "Shop/State/EarnReadModelJSON.h"

#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONFields.h"
#include "Core/Util/RawEnum.h"
#include "Shop/Model/SingleKeyEnum.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qelvane {

template<>
struct EnumRawValues<StreakDot::State> {
    static constexpr std::array<std::string_view, 4> values = {"collected", "saved", "available", "upcoming"};
};

namespace EarnReadModelJSON {

namespace {

using json = nlohmann::json;

constexpr std::array<std::string_view, 3> kClockCases = {"ok", "behind", "jumpedForward"};

// Identifiers are written in upper case, as in the save file.
std::string uuidText(const Uuid& id)
{
    std::string text = id.text();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

ReadResult<Uuid> readUuid(const json& value)
{
    const auto parsed = value.is_string() ? Uuid::fromText(value.get<std::string>()) : std::nullopt;
    if (!parsed)
        return ReadError{"Expected to decode a UUID."};
    return *parsed;
}

ReadResult<AchievementID> readAchievementID(const json& value)
{
    auto id = JSONFields::readRawEnum<AchievementID>(value, "AchievementID");
    if (!id)
        return ReadError{id.error().message, true}; // a newer build may know more achievements
    return id;
}

template<typename Record>
struct FieldTable;

using JSONFields::codec;
using JSONFields::field;


const auto kUuid = codec(uuidText, readUuid);
const auto kAchievementID = codec([](AchievementID id) { return json(std::string(rawValue(id))); }, readAchievementID);
const auto kDotState = codec([](StreakDot::State state) { return write(state); }, readStreakDotState);
const auto kDot = codec([](const StreakDot& dot) { return write(dot); }, readStreakDot);
const auto kSpawn = codec([](const GoldenFishSpawn& spawn) { return write(spawn); }, readGoldenFishSpawn);

// In reading order: the first problem found is the one reported.
QELVANE_FIELD_TABLE(NextFishProgress, field("fraction", &R::fraction), field("secondsRemaining", &R::secondsRemaining),
               field("earnedToday", &R::earnedToday), field("dailyCap", &R::dailyCap),
               field("multiplier", &R::multiplier), field("isCapped", &R::isCapped), field("isPaused", &R::isPaused),
               field("resetsAt", &R::resetsAt))
QELVANE_FIELD_TABLE(StreakDot, field("id", &R::id), field("streakDay", &R::streakDay), field("reward", &R::reward),
               field("state", &R::state, kDotState), field("isToday", &R::isToday), field("day", &R::day))
QELVANE_FIELD_TABLE(StreakWeek, field("dots", &R::dots, kDot), field("current", &R::current), field("best", &R::best),
               field("dayInWeek", &R::dayInWeek), field("canCollect", &R::canCollect),
               field("collectReward", &R::collectReward), field("tomorrowReward", &R::tomorrowReward),
               field("saverAvailable", &R::saverAvailable), field("saverReadyDay", &R::saverReadyDay),
               field("restartsToday", &R::restartsToday), field("saverCovering", &R::saverCovering))
QELVANE_FIELD_TABLE(EarnHistoryItem, field("id", &R::id, kUuid), field("date", &R::date), field("amount", &R::amount),
               field("kind", &R::kind), field("title", &R::title), field("detail", &R::detail),
               field("symbol", &R::symbol), field("balanceAfter", &R::balanceAfter))
QELVANE_FIELD_TABLE(AchievementProgress, field("id", &R::id, kAchievementID), field("title", &R::title),
               field("detail", &R::detail), field("symbol", &R::symbol), field("reward", &R::reward),
               field("current", &R::current), field("target", &R::target), field("fraction", &R::fraction),
               field("unit", &R::unit), field("isUnlocked", &R::isUnlocked), field("unlockedAt", &R::unlockedAt))
QELVANE_FIELD_TABLE(GoldenFishSpawn, field("id", &R::id), field("spawnedAt", &R::spawnedAt),
               field("expiresAt", &R::expiresAt), field("lane", &R::lane), field("leftToRight", &R::leftToRight),
               field("wobblePhase", &R::wobblePhase), field("value", &R::value))
QELVANE_FIELD_TABLE(GoldenFishStatus, field("active", &R::active, kSpawn), field("caughtToday", &R::caughtToday),
               field("dailyMax", &R::dailyMax), field("spawnedToday", &R::spawnedToday),
               field("lifetimeCaught", &R::lifetimeCaught), field("openSecondsUntilNext", &R::openSecondsUntilNext),
               field("isEnabled", &R::isEnabled))
QELVANE_FIELD_TABLE(DistanceStats, field("todayMeters", &R::todayMeters), field("lifetimeMeters", &R::lifetimeMeters),
               field("marathonFraction", &R::marathonFraction))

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

json write(const NextFishProgress& progress) { return written(progress); }

json write(StreakDot::State state) { return std::string(rawValue(state)); }

json write(const StreakDot& dot) { return written(dot); }

json write(const StreakWeek& week) { return written(week); }

json write(const EarnHistoryItem& item) { return written(item); }

json write(const AchievementProgress& progress) { return written(progress); }

json write(const GoldenFishSpawn& spawn) { return written(spawn); }

json write(const GoldenFishStatus& status) { return written(status); }

json write(const ClockStatus& status)
{
    if (const auto* behind = std::get_if<ClockStatus::Behind>(&status.value))
        return SingleKeyEnum::write("behind", json{{"until", JSONFields::saveValue(behind->until)}});
    return SingleKeyEnum::write(kClockCases.at(status.value.index()));
}

json write(const DistanceStats& distance) { return written(distance); }

ReadResult<NextFishProgress> readNextFishProgress(const json& value) { return readRecord<NextFishProgress>(value); }

ReadResult<StreakDot::State> readStreakDotState(const json& value)
{
    return JSONFields::readRawEnum<StreakDot::State>(value, "StreakDot.State");
}

ReadResult<StreakDot> readStreakDot(const json& value) { return readRecord<StreakDot>(value); }

ReadResult<StreakWeek> readStreakWeek(const json& value) { return readRecord<StreakWeek>(value); }

ReadResult<EarnHistoryItem> readEarnHistoryItem(const json& value) { return readRecord<EarnHistoryItem>(value); }

ReadResult<AchievementProgress> readAchievementProgress(const json& value)
{
    return readRecord<AchievementProgress>(value);
}

ReadResult<GoldenFishSpawn> readGoldenFishSpawn(const json& value) { return readRecord<GoldenFishSpawn>(value); }

ReadResult<GoldenFishStatus> readGoldenFishStatus(const json& value) { return readRecord<GoldenFishStatus>(value); }

ReadResult<ClockStatus> readClockStatus(const json& value)
{
    auto found = SingleKeyEnum::read(value, kClockCases);
    if (!found)
        return found.error();
    if (found.value().name == "ok")
        return ClockStatus::ok();
    if (found.value().name == "jumpedForward")
        return ClockStatus::jumpedForward();
    JSONFields::ResultReader f(*found.value().payload);
    const Date until = f.date("until");
    return f.finish(ClockStatus::behind(until));
}

ReadResult<DistanceStats> readDistanceStats(const json& value) { return readRecord<DistanceStats>(value); }

} // namespace EarnReadModelJSON

} // namespace qelvane
