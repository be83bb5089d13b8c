#pragma once

#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/Key.h"

#include <functional>
#include <string>
#include <vector>

namespace qelvane::views {

class Host;

// One element of the tree assistive technology reads: what it says, what it is, where it
// sits in the host (window points) and what can be done to it.
struct SemanticElement {
    NodeId id = 0;
    std::string label;
    std::string value;
    std::string hint;
    int traits = 0;
    Rect frame;
    bool isGroup = false;
    bool enabled = true; // false: shown dimmed, and presses do nothing
    std::function<void()> press; // a tap, for buttons
    std::function<void(AdjustDirection)> adjust; // for sliders
    std::function<void(double)> setValue; // for sliders: a number in the units their value reads in
    std::function<void(std::string)> setText; // for text fields: the whole new text
    std::vector<std::pair<std::string, std::function<void()>>> actions; // named, custom
    std::vector<SemanticElement> children;

    // Whether everything assistive technology reads is the same (actions aside).
    bool sameContent(const SemanticElement& o) const
    {
        return label == o.label && value == o.value && hint == o.hint && traits == o.traits && frame == o.frame &&
            enabled == o.enabled;
    }
};

// The elements of a laid-out tree, top level first in drawing order: texts, views with a
// label, value, hint, traits or actions, tap targets (buttons), and the groups and combined
// elements that `accessibilityElement` asks for. Hidden views and decorations are left out.
std::vector<SemanticElement> semanticsOf(const Host& host);

} // namespace qelvane::views
