#include "UI/Screens/Overview/Layout/LayoutHaptics.h"

#include <utility>

namespace qelvane::LayoutHaptics {

namespace {

double g_last = 0;
std::function<void(Pattern)>& hook()
{
    static std::function<void(Pattern)> h;
    return h;
}

} // namespace

bool play(Pattern pattern, double now)
{
    if (!(now - g_last > minimumGap))
        return false;
    g_last = now;
    if (hook())
        hook()(pattern);
    return true;
}

std::function<void(Pattern)> setHook(std::function<void(Pattern)> h) { return std::exchange(hook(), std::move(h)); }

double last() { return g_last; }
void setLast(double time) { g_last = time; }

} // namespace qelvane::LayoutHaptics
