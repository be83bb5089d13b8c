#include "Core/Util/RasterLock.h"

#include <exception>
#include <mutex>

namespace qelvane {

namespace {
// Deliberately not recursive: re-entry on one thread is counted in t_depth instead.
std::mutex& rasterMutex()
{
    static std::mutex mutex;
    return mutex;
}
thread_local int t_depth = 0;

std::mutex g_runnerMutex;
RasterLock::Runner g_runner;
RasterLock::Starter g_starter;

RasterLock::Runner runner()
{
    std::lock_guard guard(g_runnerMutex);
    return g_runner;
}
} // namespace

RasterLock::Section::Section()
{
    if (t_depth < 1)
        rasterMutex().lock();
    ++t_depth;
}

RasterLock::Section::~Section()
{
    if (--t_depth == 0)
        rasterMutex().unlock();
}

int RasterLock::depth() { return t_depth; }

void RasterLock::setDrawingThread(Runner runner)
{
    std::lock_guard guard(g_runnerMutex);
    g_runner = std::move(runner);
}

void RasterLock::setBackgroundThreads(Starter start)
{
    std::lock_guard guard(g_runnerMutex);
    g_starter = std::move(start);
}

bool RasterLock::startInBackground(std::function<void()> job)
{
    Starter start;
    {
        std::lock_guard guard(g_runnerMutex);
        start = g_starter;
    }
    return start && start(std::move(job));
}

void RasterLock::drawBody(const std::function<void()>& body)
{
    const Runner handOver = t_depth > 0 ? Runner{} : runner();
    Section section; // the caller holds the lock while the drawing thread works under it
    if (!handOver) {
        body();
        return;
    }
    std::exception_ptr error;
    handOver([&] {
        // The lock is held on the caller's behalf: nested sections on this thread must not take it again.
        const int outer = t_depth;
        t_depth = outer + 1;
        try {
            body();
        } catch (...) {
            error = std::current_exception();
        }
        t_depth = outer;
    });
    if (error)
        std::rethrow_exception(error);
}

} // namespace qelvane
