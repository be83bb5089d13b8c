#pragma once

#include "Ports/UserIdleSource.h"

#include <optional>

namespace qelvane {

// An idle time fixed for the whole run (--idle-seconds, --awake, QELVANE_QA_IDLE_SECONDS), asked in place of
// the desktop's by the mascot and the shop alike.
class PinnedUserIdle final : public UserIdleSource {
public:
    explicit PinnedUserIdle(double seconds) : m_seconds(seconds) {}
    std::optional<double> idleSeconds() override { return m_seconds; }

private:
    double m_seconds;
};

} // namespace qelvane
