#pragma once

#include <optional>
#include <span>

namespace qelvane {

// The sum of the values in order divided by their count; absent for no values.
inline std::optional<double> mean(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

} // namespace qelvane
