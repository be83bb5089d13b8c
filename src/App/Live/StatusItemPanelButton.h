#pragma once

#include "Ports/PanelWindow.h"

namespace qelvane {

class StatusItemController;

// The tray icon as the panel sees it: the icon's frame where the tray tells, and the screen holding its
// middle. Trays have no pressed look, so highlighting does nothing.
class StatusItemPanelButton final : public PanelStatusButton {
public:
    StatusItemPanelButton(const StatusItemController& item, PanelDesktop& desktop) : m_item(item), m_desktop(desktop) {}

    PanelButtonPlace buttonPlace() override;
    void setHighlighted(bool) override {}

private:
    const StatusItemController& m_item;
    PanelDesktop& m_desktop;
};

} // namespace qelvane
