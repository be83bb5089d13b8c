#pragma once

#include <functional>
#include <thread>

namespace qelvane::gfx {

// A frame's whole drawing on one thread of Qt's global pool, where Qt fills without splitting and every
// FillHandOff and RasterLock::draw inside runs in place: one wake per frame instead of one per tall fill.
// The drawing thread acts for the caller while the caller waits (ThreadLoan): the caller's loops count it as
// their thread, and the timers it starts are started on the caller's thread right after the drawing. Frames go
// to one pool thread kept for them, where the fonts and text they draw stay loaded; the pool is given a thread
// more for it, so that Qt's own split fills and RasterLock::draw still find theirs. A frame that finds it busy
// takes whichever pool thread is free.
class FrameHandOff {
public:
    // Runs `draw` as above and waits. In place when there is no Qt application, the caller is a pool
    // thread, the caller holds the raster lock (the drawing would wait for it) or no pool thread is free.
    // Exceptions reach the caller.
    static void run(const std::function<void()>& draw);
    // Starts `work` on the thread kept for frames and returns at once, so that what it loads there (faces,
    // shaped text) is ready for the next frame, which waits for it. False, without running it, when there is
    // no Qt application or that thread is busy. It must not touch the caller's state: nothing acts for it.
    static bool prepareAhead(std::function<void()> work);
    // The thread kept for frames; none before the first frame handed off or after it left.
    static std::thread::id frameThread();
};

} // namespace qelvane::gfx
