#include "UI/Snapshots/SecondaryScreenSnapshots.h"

#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Model/DayKey.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"

#include <utility>

namespace qelvane {

namespace secondary_personas {

struct Line {
    double secondsBefore;
    std::int64_t amount;
    LedgerReason reason;
    std::int64_t balanceAfter;
};

std::vector<LedgerEntry> ledger(Date now, std::initializer_list<Line> lines)
{
    std::vector<LedgerEntry> entries;
    for (const Line& line : lines)
        entries.push_back(
            {Uuid::random(), now.addingSeconds(-line.secondsBefore), line.amount, line.reason, line.balanceAfter, 1});
    return entries;
}

DailyCounters counters(std::string day, std::int64_t passiveFish, double activeSeconds, std::int64_t goldenFish,
                       double meters)
{
    DailyCounters today;
    today.day = std::move(day);
    today.passiveFish = passiveFish;
    today.activeSeconds = activeSeconds;
    today.passiveProgress = activeSeconds;
    today.goldenFishCaught = goldenFish;
    today.goldenFishSpawned = goldenFish;
    today.metersRun = meters;
    return today;
}

} // namespace secondary_personas

ShopState SecondaryScreenSnapshots::state(Persona persona)
{
    using secondary_personas::counters;
    using secondary_personas::ledger;
    using R = LedgerReason;
    const Date now = MetricsFixtures::referenceDate();
    const Calendar calendar = Calendar::current();
    const std::string today = DayKey::format(now, calendar);
    const std::string yesterday = DayKey::format(now.addingSeconds(-86'400), calendar);

    ShopState state;
    switch (persona) {
    case Persona::newUser:
        state.balance = 150;
        state.welcomeGiftGranted = true;
        state.ledger = ledger(
            now, {{240, 100, R::welcomeGift(), 100}, {240, 50, R::achievement(AchievementID::helloHuman), 150}});
        state.unlockedAchievements = {{AchievementID::helloHuman, now.addingSeconds(-240)}};
        state.achievementProgress = {{AchievementID::curiousPaws, 1.0}};
        state.today = counters(today, 0, 140, 0, 120);
        state.lifetime.panelOpens = 1;
        state.lifetime.metersRun = 120;
        break;
    case Persona::demo: {
        const auto store = InMemoryShopPersistence::demo(ShopDemo::midGame, now, calendar);
        if (store->state())
            state = *store->state();
        state.ledger = ledger(now,
                              {{259'200, -250, R::purchase(MascotID("shiba")), 1102},
                               {172'800, -250, R::purchase(MascotID("bunny")), 1009},
                               {90'000, 25, R::checkIn(4), 1034},
                               {86'400, 25, R::achievement(AchievementID::cleanupCrew), 1059},
                               {5'400, 5, R::goldenFish(), 1266},
                               {600, 18, R::passive(), 1284}});
        state.streak.lastCheckInDay = yesterday;
        state.today = counters(today, 18, 11'172, 1, 3'200);
        break;
    }
    case Persona::rich: {
        state.balance = 5420;
        state.welcomeGiftGranted = true;
        state.owned = {MascotID("cat"),     MascotID("shiba"), MascotID("bunny"),  MascotID("penguin"),
                       MascotID("hamster"), MascotID("fox"),   MascotID("unicorn")};
        state.equipped = MascotID("unicorn");
        state.ledger = ledger(now,
                              {{172'800, -2000, R::purchase(MascotID("unicorn")), 4960},
                               {86'400, 200, R::achievement(AchievementID::collector), 5160},
                               {30'000, 150, R::achievement(AchievementID::marathon), 5310},
                               {7'200, 5, R::goldenFish(), 5335},
                               {3'000, 40, R::checkIn(12), 5375},
                               {420, 45, R::passive(), 5420}});
        const Date unlocked = now.addingSeconds(-86'400);
        for (AchievementID id : {AchievementID::helloHuman, AchievementID::curiousPaws, AchievementID::fullThrottle,
                                 AchievementID::catNap, AchievementID::cleanupCrew, AchievementID::weekStreak,
                                 AchievementID::marathon, AchievementID::collector, AchievementID::nightOwl})
            state.unlockedAchievements[id] = unlocked;
        state.achievementProgress = {{AchievementID::goodKitty, 44.0},
                                     {AchievementID::dataHoarder, 7.2},
                                     {AchievementID::luckyCatch, 8.0},
                                     {AchievementID::monthlyRegular, 12.0}};
        state.streak = StreakState{};
        state.streak.lastCheckInDay = today;
        state.streak.current = 12;
        state.streak.best = 12;
        state.today = counters(today, 48, 29'700, 3, 11'800);
        LifetimeStats lifetime;
        lifetime.metersRun = 61'200;
        lifetime.metersByMascot = {{"cat", 38'400}, {"unicorn", 14'100}, {"fox", 8'700}};
        lifetime.panelOpens = 140;
        lifetime.pets = 44;
        lifetime.processesQuit = 6;
        lifetime.goldenFishCaught = 8;
        lifetime.bytesDownloaded = 7'200'000'000.0;
        lifetime.secondsAsleep = 9'000;
        state.lifetime = lifetime;
        break;
    }
    }
    return state;
}

ShopState SecondaryScreenSnapshots::balanced(ShopState state)
{
    std::int64_t sum = 0;
    for (const LedgerEntry& entry : state.ledger)
        sum += entry.amount;
    const std::int64_t missing = state.balance - sum;
    if (missing != 0) {
        const Date front = state.ledger.empty() ? MetricsFixtures::referenceDate() : state.ledger.front().date;
        state.ledger.insert(
            state.ledger.begin(),
            LedgerEntry{Uuid::random(), front.addingSeconds(-86'400), missing, LedgerReason::carryover(), missing, 1});
    }
    (void)recomputeRunningBalances(state.ledger);
    return state;
}

SecondaryScreenSnapshots::OwnedModel::~OwnedModel() { app.reset(); }

SecondaryScreenSnapshots::OwnedModel SecondaryScreenSnapshots::model(Persona persona, MetricsFixture fixture)
{
    auto shell = std::make_unique<ShellStatus>();
    shell->launchAtLogin.set(LoginItemState::disabled);
    shell->notifications.set(NotificationPermission::notDetermined);
    shell->hotKeyRegistered.set(false);
    shell->hotKeyKeycaps.set(ShellStatus::defaultKeycaps());
    shell->hotKeyConflict.set(false);
    shell->recordingShortcut.set(false);
    OwnedModel owned;
    owned.app = AppModel::snapshot(fixture, *owned.loop, {}, balanced(state(persona)), {}, std::move(shell));
    return owned;
}

} // namespace qelvane
