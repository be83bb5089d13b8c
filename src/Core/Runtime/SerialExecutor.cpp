#include "Core/Runtime/SerialExecutor.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace qelvane {

SerialExecutor::SerialExecutor(std::string name, Priority priority)
{
    m_thread = std::thread([this, priority] { work(priority); });
    name.resize(std::min<std::size_t>(name.size(), 15));
    pthread_setname_np(m_thread.native_handle(), name.c_str());
}

SerialExecutor::~SerialExecutor()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SerialExecutor::submit(Task job)
{
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void SerialExecutor::submitAfter(Duration delay, Task job)
{
    {
        std::lock_guard lock(m_mutex);
        const Duration due = Clocks::monotonicNow() + std::max(delay, Duration::zero());
        m_delayed.emplace(std::make_pair(due, m_sequence++), std::move(job));
    }
    m_changed.notify_all();
}

bool SerialExecutor::isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

bool SerialExecutor::takeNext(std::unique_lock<std::mutex>& lock, Task& job)
{
    for (;;) {
        if (m_stopping)
            return false;
        // Continuations that came due finish work already begun, so they go before the line.
        if (!m_delayed.empty() && m_delayed.begin()->first.first <= Clocks::monotonicNow()) {
            job = std::move(m_delayed.begin()->second);
            m_delayed.erase(m_delayed.begin());
            return true;
        }
        if (!m_ready.empty()) {
            job = std::move(m_ready.front());
            m_ready.pop_front();
            return true;
        }
        if (m_delayed.empty()) {
            m_changed.wait(lock);
        } else {
            const auto wait = m_delayed.begin()->first.first - Clocks::monotonicNow();
            m_changed.wait_for(lock, wait);
        }
    }
}

void SerialExecutor::work(Priority priority)
{
    if (priority == Priority::utility) {
        // Linux keeps a nice value per thread; failure only leaves the thread at normal priority.
        [[maybe_unused]] const int result = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    }
    std::unique_lock lock(m_mutex);
    Task job;
    while (takeNext(lock, job)) {
        lock.unlock();
        job();
        job = nullptr; // release captures outside the lock
        lock.lock();
    }
}

} // namespace qelvane
