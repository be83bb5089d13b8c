#include "Shop/Debug/EconomySimulator.h"

#include "Shop/Model/Catalog.h"
#include "Shop/State/Shop.h"
#include "Core/Util/JSONOutput.h"

#include <array>
#include <set>

namespace qelvane {

namespace {

double roundedTenths(double value) { return JSONOutput::roundedDecimal(value, 1); }

const std::int64_t* fishPrice(const CatalogItem& item)
{
    const auto* fish = std::get_if<Price::Fish>(&item.price.value);
    return fish ? &fish->amount : nullptr;
}

} // namespace

const std::map<std::string, double>& EconomySimulator::rules()
{
    static const std::map<std::string, double> table = [] {
        double multiplier = 1;
        if (const CatalogItem* ruvadi = Catalog::item("ruvadi"); ruvadi && ruvadi->perk)
            multiplier = 1 + ruvadi->perk->passiveFishBonus;
        return std::map<std::string, double>{
            {"welcomeGift", 100},
            {"passiveSecondsPerFish", 600},
            {"passiveDailyCap", 48},
            {"activeIdleThresholdSeconds", 300},
            {"checkInBase", 10},
            {"streakStep", 5},
            {"streakBonusCap", 30},
            {"streakSaverCooldownDays", 7},
            {"goldenFishValue", 5},
            {"goldenFishDailyMax", 3},
            {"goldenFishMinOpenSeconds", 900},
            {"goldenFishSwimSeconds", 4.2},
            {"forwardJumpToleranceHours", 26},
            {"ruvadiMultiplier", multiplier},
        };
    }();
    return table;
}

const std::vector<std::pair<Rarity, std::int64_t>>& EconomySimulator::priceTiers()
{
    static const std::vector<std::pair<Rarity, std::int64_t>> tiers = [] {
        std::vector<std::pair<Rarity, std::int64_t>> list;
        for (Rarity rarity : allCases<Rarity>()) {
            std::optional<std::int64_t> lowest;
            for (const CatalogItem& item : Catalog::all())
                if (const std::int64_t* price = fishPrice(item); price && item.rarity == rarity)
                    lowest = lowest ? std::min(*lowest, *price) : *price;
            if (lowest)
                list.emplace_back(rarity, *lowest);
        }
        return list;
    }();
    return tiers;
}

std::map<std::string, double> EconomySimulator::averages(const std::vector<DayRecord>& records, std::size_t from)
{
    using Field = std::int64_t DayRecord::*;
    static const std::array<std::pair<const char*, Field>, 6> kFields = {{
        {"passive", &DayRecord::passive},
        {"checkIn", &DayRecord::checkIn},
        {"goldenFish", &DayRecord::goldenFish},
        {"recurring", &DayRecord::recurring},
        {"achievements", &DayRecord::achievements},
        {"earnedAll", &DayRecord::earned},
    }};
    std::map<std::string, double> means;
    const std::size_t count = records.size() > from ? records.size() - from : 0;
    for (const auto& [key, field] : kFields) {
        double total = 0;
        for (std::size_t i = from; i < records.size(); ++i)
            total += static_cast<double>(records[i].*field);
        means[key] = count == 0 ? 0.0 : roundedTenths(total / static_cast<double>(count));
    }
    return means;
}

SimulatorSummary EconomySimulator::summarize(const std::vector<DayRecord>& records, const Shop& shop,
                                             std::optional<std::int64_t> goldenVadizDay, double kmTotal,
                                             std::int64_t violations)
{
    SimulatorSummary summary;
    for (const auto& [rarity, price] : priceTiers()) {
        std::optional<std::int64_t> organic;
        std::optional<std::int64_t> total;
        std::int64_t recurring = 0;
        std::int64_t earned = 0;
        for (const DayRecord& record : records) {
            recurring += record.recurring;
            earned += record.earned;
            if (!organic && recurring >= price)
                organic = record.day;
            if (!total && earned >= price)
                total = record.day;
        }
        const std::string key(rawValue(rarity));
        summary.organicDaysToAfford[key] = organic;
        summary.totalDaysToAfford[key] = total;
    }

    std::vector<std::string> priced;
    for (const CatalogItem& item : Catalog::all())
        if (fishPrice(item))
            priced.push_back(item.id.rawValue());
    std::set<std::string> bought;
    for (const DayRecord& record : records) {
        bought.insert(record.bought.begin(), record.bought.end());
        const bool all = std::all_of(priced.begin(), priced.end(),
                                     [&](const std::string& id) { return bought.contains(id); });
        if (all) {
            summary.fullCollectionDay = record.day;
            break;
        }
    }

    summary.averagePerDay = averages(records);
    summary.steadyStatePerDay = averages(records, records.size() >= 8 ? 7 : 0);
    summary.achievementsUnlocked = static_cast<std::int64_t>(shop.achievements().unlocked().size());
    summary.achievementFish = shop.achievements().totalRewardsEarned();
    summary.finalBalance = shop.wallet().balance();
    summary.ledgerEntries = static_cast<std::int64_t>(shop.wallet().ledger().size());
    summary.lifetimeEarned = shop.economy().activity().lifetime().fishEarned;
    summary.lifetimeSpent = shop.economy().activity().lifetime().fishSpent;
    summary.goldenVadizDay = goldenVadizDay;
    summary.ledgerIntegrityViolations = violations;
    summary.kmRun = roundedTenths(kmTotal);
    summary.debugGranted = 0;
    return summary;
}

const CatalogItem* EconomySimulator::cheapestAffordable(const Shop& shop)
{
    const CatalogItem* best = nullptr;
    const std::int64_t balance = shop.wallet().balance();
    for (const CatalogItem& item : Catalog::all()) {
        const std::int64_t* price = fishPrice(item);
        if (!price || *price > balance || shop.inventory().owns(item.id))
            continue;
        if (!best || *price < *fishPrice(*best) ||
            (*price == *fishPrice(*best) && item.id.rawValue() < best->id.rawValue()))
            best = &item;
    }
    return best;
}

} // namespace qelvane
