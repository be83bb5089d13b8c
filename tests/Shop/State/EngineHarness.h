/*
 * Builds a complete economy engine on clocks that move when a test says so, connects the callbacks
 * between its parts, and records changes, notices and schedule changes for tests to inspect. The
 * callbacks hold a pointer to the harness, so it must stay where it was built and not be copied.
 */
#pragma once

#include "Shop/State/AchievementTracker.h"
#include "Shop/State/EconomyEngine.h"
#include "Shop/State/Inventory.h"
#include "Shop/State/MonotonicSource.h"
#include "Shop/State/UserActivitySource.h"
#include "Shop/State/Wallet.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Util/AppClock.h"

#include <vector>

namespace qelvane::testing {

// A moment in UTC.
inline Date utc(int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    // The date is dereferenced unchecked, so the parts must name a real moment. Seconds are added
    // afterwards, which allows fractions.
    return Calendar::utc().date(year, month, day, hour, minute, 0)->addingSeconds(second);
}

// The economy as the store wires it, on fixed clocks: the wall and monotonic clocks move together
// unless a test moves one alone.
struct EngineHarness {
    explicit EngineHarness(const ShopState& state = ShopState(), Date start = utc(2026, 10, 1, 9))
        : clock(start), monotonic(1'000'000'000'000ull, "boot-a"), wallet(state.balance, state.ledger, clock, calendar),
          inventory(state.owned, state.equipped),
          achievements(state.achievementProgress, state.unlockedAchievements, wallet, clock),
          engine(state, wallet, inventory, achievements, clock, calendar, monotonic, activity, events)
    {
        // The callbacks are set once the members exist, so nothing reported during construction is
        // counted. Wallet changes other than recorded entries are ignored.
        wallet.onChange = [this](const Wallet::Change& change) {
            if (const auto* recorded = std::get_if<Wallet::Recorded>(&change))
                engine.activity().noteLedger(recorded->amount, recorded->reason);
        };
        achievements.onUnlockInternal = [this](AchievementID) { engine.checkIn().evaluateUnlocks(); };
        events.onChange = [this] { ++changes; };
        events.onNotice = [this](const ShopNoticeKind& kind) { notices.push_back(kind); };
        events.onScheduleChange = [this] { ++scheduleChanges; };
    }

    void advance(double seconds)
    {
        clock.advanceBySeconds(seconds);
        monotonic.advanceBySeconds(seconds);
    }
    // Moves only the wall clock, as a user changing the system time does.
    void setWall(Date date) { clock.setNow(date); }

    // Members are initialised in declaration order, so the clocks and calendar must stay above the
    // wallet, and the engine below the parts passed to it.
    Calendar calendar = Calendar::utc();
    FixedClock clock;
    FixedMonotonicSource monotonic;
    FixedActivitySource activity;
    Wallet wallet;
    Inventory inventory;
    AchievementTracker achievements;
    EconomyEvents events;
    EconomyEngine engine;

    std::vector<ShopNoticeKind> notices;
    int changes = 0;
    int scheduleChanges = 0;
};

} // namespace qelvane::testing
