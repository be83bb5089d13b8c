#pragma once

#include <cstdint>
#include <limits>

namespace qelvane::Saturating {

// Fish amounts and counters come from a save file a user can edit, so sums that would leave the signed
// 64-bit range stop at its ends instead of overflowing.

inline std::int64_t add(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t subtract(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t negate(std::int64_t a) { return subtract(0, a); }

inline std::int64_t magnitude(std::int64_t a) { return a < 0 ? negate(a) : a; }

inline void increment(std::int64_t& counter) { counter = add(counter, 1); }

} // namespace qelvane::Saturating
