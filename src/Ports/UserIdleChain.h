#pragma once

#include "Ports/UserIdleSource.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qelvane {

// Idle time from the first of several probes that answers (the X screen saver, the desktop's idle monitor,
// logind's idle hint). When none answers, the user counts as active while the session is unlocked and as
// idle since the lock was first seen while it is locked: treating "no answer" as idle would keep the
// mascot from ever noticing the user on desktops that publish no idle time. The shop asks
// measuredIdleSeconds(), which makes no such guess: passive Fish are paid only for input the desktop saw.
// Header-only, so the platform layer that builds one needs no link to the engine.
class UserIdleChain final : public UserIdleSource {
public:
    using Probe = std::function<std::optional<double>()>;
    // true while the session is locked; absent when unknown (counts as unlocked).
    using LockState = std::function<std::optional<bool>()>;
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    // The first `countingProbes` probes answer the time since the last input (not a hint that turns on
    // late, already counting).
    UserIdleChain(std::vector<Probe> probes, LockState locked, Clock clock, std::size_t countingProbes = 0)
        : m_probes(std::move(probes)), m_locked(std::move(locked)), m_clock(std::move(clock)),
          m_countingProbes(countingProbes)
    {}

    std::optional<double> idleSeconds() override
    {
        const auto [seconds, index] = firstAnswer();
        m_counting = seconds && index < m_countingProbes;
        if (seconds)
            return seconds;
        const bool locked = m_locked && m_locked().value_or(false);
        if (!locked) {
            m_lockedSince.reset();
            return 0.0;
        }
        const double now = m_clock();
        if (!m_lockedSince)
            m_lockedSince = now;
        return now - *m_lockedSince;
    }

    // The first probe's answer without the lock fallback; the counting flag stays the last idleSeconds()'s.
    std::optional<double> measuredIdleSeconds() override { return firstAnswer().first; }

    bool countsFromLastInput() const override { return m_counting; }

private:
    // The first usable answer (finite, not negative) and the index of the probe that gave it.
    std::pair<std::optional<double>, std::size_t> firstAnswer() const
    {
        for (std::size_t i = 0; i < m_probes.size(); ++i)
            if (const auto seconds = m_probes[i](); seconds && std::isfinite(*seconds) && *seconds >= 0)
                return {seconds, i};
        return {std::nullopt, m_probes.size()};
    }

    std::vector<Probe> m_probes;
    LockState m_locked;
    Clock m_clock;
    std::optional<double> m_lockedSince;
    std::size_t m_countingProbes;
    bool m_counting = false;
};

} // namespace qelvane
