#include "Shop/Model/LedgerEntry.h"

#include "Shop/Model/HashCombine.h"

namespace qelvane {

std::size_t hashValue(const LedgerEntry& entry)
{
    std::size_t seed = std::hash<Uuid>{}(entry.id);
    hashCombine(seed, entry.date.secondsSinceReferenceDate());
    hashCombine(seed, entry.amount);
    hashCombine(seed, hashValue(entry.reason));
    hashCombine(seed, entry.balanceAfter);
    hashCombine(seed, entry.merged);
    return seed;
}

std::optional<std::int64_t> ledgerTotal(const std::vector<LedgerEntry>& entries)
{
    std::int64_t total = 0;
    for (const LedgerEntry& entry : entries) {
        if (__builtin_add_overflow(total, entry.amount, &total))
            return std::nullopt;
    }
    return total;
}

std::optional<std::int64_t> recomputeRunningBalances(std::vector<LedgerEntry>& entries)
{
    // Check first so a list that overflows is left exactly as it was.
    const std::optional<std::int64_t> total = ledgerTotal(entries);
    if (!total)
        return std::nullopt;
    std::int64_t running = 0;
    for (LedgerEntry& entry : entries) {
        running += entry.amount;
        entry.balanceAfter = running;
    }
    return total;
}

} // namespace qelvane
