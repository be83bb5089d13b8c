#pragma once

#include "Ports/UserIdleSource.h"
#include "Shop/State/UserActivitySource.h"

#include <limits>

namespace qelvane {

// The shop's idle time from the desktop's idle source, the one the mascot asks too. Only a measured
// answer counts: without one the user counts as away, so no passive Fish are paid for a guess.
class DesktopActivitySource final : public UserActivitySource {
public:
    explicit DesktopActivitySource(UserIdleSource& source) : m_source(source) {}
    double idleSeconds() const override
    {
        return sanitized(m_source.measuredIdleSeconds().value_or(std::numeric_limits<double>::quiet_NaN()));
    }

private:
    UserIdleSource& m_source;
};

} // namespace qelvane
