#pragma once

#include "Core/Runtime/Executor.h"

namespace qelvane {

// An Executor that runs its jobs as tasks of a main loop: on a VirtualMainLoop, jobs and their pauses
// follow virtual time, so tests of code built on an executor are deterministic. Jobs still run one at a
// time, since the loop runs one task at a time. The loop must outlive it.
class LoopExecutor final : public Executor {
public:
    explicit LoopExecutor(MainLoop& loop) : m_loop(loop) {}

    void submit(Task job) override { m_loop.post(std::move(job)); }
    void submitAfter(Duration delay, Task job) override { m_loop.postAfter(delay, std::move(job)); }
    bool isCurrent() const override { return m_loop.isLoopThread(); }

private:
    MainLoop& m_loop;
};

} // namespace qelvane
