#include "Shop/State/ShopReadModels.h"

#include "Core/Util/CapitalizedWords.h"
#include "Shop/Model/Achievement.h"
#include "Shop/Model/Catalog.h"
#include "Shop/State/ReadModelNumbers.h"
#include "Shop/State/SaturatingMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qelvane {

namespace {

struct HistoryText {
    std::string title;
    std::optional<std::string> detail;
    std::string symbol;
};

HistoryText historyText(const LedgerEntry& entry)
{
    using R = LedgerReason;
    return std::visit(
        [&](const auto& reason) -> HistoryText {
            using T = std::decay_t<decltype(reason)>;
            if constexpr (std::is_same_v<T, R::CheckIn>)
                return {"Daily check-in", "Day " + std::to_string(reason.streakDay) + " streak", "flame.fill"};
            else if constexpr (std::is_same_v<T, R::Achievement>) {
                const Achievement& row = Achievement::definition(reason.id);
                return {row.title, "Achievement", row.symbol};
            } else if constexpr (std::is_same_v<T, R::Purchase>) {
                if (const CatalogItem* item = Catalog::item(reason.id))
                    return {"Adopted " + item->name, item->name + " the " + item->species, "bag.fill"};
                return {"Adopted " + capitalizedWords(reason.id.rawValue()), std::nullopt, "bag.fill"};
            } else if constexpr (std::is_same_v<T, R::Debug>)
                return {"Debug grant", reason.text, "ladybug.fill"};
            else if constexpr (std::is_same_v<T, R::Correction>)
                return {"Balance correction", reason.text, "checkmark.seal.fill"};
            else if constexpr (std::is_same_v<T, R::WelcomeGift>)
                return {"Welcome gift", "First launch", "gift.fill"};
            else if constexpr (std::is_same_v<T, R::Passive>)
                return {"Qel-time",
                        entry.merged < 2 ? "Active use" : std::to_string(entry.merged) + " Fish for active minutes",
                        "pawprint.fill"};
            else if constexpr (std::is_same_v<T, R::GoldenFish>)
                return {"Golden Fish", "Caught in the header", "fish.fill"};
            else
                return {"Earlier history", "Older entries, combined", "tray.full.fill"};
        },
        entry.reason.value());
}

CatalogEntryStatus entryStatus(const Inventory::ItemStatus& status, const CatalogItem& item,
                               const std::function<std::int64_t(std::int64_t)>& days,
                               const std::function<UnlockProgress(const UnlockCondition&)>& progress)
{
    using S = Inventory::ItemStatus;
    using E = CatalogEntryStatus;
    return std::visit(
        [&](const auto& value) -> CatalogEntryStatus {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, S::Affordable>)
                return {E::Affordable{value.price}};
            else if constexpr (std::is_same_v<T, S::Unaffordable>)
                return {E::Unaffordable{value.price, value.missing, days(value.price)}};
            else if constexpr (std::is_same_v<T, S::Locked>) {
                if (item.rarity == Rarity::secret)
                    return {E::Secret{progress(value.condition)}};
                return {E::Locked{progress(value.condition)}};
            } else if constexpr (std::is_same_v<T, S::Equipped>)
                return {E::Equipped{}};
            else
                return {E::Owned{}};
        },
        status.value);
}

} // namespace

std::int64_t ShopReadModels::dailyPace() const
{
    const std::optional<double> average = m_parts.wallet.averageDailyEarnings(m_parts.clock.now(), kPaceDays);
    if (!average)
        return kPaceWithoutHistory;
    return std::max(ReadModelNumbers::rounded(*average), kLowestPace);
}

AffordEstimate ShopReadModels::affordEstimate(std::int64_t price, std::int64_t pace) const
{
    const std::int64_t missing = Saturating::subtract(price, m_parts.wallet.balance());
    if (missing < 1)
        return {price, 0, pace, 0};
    // A pace below 1 would divide by zero or promise a negative wait; count it as one Fish a day.
    const double perDay = static_cast<double>(std::max<std::int64_t>(pace, 1));
    const std::int64_t days = ReadModelNumbers::truncated(std::ceil(static_cast<double>(missing) / perDay));
    return {price, missing, pace, std::max<std::int64_t>(days, 1)};
}

