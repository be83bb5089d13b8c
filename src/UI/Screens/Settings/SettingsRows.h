#pragma once

#include "Core/Settings/Setting.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/FormMenu.h"
#include "UI/DesignSystem/Components/FormQelToggle.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/Components/FormSegmented.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/Settings/SettingBindings.h"
#include "UI/Screens/Settings/SettingsScreen.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The row conventions every Settings section shares.
namespace qelvane::settingsrows {

// A row with a plain glyph, no tint, a title, an optional caption and its control.
inline views::View row(std::string symbol, std::string title, std::optional<std::string> caption, views::View control)
{
    return FormRow{.symbol = std::move(symbol),
                   .title = std::move(title),
                   .caption = std::move(caption),
                   .trailing = [control = std::move(control)] { return control; }};
}

// Rows separated by hairlines inset 38 pt; none before the first or after the last.
inline views::Children divided(std::vector<views::View> rows)
{
    views::Children out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out.add(FormDivider{SettingsScreen::dividerInset});
        out.add(std::move(rows[i]));
    }
    return out;
}

// A switch in the CPU colour bound to a setting; `label` is what assistive technology hears.
inline views::View toggle(Setting<bool>& setting, std::string label)
{
    return FormQelToggle{bind(setting), Theme::Palette::cpu().base, std::move(label)};
}

// A 24 pt segmented control bound to a setting; a stored value that no option has selects none. `name`
// (the row's title) is what assistive technology calls the choice.
template<typename T>
views::View segmentedControl(Setting<T>& setting, std::string name, std::vector<std::pair<T, std::string>> options)
{
    std::vector<typename FormSegmented<T>::Option> out;
    for (auto& [value, title] : options)
        out.push_back({.value = value, .title = std::move(title)});
    return FormSegmented<T>{std::move(out), bind(setting), SettingsScreen::segmentedHeight, false, std::move(name)};
}

template<typename T>
views::View menu(Setting<T>& setting, std::string name, std::vector<std::pair<T, std::string>> options)
{
    return FormMenu<T>{std::move(options), bind(setting), std::move(name)};
}

} // namespace qelvane::settingsrows
