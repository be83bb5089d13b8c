#include "App/Live/StatusItemPanelButton.h"

#include "App/StatusItem/StatusItemController.h"

namespace qelvane {

PanelButtonPlace StatusItemPanelButton::buttonPlace()
{
    const auto frame = m_item.screenFrame();
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return {};
    PanelButtonPlace place{.frame = PanelRect{frame->x, frame->y, frame->width, frame->height}, .screen = {}};
    const PanelPoint middle{place.frame->midX(), place.frame->y + place.frame->height / 2};
    for (const PanelScreen& screen : m_desktop.screens())
        if (screen.frame.contains(middle)) {
            place.screen = screen.id;
            break;
        }
    return place;
}

} // namespace qelvane
