#pragma once

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <memory>

namespace qelvane::uitest {

// A view host on a virtual loop with one animation clock on the loop's time, which the host's animations,
// the frame clock handed to the views through UIRuntime and their layers all follow. Moving time runs the
// loop's timers (frames, clears) and then brings the views up to date.
struct ViewHarness {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    std::shared_ptr<views::LoopAnimationClock> animations = std::make_shared<views::LoopAnimationClock>(loop, 60);
    FrameClock clock{loop, animations, {.epoch = wall.epoch()}};
    std::unique_ptr<views::Host> host; // before the clock goes: views give their subscriptions back

    ~ViewHarness() { host.reset(); }

    void mount(views::View view)
    {
        host = std::make_unique<views::Host>(std::move(view),
                                             views::Env().with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        onVirtualTime();
        update();
    }
    // Animations run on the loop's time, as everything else here: on the wall clock a busy machine would move
    // them between two steps of a test.
    void onVirtualTime() { host->setClock(animations); }
    // Updates until nothing is pending (actions after an update may change state again).
    void update()
    {
        for (int i = 0; i < 8; ++i) {
            host->update(views::Size{120, 40});
            if (!host->needsUpdate())
                return;
        }
    }
    void advance(Duration d)
    {
        loop.advanceBy(d);
        update();
    }
    // Moves to `seconds` after `origin` (loop time).
    void advanceTo(Duration origin, double seconds)
    {
        loop.advanceTo(origin + durationFromSeconds(seconds));
        update();
    }
};

} // namespace qelvane::uitest
