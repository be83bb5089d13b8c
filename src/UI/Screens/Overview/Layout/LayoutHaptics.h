#pragma once

#include <functional>

namespace qelvane {

// The feel of the Overview's edits. Two haptics never come closer than 0.06 s. The desktop has no
// haptic engine, so playing one only tells the hook (tests count them).
namespace LayoutHaptics {

enum class Pattern { generic, alignment };

inline constexpr double minimumGap = 0.06;

// `now` is the monotonic time in seconds. True when the haptic played.
bool play(Pattern pattern, double now);
// Installs `hook` (empty: none) and returns the one it replaces.
std::function<void(Pattern)> setHook(std::function<void(Pattern)> hook);
// The time of the last haptic played (0 at start); tests put it back.
double last();
void setLast(double time);

} // namespace LayoutHaptics

} // namespace qelvane
