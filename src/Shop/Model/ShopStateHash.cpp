#include "Shop/Model/HashCombine.h"
#include "Shop/Model/ShopState.h"

namespace qelvane {

namespace {

// Hashes every field so that equal records hash alike: -0 and 0 are equal, so they hash as one.
class Hasher {
public:
    std::size_t seed = 0;

    template<typename T>
    void add(const T& value)
    {
        hashCombine(seed, value);
    }
    void add(double value) { hashCombine(seed, value == 0 ? 0.0 : value); }
    void add(const Date& moment) { add(moment.secondsSinceReferenceDate()); }
    void add(const MascotID& id) { add(id.rawValue()); }
    void add(AchievementID id) { add(static_cast<int>(id)); }
    void add(const LedgerEntry& entry) { add(hashValue(entry)); }

    template<typename T>
    void add(const std::optional<T>& value)
    {
        add(value.has_value());
        if (value)
            add(*value);
    }
    template<typename T>
    void add(const std::vector<T>& values)
    {
        add(values.size());
        for (const T& value : values)
            add(value);
    }
    template<typename T>
    void add(const std::set<T>& values)
    {
        add(values.size());
        for (const T& value : values)
            add(value);
    }
    template<typename K, typename V>
    void add(const std::map<K, V>& values)
    {
        add(values.size());
        for (const auto& [key, value] : values) {
            add(key);
            add(value);
        }
    }
    void add(const StreakState& s)
    {
        add(s.lastCheckInDay), add(s.current), add(s.best), add(s.lastSaverDay);
        add(s.checkInDays), add(s.savedDays), add(s.totalCheckIns);
    }
    void add(const DailyCounters& d)
    {
        add(d.day), add(d.passiveFish), add(d.activeSeconds), add(d.passiveProgress);
        add(d.goldenFishCaught), add(d.goldenFishSpawned), add(d.metersRun), add(d.secondsAsleep);
        add(d.panelOpenSeconds), add(d.panicMoments), add(d.peakCPU), add(d.peakCPUAt);
        add(d.peakCPUProcess), add(d.hottestC), add(d.hottestAt);
    }
    void add(const LifetimeStats& l)
    {
        add(l.metersRun), add(l.metersByMascot), add(l.panelOpens), add(l.pets), add(l.processesQuit);
        add(l.goldenFishCaught), add(l.goldenFishMissed), add(l.bytesDownloaded), add(l.secondsAsleep);
        add(l.activeSeconds), add(l.panicMoments), add(l.overheatMoments), add(l.fishEarned), add(l.fishSpent);
    }
    void add(const ClockAnchor& c) { add(c.wall), add(c.monotonicNanos), add(c.bootSession); }
    void add(const GoldenFishState& g)
    {
        add(g.bankedOpenSeconds), add(g.threshold), add(g.rngState), add(g.nextSpawnID);
    }
};

template<typename Record>
std::size_t hashOf(const Record& record)
{
    Hasher h;
    h.add(record);
    return h.seed;
}

} // namespace

std::size_t hashValue(const StreakState& streak) { return hashOf(streak); }
std::size_t hashValue(const DailyCounters& counters) { return hashOf(counters); }
std::size_t hashValue(const LifetimeStats& stats) { return hashOf(stats); }
std::size_t hashValue(const ClockAnchor& anchor) { return hashOf(anchor); }
std::size_t hashValue(const GoldenFishState& goldenFish) { return hashOf(goldenFish); }

std::size_t hashValue(const ShopState& s)
{
    Hasher h;
    h.add(s.schemaVersion), h.add(s.balance), h.add(s.ledger), h.add(s.owned), h.add(s.equipped);
    h.add(s.achievementProgress), h.add(s.unlockedAchievements), h.add(s.streak), h.add(s.today);
    h.add(s.lifetime), h.add(s.welcomeGiftGranted), h.add(s.lastSeen), h.add(s.clockAnchor);
    h.add(s.goldenFish), h.add(s.createdAt);
    return h.seed;
}

} // namespace qelvane
