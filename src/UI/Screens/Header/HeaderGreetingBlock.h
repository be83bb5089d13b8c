#pragma once

#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

namespace qelvane {

// The full header's text over the sky: the greeting and, under it, the mood line. The mood line's identity is
// the mood key ("running-trotting"): a change of mood or gait pushes a new line up from the bottom edge as the
// old one leaves, fading both (only the fade under reduce motion); a new sentence for the same key changes in
// place.
struct HeaderGreetingBlock {
    std::string greeting;
    std::optional<std::string> moodLine; // none: the setting is off or an update's notes wait
    std::string moodKey;
    bool light = false; // light text on a dark sky
    bool halo = false;

    // Header text with the shadows that keep it legible on the sky.
    static views::View shadowed(views::View text, bool light, bool halo);

    bool operator==(const HeaderGreetingBlock&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
