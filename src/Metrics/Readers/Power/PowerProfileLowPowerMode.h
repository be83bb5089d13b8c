#pragma once

#include "Metrics/Readers/Power/LowPowerModeSource.h"
#include "Metrics/Readers/UptimeClock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

// Low-power mode as the power profile daemon's active profile: on while it is "power-saver". The
// profile is asked at most every 2 s; when nobody answered, not again for 30 s, so a machine without
// the daemon pays one failed bus call per half minute rather than one per pass.
class PowerProfileLowPowerMode final : public LowPowerModeSource {
public:
    static constexpr double kAnswerKeptSec = 2;
    static constexpr double kSilenceKeptSec = 30;

    // `activeProfile` asks the daemon ("power-saver", "balanced", "performance"), absent without an answer.
    PowerProfileLowPowerMode(std::function<std::optional<std::string>()> activeProfile, const UptimeClock& clock);

    std::optional<bool> isLowPowerMode() override;

private:
    std::function<std::optional<std::string>()> m_activeProfile;
    const UptimeClock& m_clock;
    std::optional<bool> m_answer;
    std::optional<uint64_t> m_askedAtNs;
};

} // namespace qelvane
