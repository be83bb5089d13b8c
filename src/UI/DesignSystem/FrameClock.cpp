#include "UI/DesignSystem/FrameClock.h"

#include <string>
#include <unistd.h>

namespace qelvane {

namespace {

void writeToStandardError(std::string_view line)
{
    // One write per line, so lines from other writers never interleave inside it.
    const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

} // namespace

FrameClock::FrameClock(std::shared_ptr<views::AnimationClock> clock) : FrameClock(nullptr, std::move(clock), {}) {}

FrameClock::FrameClock(MainLoop& loop, std::shared_ptr<views::AnimationClock> clock)
    : FrameClock(&loop, std::move(clock), Options{})
{}

FrameClock::FrameClock(MainLoop& loop, std::shared_ptr<views::AnimationClock> clock, Options options)
    : FrameClock(&loop, std::move(clock), std::move(options))
{}

FrameClock::FrameClock(MainLoop* loop, std::shared_ptr<views::AnimationClock> clock, Options options)
    : m_loop(loop), m_clock(std::move(clock)), m_options(std::move(options)),
      m_epoch(m_options.epoch.value_or(Date::now().addingSeconds(-m_clock->now())))
{
    m_date.set(now());
    m_halfDate.set(m_date.peek());
}

FrameClock::~FrameClock() = default;

Date FrameClock::now() const { return m_epoch.addingSeconds(m_clock->now()); }

void FrameClock::tick()
{
    const Date t = now();
    m_date.set(t);
    ++m_frame;
    if (m_frame % 2 == 0)
        m_halfDate.set(t);
    if (m_options.stats)
        ++m_statsTicks;
}

void FrameClock::retain()
{
    startStatsIfNeeded();
    ++m_subscribers;
    if (m_subscribers == 1) {
        // A view subscribing after a quiet spell never sees a stale frame time.
        const Date t = now();
        m_date.set(t);
        m_halfDate.set(t);
        if (!m_frames.isActive())
            m_frames = m_clock->subscribe(m_lifetime.guard([this] { tick(); }));
    }
}

void FrameClock::release()
{
    const std::int64_t n = m_subscribers - 1;
    m_subscribers = n > 0 ? n : 0;
    if (n <= 0)
        m_frames.reset();
}

void FrameClock::startStatsIfNeeded()
{
    if (!m_options.stats || m_statsStarted)
        return;
    m_statsStarted = true;
    if (m_loop)
        m_statsTimer = m_loop->postRepeating(std::chrono::seconds(1), Duration::zero(),
                                             m_lifetime.guard([this] { writeStats(); }));
}

void FrameClock::writeStats()
{
    const std::string line = "frameclock ticks/s " + std::to_string(m_statsTicks) + " subscribers " +
        std::to_string(m_subscribers) + "\n";
    m_statsTicks = 0;
    if (m_options.statsWriter)
        m_options.statsWriter(line);
    else
        writeToStandardError(line);
}

FrameClock::Subscription FrameClock::subscribe()
{
    retain();
    return Subscription(this);
}

FrameClock::Subscription& FrameClock::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_clock = std::exchange(other.m_clock, nullptr);
    }
    return *this;
}

void FrameClock::Subscription::reset()
{
    if (FrameClock* clock = std::exchange(m_clock, nullptr))
        clock->release();
}

} // namespace qelvane
