#pragma once

#include <optional>

// What the snapshot tools set while they capture frames of a transition. Main thread only.
namespace qelvane::HeroClock {

// The instant (seconds into the animations) that frozen animations show; absent outside captures.
inline std::optional<double> frozenTime;
// True while transition frames are captured: views wrap the animations they attach in FrozenAnimation.
inline bool capturing = false;

} // namespace qelvane::HeroClock
