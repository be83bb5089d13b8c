#pragma once

#include "Shop/Debug/DayPlan.h"
#include "Shop/Debug/SimulatorRecords.h"
#include "Shop/Model/CatalogItem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelvane {

class Shop;

// Plays a seeded, minute-by-minute usage profile against a real shop over many days and judges the result.
// The same profile, days, seed and buy policy always give the same report.
class EconomySimulator {
public:
    SimulatorProfile profile = SimulatorProfile::engaged;
    int days = 30;
    std::uint64_t seed = 7;
    BuyPolicy buy = BuyPolicy::cheapest;
    bool includeTimeline = true;

    SimulatorReport run() const;

    // The economy's rules as every report repeats them.
    static const std::map<std::string, double>& rules();
    // The lowest Fish price per rarity, in rarity order; rarities without one are skipped.
    static const std::vector<std::pair<Rarity, std::int64_t>>& priceTiers();

    static SimulatorSummary summarize(const std::vector<DayRecord>& records, const Shop& shop,
                                      std::optional<std::int64_t> goldenVadizDay, double kmTotal,
                                      std::int64_t violations);
    // The six per-day means over a run of records, each to one decimal (halves away from zero).
    static std::map<std::string, double> averages(const std::vector<DayRecord>& records, std::size_t from = 0);
    static std::vector<SimulatorCheck> checks(SimulatorProfile profile, int days, const std::vector<DayRecord>& records,
                                              const SimulatorSummary& summary);
    // The cheapest catalog mascot the shop does not own and can pay for now (ties by id text).
    static const CatalogItem* cheapestAffordable(const Shop& shop);
};

} // namespace qelvane
