#pragma once

#include "Shop/Model/LedgerEntry.h"
#include "Shop/Persistence/ShopPersistence.h"
#include "Shop/State/AchievementTracker.h"
#include "Shop/State/CatalogEntry.h"
#include "Shop/State/EarnHistoryItem.h"
#include "Shop/State/EconomyEngine.h"
#include "Shop/State/Inventory.h"
#include "Shop/State/PurchaseReceipt.h"
#include "Shop/State/ShopErrors.h"
#include "Shop/State/ShopNotice.h"
#include "Shop/State/ShopOverview.h"
#include "Shop/State/ShopReadModels.h"
#include "Shop/State/ShopResult.h"
#include "Shop/State/TryOnError.h"
#include "Shop/State/TryOnSession.h"
#include "Shop/State/Wallet.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Util/AppClock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qelvane {

// The live Fish economy: loads the save file, owns the wallet, inventory, achievement tracker and engine,
// runs their timers on the main loop, decides when to save, and hands ready-made read models to the Shop
// screens, the header and the headless tools. Main thread only.
//
// The host calls start() once its stores start and stop() before destroying the store; destroying it
// saves nothing and every timer or callback that fires afterwards does nothing.
class Shop {
public:
    struct Dependencies {
        MainLoop& loop;
        std::unique_ptr<ShopPersistence> persistence;
        const AppClock& clock; // must outlive the store
        Calendar calendar; // the days are counted in
        const MonotonicSource& monotonic; // must outlive the store
        const UserActivitySource& activity; // must outlive the store
    };

    static constexpr Duration kPassiveInterval = std::chrono::seconds(60);
    static constexpr Duration kPassiveTolerance = std::chrono::seconds(10);
    static constexpr double kShortestGoldenFishSeconds = 0.05;
    static constexpr Duration kGoldenFishTolerance = std::chrono::milliseconds(50);
    static constexpr Duration kNormalSaveDelay = std::chrono::seconds(300);
    static constexpr Duration kUrgentSaveDelay = std::chrono::seconds(1);
    static constexpr double kTryOnSeconds = 30;
    static constexpr std::size_t kNoticesKept = 6;
    static constexpr int kPaceDays = ShopReadModels::kPaceDays;
    static constexpr std::int64_t kPaceWithoutHistory = ShopReadModels::kPaceWithoutHistory;
    static constexpr std::int64_t kLowestPace = ShopReadModels::kLowestPace;
    static constexpr std::int64_t kOverviewHistory = ShopReadModels::kOverviewHistory;

    // Loads the save file and wires the parts; starts no timer and grants nothing.
    explicit Shop(Dependencies dependencies);
    ~Shop();
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    // The four parts; readers observe them directly.
    Wallet& wallet() { return m_wallet; }
    const Wallet& wallet() const { return m_wallet; }
    Inventory& inventory() { return m_inventory; }
    const Inventory& inventory() const { return m_inventory; }
    AchievementTracker& achievements() { return m_achievements; }
    const AchievementTracker& achievements() const { return m_achievements; }
    EconomyEngine& economy() { return m_economy; }
    const EconomyEngine& economy() const { return m_economy; }
    const ShopPersistence& persistence() const { return *m_persistence; }

    // Host callbacks: a try-on began (its mascot) or ended (none); a notice was posted; the wallet recorded
    // a ledger line.
    std::function<void(const std::optional<MascotID>&)> onTryOnChange = [](const std::optional<MascotID>&) {};
    std::function<void(const ShopNotice&)> onNotice = [](const ShopNotice&) {};
    std::function<void(std::int64_t, const LedgerReason&)> onLedgerRecord = [](std::int64_t, const LedgerReason&) {};

    // Observed: banner notices (oldest first, at most six), the running try-on, the welcome-gift deferral.
    const std::vector<ShopNotice>& notices() const { return m_notices.get(); }
    const std::optional<TryOnSession>& tryOn() const { return m_tryOn.get(); }
    bool defersWelcomeGift() const { return m_defersWelcomeGift.get(); }
    // While set, start() leaves the welcome gift to the first-run flow and stop() grants it.
    void setDefersWelcomeGift(bool defers);

    // The state a save writes now.
    ShopState state() const;

    // Lifecycle and saving.
    bool isRunning() const { return m_isRunning; }
    void start();
    // Grants a deferred gift, stops the timers, ends a try-on and saves at once; also when stopped.
    void stop();
    // Cancels a pending delayed save and writes the state at once; says what became of it.
    ShopPersistence::SaveOutcome saveNow();
    bool hasPendingSave() const { return m_saveTask.isActive(); }

    // Mascots.
    ShopResult<PurchaseReceipt, PurchaseError> purchase(const MascotID& id);
    // None on success (also for the mascot already equipped); always ends a try-on.
    std::optional<EquipError> equip(const MascotID& id);
    ShopResult<TryOnSession, TryOnError> startTryOn(const MascotID& id);
    void endTryOn();

    // Notices.
    void dismissNotice(std::int64_t id);
    // The file a recovery notice kept, when it still exists.
    std::optional<std::filesystem::path> noticeFileURL(const ShopNotice& notice) const;

    // Read models, computed afresh on every call.
    const ShopReadModels& readModels() const { return m_readModels; }
    std::int64_t dailyPace() const { return m_readModels.dailyPace(); }
    AffordEstimate affordEstimate(std::int64_t price, std::int64_t pace) const
    {
        return m_readModels.affordEstimate(price, pace);
    }
    CatalogEntry catalogEntry(const CatalogItem& item, std::int64_t pace) const
    {
        return m_readModels.catalogEntry(item, pace);
    }
    std::vector<CatalogSection> catalogSections() const { return m_readModels.catalogSections(); }
    std::vector<EarnHistoryItem> earnHistory(std::int64_t limit) const { return m_readModels.earnHistory(limit); }
    static EarnHistoryItem historyItem(const LedgerEntry& entry) { return ShopReadModels::historyItem(entry); }
    ShopOverview overview() const { return m_readModels.overview(); }

private:
    Shop(Dependencies& dependencies, ShopLoadResult loaded);

    void wire();
    void walletChanged(const Wallet::Change& change);
    void inventoryChanged();
    void post(const ShopNoticeKind& kind);

    void saveAtOnceOrBatch();
    void scheduleSave(bool urgent);
    void rescheduleGoldenFish();
    std::variant<const CatalogItem*, PurchaseError> purchasable(const MascotID& id) const;

    MainLoop& m_loop;
    std::unique_ptr<ShopPersistence> m_persistence;
    const AppClock& m_clock;
    Wallet m_wallet;
    Inventory m_inventory;
    AchievementTracker m_achievements;
    EconomyEvents m_economyEvents; // what the engine tells this store; outlives it
    EconomyEngine m_economy;

    Observable<std::vector<ShopNotice>> m_notices;
    Observable<std::optional<TryOnSession>> m_tryOn;
    Observable<bool> m_defersWelcomeGift{false};
    ShopReadModels m_readModels{{m_wallet, m_inventory, m_achievements, m_economy, m_clock, m_tryOn, m_notices}};

    ScopedTimer m_saveTask;
    bool m_saveIsUrgent = false;
    bool m_batchingSaves = false;
    bool m_batchNeedsSave = false;
    ScopedTimer m_passiveTimer;
    ScopedTimer m_goldenFishTimer;
    ScopedTimer m_tryOnTimer;
    bool m_isRunning = false;
    std::int64_t m_noticeSeq = 0;

    Lifetime m_lifetime; // last: callbacks die first
};

} // namespace qelvane
