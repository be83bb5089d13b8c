#pragma once

#include <cmath>
#include <limits>

namespace qelvane {

// Seconds since the last keyboard or mouse input of the user's session.
class UserActivitySource {
public:
    virtual ~UserActivitySource() = default;
    virtual double idleSeconds() const = 0;

    // A failed reading counts as idle: sources pass their raw reading through this.
    static double sanitized(double seconds)
    {
        if (!std::isfinite(seconds) || seconds < 0)
            return std::numeric_limits<double>::max();
        return seconds;
    }
};

// An activity source that reports what its holder sets: tests and QA tools.
class FixedActivitySource final : public UserActivitySource {
public:
    explicit FixedActivitySource(double idleSeconds = 0) : m_idleSeconds(idleSeconds) {}
    double idleSeconds() const override { return sanitized(m_idleSeconds); }
    void setIdleSeconds(double seconds) { m_idleSeconds = seconds; }

private:
    double m_idleSeconds;
};

} // namespace qelvane
