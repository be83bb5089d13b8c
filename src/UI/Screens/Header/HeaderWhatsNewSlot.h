#pragma once

#include "Model/Updates/WhatsNew.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <string>

namespace qelvane {

// The What's New pill the full header shows under its greeting while an update's notes wait to be seen: it
// names the mascot that "got an upgrade" and runs `open` when clicked. The pill itself belongs to the update
// screens; the header only places it.
views::View headerWhatsNewPill(const WhatsNew& whatsNew, const std::string& mascotName, std::function<void()> open);

} // namespace qelvane
