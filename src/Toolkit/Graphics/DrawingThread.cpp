#include "Toolkit/Graphics/DrawingThread.h"

#include "Core/Util/RasterLock.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace qelvane::gfx {

namespace {

void runOnPoolThread(const std::function<void()>& job)
{
    QThreadPool* pool = QCoreApplication::instance() ? QThreadPool::globalInstance() : nullptr;
    if (!pool || pool->contains(QThread::currentThread())) {
        job();
        return;
    }
    QSemaphore done;
    pool->start([&] {
        job();
        done.release();
    });
    done.acquire();
}

} // namespace

void installDrawingThread()
{
    static const bool installed = [] {
        RasterLock::setDrawingThread(runOnPoolThread);
        RasterLock::setBackgroundThreads([](std::function<void()> job) {
            QThreadPool* pool = QCoreApplication::instance() ? QThreadPool::globalInstance() : nullptr;
            if (!pool)
                return false;
            pool->start(std::move(job));
            return true;
        });
        // With one core the pool has one thread, which is still finishing one frame's hand-off when the
        // next asks for it: half the frames were drawn on the caller, handing every tall fill over alone.
        if (QThreadPool::globalInstance()->maxThreadCount() < 2)
            QThreadPool::globalInstance()->setMaxThreadCount(2);
        // Drawing threads idle for a few seconds end, and their font engines and text caches with them:
        // a closed panel's purge then finds that memory free to give back. An open panel keeps them busy.
        QThreadPool::globalInstance()->setExpiryTimeout(2000);
        return true;
    }();
    (void)installed;
}

} // namespace qelvane::gfx
