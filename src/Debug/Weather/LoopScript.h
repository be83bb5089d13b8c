#pragma once

#include "Core/Runtime/MainLoop.h"

#include <deque>
#include <functional>
#include <memory>

namespace qelvane {

// A sequence of steps run one after another on a main loop, so that a harness can let the loop's other
// work (a store's timers and requests) run only while it waits: plain actions, pauses, polling waits and
// steps that end when they call on. The live modes turn a RealTimeMainLoop until `finished()`; tests
// advance a VirtualMainLoop. Must outlive its run, or be destroyed only after it finished.
class LoopScript {
public:
    using Next = std::function<void()>;
    static constexpr Duration pollInterval = std::chrono::milliseconds(20);

    explicit LoopScript(MainLoop& loop) : m_loop(loop) {}
    LoopScript(const LoopScript&) = delete;
    LoopScript& operator=(const LoopScript&) = delete;

    // Runs `action`, then goes on.
    LoopScript& then(std::function<void()> action);
    // Lets the loop run for `duration`.
    LoopScript& pause(Duration duration);
    // Checks `condition` now and every 20 ms until it holds or `limit` has passed (on the loop's monotonic
    // clock); then hands the outcome to `after` (may be empty) and goes on. A wait that runs out is no
    // error: the steps after it see what they see.
    LoopScript& waitUntil(std::function<bool()> condition, Duration limit, std::function<void(bool)> after = {});
    // Runs `step` with the continuation; the script goes on once `step` (or something it started) calls it.
    LoopScript& async(std::function<void(Next)> step);

    // Posts the first step. Steps added while running run in their turn.
    void start();
    bool finished() const { return m_finished; }

private:
    void runNext();
    void poll(std::function<bool()> condition, Duration deadline, std::function<void(bool)> after);

    MainLoop& m_loop;
    std::deque<std::function<void(Next)>> m_steps;
    bool m_finished = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qelvane
