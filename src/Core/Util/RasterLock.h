#pragma once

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

    // How many nested sections the calling thread is inside (0 when it does not hold the lock).
    static int depth();

private:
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
