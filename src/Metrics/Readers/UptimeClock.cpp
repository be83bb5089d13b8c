#include "Metrics/Readers/UptimeClock.h"

#include "Core/Runtime/Clocks.h"

namespace qelvane {

namespace {
class LiveUptimeClock final : public UptimeClock {
public:
    uint64_t nowNs() const override { return static_cast<uint64_t>(Clocks::monotonicNow().count()); }
};
} // namespace

const UptimeClock& UptimeClock::live()
{
    static const LiveUptimeClock clock;
    return clock;
}

} // namespace qelvane
