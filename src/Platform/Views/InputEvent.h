#pragma once

#include "Platform/Views/Geometry.h"

#include <string>

namespace qelvane::views {

// Pointer, wheel and key input as the live host hands it on, in logical points of the
// host's own space. Hit testing and recognisers consume it.
struct InputEvent {
    enum class Kind { pointerDown, pointerUp, pointerMove, pointerEnter, pointerLeave, wheel, keyDown, keyUp };
    enum Modifier { shift = 1, control = 2, alt = 4, meta = 8 };
    enum class Button { none, primary, secondary, middle };

    Kind kind = Kind::pointerMove;
    Point position;
    Button button = Button::none;
    int modifiers = 0;
    int clickCount = 0;
    Point wheelDelta;   // points; positive x scrolls right, positive y scrolls down
    bool precise = false; // touchpad-like deltas
    int key = 0;        // Qt key code
    std::string text;   // characters the key produced (UTF-8)
};

} // namespace qelvane::views
