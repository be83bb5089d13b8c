#include "Shop/Debug/EconomySimulator.h"

#include "Core/Util/Format.h"
#include "Shop/Debug/SimulatedWorld.h"
#include "Shop/Model/Achievement.h"
#include "Shop/Model/DayKey.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/Shop.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Mascot/MascotMood.h"

#include <cstdio>
#include <memory>

namespace qelvane {

namespace {

constexpr double kDaySeconds = 86'400;
constexpr int kMinutesPerDay = 1440;

// One simulation: the world, the shop and what the callbacks collect.
class SimulationRun {
public:
    SimulationRun(const EconomySimulator& simulator)
        : m_simulator(simulator), m_calendar(Calendar::utc()),
          m_start(m_calendar.date(2026, 10, 1).value_or(Date::fromUnixSeconds(0))), m_world(m_start),
          m_rng(simulator.seed)
    {
        m_shop = std::make_unique<Shop>(Shop::Dependencies{m_loop, std::make_unique<InMemoryShopPersistence>(), m_world,
                                                           m_calendar, m_world, m_world});
        m_record = freshRecord(0);
        m_shop->onLedgerRecord = [this](std::int64_t amount, const LedgerReason& reason) { booked(amount, reason); };
        m_shop->achievements().onUnlock = [this](AchievementID id) { unlocked(id); };
    }

