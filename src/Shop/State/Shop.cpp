#include "Shop/State/Shop.h"

#include "Shop/Model/Catalog.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace qelvane {

namespace {

// No file, or nothing usable in it: the economy starts fresh.
ShopLoadResult withState(ShopLoadResult loaded)
{
    if (!loaded.state)
        loaded.state = ShopState();
    return loaded;
}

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

Shop::Shop(Dependencies dependencies) : Shop(dependencies, withState(dependencies.persistence->loadResult())) {}

Shop::Shop(Dependencies& dependencies, ShopLoadResult loaded)
    : m_loop(dependencies.loop), m_persistence(std::move(dependencies.persistence)), m_clock(dependencies.clock),
      m_wallet(loaded.state->balance, loaded.state->ledger, m_clock, dependencies.calendar),
      m_inventory(loaded.state->owned, loaded.state->equipped),
      m_achievements(loaded.state->achievementProgress, loaded.state->unlockedAchievements, m_wallet, m_clock),
      m_economy(*loaded.state, m_wallet, m_inventory, m_achievements, m_clock, dependencies.calendar,
                dependencies.monotonic, dependencies.activity, m_economyEvents)
{
    wire();
    for (const ShopNoticeKind& kind : loaded.notices)
        post(kind);
    if (const std::int64_t difference = m_wallet.repairIfNeeded(); difference != 0)
        post(ShopNoticeKind{ShopNoticeKind::LedgerRepaired{difference}});
    // Rewrite a migrated file in the current schema soon, not only after the next change.
    if (loaded.migratedFrom)
        scheduleSave(true);
}

Shop::~Shop() = default;

void Shop::wire()
{
    m_wallet.onChange = m_lifetime.guard([this](const Wallet::Change& change) { walletChanged(change); });
    m_inventory.onChange = m_lifetime.guard([this] { inventoryChanged(); });
    m_achievements.onChange = m_lifetime.guard([this] { scheduleSave(false); });
    m_achievements.onUnlockInternal = m_lifetime.guard(
        [this](AchievementID) { m_economy.checkIn().evaluateUnlocks(); });
    m_economyEvents.onChange = m_lifetime.guard([this] { scheduleSave(false); });
    m_economyEvents.onNotice = m_lifetime.guard([this](const ShopNoticeKind& kind) { post(kind); });
    m_economyEvents.onScheduleChange = m_lifetime.guard([this] { rescheduleGoldenFish(); });
    // Saves that keep failing are reported after the load, through the same notice list.
    m_persistence->setNoticeHandler(m_lifetime.guard([this](const ShopNoticeKind& kind) { post(kind); }));
}

void Shop::walletChanged(const Wallet::Change& change)
{
    const auto* recorded = std::get_if<Wallet::Recorded>(&change);
    if (!recorded) {
        scheduleSave(true); // the balance was repaired
        return;
    }
    m_economy.activity().noteLedger(recorded->amount, recorded->reason);
    if (recorded->amount < 0)
        saveAtOnceOrBatch();
    else
        scheduleSave(!recorded->reason.as<LedgerReason::Passive>());
    onLedgerRecord(recorded->amount, recorded->reason);
}

void Shop::inventoryChanged()
{
    m_achievements.setProgress(AchievementID::collector, static_cast<double>(m_inventory.owned().size()));
    saveAtOnceOrBatch();
}

void Shop::post(const ShopNoticeKind& kind)
{
    ++m_noticeSeq;
    const ShopNotice notice{m_noticeSeq, m_clock.now(), kind};
    std::vector<ShopNotice> notices = m_notices.peek();
    std::erase_if(notices, [&](const ShopNotice& old) { return old.kind == kind; });
    notices.push_back(notice);
    if (notices.size() > kNoticesKept)
        notices.erase(notices.begin(), notices.end() - static_cast<std::ptrdiff_t>(kNoticesKept));
    m_notices.set(std::move(notices));
    onNotice(notice);
}

void Shop::setDefersWelcomeGift(bool defers)
{
    m_defersWelcomeGift.set(defers);
    // The engine's panel-close grant honours the same deferral.
    m_economy.activity().setDefersWelcomeGift(defers);
}

ShopState Shop::state() const
{
    ShopState state;
    state.balance = m_wallet.balance();
    state.ledger = m_wallet.ledger();
    state.owned = m_inventory.owned();
    state.equipped = m_inventory.equipped();
    state.achievementProgress = m_achievements.progress();
    state.unlockedAchievements = m_achievements.unlocked();
    state.streak = m_economy.checkIn().streak();
    state.today = m_economy.days().today();
    state.lifetime = m_economy.activity().lifetime();
    state.welcomeGiftGranted = m_economy.activity().welcomeGiftGranted();
    state.lastSeen = m_economy.days().lastSeen();
    state.clockAnchor = m_economy.days().clockAnchor();
    state.goldenFish = m_economy.goldenFish().state();
    state.createdAt = m_economy.activity().createdAt();
    return state;
}

void Shop::dismissNotice(std::int64_t id)
{
    // Readers hear of a dismissal even when the id was already gone.
    m_notices.modify([&](std::vector<ShopNotice>& notices) {
        std::erase_if(notices, [&](const ShopNotice& notice) { return notice.id == id; });
    });
}

std::optional<std::filesystem::path> Shop::noticeFileURL(const ShopNotice& notice) const
{
    const std::string* name = std::visit(
        [](const auto& kind) -> const std::string* {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, ShopNoticeKind::RestoredFromBackup> ||
                          std::is_same_v<K, ShopNoticeKind::ResetAfterCorruption> ||
                          std::is_same_v<K, ShopNoticeKind::NewerVersion>)
                return &kind.keptFile;
            else if constexpr (std::is_same_v<K, ShopNoticeKind::Unreadable>)
                return &kind.file;
            else
                return nullptr;
        },
        notice.kind.value);
    const auto directory = m_persistence->fileDirectory();
    if (!name || !directory)
        return std::nullopt;
    // A kept file is a plain name beside the save file; anything else must not lead out of that folder.
    const std::filesystem::path file(*name);
    if (name->empty() || file.has_parent_path() || file == "." || file == "..")
        return std::nullopt;
    std::filesystem::path url = *directory / file;
    std::error_code error;
    if (!std::filesystem::exists(url, error))
        return std::nullopt;
    return url;
}

