#include "Toolkit/Views/AnimationClock.h"

#include "Core/Runtime/Clocks.h"

#include <vector>

namespace qelvane::views {

struct ClockSubscribers {
    std::map<std::uint64_t, std::function<void()>> callbacks;
    std::uint64_t next = 1;
    std::function<void()> stop;
};

AnimationClock::AnimationClock() : m_subscribers(std::make_shared<ClockSubscribers>())
{
    m_subscribers->stop = [this] { stopFrames(); };
}

AnimationClock::~AnimationClock() { m_subscribers->stop = nullptr; }

void AnimationClock::Subscription::reset()
{
    auto s = m_clock.lock();
    m_clock.reset();
    if (!s)
        return;
    s->callbacks.erase(m_id);
    if (s->callbacks.empty() && s->stop)
        s->stop();
}

AnimationClock::Subscription AnimationClock::subscribe(std::function<void()> onFrame)
{
    Subscription sub;
    sub.m_clock = m_subscribers;
    sub.m_id = m_subscribers->next++;
    const bool first = m_subscribers->callbacks.empty();
    m_subscribers->callbacks.emplace(sub.m_id, std::move(onFrame));
    if (first)
        startFrames();
    return sub;
}

std::size_t AnimationClock::subscriberCount() const { return m_subscribers->callbacks.size(); }

void AnimationClock::frame()
{
    // A callback may end its own or another subscription: call a snapshot of the ids.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, fn] : m_subscribers->callbacks)
        ids.push_back(id);
    for (auto id : ids)
        if (auto it = m_subscribers->callbacks.find(id); it != m_subscribers->callbacks.end()) {
            auto fn = it->second;
            fn();
        }
}

namespace {

class SystemAnimationClock final : public AnimationClock {
public:
    double now() const override { return secondsFromDuration(Clocks::monotonicNow()); }
};

} // namespace

std::shared_ptr<AnimationClock> systemAnimationClock()
{
    static const auto clock = std::make_shared<SystemAnimationClock>();
    return clock;
}

} // namespace qelvane::views
