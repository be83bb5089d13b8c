#pragma once

#include <functional>

class QRectF;

// Internal to the raster canvas: not part of the drawing API.
namespace qelvane::gfx {

// Qt's raster engine splits a fill of more than about a hundred spans (an antialiased shape some twenty
// rows tall, a rectangle of a hundred) into tasks for its global thread pool and waits for them, unless
// the caller is one of the pool's own threads. Each split wakes several threads: several times the work
// of the fill itself in CPU, and often in time. Handing the whole operation to one free pool thread,
// where Qt fills in place, costs a single wake.
class FillHandOff {
public:
    // Whether an operation reaching `device` (pixels, clipped) is tall enough for Qt to split.
    static bool pays(const QRectF& device);

    // Runs `job` on a free thread of Qt's global pool while the caller waits; in place when the caller is
    // a pool thread, there is no Qt application, or no pool thread is free. Exceptions reach the caller.
    // `job` must not take locks the caller holds (the raster lock included): it runs on another thread.
    static void run(const std::function<void()>& job);

    // The same, but when `job` cannot be handed over it is not run and the answer is false.
    static bool runOnFreePoolThread(const std::function<void()>& job);

    // Whether work can be handed to the pool from the calling thread: there is a Qt application and the
    // caller is not one of the pool's threads (Qt fills in place there already).
    static bool canHandOff();
};

} // namespace qelvane::gfx
