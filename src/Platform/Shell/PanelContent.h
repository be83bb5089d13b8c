#pragma once

#include "Toolkit/Views/AnimationClock.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <memory>

namespace qelvane::PanelContent {

// What every panel content host shows, made anew for each opening and for each change of appearance
// (`dark`), and the animation clock its views run on (the one the content's frame clock follows); set by
// the application once its model exists. None: an empty view, and a clock of the host's own. Main thread
// only.
using Factory = std::function<views::View(bool dark)>;

void setFactory(Factory factory, std::shared_ptr<views::AnimationClock> clock = nullptr);
views::View make(bool dark);
std::shared_ptr<views::AnimationClock> animationClock();

} // namespace qelvane::PanelContent
