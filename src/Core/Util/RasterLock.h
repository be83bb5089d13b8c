#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qelvane {

// The one process-wide lock held around every drawing into an off-screen bitmap (mascot frames, sky
// layers, number glyphs, gauges, QA composites). Re-entrant on the thread holding it, so drawing code may
// call other drawing code that also takes it; a second thread waits. Lock order: the raster lock first,
// then any narrower lock.
class RasterLock {
public:
    // Runs `body` under the lock and returns what it returns.
    template<class F>
    static auto run(F&& body) -> std::invoke_result_t<F&>
    {
        Section section;
        return body();
    }

    // Runs `body` under the lock on the drawing thread, when one is set and the caller is not already
    // inside a section; the caller waits. Meant for whole pictures (a frame, a sheet): the hand-over
    // costs tens of microseconds. Exceptions reach the caller.
    template<class F>
    static auto draw(F&& body) -> std::invoke_result_t<F&>
    {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<Result>) {
            drawBody([&] { body(); });
        } else {
            std::optional<Result> result;
            drawBody([&] { result.emplace(body()); });
            return std::move(*result);
        }
    }

    // Where draw() runs its bodies: `runner` must run the job it is given to completion on another
    // thread before returning, or run it in place when it cannot. Empty: draw() runs in place.
    using Runner = std::function<void(const std::function<void()>& job)>;
    static void setDrawingThread(Runner runner);

    // Where startInBackground sends its jobs: `start` hands a job to another thread and returns at once, false
    // when it cannot. Empty: nothing runs in the background.
    using Starter = std::function<bool(std::function<void()> job)>;
    static void setBackgroundThreads(Starter start);
    // Hands `job` to a background thread; false, the job dropped, when none is set or it cannot take one. The
    // job takes the lock itself, around each picture, so drawing elsewhere waits for one picture at most.
    static bool startInBackground(std::function<void()> job);

    // How many nested sections the calling thread is inside (0 when it does not hold the lock).
    static int depth();

private:
    static void drawBody(const std::function<void()>& body);

    // Takes the lock when this is the thread's outermost section; restores the depth (and releases)
    // on the way out, also when the body throws.
    class Section {
    public:
        Section();
        ~Section();
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;
    };
};

} // namespace qelvane
