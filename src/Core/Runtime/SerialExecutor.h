#pragma once

#include "Core/Runtime/Executor.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace qelvane {

// An Executor with one worker thread of its own. Destroying it waits for the job in progress and drops
// the jobs not yet started.
class SerialExecutor final : public Executor {
public:
    enum class Priority {
        normal,
        utility, // background work nobody waits for (a nice value of 10)
    };

    // `name` is the worker thread's name (at most 15 characters are kept).
    explicit SerialExecutor(std::string name, Priority priority = Priority::normal);
    ~SerialExecutor() override;
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    void submit(Task job) override;
    void submitAfter(Duration delay, Task job) override;
    bool isCurrent() const override;

private:
    void work(Priority priority);
    bool takeNext(std::unique_lock<std::mutex>& lock, Task& job);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_ready;
    std::map<std::pair<Duration, std::uint64_t>, Task> m_delayed; // by monotonic due time, then order
    std::uint64_t m_sequence = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace qelvane
