#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Shop/State/GoldenFishSpawn.h"

#include <cstdint>
#include <optional>

namespace qelvane {

class AppClock;

// One appearance of the golden fish, all a renderer needs. Times in seconds since the reference date.
struct GoldenFishFrame {
    double spawnTime = 0;
    std::optional<double> caughtTime;
    std::int64_t reward = 5;
    std::optional<std::int64_t> spawnID;
    double swimSeconds = 0;

    bool operator==(const GoldenFishFrame&) const = default;
};

// The header's view of the economy's active golden fish: a frame while it swims, marked when caught, cleared
// 1.2 s after the swim or the catch so the catch burst can play out. Main thread only.
class GoldenFishDirector {
public:
    GoldenFishDirector(MainLoop& loop, const AppClock& clock) : m_loop(loop), m_clock(clock) {}

    // Observed by the sky; an equal value notifies no one.
    const std::optional<GoldenFishFrame>& frame() const { return m_frame.get(); }
    // The header's demo sets frames of its own.
    void setFrame(std::optional<GoldenFishFrame> frame) { m_frame.set(std::move(frame)); }

    // The economy's active spawn. None leaves a shown frame to its clearing; the spawn already shown does
    // nothing; a spawn whose swim is not a number or not within (0, 30] s (a clock jump, a damaged save) is
    // not shown at all.
    void sync(const std::optional<GoldenFishSpawn>& spawn);
    // A tap on the fish; only the first for a frame counts.
    void caught(double time, std::int64_t reward);

    static constexpr double clearingDelay = 1.2;
    static constexpr double longestSwim = 30;

private:
    MainLoop& m_loop;
    const AppClock& m_clock;
    Observable<std::optional<GoldenFishFrame>> m_frame;
    Lifetime m_lifetime; // last: clearings that wake after the director is gone do nothing
};

} // namespace qelvane
