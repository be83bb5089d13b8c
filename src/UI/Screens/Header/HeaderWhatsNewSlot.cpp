#include "UI/Screens/Header/HeaderWhatsNewSlot.h"

namespace qelvane {

// Until the update screens' pill joins this build the slot stays empty (the mood line still gives way to it).
views::View headerWhatsNewPill(const WhatsNew&, const std::string&, std::function<void()>) { return views::View(); }

} // namespace qelvane