void Shop::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    if (!defersWelcomeGift())
        m_economy.activity().grantWelcomeGiftIfNeeded();
    m_economy.passiveIncome().tick();
    m_passiveTimer = m_loop.postRepeating(kPassiveInterval, kPassiveTolerance,
                                          m_lifetime.guard([this] { m_economy.passiveIncome().tick(); }));
    rescheduleGoldenFish();
}

void Shop::stop()
{
    // A user who quits during the first-run flow still gets the gift.
    if (defersWelcomeGift())
        m_economy.activity().grantWelcomeGiftIfNeeded();
    m_isRunning = false;
    m_passiveTimer.cancel();
    m_goldenFishTimer.cancel();
    endTryOn();
    saveNow();
}

ShopPersistence::SaveOutcome Shop::saveNow()
{
    m_saveTask.cancel();
    m_saveIsUrgent = false;
    m_persistence->save(state());
    return m_persistence->lastSaveOutcome();
}

void Shop::saveAtOnceOrBatch()
{
    if (m_batchingSaves)
        m_batchNeedsSave = true;
    else
        saveNow();
}

void Shop::scheduleSave(bool urgent)
{
    // A pending save is never pushed later: only an urgent request may bring a normal one forward.
    if (m_saveTask.isActive()) {
        if (!urgent || m_saveIsUrgent)
            return;
        m_saveTask.cancel();
    }
    m_saveIsUrgent = urgent;
    // Boot time keeps counting while the machine sleeps, so a save due during sleep runs on waking.
    m_saveTask = m_loop.postAfter(urgent ? kUrgentSaveDelay : kNormalSaveDelay, Duration::zero(),
                                  m_lifetime.guard([this] { saveNow(); }), TimerClock::bootTime);
}

void Shop::rescheduleGoldenFish()
{
    m_goldenFishTimer.cancel();
    if (!m_isRunning)
        return;
    const std::optional<Date> next = m_economy.goldenFish().nextEventDate();
    if (!next)
        return;
    double seconds = next->secondsSince(m_clock.now());
    if (!(seconds >= kShortestGoldenFishSeconds)) // also a time that gives no number
        seconds = kShortestGoldenFishSeconds;
    m_goldenFishTimer = m_loop.postAfter(durationFromSeconds(seconds), kGoldenFishTolerance,
                                         m_lifetime.guard([this] { m_economy.goldenFish().advance(); }));
}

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
