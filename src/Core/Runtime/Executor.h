#pragma once

#include "Core/Runtime/Clocks.h"
#include "Core/Runtime/MainLoop.h"

namespace qelvane {

// Runs jobs one at a time, off the main loop, in the order they were submitted. A job that has to pause
// (a provider waiting 0.25 s for freshly primed rate readers) does not block: it submits its remainder
// with submitAfter() and returns, and other jobs may run in the meantime. Jobs hand their results to the
// main loop with MainLoop::post().
//
// Implementations: SerialExecutor (a worker thread, live) and LoopExecutor (runs on a given loop; with a
// VirtualMainLoop, deterministic in tests).
class Executor {
public:
    virtual ~Executor() = default;
    // Safe from any thread.
    virtual void submit(Task job) = 0;
    // Runs `job` no earlier than `delay` from now, as soon as the executor is free once it is due.
    // Safe from any thread.
    virtual void submitAfter(Duration delay, Task job) = 0;
    // True inside a job of this executor.
    virtual bool isCurrent() const = 0;
};

} // namespace qelvane
