#pragma once

#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the house segmented control and the form picker share: the pill track and its segments, one
// of which sits on the raised capsule that travels to the next choice.
namespace qelvane::segmented {

inline constexpr double trackPadding = 2;

// One segment around `content` (already padded): at least `minWidth` wide with the content centred, at
// most `maxWidth` (unset: the content's width), filling the row's height. The selected one sits on the
// raised capsule, the one element named "segment" in `ns`. The whole capsule takes clicks; assistive
// technology sees one choice named `label` (a radio button, or a page tab with `pageTab`), checked when
// selected. The capsule is keyed "capsule".
views::View segment(views::View content, bool selected, double minWidth, std::optional<double> maxWidth,
                    views::Namespace ns, std::string label, std::function<void()> choose, bool pageTab = false);

// The segments in a row (keyed "segment.0", "segment.1", ...) on the control-fill capsule, 2 pt in from its
// edges, `height` high. Assistive technology sees a group named `name` that holds the choices.
views::View track(std::vector<views::View> segments, double height, std::string name);

// Runs `write` in one transaction under the snappy spring (the fade under Reduce Motion), frozen while
// frames are captured.
void choose(const std::function<void()>& write, bool reduceMotion);

} // namespace qelvane::segmented
