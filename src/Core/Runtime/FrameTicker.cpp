#include "Core/Runtime/FrameTicker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qelvane {

namespace {

// A line's time is line × 10⁹ / 60 ns, rounded up: 50,000,000 / 3 ns per line, kept exact in integers. A
// time is at or past line L exactly when 3 × t ≥ L × 50,000,000.
constexpr std::int64_t kTickerNanosPerThreeLines = 50'000'000;
// Asked for on the next turn, before any line.
constexpr std::int64_t kTickerSoon = std::numeric_limits<std::int64_t>::min();

std::int64_t tickerFloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t tickerLineAtOrBefore(Duration t) { return tickerFloorDiv(t.count() * 3, kTickerNanosPerThreeLines); }

// The first whole multiple of `every` after `line`.
std::int64_t tickerNextMultiple(std::int64_t line, std::int64_t every)
{
    return (tickerFloorDiv(line, every) + 1) * every;
}

} // namespace

std::shared_ptr<FrameTicker> FrameTicker::of(MainLoop& loop)
{
    static std::mutex mutex;
    static std::unordered_map<const MainLoop*, std::weak_ptr<FrameTicker>> tickers;
    const std::lock_guard lock(mutex);
    // A loop's ticker lives as long as someone holds it; entries of tickers gone are dropped as we pass.
    for (auto it = tickers.begin(); it != tickers.end();)
        it = it->second.expired() ? tickers.erase(it) : std::next(it);
    auto& slot = tickers[&loop];
    auto ticker = slot.lock();
    if (!ticker) {
        ticker = std::make_shared<FrameTicker>(loop);
        slot = ticker;
    }
    return ticker;
}

FrameTicker::FrameTicker(MainLoop& loop) : m_loop(loop) {}

FrameTicker::Request::Request(Request&& other) noexcept
    : m_ticker(std::exchange(other.m_ticker, nullptr)), m_id(std::exchange(other.m_id, 0))
{}

FrameTicker::Request& FrameTicker::Request::operator=(Request&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_ticker = std::exchange(other.m_ticker, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void FrameTicker::Request::cancel()
{
    if (FrameTicker* ticker = std::exchange(m_ticker, nullptr))
        ticker->remove(m_id);
}

bool FrameTicker::Request::isActive() const { return m_ticker && m_ticker->m_entries.contains(m_id); }

bool FrameTicker::Request::runsBy(Duration t) const
{
    if (!m_ticker)
        return false;
    const auto it = m_ticker->m_entries.find(m_id);
    return it != m_ticker->m_entries.end() && (it->second.line == kTickerSoon || lineTime(it->second.line) <= t);
}

FrameTicker::Subscription::Subscription(Subscription&& other) noexcept
    : m_ticker(std::move(other.m_ticker)), m_id(std::exchange(other.m_id, 0))
{
    other.m_ticker = nullptr;
}

FrameTicker::Subscription& FrameTicker::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_ticker = std::exchange(other.m_ticker, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void FrameTicker::Subscription::reset()
{
    // The ticker may go with this, its last holder: after it has let go of the entry.
    if (const std::shared_ptr<FrameTicker> ticker = std::exchange(m_ticker, nullptr))
        ticker->remove(m_id);
}

Duration FrameTicker::lineTime(std::int64_t line)
{
    return Duration(-tickerFloorDiv(-line * kTickerNanosPerThreeLines, 3));
}

std::int64_t FrameTicker::lineAtOrAfter(Duration t)
{
    // The first line whose (rounded up) time is not before t.
    return tickerFloorDiv((t.count() - 1) * 3, kTickerNanosPerThreeLines) + 1;
}

std::int64_t FrameTicker::linesPerFrame(double framesPerSecond)
{
    const double lines = framesPerSecond > 0 && std::isfinite(framesPerSecond)
        ? std::floor(static_cast<double>(linesPerSecond) / framesPerSecond + 1e-6)
        : 1;
    return static_cast<std::int64_t>(std::clamp(lines, 1.0, 3600.0 * linesPerSecond));
}

Duration FrameTicker::nextFrameTime(Duration now, double interval, double shortest)
{
    const double lines = std::isfinite(interval) ? std::floor(interval * linesPerSecond + 1e-6) : 1;
    auto steps = static_cast<std::int64_t>(std::clamp(lines, 1.0, 3600.0 * linesPerSecond));
    // Slower than 30 a second stays on even lines: its frames come with those of the hosts at 30, and the window
    // repaints once for both rather than on lines of its own. Rather more frames than fewer, unless something
    // running allows fewer than it would get (a twinkle of at most 20 a second runs at 15, not 30).
    if (steps > 2 && steps % 2 == 1) {
        const bool tooMany = std::isfinite(shortest) &&
            static_cast<double>(steps - 1) / linesPerSecond < shortest - 1e-9;
        steps += tooMany ? 1 : -1;
    }
    const double position = static_cast<double>(now.count()) * 3 / kTickerNanosPerThreeLines;
    std::int64_t line = static_cast<std::int64_t>(
                            std::llround((position + static_cast<double>(steps)) / static_cast<double>(steps))) *
        steps;
    while (lineTime(line) <= now)
        line += steps;
    return lineTime(line);
}

FrameTicker::Request FrameTicker::at(Duration due, std::function<void()> frame)
{
    return Request(this, add({lineAtOrAfter(due), 0, std::make_shared<std::function<void()>>(std::move(frame))}));
}

FrameTicker::Request FrameTicker::soon(std::function<void()> frame)
{
    return Request(this, add({kTickerSoon, 0, std::make_shared<std::function<void()>>(std::move(frame))}));
}

FrameTicker::Subscription FrameTicker::every(double framesPerSecond, std::function<void()> frame)
{
    const std::int64_t every = linesPerFrame(framesPerSecond);
    // The first line strictly after now: a subscriber never runs in the turn it subscribed in.
    const std::int64_t first = lineAtOrAfter(m_loop.now(TimerClock::monotonic) + Duration(1));
    const std::int64_t line = tickerNextMultiple(first - 1, every);
    return Subscription(shared_from_this(),
                        add({line, every, std::make_shared<std::function<void()>>(std::move(frame))}));
}

std::size_t FrameTicker::subscriberCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e.second.every > 0; }));
}

