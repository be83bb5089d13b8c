#include "UI/Screens/Root/PanelPages.h"

#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"

#include <cctype>
#include <cmath>

namespace qelvane {

namespace PanelPages {

std::string pageKey(const PanelNavigation& nav)
{
    const PanelTab tab = nav.tab.get();
    if (tab == PanelTab::overview) {
        if (const auto& detail = nav.detail.get()) {
            std::string name(rawValue(*detail));
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return "detail." + name;
        }
    }
    return std::string(rawValue(tab));
}

bool isCompactChrome(const PanelNavigation& nav)
{
    const PanelTab tab = nav.tab.get();
    return tab == PanelTab::processes || tab == PanelTab::settings || nav.detail.get().has_value() ||
        nav.editingLayout.get();
}

void select(PanelNavigation& nav, PanelTab tab, bool reduceMotion)
{
    if (nav.tab.peek() == tab && !nav.detail.peek())
        return;
    const views::Animation base = reduceMotion ? Theme::Motion::fade() : Theme::Motion::snappy();
    views::withAnimation(FrozenAnimation::whileCapturing(base), [&] {
        if (tab == PanelTab::overview && nav.tab.peek() == PanelTab::overview)
            nav.detail.set(std::nullopt);
        else
            nav.show(tab);
    });
}

} // namespace PanelPages

bool PanelHeightRule::report(const std::string& key, double height)
{
    const auto it = m_heights.find(key);
    if (it != m_heights.end() && it->second == height)
        return false;
    m_heights[key] = height;
    return true;
}

std::optional<double> PanelHeightRule::height(const std::string& key) const
{
    const auto it = m_heights.find(key);
    return it == m_heights.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<double> PanelHeightRule::evaluate(double header, const std::string& key, bool snapshot)
{
    const double page = height(key).value_or(0);
    const double sum = header + page;
    if (m_watchedSum && *m_watchedSum == sum)
        return std::nullopt;
    m_watchedSum = sum;
    if (snapshot || !(page > 0))
        return std::nullopt;
    const double total =
        header + PanelMeasures::kTabBar + page + PanelMeasures::kBottomPadding + PanelMeasures::kFooter;
    ShellLog::log([&] { return ShellLogLine::panelHeight(total, key, page); });
    return std::round(total);
}

} // namespace qelvane
