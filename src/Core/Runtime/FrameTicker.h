#pragma once

#include "Core/Runtime/MainLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace qelvane {

// Every frame on one main loop comes from here: one grid of lines 60 a second apart (counted from the loop's
// monotonic zero) and one timer, armed for the next line something is due on and for nothing when nothing
// is. Repeating subscribers run on every line (60 Hz) or every even line (30 Hz); one-shot requests run at
// the first line at or after the time they ask for. Everything due at a line runs in the same turn of the
// loop, so views that move together repaint their window once rather than once each. Main thread only;
// drop every request and subscription before the loop.
class FrameTicker : public std::enable_shared_from_this<FrameTicker> {
public:
    static constexpr std::int64_t linesPerSecond = 60;

    // The ticker everything on this loop shares, made when the first asks for it and kept while someone
    // holds it (or one of its subscriptions).
    static std::shared_ptr<FrameTicker> of(MainLoop& loop);

    explicit FrameTicker(MainLoop& loop);
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    // A frame asked for; cancelled when dropped or replaced. The ticker must outlive it.
    class Request {
    public:
        Request() = default;
        ~Request() { cancel(); }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        Request(Request&& other) noexcept;
        Request& operator=(Request&& other) noexcept;
        void cancel();
        bool isActive() const;
        // Active and due to run at or before `t` (the loop's monotonic time).
        bool runsBy(Duration t) const;

    private:
        friend class FrameTicker;
        Request(FrameTicker* ticker, std::uint64_t id) : m_ticker(ticker), m_id(id) {}
        FrameTicker* m_ticker = nullptr;
        std::uint64_t m_id = 0;
    };

    // Frames at a steady rate for as long as it is held; ends when dropped or reset, even from inside a frame.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        void reset();
        bool isActive() const { return m_ticker != nullptr; }

    private:
        friend class FrameTicker;
        Subscription(std::shared_ptr<FrameTicker> ticker, std::uint64_t id) : m_ticker(std::move(ticker)), m_id(id) {}
        std::shared_ptr<FrameTicker> m_ticker;
        std::uint64_t m_id = 0;
    };

    // Runs `frame` at the first line at or after `due` (the loop's monotonic time).
    Request at(Duration due, std::function<void()> frame);
    // Runs `frame` on the next turn of the loop, with any other frame asked for now.
    Request soon(std::function<void()> frame);
    // Runs `frame` on every line that is a whole multiple of linesPerFrame(framesPerSecond), from the first
    // such line after now. A line missed because the loop was busy is not made up: the next frame comes on
    // the next multiple after the late one.
    Subscription every(double framesPerSecond, std::function<void()> frame);

    // A timer is pending on the loop.
    bool isArmed() const { return m_timer.isActive(); }
    std::size_t subscriberCount() const;

    // Lines between two frames at `framesPerSecond`: never slower than asked (24 fps runs at 30), at least one.
    static std::int64_t linesPerFrame(double framesPerSecond);
    // The next frame of something running at `interval` seconds from `now`: on a line that is a whole multiple
    // of the interval in lines (at least one; an even number once it is more than two), so hosts at the same or
    // related rates share their lines; the multiple nearest one interval ahead, so a frame that ran a little late
    // keeps the rate. An odd number of lines becomes the even one below it, more frames, unless those would come
    // closer together than `shortest` seconds allows: then the one above it.
    static Duration nextFrameTime(Duration now, double interval, double shortest = 0);
    static Duration lineTime(std::int64_t line);
    static std::int64_t lineAtOrAfter(Duration t);

private:
    struct Entry {
        std::int64_t line; // the next line it runs on
        std::int64_t every; // lines between runs; 0 for a one-shot request
        std::shared_ptr<std::function<void()>> frame;
    };
    std::uint64_t add(Entry entry);
    void remove(std::uint64_t id);
    void arm();
    void fire();

    MainLoop& m_loop;
    std::map<std::uint64_t, Entry> m_entries;
    std::uint64_t m_nextId = 1;
    std::int64_t m_armedLine = 0;
    bool m_firing = false;
    ScopedTimer m_timer;
};

} // namespace qelvane