std::uint64_t FrameTicker::add(Entry entry)
{
    const std::uint64_t id = m_nextId++;
    m_entries.emplace(id, std::move(entry));
    arm();
    return id;
}

void FrameTicker::remove(std::uint64_t id)
{
    if (m_entries.erase(id) > 0)
        arm();
}

void FrameTicker::arm()
{
    if (m_firing)
        return; // the frame in progress arms once it is done
    if (m_entries.empty()) {
        m_timer.cancel();
        return;
    }
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, entry] : m_entries)
        first = std::min(first, entry.line);
    if (m_timer.isActive() && m_armedLine == first)
        return;
    m_armedLine = first;
    const Duration wait = first == kTickerSoon ? Duration::zero() : lineTime(first) - m_loop.now(TimerClock::monotonic);
    m_timer = m_loop.postAfter(std::max(wait, Duration::zero()), [this] { fire(); });
}

void FrameTicker::fire()
{
    const auto keep = weak_from_this().lock(); // a frame may drop the last holder of this ticker
    // The line armed for is due: the loop runs no timer early.
    const std::int64_t line = std::max(tickerLineAtOrBefore(m_loop.now(TimerClock::monotonic)), m_armedLine);
    std::vector<std::uint64_t> due;
    for (const auto& [id, entry] : m_entries)
        if (entry.line <= line)
            due.push_back(id);
    // In the order asked for. A frame may cancel another's request or subscription, or ask again: each is
    // looked up as it comes, so a cancelled one does not run and a new one waits for its own line.
    m_firing = true;
    for (const std::uint64_t id : due) {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            continue;
        // Held here: a frame may end its own subscription while it runs.
        const std::shared_ptr<std::function<void()>> frame = it->second.frame;
        if (it->second.every == 0)
            m_entries.erase(it);
        else
            it->second.line = tickerNextMultiple(line, it->second.every);
        (*frame)();
    }
    m_firing = false;
    arm();
}

} // namespace qelvane
