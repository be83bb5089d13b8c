#include "Shop/Model/ShopRecordsJSON.h"

#include "Core/Util/JSONFields.h"

namespace qelvane::ShopRecordsJSON {

namespace {

using JSONFields::field;
using nlohmann::json;

// Metres by mascot: a value that is not a number drops only its own mascot.
json writeMeters(const std::map<std::string, double>& meters)
{
    json object = json::object();
    for (const auto& [mascot, metres] : meters)
        object[mascot] = JSONFields::writable(metres);
    return object;
}

std::optional<std::map<std::string, double>> readMeters(const json& value)
{
    if (!value.is_object())
        return std::nullopt;
    std::map<std::string, double> meters;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (const auto metres = JSONFields::real(*it))
            meters[it.key()] = *metres;
    }
    return meters;
}

template<typename Record>
struct FieldTable;


QELVANE_FIELD_TABLE(StreakState, field("lastCheckInDay", &R::lastCheckInDay), field("current", &R::current),
               field("best", &R::best), field("lastSaverDay", &R::lastSaverDay),
               field("checkInDays", &R::checkInDays), field("savedDays", &R::savedDays),
               field("totalCheckIns", &R::totalCheckIns))
QELVANE_FIELD_TABLE(DailyCounters, field("day", &R::day), field("passiveFish", &R::passiveFish),
               field("activeSeconds", &R::activeSeconds), field("passiveProgress", &R::passiveProgress),
               field("goldenFishCaught", &R::goldenFishCaught), field("goldenFishSpawned", &R::goldenFishSpawned),
               field("metersRun", &R::metersRun), field("secondsAsleep", &R::secondsAsleep),
               field("panelOpenSeconds", &R::panelOpenSeconds), field("panicMoments", &R::panicMoments),
               field("peakCPU", &R::peakCPU), field("peakCPUAt", &R::peakCPUAt),
               field("peakCPUProcess", &R::peakCPUProcess), field("hottestC", &R::hottestC),
               field("hottestAt", &R::hottestAt))
QELVANE_FIELD_TABLE(LifetimeStats, field("metersRun", &R::metersRun),
               field("metersByMascot", &R::metersByMascot, JSONFields::codec(writeMeters, readMeters)),
               field("panelOpens", &R::panelOpens), field("pets", &R::pets),
               field("processesQuit", &R::processesQuit), field("goldenFishCaught", &R::goldenFishCaught),
               field("goldenFishMissed", &R::goldenFishMissed), field("bytesDownloaded", &R::bytesDownloaded),
               field("secondsAsleep", &R::secondsAsleep), field("activeSeconds", &R::activeSeconds),
               field("panicMoments", &R::panicMoments), field("overheatMoments", &R::overheatMoments),
               field("fishEarned", &R::fishEarned), field("fishSpent", &R::fishSpent))
QELVANE_FIELD_TABLE(ClockAnchor, field("bootSession", &R::bootSession), field("monotonicNanos", &R::monotonicNanos),
               field("wall", &R::wall))
QELVANE_FIELD_TABLE(GoldenFishState, field("bankedOpenSeconds", &R::bankedOpenSeconds),
               field("threshold", &R::threshold), field("rngState", &R::rngState),
               field("nextSpawnID", &R::nextSpawnID))

template<typename Record>
json written(const Record& record)
{
    return JSONFields::writeSaved(record, FieldTable<Record>::fields());
}

template<typename Record>
Record readLeniently(const json& value)
{
    return JSONFields::readLenient<Record>(value, FieldTable<Record>::fields());
}

} // namespace

json writeStreak(const StreakState& streak) { return written(streak); }

json writeToday(const DailyCounters& today) { return written(today); }

json writeLifetime(const LifetimeStats& lifetime) { return written(lifetime); }

json writeClockAnchor(const ClockAnchor& anchor) { return written(anchor); }

json writeGoldenFish(const GoldenFishState& goldenFish) { return written(goldenFish); }

StreakState readStreak(const json& value) { return readLeniently<StreakState>(value); }

DailyCounters readToday(const json& value) { return readLeniently<DailyCounters>(value); }

LifetimeStats readLifetime(const json& value) { return readLeniently<LifetimeStats>(value); }

std::optional<ClockAnchor> readClockAnchor(const json& value)
{
    return JSONFields::readWhole<ClockAnchor>(value, FieldTable<ClockAnchor>::fields());
}

GoldenFishState readGoldenFish(const json& value) { return readLeniently<GoldenFishState>(value); }

} // namespace qelvane::ShopRecordsJSON
