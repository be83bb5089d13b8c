#include "UI/DesignSystem/UIRuntime.h"

#include "Toolkit/Views/LoopAnimationClock.h"

namespace qelvane {

UIRuntime UIRuntime::on(MainLoop& loop, FrameClock& frameClock)
{
    return {&loop, &frameClock, frameClock.animationClock()};
}

FrameClock& UIRuntime::resolvedFrameClock() const
{
    if (frameClock)
        return *frameClock;
    // Views whose host hands in no frame clock (captures, on-demand windows) count their subscriptions
    // here and never get a frame, as their host's own animation clock never ticks.
    static FrameClock* const still = new FrameClock(views::systemAnimationClock()); // views may release late at exit
    return *still;
}

std::shared_ptr<const views::AnimationClock> UIRuntime::resolvedClock() const
{
    if (clock)
        return clock;
    if (frameClock)
        return frameClock->animationClock();
    if (MainLoop* l = resolvedLoop())
        return std::make_shared<views::LoopAnimationClock>(*l);
    return views::systemAnimationClock();
}

} // namespace qelvane
