#include "UI/Screens/Common/AppearOnce.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/UIRuntime.h"

namespace qelvane {

using namespace views;

View AppearOnce::Settle::apply(View content) const
{
    // The structure depends only on which effects are asked for, so the values animate in place.
    if (scale)
        content = content.scaleEffect(visible ? 1.0 : *scale);
    if (offsetY)
        content = content.offset(0, visible ? 0.0 : *offsetY);
    return content;
}

View AppearOnce::body(Ctx&, Local& local) const
{
    const bool visible = enabled ? local.shown.get() : true;
    Observable<bool>* shown = &local.shown;
    // The curve goes with this instance's own change: appearances started in one update (a staggered
    // grid) each keep their own delay.
    return Settle{visible, scale, offsetY}
        .apply(content.opacity(visible ? 1 : 0))
        .animation(FrozenAnimation::whileCapturing(animation), visible)
        .onAppear([shown] {
            // Once per instance, enabled or not: the state stays set for later appearances, so an instance
            // enabled after it first showed (a page brought back while it left) stays at rest.
            if (!shown->peek())
                shown->set(true);
        });
}

View BuiltWhenSeen::body(Ctx& cx, Local& local) const
{
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    if (!enabled || !loop || local.due.get())
        return content;
    Observable<bool>* due = &local.due;
    ScopedTimer* wait = &local.wait;
    const double seconds = delay;
    return View().onAppear([loop, due, wait, seconds] {
        if (!due->peek())
            *wait = loop->postAfter(durationFromSeconds(seconds), [due] { due->set(true); });
    });
}

View LiveAppearOnce::body(Ctx& cx) const
{
    const bool live = !cx.env<IsSnapshotKey>() || cx.env<HeroFrameCaptureKey>();
    const bool enabled = live && !cx.env<ReduceMotionKey>();
    return AppearOnce{content, enabled, animation, std::nullopt, offsetY};
}

View heroReveal(View content, double delay, double duration, double rise)
{
    return LiveAppearOnce{std::move(content), Animation::easeOut(duration).delay(delay), rise};
}

namespace CardAppear {

View entrance(View card, int rank, bool playEntrance, bool reduceMotion)
{
    const bool plays = playEntrance && !reduceMotion;
    // Transparent until its delay ends, the card is built then: an opening's first frame builds none of them.
    View built = BuiltWhenSeen{std::move(card), plays, entranceDelay(rank)};
    return appearOnce(std::move(built), plays, Theme::Motion::entrance().delay(entranceDelay(rank)), 0.96, -8.0);
}

View returnReveal(View card, bool returningFromAnotherCard, bool reduceMotion)
{
    return appearOnce(std::move(card), returningFromAnotherCard && !reduceMotion, Animation::easeOut(0.24).delay(0.1),
                      0.97);
}

} // namespace CardAppear

} // namespace qelvane
