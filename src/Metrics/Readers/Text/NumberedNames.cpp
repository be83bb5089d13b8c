/*
 * Picks the names that hold a number between a given prefix and suffix and sorts them by that
 * number.
 */
#include "Metrics/Readers/Text/NumberedNames.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>

namespace qelvane {

std::vector<NumberedName> numberedNames(const std::vector<std::string>& names, std::string_view prefix,
                                        std::string_view suffix)
{
    std::vector<NumberedName> found;
    for (const std::string& name : names) {
        const std::string_view text = name;
        // The strict size test leaves at least one character in between, so prefix and suffix
        // cannot overlap and digits.front() is valid.
        if (text.size() <= prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
            continue;
        const std::string_view digits = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
        // int64 accepts a leading sign, so signs are turned away here.
        if (digits.front() == '+' || digits.front() == '-')
            continue;
        if (const auto number = TextScan::int64(digits))
            found.push_back({*number, name});
    }
    // Stable, so names of equal number ("hwmon1", "hwmon01") keep their input order.
    std::stable_sort(found.begin(), found.end(),
                     [](const NumberedName& a, const NumberedName& b) { return a.number < b.number; });
    return found;
}

} // namespace qelvane
