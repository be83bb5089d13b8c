#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace qelvane::views {

// The one clock a window's motion follows: the time its view animations, its layer trees and the design
// system's frame clock are sampled at, in seconds, and the frames that repaint them. The time is monotonic
// and stops while the machine sleeps, so an animation resumes after a wake-up where it stood. Frames
// come only while someone holds a subscription, so an idle screen costs nothing.
class AnimationClock {
public:
    AnimationClock();
    virtual ~AnimationClock();
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    virtual double now() const = 0;

    // Calls `onFrame` on every frame while it is held.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& o) noexcept : m_clock(std::move(o.m_clock)), m_id(o.m_id) {}
        Subscription& operator=(Subscription&& o) noexcept
        {
            if (this != &o) {
                reset();
                m_clock = std::move(o.m_clock);
                m_id = o.m_id;
            }
            return *this;
        }
        void reset();
        bool isActive() const { return !m_clock.expired(); }

    private:
        friend class AnimationClock;
        std::weak_ptr<struct ClockSubscribers> m_clock;
        std::uint64_t m_id = 0;
    };
    Subscription subscribe(std::function<void()> onFrame);
    std::size_t subscriberCount() const;

protected:
    // Called when the first subscription starts and when the last one ends; a clock that only tells the
    // time (a layer tree's, a capture's) runs no frames of its own.
    virtual void startFrames() {}
    virtual void stopFrames() {}
    // Implementations call this once per frame.
    void frame();

private:
    std::shared_ptr<struct ClockSubscribers> m_subscribers;
};

// A clock that never ticks and reads the machine's monotonic time (CLOCK_MONOTONIC): for hosts that
// only render on demand.
std::shared_ptr<AnimationClock> systemAnimationClock();

} // namespace qelvane::views
