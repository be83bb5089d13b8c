#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Doubles turned into whole numbers for display texts. Values come from counters a user can edit in the
// save file, so the results stay inside the 64-bit range (NaN gives 0) instead of being undefined.
namespace qelvane::ReadModelNumbers {

inline constexpr double kLargestWhole = 9.2e18;

// Halves away from zero.
inline std::int64_t rounded(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::round(value), -kLargestWhole, kLargestWhole));
}

// Fraction dropped, toward zero.
inline std::int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -kLargestWhole, kLargestWhole));
}

} // namespace qelvane::ReadModelNumbers
