#pragma once

#include "Core/Runtime/MainLoop.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <thread>

namespace qelvane {

// The live app's main loop: the Qt event loop of the thread that creates it (the GUI thread). Tasks are
// queued events; timers are QTimers, coarse when their tolerance allows (so the system can batch
// wake-ups), precise otherwise, and they fire during menus and drags like every Qt timer. Boot-time
// timers share one timerfd of CLOCK_BOOTTIME, so time spent asleep counts for them; one with a tolerance
// waits up to that much longer for a wake-up of the loop's own to run in.
//
// Tasks and timers pending when the loop is destroyed never run. A thread acting for the loop's thread
// (ThreadLoan) counts as the loop's thread; the timers it starts are started on the loop's thread as soon
// as its work is done.
class QtMainLoop final : public MainLoop {
public:
    QtMainLoop();
    ~QtMainLoop() override;
    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    Duration now(TimerClock clock = TimerClock::monotonic) const override;
    void post(Task task) override;
    TimerHandle postAfter(Duration delay, Duration tolerance, Task task,
                          TimerClock clock = TimerClock::monotonic) override;
    TimerHandle postRepeating(Duration interval, Duration tolerance, Task task) override;
    bool isLoopThread() const override;
    using MainLoop::postAfter;

    // Timer fires since the start, by the repeating timer's interval in milliseconds (0: one-shot timers).
    // Main thread only; the live probe reads it to name what wakes the loop.
    static const std::map<int, std::uint64_t>& firesByInterval();

private:
    // Runs `f` on the loop's thread: now when called there, right after the work of a thread acting for
    // it, else queued.
    void onLoopThread(std::function<void()> f);
    // Starts a one-shot timer on CLOCK_BOOTTIME, which may run up to `tolerance` late to share a wake-up;
    // loop thread only.
    void startBootTimer(Duration due, Duration tolerance, std::shared_ptr<TimerControl> control,
                        std::shared_ptr<Task> task);

    struct BootTimers;

    // Parent of every timer and receiver of every queued task; deleting it drops what is pending.
    std::unique_ptr<QObject> m_context;
    std::thread::id m_thread;
    std::unique_ptr<BootTimers> m_bootTimers; // made by the first boot-time timer
};

} // namespace qelvane
