#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Views/AnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"

#include <memory>

namespace qelvane {

// What the design system's live views run on: the main loop for their timers, and the frame clock they
// follow, whose animation clock also times their layer animations. Hosts set it once at the root of their
// views (`.environment<UIRuntimeKey>(UIRuntime::on(loop, clock))`), tests set one over a virtual loop.
// `clock` stands in for the frame clock's animation clock in the layer trees only (a capture's still
// moment, a demo's slow motion). Unset parts fall back to a frame clock that never ticks, the frame
// clock's loop, and that loop's monotonic time.
struct UIRuntime {
    MainLoop* loop = nullptr;
    FrameClock* frameClock = nullptr;
    std::shared_ptr<const views::AnimationClock> clock;

    bool operator==(const UIRuntime&) const = default;

    // Everything from one loop and one frame clock: the layers read the frame clock's animation clock.
    static UIRuntime on(MainLoop& loop, FrameClock& frameClock);

    FrameClock& resolvedFrameClock() const;
    // None when neither this runtime nor the frame clock has a loop.
    MainLoop* resolvedLoop() const { return loop ? loop : resolvedFrameClock().loop(); }
    // The clock the layer trees read.
    std::shared_ptr<const views::AnimationClock> resolvedClock() const;
};

struct UIRuntimeKey {
    using Value = UIRuntime;
    static Value defaultValue() { return {}; }
};

} // namespace qelvane
