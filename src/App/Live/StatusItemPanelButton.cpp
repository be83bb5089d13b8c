#include "App/Live/StatusItemPanelButton.h"

#include "App/StatusItem/StatusItemController.h"

namespace qelvane {

std::optional<PanelRect> StatusItemPanelButton::buttonFrame()
{
    const auto frame = m_item.screenFrame();
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return std::nullopt;
    return PanelRect{frame->x, frame->y, frame->width, frame->height};
}

std::optional<int> StatusItemPanelButton::buttonScreen()
{
    const auto frame = buttonFrame();
    if (!frame)
        return std::nullopt;
    const PanelPoint middle{frame->midX(), frame->y + frame->height / 2};
    for (const PanelScreen& screen : m_desktop.screens())
        if (screen.frame.contains(middle))
            return screen.id;
    return std::nullopt;
}

} // namespace qelvane
