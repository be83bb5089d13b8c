#pragma once

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/MenuButton.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/Binding.h"

#include <string>
#include <utility>
#include <vector>

namespace qelvane {

// The capsule face of a form menu: the title (empty: only the chevron) and the up-and-down chevron,
// 24 pt high, at its ideal width.
views::View formMenuLabel(const std::string& title);

// The pop-up menu picker of the form kit: a capsule showing the chosen option's title that opens a
// menu of every option on a primary click, the chosen one checked. Choosing writes the binding and
// nothing else. In a snapshot it is the still label. Values must be distinct.
template<std::equality_comparable T>
struct FormMenu {
    std::vector<std::pair<T, std::string>> options;
    Binding<T> selection;
    std::string name{}; // what assistive technology calls it: the row's title

    // The first option's title whose value is `value`; empty when none is.
    static std::string titleFor(const std::vector<std::pair<T, std::string>>& options, const T& value)
    {
        for (const auto& [v, title] : options)
            if (v == value)
                return title;
        return {};
    }

    // One entry per option in order, the selected one checked.
    static std::vector<views::MenuItem> items(const std::vector<std::pair<T, std::string>>& options,
                                              const Binding<T>& selection, const T& current)
    {
        std::vector<views::MenuItem> out;
        for (const auto& [v, title] : options)
            out.push_back(views::MenuItem::choice(title, v == current, [selection, v] { selection.set(v); }));
        return out;
    }

    bool operator==(const FormMenu&) const = default;

    views::View body(views::Ctx& cx) const
    {
        const T& current = selection.get();
        const views::View label = formMenuLabel(titleFor(options, current));
        if (cx.env<views::IsSnapshotKey>())
            return label;
        views::View menu = views::MenuButton(label, items(options, selection, current))
                               .accessibilityElement()
                               .accessibilityLabel(name)
                               .accessibilityAddTraits(views::AccessibilityTraits::isButton |
                                                       views::AccessibilityTraits::isComboBox)
                               .accessibilityValue(titleFor(options, current));
        // Without a pointer to open the menu, each option is an action of its own.
        for (const auto& [v, title] : options)
            menu = menu.accessibilityAction(title, [selection = selection, v] { selection.set(v); });
        return menu;
    }
};

} // namespace qelvane
