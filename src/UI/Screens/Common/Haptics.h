#pragma once

#include <functional>

namespace qelvane {

// The level-change haptic of a successful check-in, purchase or equip. Linux desktops have no haptic
// engine, so it does nothing; tests install a hook to count the calls. Main thread only.
namespace Haptics {
void levelChange();
// Called by every levelChange() while installed; an empty function removes it.
void setHook(std::function<void()> hook);
} // namespace Haptics

} // namespace qelvane
