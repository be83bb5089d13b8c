#pragma once

#include "Shop/Model/AchievementID.h"
#include "Shop/Model/LedgerEntry.h"
#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Date.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

// The daily check-in streak. Day lists hold at most the 40 most recent keys, oldest first.
struct StreakState {
    std::optional<std::string> lastCheckInDay;
    std::int64_t current = 0;
    std::int64_t best = 0;
    std::optional<std::string> lastSaverDay;
    std::vector<std::string> checkInDays;
    std::vector<std::string> savedDays;
    std::int64_t totalCheckIns = 0;

    bool operator==(const StreakState&) const = default;
};

// Counters of one calendar day; a fresh record has the empty day, which matches no real day.
struct DailyCounters {
    std::string day;
    std::int64_t passiveFish = 0;
    double activeSeconds = 0;
    double passiveProgress = 0;
    std::int64_t goldenFishCaught = 0;
    std::int64_t goldenFishSpawned = 0;
    double metersRun = 0;
    double secondsAsleep = 0;
    double panelOpenSeconds = 0;
    std::int64_t panicMoments = 0;
    double peakCPU = 0; // fraction 0 to 1
    std::optional<Date> peakCPUAt;
    std::optional<std::string> peakCPUProcess;
    std::optional<double> hottestC;
    std::optional<Date> hottestAt;

    bool operator==(const DailyCounters&) const = default;
};

struct LifetimeStats {
    double metersRun = 0;
    std::map<std::string, double> metersByMascot; // keyed by the mascot identifier's text
    std::int64_t panelOpens = 0;
    std::int64_t pets = 0;
    std::int64_t processesQuit = 0;
    std::int64_t goldenFishCaught = 0;
    std::int64_t goldenFishMissed = 0;
    double bytesDownloaded = 0;
    double secondsAsleep = 0;
    double activeSeconds = 0;
    std::int64_t panicMoments = 0;
    std::int64_t overheatMoments = 0;
    std::int64_t fishEarned = 0;
    std::int64_t fishSpent = 0;

    bool operator==(const LifetimeStats&) const = default;
};

// A trusted pairing of the wall clock and the monotonic clock of one boot session.
struct ClockAnchor {
    Date wall;
    std::uint64_t monotonicNanos = 0;
    std::string bootSession;

    bool operator==(const ClockAnchor&) const = default;
};

struct GoldenFishState {
    static constexpr std::uint64_t kFreshRngState = 0x5EEDF15E;

    double bankedOpenSeconds = 0;
    double threshold = 180;
    std::uint64_t rngState = kFreshRngState;
    std::int64_t nextSpawnID = 1;

    bool operator==(const GoldenFishState&) const = default;
};

// The whole persisted Fish economy as one value. The default value is the fresh state.
struct ShopState {
    static constexpr std::int64_t kCurrentSchemaVersion = 2;

    std::int64_t schemaVersion = kCurrentSchemaVersion;
    std::int64_t balance = 0;
    std::vector<LedgerEntry> ledger;
    std::set<MascotID> owned{MascotID{"cat"}};
    MascotID equipped{"cat"};
    std::map<AchievementID, double> achievementProgress;
    std::map<AchievementID, Date> unlockedAchievements;
    StreakState streak;
    DailyCounters today;
    LifetimeStats lifetime;
    bool welcomeGiftGranted = false;
    std::optional<Date> lastSeen;
    std::optional<ClockAnchor> clockAnchor;
    GoldenFishState goldenFish;
    std::optional<Date> createdAt;

    // The sum of the ledger's amounts; absent when it leaves the signed 64-bit range.
    std::optional<std::int64_t> ledgerSum() const { return ledgerTotal(ledger); }

    bool operator==(const ShopState&) const = default;
};

// Each covers every field, so that equal records hash alike.
std::size_t hashValue(const StreakState& streak);
std::size_t hashValue(const DailyCounters& counters);
std::size_t hashValue(const LifetimeStats& stats);
std::size_t hashValue(const ClockAnchor& anchor);
std::size_t hashValue(const GoldenFishState& goldenFish);
std::size_t hashValue(const ShopState& state);

} // namespace qelvane

template<>
struct std::hash<qelvane::StreakState> {
    std::size_t operator()(const qelvane::StreakState& streak) const noexcept { return qelvane::hashValue(streak); }
};

template<>
struct std::hash<qelvane::DailyCounters> {
    std::size_t operator()(const qelvane::DailyCounters& counters) const noexcept
    {
        return qelvane::hashValue(counters);
    }
};

template<>
struct std::hash<qelvane::LifetimeStats> {
    std::size_t operator()(const qelvane::LifetimeStats& stats) const noexcept { return qelvane::hashValue(stats); }
};

template<>
struct std::hash<qelvane::ClockAnchor> {
    std::size_t operator()(const qelvane::ClockAnchor& anchor) const noexcept { return qelvane::hashValue(anchor); }
};

template<>
struct std::hash<qelvane::GoldenFishState> {
    std::size_t operator()(const qelvane::GoldenFishState& goldenFish) const noexcept
    {
        return qelvane::hashValue(goldenFish);
    }
};

template<>
struct std::hash<qelvane::ShopState> {
    std::size_t operator()(const qelvane::ShopState& state) const noexcept { return qelvane::hashValue(state); }
};

template<>
struct std::hash<qelvane::LedgerEntry> {
    std::size_t operator()(const qelvane::LedgerEntry& entry) const noexcept { return qelvane::hashValue(entry); }
};
