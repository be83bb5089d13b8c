#include "Shop/State/Shop.h"

#include "Shop/Model/Catalog.h"

#include <algorithm>
#include <set>

namespace qelvane {

namespace {

std::int64_t mascotFishPrice(const CatalogItem& item)
{
    const auto* fish = std::get_if<Price::Fish>(&item.price.value);
    return fish ? fish->amount : 0;
}

std::set<AchievementID> unlockedIds(const AchievementTracker& achievements)
{
    std::set<AchievementID> ids;
    for (const auto& [id, date] : achievements.unlocked())
        ids.insert(id);
    return ids;
}

} // namespace

std::variant<const CatalogItem*, PurchaseError> Shop::purchasable(const MascotID& id) const
{
    const CatalogItem* item = Catalog::item(id);
    if (!item)
        return PurchaseError{PurchaseError::UnknownItem{id}};
    if (m_inventory.owns(id))
        return PurchaseError{PurchaseError::AlreadyOwned{}};
    if (const auto* fish = std::get_if<Price::Fish>(&item->price.value)) {
        const std::int64_t balance = m_wallet.balance();
        if (balance < fish->amount) {
            const AffordEstimate estimate = affordEstimate(fish->amount, dailyPace());
            return PurchaseError{PurchaseError::InsufficientFunds{estimate.missing, estimate.days}};
        }
        return item;
    }
    if (const auto* unlock = std::get_if<Price::Unlock>(&item->price.value))
        return PurchaseError{PurchaseError::Locked{unlock->condition}};
    return item;
}

ShopResult<PurchaseReceipt, PurchaseError> Shop::purchase(const MascotID& id)
{
    const auto checked = purchasable(id);
    if (const auto* error = std::get_if<PurchaseError>(&checked))
        return *error;
    const CatalogItem& item = *std::get<const CatalogItem*>(checked);
    const std::set<AchievementID> unlockedBefore = unlockedIds(m_achievements);
    const std::int64_t price = mascotFishPrice(item);

    // The debit, the adoption and every reward they set off reach the disk in one write.
    m_batchingSaves = true;
    const auto endBatch = [this] {
        m_batchingSaves = false;
        if (std::exchange(m_batchNeedsSave, false))
            saveNow();
    };
    if (price >= 1) {
        if (const auto refused = m_wallet.spend(price, LedgerReason::purchase(id))) {
            endBatch();
            const auto recheck = purchasable(id);
            if (const auto* error = std::get_if<PurchaseError>(&recheck))
                return *error;
            // The check passes yet the wallet refused: report the shortfall the wallet saw.
            const std::int64_t missing = std::max<std::int64_t>(refused->missing, 1);
            const std::int64_t days = std::max<std::int64_t>(affordEstimate(price, dailyPace()).days, 1);
            return PurchaseError{PurchaseError::InsufficientFunds{missing, days}};
        }
    }
    m_inventory.unlock(id);

    std::vector<std::pair<Date, AchievementID>> unlockedNow;
    for (const auto& [achievement, date] : m_achievements.unlocked()) {
        if (!unlockedBefore.contains(achievement))
            unlockedNow.emplace_back(date, achievement);
    }
    std::stable_sort(unlockedNow.begin(), unlockedNow.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    PurchaseReceipt receipt{id, price, m_wallet.balance(), {}};
    for (const auto& [date, achievement] : unlockedNow)
        receipt.newAchievements.push_back(achievement);
    endBatch();
    return receipt;
}

std::optional<EquipError> Shop::equip(const MascotID& id)
{
    if (!Catalog::item(id))
        return EquipError{EquipError::UnknownItem{id}};
    if (!m_inventory.owns(id))
        return EquipError{EquipError::NotOwned{}};
    m_inventory.equip(id);
    endTryOn();
    return std::nullopt;
}

ShopResult<TryOnSession, TryOnError> Shop::startTryOn(const MascotID& id)
{
    const CatalogItem* item = Catalog::item(id);
    if (!item)
        return TryOnError{TryOnError::UnknownItem{id}};
    if (item->rarity == Rarity::secret && !m_inventory.owns(id))
        return TryOnError{TryOnError::SecretLocked{}};
    if (m_inventory.equipped() == id)
        return TryOnError{TryOnError::AlreadyEquipped{}};

    const Date now = m_clock.now();
    const TryOnSession session{id, now, now.addingSeconds(kTryOnSeconds)};
    m_tryOn.set(session);
    m_tryOnTimer = m_loop.postAfter(durationFromSeconds(kTryOnSeconds), m_lifetime.guard([this] { endTryOn(); }));
    onTryOnChange(id);
    return session;
}

void Shop::endTryOn()
{
    m_tryOnTimer.cancel();
    if (!m_tryOn.peek())
        return;
    m_tryOn.set(std::nullopt);
    onTryOnChange(std::nullopt);
}

} // namespace qelvane
