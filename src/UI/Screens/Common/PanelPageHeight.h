#pragma once

#include "Toolkit/Views/View.h"

#include <string>

namespace qelvane {

// How a page tells the panel's root its height, by page key; none outside the panel's root.
struct PageHeightReporter {
    views::Action<void(const std::string&, double)> report;
    bool operator==(const PageHeightReporter&) const = default;
};

struct ReportPageHeightKey {
    using Value = std::optional<PageHeightReporter>;
    static Value defaultValue() { return std::nullopt; }
};

// `content` reporting its height under `key` whenever it changes.
struct PageHeightModifier {
    views::View content;
    std::string key;

    bool operator==(const PageHeightModifier& other) const
    {
        return key == other.key && content.descPtr() == other.content.descPtr();
    }
    views::View body(views::Ctx& cx) const;
};

inline views::View pageHeight(views::View content, std::string key)
{
    return PageHeightModifier{std::move(content), std::move(key)};
}

} // namespace qelvane
