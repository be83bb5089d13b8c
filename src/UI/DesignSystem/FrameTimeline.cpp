#include "UI/DesignSystem/FrameTimeline.h"

#include "UI/DesignSystem/UIRuntime.h"

namespace qelvane {

views::View FrameTimeline::body(views::Ctx& cx, Local& local) const
{
    FrameClock& clock = cx.env<UIRuntimeKey>().resolvedFrameClock();
    const Date t = paused ? clock.now() : (half ? clock.halfDate() : clock.date()); // observed unless paused
    views::View view = content ? content(t) : views::View();

    Local* state = &local;
    FrameClock* frames = &clock;
    return view
        .onAppear(local.lifetime.guard([state, frames, paused = paused] {
            state->shown = true;
            if (!paused)
                state->subscription = frames->subscribe();
        }))
        .onChange(paused, local.lifetime.guard([state, frames](const bool&, const bool& nowPaused) {
            if (!state->shown)
                return;
            if (nowPaused)
                state->subscription.reset();
            else if (!state->subscription)
                state->subscription = frames->subscribe();
        }))
        .onDisappear(local.lifetime.guard([state] {
            state->shown = false;
            state->subscription.reset();
        }));
}

} // namespace qelvane
