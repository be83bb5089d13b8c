#pragma once

#include "Core/Runtime/Observable.h"
#include "Core/Util/AppClock.h"
#include "Shop/Model/LedgerEntry.h"
#include "Shop/State/AchievementTracker.h"
#include "Shop/State/CatalogEntry.h"
#include "Shop/State/EarnHistoryItem.h"
#include "Shop/State/EconomyEngine.h"
#include "Shop/State/Inventory.h"
#include "Shop/State/ShopNotice.h"
#include "Shop/State/ShopOverview.h"
#include "Shop/State/TryOnSession.h"
#include "Shop/State/Wallet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

// What the Shop screens, the header and the headless tools read of the economy, computed afresh on every
// call from the parts the shop owns: the daily pace, what a price costs in days, the catalog by rarity, the
// earn history and the overview. Reads only; main thread only.
class ShopReadModels {
public:
    static constexpr int kPaceDays = 7;
    static constexpr std::int64_t kPaceWithoutHistory = 85;
    static constexpr std::int64_t kLowestPace = 10;
    static constexpr std::int64_t kOverviewHistory = 12;

    // The shop's parts, which must outlive the read models.
    struct Parts {
        const Wallet& wallet;
        const Inventory& inventory;
        const AchievementTracker& achievements;
        const EconomyEngine& economy;
        const AppClock& clock;
        const Observable<std::optional<TryOnSession>>& tryOn;
        const Observable<std::vector<ShopNotice>>& notices;
    };
    explicit ShopReadModels(Parts parts) : m_parts(parts) {}

    std::int64_t dailyPace() const;
    AffordEstimate affordEstimate(std::int64_t price, std::int64_t pace) const;
    UnlockProgress unlockProgress(const UnlockCondition& condition) const;
    CatalogEntry catalogEntry(const CatalogItem& item, std::int64_t pace) const;
    std::vector<CatalogSection> catalogSections() const;
    // The newest `limit` ledger lines, newest first.
    std::vector<EarnHistoryItem> earnHistory(std::int64_t limit) const;
    static EarnHistoryItem historyItem(const LedgerEntry& entry);
    ShopOverview overview() const;

private:
    Parts m_parts;
};

} // namespace qelvane
