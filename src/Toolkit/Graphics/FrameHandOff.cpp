#include "Toolkit/Graphics/FrameHandOff.h"

#include "Core/Runtime/ThreadLoan.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/FillHandOff.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace qelvane::gfx {

namespace {

// One pool thread that draws every frame it can take. Fonts, shaped text and scratch are kept per thread:
// frames spread over the pool would load and fill them again on each thread they land on. It holds a pool
// slot while it lives, so the pool is given one more. It leaves when frames stop for as long as the pool
// lets an idle thread live, and with the application.
class FrameThread {
public:
    static FrameThread& shared()
    {
        static FrameThread* thread = new FrameThread; // outlives every caller, even at exit
        return *thread;
    }

    // Runs `job` on the frame thread and waits; false, without running it, when the frame thread is busy
    // with another caller's job or cannot be started.
    bool run(const std::function<void()>& job)
    {
        std::unique_lock lock(m_mutex);
        if (m_job || m_stopping)
            return false;
        if (!m_serving && !start(lock))
            return false;
        m_job = &job;
        m_finished = false;
        m_wake.notify_one();
        m_done.wait(lock, [this] { return m_finished; });
        m_job = nullptr;
        if (const std::exception_ptr error = std::exchange(m_error, nullptr))
            std::rethrow_exception(error);
        return true;
    }

    // Gives `job` to the frame thread, started if need be, and returns at once; false when the thread is busy
    // or cannot be started. A frame handed over meanwhile waits for it on the same thread.
    bool runAhead(std::function<void()> job)
    {
        std::unique_lock lock(m_mutex);
        if (m_job || m_ahead || m_aheadRunning || m_stopping)
            return false;
        if (!m_serving && !start(lock))
            return false;
        m_ahead = std::move(job);
        m_wake.notify_one();
        return true;
    }

    std::thread::id id()
    {
        std::lock_guard lock(m_mutex);
        return m_id;
    }

private:
    bool start(std::unique_lock<std::mutex>&)
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(pool->maxThreadCount() + 1);
        if (!pool->tryStart([this] { serve(); })) {
            pool->setMaxThreadCount(pool->maxThreadCount() - 1);
            return false;
        }
        m_serving = true;
        // The application waits for its pool when it ends: the frame thread must have left by then.
        if (!m_exitHooked) {
            m_exitHooked = true;
            qAddPostRoutine([] { shared().stop(); });
        }
        return true;
    }

    void stop()
    {
        std::unique_lock lock(m_mutex);
        m_exitHooked = false; // a later application hooks its own end
        if (!m_serving)
            return;
        m_stopping = true;
        m_wake.notify_one();
        m_done.wait(lock, [this] { return !m_serving; });
        m_stopping = false;
    }

    void serve()
    {
        std::unique_lock lock(m_mutex);
        m_id = std::this_thread::get_id();
        for (;;) {
            // Idle as long as the pool lets its threads idle, then back to the pool, which ends the thread
            // and its caches with it (a closed panel's memory goes back).
            const auto wanted = [this] { return m_stopping || m_ahead || (m_job && !m_finished); };
            const int idleMs = QThreadPool::globalInstance()->expiryTimeout(); // negative: for ever
            if (idleMs < 0)
                m_wake.wait(lock, wanted);
            else
                m_wake.wait_for(lock, std::chrono::milliseconds(idleMs), wanted);
            if (m_ahead && !m_stopping) {
                const std::function<void()> ahead = std::exchange(m_ahead, nullptr);
                m_aheadRunning = true;
                lock.unlock();
                try {
                    ahead();
                } catch (...) {
                    // Work done ahead only saves the frames time; they do it themselves if it failed.
                }
                lock.lock();
                m_aheadRunning = false;
                continue;
            }
            if (!m_job || m_finished)
                break; // idle, or stopping with no caller waiting
            lock.unlock();
            try {
                (*m_job)();
            } catch (...) {
                m_error = std::current_exception();
            }
            lock.lock();
            m_finished = true;
            m_done.notify_all();
        }
        QThreadPool::globalInstance()->setMaxThreadCount(QThreadPool::globalInstance()->maxThreadCount() - 1);
        m_ahead = nullptr;
        m_serving = false;
        m_id = {};
        m_done.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void()>* m_job = nullptr; // the caller's, while it waits
    std::function<void()> m_ahead;
    bool m_aheadRunning = false;
    bool m_finished = false;
    bool m_serving = false;
    bool m_stopping = false;
    bool m_exitHooked = false;
    std::exception_ptr m_error;
    std::thread::id m_id;
};

} // namespace

void FrameHandOff::run(const std::function<void()>& draw)
{
    if (RasterLock::depth() > 0) {
        draw();
        return;
    }
    if (!FillHandOff::canHandOff()) {
        draw();
        return;
    }
    bool handedOff = false;
    {
        // Destroyed before an exception leaves: what the drawing put off still runs here.
        ThreadLoan loan;
        const std::function<void()> acting = [&] { loan.act(draw); };
        handedOff = FrameThread::shared().run(acting) || FillHandOff::runOnFreePoolThread(acting);
    }
    if (!handedOff)
        draw();
}

bool FrameHandOff::prepareAhead(std::function<void()> work)
{
    if (!QCoreApplication::instance())
        return false;
    return FrameThread::shared().runAhead(std::move(work));
}

std::thread::id FrameHandOff::frameThread() { return FrameThread::shared().id(); }

} // namespace qelvane::gfx
