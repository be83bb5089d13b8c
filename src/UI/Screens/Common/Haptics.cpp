#include "UI/Screens/Common/Haptics.h"

namespace qelvane::Haptics {

namespace {
std::function<void()>& hook()
{
    static std::function<void()> installed;
    return installed;
}
} // namespace

void levelChange()
{
    if (hook())
        hook()();
}

void setHook(std::function<void()> h) { hook() = std::move(h); }

} // namespace qelvane::Haptics
