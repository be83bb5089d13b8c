#include "Core/Navigation/PanelNavigation.h"

namespace qelvane {

void PanelNavigation::show(PanelTab newTab)
{
    const PanelTab current = tab.peek();
    if (newTab != current) {
        // The enumeration's order is the tabs' left-to-right order.
        tabDirection.set(static_cast<int>(newTab) > static_cast<int>(current) ? 1.0 : -1.0);
        tab.set(newTab);
    }
    if (newTab != PanelTab::overview) {
        detail.set(std::nullopt);
        editingLayout.set(false);
    }
}

bool PanelNavigation::back()
{
    if (editingLayout.peek()) {
        editingLayout.set(false);
        return true;
    }
    if (detail.peek()) {
        detail.set(std::nullopt);
        return true;
    }
    return false;
}

} // namespace qelvane
