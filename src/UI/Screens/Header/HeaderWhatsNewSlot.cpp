#include "UI/Screens/Header/HeaderWhatsNewSlot.h"

#include "UI/Screens/Updates/WhatsNewViews.h"

namespace qelvane {

views::View headerWhatsNewPill(const WhatsNew& whatsNew, const std::string& mascotName, std::function<void()> open)
{
    return views::View(WhatsNewPill{.whatsNew = whatsNew, .mascotName = mascotName, .action = std::move(open)});
}

} // namespace qelvane
