#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/AnimationClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace qelvane {

// What every design-system view changing on each frame follows, instead of running timers of its own: the
// frames and time of the window's animation clock (the one its view animations and layer trees read), as
// dates. `date` is renewed on every frame of that clock and `halfDate` on every second frame; reading either
// in a view's body rebuilds the view when it changes. Frames run only while someone holds a subscription,
// so an idle clock costs nothing and keeps no timer.
//
// The live start makes one over the main loop's animation clock and hands it to the panel's views through
// the UIRuntime environment value; tests make their own over a fake clock. Main thread only.
class FrameClock {
public:
    struct Options {
        // Writes a statistics line each second once subscribed (QELVANE_FRAMECLOCK_STATS for the live clock).
        bool stats = false;
        // Where statistics lines go; standard error when empty.
        std::function<void(std::string_view)> statsWriter{};
        // The date at the animation clock's zero; by default the one that makes its reading now today's date.
        std::optional<Date> epoch{};
    };

    // A clock on `loop` (its statistics timer) following `clock`.
    FrameClock(MainLoop& loop, std::shared_ptr<views::AnimationClock> clock);
    FrameClock(MainLoop& loop, std::shared_ptr<views::AnimationClock> clock, Options options);
    // A clock on no loop (no statistics), for views whose host hands in none.
    explicit FrameClock(std::shared_ptr<views::AnimationClock> clock);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    bool stats() const { return m_options.stats; }
    MainLoop* loop() const { return m_loop; }
    const std::shared_ptr<views::AnimationClock>& animationClock() const { return m_clock; }

    // Time of the latest frame, and of the latest even-numbered frame. Observed reads.
    Date date() const { return m_date.get(); }
    Date halfDate() const { return m_halfDate.get(); }
    // The animation clock's current time as a date (not a frame time).
    Date now() const;

    // One more subscription; the first after a quiet spell sets both dates to now and starts the frames.
    void retain();
    // One fewer; the last stops the frames. An unmatched release leaves the count at 0.
    void release();

    // A subscription held for as long as this object lives (or until reset).
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& other) noexcept : m_clock(std::exchange(other.m_clock, nullptr)) {}
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();
        explicit operator bool() const { return m_clock != nullptr; }

    private:
        friend class FrameClock;
        explicit Subscription(FrameClock* clock) : m_clock(clock) {}
        FrameClock* m_clock = nullptr;
    };
    Subscription subscribe();

    std::int64_t subscribers() const { return m_subscribers; }
    // Frames since the clock was made; never reset, so the parity of frames carries over idle spells.
    std::int64_t frame() const { return m_frame; }
    bool isRunning() const { return m_frames.isActive(); }

private:
    FrameClock(MainLoop* loop, std::shared_ptr<views::AnimationClock> clock, Options options);
    void tick();
    void startStatsIfNeeded();
    void writeStats();

    MainLoop* m_loop = nullptr;
    std::shared_ptr<views::AnimationClock> m_clock;
    Options m_options;
    Date m_epoch;
    Observable<Date> m_date;
    Observable<Date> m_halfDate;
    std::int64_t m_subscribers = 0;
    std::int64_t m_frame = 0;
    views::AnimationClock::Subscription m_frames;
    std::int64_t m_statsTicks = 0;
    bool m_statsStarted = false;
    ScopedTimer m_statsTimer;
    Lifetime m_lifetime;
};

} // namespace qelvane
