#include "Shop/Model/ShopRecordsJson.h"

#include "Shop/Model/IsoDate.h"
#include "Shop/Model/JsonValues.h"

namespace qelvane::ShopRecordsJson {

namespace {

using nlohmann::json;
using JsonValues::writable;

// Keeps `field` (the fresh value) unless the key holds a value the reader accepts.
template <typename T, typename Reader>
void take(const json& object, std::string_view key, T& field, Reader reader)
{
    if (const json* value = JsonValues::member(object, key)) {
        if (auto read = reader(*value))
            field = std::move(*read);
    }
}

template <typename T, typename Reader>
void takeOptional(const json& object, std::string_view key, std::optional<T>& field, Reader reader)
{
    const json* value = JsonValues::member(object, key);
    field = value ? reader(*value) : std::nullopt;
}

// Elements that are not texts are skipped one by one.
std::vector<std::string> textList(const json& object, std::string_view key)
{
    std::vector<std::string> list;
    const json* value = JsonValues::member(object, key);
    if (!value || !value->is_array())
        return list;
    for (const json& element : *value) {
        if (element.is_string())
            list.push_back(element.get<std::string>());
    }
    return list;
}

void putOptionalDate(json& object, const char* key, const std::optional<Date>& date)
{
    if (date)
        object[key] = IsoDate::format(*date);
}

} // namespace

json writeStreak(const StreakState& streak)
{
    json object = {
        {"best", streak.best},
        {"checkInDays", streak.checkInDays},
        {"current", streak.current},
        {"savedDays", streak.savedDays},
        {"totalCheckIns", streak.totalCheckIns},
    };
    if (streak.lastCheckInDay)
        object["lastCheckInDay"] = *streak.lastCheckInDay;
    if (streak.lastSaverDay)
        object["lastSaverDay"] = *streak.lastSaverDay;
    return object;
}

json writeToday(const DailyCounters& today)
{
    json object = {
        {"activeSeconds", writable(today.activeSeconds)},
        {"day", today.day},
        {"goldenFishCaught", today.goldenFishCaught},
        {"goldenFishSpawned", today.goldenFishSpawned},
        {"metersRun", writable(today.metersRun)},
        {"panelOpenSeconds", writable(today.panelOpenSeconds)},
        {"panicMoments", today.panicMoments},
        {"passiveFish", today.passiveFish},
        {"passiveProgress", writable(today.passiveProgress)},
        {"peakCPU", writable(today.peakCPU)},
        {"secondsAsleep", writable(today.secondsAsleep)},
    };
    putOptionalDate(object, "hottestAt", today.hottestAt);
    if (today.hottestC)
        object["hottestC"] = writable(*today.hottestC);
    putOptionalDate(object, "peakCPUAt", today.peakCPUAt);
    if (today.peakCPUProcess)
        object["peakCPUProcess"] = *today.peakCPUProcess;
    return object;
}

json writeLifetime(const LifetimeStats& lifetime)
{
    json meters = json::object();
    for (const auto& [mascot, metres] : lifetime.metersByMascot)
        meters[mascot] = writable(metres);
    return {
        {"activeSeconds", writable(lifetime.activeSeconds)},
        {"bytesDownloaded", writable(lifetime.bytesDownloaded)},
        {"fishEarned", lifetime.fishEarned},
        {"fishSpent", lifetime.fishSpent},
        {"goldenFishCaught", lifetime.goldenFishCaught},
        {"goldenFishMissed", lifetime.goldenFishMissed},
        {"metersByMascot", std::move(meters)},
        {"metersRun", writable(lifetime.metersRun)},
        {"overheatMoments", lifetime.overheatMoments},
        {"panelOpens", lifetime.panelOpens},
        {"panicMoments", lifetime.panicMoments},
        {"pets", lifetime.pets},
        {"processesQuit", lifetime.processesQuit},
        {"secondsAsleep", writable(lifetime.secondsAsleep)},
    };
}

json writeClockAnchor(const ClockAnchor& anchor)
{
    return {
        {"bootSession", anchor.bootSession},
        {"monotonicNanos", anchor.monotonicNanos},
        {"wall", IsoDate::format(anchor.wall)},
    };
}

json writeGoldenFish(const GoldenFishState& goldenFish)
{
    return {
        {"bankedOpenSeconds", writable(goldenFish.bankedOpenSeconds)},
        {"nextSpawnID", goldenFish.nextSpawnID},
        {"rngState", goldenFish.rngState},
        {"threshold", writable(goldenFish.threshold)},
    };
}

StreakState readStreak(const json& value)
{
    StreakState streak;
    if (!value.is_object())
        return streak;
    takeOptional(value, "lastCheckInDay", streak.lastCheckInDay, JsonValues::text);
    take(value, "current", streak.current, JsonValues::integer);
    take(value, "best", streak.best, JsonValues::integer);
    takeOptional(value, "lastSaverDay", streak.lastSaverDay, JsonValues::text);
    streak.checkInDays = textList(value, "checkInDays");
    streak.savedDays = textList(value, "savedDays");
    take(value, "totalCheckIns", streak.totalCheckIns, JsonValues::integer);
    return streak;
}

DailyCounters readToday(const json& value)
{
    DailyCounters today;
    if (!value.is_object())
        return today;
    take(value, "day", today.day, JsonValues::text);
    take(value, "passiveFish", today.passiveFish, JsonValues::integer);
    take(value, "activeSeconds", today.activeSeconds, JsonValues::real);
    take(value, "passiveProgress", today.passiveProgress, JsonValues::real);
    take(value, "goldenFishCaught", today.goldenFishCaught, JsonValues::integer);
    take(value, "goldenFishSpawned", today.goldenFishSpawned, JsonValues::integer);
    take(value, "metersRun", today.metersRun, JsonValues::real);
    take(value, "secondsAsleep", today.secondsAsleep, JsonValues::real);
    take(value, "panelOpenSeconds", today.panelOpenSeconds, JsonValues::real);
    take(value, "panicMoments", today.panicMoments, JsonValues::integer);
    take(value, "peakCPU", today.peakCPU, JsonValues::real);
    takeOptional(value, "peakCPUAt", today.peakCPUAt, JsonValues::date);
    takeOptional(value, "peakCPUProcess", today.peakCPUProcess, JsonValues::text);
    takeOptional(value, "hottestC", today.hottestC, JsonValues::real);
    takeOptional(value, "hottestAt", today.hottestAt, JsonValues::date);
    return today;
}

LifetimeStats readLifetime(const json& value)
{
    LifetimeStats lifetime;
    if (!value.is_object())
        return lifetime;
    take(value, "metersRun", lifetime.metersRun, JsonValues::real);
    if (const json* meters = JsonValues::member(value, "metersByMascot"); meters && meters->is_object()) {
        // A value that is not a number drops only its own mascot.
        for (auto it = meters->begin(); it != meters->end(); ++it) {
            if (const auto metres = JsonValues::real(*it))
                lifetime.metersByMascot[it.key()] = *metres;
        }
    }
    take(value, "panelOpens", lifetime.panelOpens, JsonValues::integer);
    take(value, "pets", lifetime.pets, JsonValues::integer);
    take(value, "processesQuit", lifetime.processesQuit, JsonValues::integer);
    take(value, "goldenFishCaught", lifetime.goldenFishCaught, JsonValues::integer);
    take(value, "goldenFishMissed", lifetime.goldenFishMissed, JsonValues::integer);
    take(value, "bytesDownloaded", lifetime.bytesDownloaded, JsonValues::real);
    take(value, "secondsAsleep", lifetime.secondsAsleep, JsonValues::real);
    take(value, "activeSeconds", lifetime.activeSeconds, JsonValues::real);
    take(value, "panicMoments", lifetime.panicMoments, JsonValues::integer);
    take(value, "overheatMoments", lifetime.overheatMoments, JsonValues::integer);
    take(value, "fishEarned", lifetime.fishEarned, JsonValues::integer);
    take(value, "fishSpent", lifetime.fishSpent, JsonValues::integer);
    return lifetime;
}

std::optional<ClockAnchor> readClockAnchor(const json& value)
{
    const json* boot = JsonValues::member(value, "bootSession");
    const json* nanos = JsonValues::member(value, "monotonicNanos");
    const json* wall = JsonValues::member(value, "wall");
    if (!boot || !nanos || !wall)
        return std::nullopt;
    const auto bootSession = JsonValues::text(*boot);
    const auto monotonicNanos = JsonValues::unsignedInteger(*nanos);
    const auto wallDate = JsonValues::date(*wall);
    if (!bootSession || !monotonicNanos || !wallDate)
        return std::nullopt;
    return ClockAnchor{*wallDate, *monotonicNanos, *bootSession};
}

GoldenFishState readGoldenFish(const json& value)
{
    GoldenFishState goldenFish;
    if (!value.is_object())
        return goldenFish;
    take(value, "bankedOpenSeconds", goldenFish.bankedOpenSeconds, JsonValues::real);
    take(value, "threshold", goldenFish.threshold, JsonValues::real);
    take(value, "rngState", goldenFish.rngState, JsonValues::unsignedInteger);
    take(value, "nextSpawnID", goldenFish.nextSpawnID, JsonValues::integer);
    return goldenFish;
}

} // namespace qelvane::ShopRecordsJson