    SimulatorReport run()
    {
        m_world.advanceTo(m_start.addingSeconds(32'100));
        Shop& shop = *m_shop;
        shop.economy().activity().grantWelcomeGiftIfNeeded();
        if (m_simulator.profile == SimulatorProfile::ruvadi) {
            shop.wallet().record(2000, LedgerReason::debug("simulate: ruvadi from day 1"), false);
            (void)shop.purchase("ruvadi");
            (void)shop.equip("ruvadi");
        }
        shop.economy().passiveIncome().tick();

        for (int d = 0; d < m_simulator.days; ++d)
            simulateDay(d);

        SimulatorSummary summary = EconomySimulator::summarize(m_records, shop, m_goldenVadizDay, m_kmTotal,
                                                               m_brokenDays);
        summary.debugGranted = m_debugFish;
        SimulatorReport report;
        report.profile = std::string(rawValue(m_simulator.profile));
        report.days = m_simulator.days;
        report.seed = m_simulator.seed;
        report.buyPolicy = std::string(rawValue(m_simulator.buy));
        report.rules = EconomySimulator::rules();
        report.checks = EconomySimulator::checks(m_simulator.profile, m_simulator.days, m_records, summary);
        report.summary = std::move(summary);
        report.pass = std::all_of(report.checks.begin(), report.checks.end(),
                                  [](const SimulatorCheck& check) { return check.pass; });
        report.achievements = m_achievements;
        if (m_simulator.includeTimeline)
            report.timeline = m_records;
        return report;
    }

private:
    DayRecord freshRecord(int d) const
    {
        DayRecord record;
        record.day = d + 1;
        record.date = DayKey::format(m_start.addingSeconds(d * kDaySeconds), m_calendar);
        return record;
    }

    void booked(std::int64_t amount, const LedgerReason& reason)
    {
        std::visit(
            [&](const auto& payload) {
                using T = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<T, LedgerReason::CheckIn>)
                    m_record.checkIn += amount;
                else if constexpr (std::is_same_v<T, LedgerReason::Achievement>)
                    m_record.achievements += amount;
                else if constexpr (std::is_same_v<T, LedgerReason::Purchase>)
                    m_record.spent += -amount;
                else if constexpr (std::is_same_v<T, LedgerReason::Debug>)
                    m_debugFish += amount;
                else if constexpr (std::is_same_v<T, LedgerReason::WelcomeGift>)
                    m_record.welcome += amount;
                else if constexpr (std::is_same_v<T, LedgerReason::Passive>)
                    m_record.passive += amount;
                else if constexpr (std::is_same_v<T, LedgerReason::GoldenFish>)
                    m_record.goldenFish += amount;
            },
            reason.value());
    }

    void unlocked(AchievementID id)
    {
        const std::string name(rawValue(id));
        m_record.unlocked.push_back(name);
        m_achievements.push_back({{"id", name},
                                  {"day", std::to_string(m_dayIndex + 1)},
                                  {"reward", std::to_string(Achievement::definition(id).reward)}});
    }

    void simulateDay(int d)
    {
        m_dayIndex = d;
        if (d > 0)
            m_record = freshRecord(d);
        const Date dayStart = m_start.addingSeconds(d * kDaySeconds);
        const DayPlan plan = DayPlan::make(m_simulator.profile, d, m_rng);
        playMinutes(plan, dayStart);

        Shop& shop = *m_shop;
        if (m_simulator.buy == BuyPolicy::cheapest) {
            if (const CatalogItem* item = EconomySimulator::cheapestAffordable(shop); item && shop.purchase(item->id))
                m_record.bought.push_back(item->id.rawValue());
        }
        if (!m_goldenVadizDay && shop.inventory().owns("goldenCat"))
            m_goldenVadizDay = d + 1;

        const DailyCounters counters = shop.economy().days().currentCounters();
        m_record.peakCPU = JSONOutput::roundedDecimal(counters.peakCPU, 2);
        m_record.peakProcess = counters.peakCPUProcess;
        if (counters.peakCPUAt) {
            const CalendarFields fields = m_calendar.fields(*counters.peakCPUAt);
            m_record.peakAt = Format::padded(fields.hour, 2) + ":" + Format::padded(fields.minute, 2);
        }
        if (counters.hottestC)
            m_record.hottestC = JSONOutput::roundedDecimal(*counters.hottestC, 1);
        m_record.streakDay = shop.economy().checkIn().streak().current;
        m_record.balance = shop.wallet().balance();
        m_record.recurring = m_record.checkIn + m_record.passive + m_record.goldenFish;
        m_record.earned = m_record.recurring + m_record.achievements + m_record.welcome;
        m_record.ledgerIntact = shop.wallet().ledgerSum() == shop.wallet().balance();
        if (!m_record.ledgerIntact)
            ++m_brokenDays;
        m_kmTotal += m_record.km;
        m_records.push_back(m_record);
    }

    void playMinutes(const DayPlan& plan, Date dayStart)
    {
        EconomyEngine& engine = m_shop->economy();
        std::optional<Date> lastActive;
        std::optional<MascotMood> lastMood;
        std::size_t nextSession = 0;
        const int activeMinutes = plan.activeMinutes();
        const double downloadPerMinute = activeMinutes > 0 ? plan.downloadBytes / activeMinutes : 0;

        for (int m = 0; m < kMinutesPerDay; ++m) {
            m_world.advanceTo(dayStart.addingSeconds(60.0 * m));
            for (const DayPlan::WallJump& jump : plan.wallJumps) {
                if (jump.minute != m)
                    continue;
                m_world.jumpWall(jump.seconds);
                m_record.note((jump.seconds > 0 ? "clock +" : "clock ") +
                              std::to_string(static_cast<int>(jump.seconds / 3600)) + "h");
            }
            const bool active = plan.isActive(m);
            const bool awake = plan.awakeRange.contains(m) || active;
            double idle = 7200;
            if (active) {
                lastActive = m_world.now();
                idle = 40 * m_rng.unit();
            } else if (lastActive) {
                idle = m_world.now().secondsSince(*lastActive) + 30;
            }
            m_world.setIdleSeconds(idle);
            if (!awake)
                continue;

            engine.passiveIncome().tick();
            if (active)
                m_record.activeMinutes += 1;

            MascotMood mood;
            if (plan.panicMinute == m) {
                mood = MascotMood::panic;
            } else if (plan.overheatMinute == m) {
                mood = MascotMood::overheated;
            } else {
                mood = active ? MascotMood::running : idle <= 80 ? MascotMood::sitting : MascotMood::sleeping;
            }
            if (lastMood != mood)
                engine.handle(AppEvent::moodEntered(mood));
            lastMood = mood;
            if (mood == MascotMood::panic) {
                m_record.note("panic 45s");
                m_world.advanceBy(45);
                engine.activity().addDistance(81);
            } else if (mood == MascotMood::overheated) {
                m_record.note("overheated");
            }

            if (active) {
                const double meters = plan.metersLower + (plan.metersUpper - plan.metersLower) * m_rng.unit();
                engine.activity().addDistance(meters / 2);
                engine.activity().addDistance(meters / 2);
                m_record.km += meters / 1000;
                engine.activity().addDownloaded(downloadPerMinute);
            }
            if (plan.quitMinute == m)
                engine.handle(AppEvent::processQuit("code", false));

            if (plan.panicMinute == m) {
                engine.activity().recordSample(0.97, std::string("cc1plus"), 88.0);
            } else {
                const double wave = static_cast<double>((m * 37) % 50) / 100;
                const double hottest = plan.overheatMinute == m ? 101.0 : 45 + 20 * wave;
                engine.activity().recordSample(active ? 0.12 + wave / 2 : 0.04,
                                               active ? std::optional<std::string>("firefox") : std::nullopt, hottest);
            }

            if (nextSession < plan.sessions.size() && plan.sessions[nextSession].minute == m)
                runSession(plan.sessions[nextSession++], plan);
        }
    }

    void runSession(const DayPlan::Session& session, const DayPlan& plan)
    {
        EconomyEngine& engine = m_shop->economy();
        const Date end = m_world.now().addingSeconds(session.seconds);
        engine.handle(AppEvent::panelOpened());
        const CheckInOutcome outcome = engine.checkIn().checkIn();
        if (std::holds_alternative<CheckInOutcome::ClockRejected>(outcome.value)) {
            m_record.note("check-in rejected (clock behind)");
        } else if (const CheckInReceipt* receipt = outcome.granted()) {
            if (receipt->saverUsed)
                m_record.note("streak saver");
            if (receipt->resetFrom && *receipt->resetFrom >= 1)
                m_record.note("streak reset from " + std::to_string(*receipt->resetFrom));
            if (receipt->clockJumped)
                m_record.note("check-in on real day (clock ahead)");
        }
        for (int pet = 0; pet < session.pets; ++pet)
            engine.handle(AppEvent::mascotPetted());

        while (const std::optional<Date> due = engine.goldenFish().nextEventDate()) {
            if (*due > end)
                break;
            m_world.catchUpWall(*due);
            engine.goldenFish().advance();
            const std::optional<GoldenFishSpawn> fish = engine.goldenFish().active();
            if (!fish)
                continue;
            m_record.goldenSpawned += 1;
            if (m_rng.unit() < plan.catchProbability) {
                m_world.advanceBy(0.8 + 2.2 * m_rng.unit());
                if (engine.goldenFish().catchFish(fish->id).outcome == GoldenFishCatchOutcome::caught)
                    m_record.goldenCaught += 1;
            } else {
                m_world.catchUpWall(fish->expiresAt.addingSeconds(0.6));
                engine.goldenFish().advance();
            }
        }
        m_world.catchUpWall(end);
        engine.handle(AppEvent::panelClosed());
    }

    const EconomySimulator& m_simulator;
    Calendar m_calendar;
    Date m_start;
    SimulatedWorld m_world;
    SeededRandom m_rng;
    VirtualMainLoop m_loop;
    std::unique_ptr<Shop> m_shop;

    DayRecord m_record;
    std::vector<DayRecord> m_records;
    std::vector<std::map<std::string, std::string>> m_achievements;
    int m_dayIndex = 0;
    std::int64_t m_debugFish = 0;
    std::optional<std::int64_t> m_goldenVadizDay;
    double m_kmTotal = 0;
    std::int64_t m_brokenDays = 0;
};

} // namespace

SimulatorReport EconomySimulator::run() const { return SimulationRun(*this).run(); }

} // namespace qelvane
