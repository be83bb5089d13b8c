#pragma once

#include "Core/Runtime/Date.h"

namespace qelvane {

// The injected wall clock. Wherever the time decides an outcome (economy, shop, achievements), code holds
// a reference to an AppClock and reads now() each time it needs the time, never caching it, so QA runs
// and simulations can fix or drive the time.
class AppClock {
public:
    virtual ~AppClock() = default;
    virtual Date now() const = 0;
};

// The real wall clock.
class SystemClock final : public AppClock {
public:
    Date now() const override { return Date::now(); }
};

// A clock that shows the date it was given until its holder sets another one.
class FixedClock final : public AppClock {
public:
    explicit FixedClock(Date now) : m_now(now) {}
    Date now() const override { return m_now; }
    void setNow(Date now) { m_now = now; }
    void advanceBySeconds(double seconds) { m_now = m_now.addingSeconds(seconds); }

private:
    Date m_now;
};

} // namespace qelvane