UnlockProgress ShopReadModels::unlockProgress(const UnlockCondition& condition) const
{
    if (const auto* achievement = std::get_if<UnlockCondition::Achievement>(&condition.value))
        return {condition, m_parts.achievements.isUnlocked(achievement->id) ? 1.0 : 0.0, 1};
    const std::int64_t days = std::get<UnlockCondition::Streak>(condition.value).days;
    const std::int64_t streak = m_parts.economy.checkIn().todayCheckIn().restarts
        ? 0
        : std::max<std::int64_t>(m_parts.economy.checkIn().streak().current, 0);
    return {condition, static_cast<double>(std::min(streak, days)), static_cast<double>(days)};
}

CatalogEntry ShopReadModels::catalogEntry(const CatalogItem& item, std::int64_t pace) const
{
    CatalogEntry entry;
    entry.item = item;
    entry.status = entryStatus(
        m_parts.inventory.status(item, m_parts.wallet), item,
        [&](std::int64_t price) { return affordEstimate(price, pace).days; },
        [&](const UnlockCondition& condition) { return unlockProgress(condition); });
    entry.isRevealed = item.rarity != Rarity::secret || m_parts.inventory.owns(item.id);
    entry.isTryingOn = m_parts.tryOn.get() && m_parts.tryOn.get()->id == item.id;
    const auto& meters = m_parts.economy.activity().lifetime().metersByMascot;
    const auto found = meters.find(item.id.rawValue());
    entry.metersRun = found == meters.end() ? 0 : found->second;
    return entry;
}

std::vector<CatalogSection> ShopReadModels::catalogSections() const
{
    const std::int64_t pace = dailyPace();
    std::vector<CatalogEntry> entries;
    for (const CatalogItem& item : Catalog::all())
        entries.push_back(catalogEntry(item, pace));

    std::vector<CatalogSection> sections;
    for (const Rarity rarity :
         {Rarity::starter, Rarity::common, Rarity::rare, Rarity::epic, Rarity::legendary, Rarity::secret}) {
        CatalogSection section{rarity, {}};
        for (const CatalogEntry& entry : entries) {
            if (entry.item.rarity == rarity)
                section.entries.push_back(entry);
        }
        if (!section.entries.empty())
            sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<EarnHistoryItem> ShopReadModels::earnHistory(std::int64_t limit) const
{
    const std::vector<LedgerEntry>& ledger = m_parts.wallet.ledger();
    const std::size_t count = std::min(ledger.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    std::vector<EarnHistoryItem> items;
    items.reserve(count);
    for (auto it = ledger.rbegin(); it != ledger.rbegin() + static_cast<std::ptrdiff_t>(count); ++it)
        items.push_back(historyItem(*it));
    return items;
}

EarnHistoryItem ShopReadModels::historyItem(const LedgerEntry& entry)
{
    HistoryText text = historyText(entry);
    return {entry.id,
            entry.date,
            entry.amount,
            std::string(entry.reason.kind()),
            std::move(text.title),
            std::move(text.detail),
            std::move(text.symbol),
            entry.balanceAfter};
}

ShopOverview ShopReadModels::overview() const
{
    ShopOverview overview;
    overview.balance = m_parts.wallet.balance();
    overview.ledgerSum = m_parts.wallet.ledgerSum();
    overview.ledgerIntact = overview.ledgerSum == overview.balance;
    overview.equipped = m_parts.inventory.equipped();
    overview.ownedCount = static_cast<std::int64_t>(m_parts.inventory.owned().size());
    overview.earnedToday = m_parts.wallet.earned(m_parts.clock.now());
    overview.nextFish = m_parts.economy.passiveIncome().nextFish();
    overview.streak = m_parts.economy.checkIn().streakWeek();
    overview.goldenFish = m_parts.economy.goldenFish().status();
    overview.distance = {m_parts.economy.days().currentCounters().metersRun,
                         m_parts.economy.activity().lifetime().metersRun,
                         m_parts.achievements.fraction(AchievementID::marathon)};
    overview.clock = m_parts.economy.days().clockStatus();
    overview.history = earnHistory(kOverviewHistory);
    overview.achievements = m_parts.achievements.progressList();
    overview.catalog = catalogSections();
    overview.notices = m_parts.notices.get();
    return overview;
}

} // namespace qelvane
