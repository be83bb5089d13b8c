#include "Toolkit/Graphics/FillHandOff.h"

#include <QCoreApplication>
#include <QRectF>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <exception>

namespace qelvane::gfx {

namespace {
// Antialiased edges give a shape several spans per row; below this many rows Qt fills in place anyway,
// or so little that a wake costs more than it saves.
constexpr double fillHandOffRows = 24;
} // namespace

bool FillHandOff::pays(const QRectF& device)
{
    return !device.isEmpty() && device.height() >= fillHandOffRows && device.width() >= 4;
}

void FillHandOff::run(const std::function<void()>& job)
{
    if (!runOnFreePoolThread(job))
        job();
}

bool FillHandOff::runOnFreePoolThread(const std::function<void()>& job)
{
    if (!canHandOff())
        return false;
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    std::exception_ptr error;
    // Never queued: a busy pool may be running pictures that wait for the raster lock this caller holds.
    const auto task = [&] {
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        done.release();
    };
    bool started = pool->tryStart(task);
    if (!started) {
        // The thread that ran the last job may still be leaving it: it counts as busy until then.
        QThread::yieldCurrentThread();
        started = pool->tryStart(task);
    }
    if (!started)
        return false;
    done.acquire();
    if (error)
        std::rethrow_exception(error);
    return true;
}

bool FillHandOff::canHandOff()
{
    return QCoreApplication::instance() && !QThreadPool::globalInstance()->contains(QThread::currentThread());
}

} // namespace qelvane::gfx
