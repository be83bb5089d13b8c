#pragma once

#include "Shop/Model/AchievementID.h"
#include "Shop/Model/LedgerReason.h"
#include "Shop/Model/ShopState.h"
#include "Core/Identifiers/MascotID.h"
#include "Core/Identifiers/Uuid.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Util/SeededRandom.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

// Replays a scripted economy history into a complete, self-consistent ShopState: the same kinds of
// ledger lines the live economy writes, then date order and running balances. The same `now` and
// calendar always give the same state, ledger identifiers included. Reads no clock, writes no file.
class DemoBuilder {
public:
    static constexpr std::uint64_t kIdentifierSeedState = 0x9E3779B97F4B4FB5ull;

    DemoBuilder(Date now, Calendar calendar);

    Date now() const { return m_now; }
    const Calendar& calendar() const { return m_calendar; }
    ShopState state;

    // hour:minute on the day `day` days from today; falls back to the day's start when the calendar
    // cannot form it.
    Date dayTime(int day, int hour, int minute) const;
    std::string key(int day) const;
    Uuid demoID();

    void welcome(int day, int hour, int minute);
    void welcomeFolded(int day);
    void unlock(AchievementID id, Date at);
    void progress(AchievementID id, double value);
    void unlockIfReached(AchievementID id, double value, Date at);
    void checkIns(const std::vector<int>& days, const std::set<int>& saved);
    void passive(int day, std::int64_t fish, std::int64_t cap);
    void golden(int day, int hour);
    void buy(const MascotID& id, int day);
    void today(std::int64_t passiveFish, double multiplier, double meters, std::int64_t golden);
    void distance(double lifetimeKm, double todayKm, const std::map<MascotID, double>& kmByMascot);
    void fixBalance(std::int64_t target, const std::vector<int>& adjustableDays);
    void settle(std::int64_t target);
    void finish();

    // Books one ledger line now, as every Fish-moving operation does.
    void record(std::int64_t amount, const LedgerReason& reason, Date at, std::int64_t merged = 1);

    // The profile recipes (one per builder).
    void newUser();
    void midGame();
    void streak29();
    void saverUsed();
    void rich();
    void complete();

private:
    void recomputeBalance();

    Date m_now;
    Calendar m_calendar;
    SeededRandom m_rng{0};
};

} // namespace qelvane
