#pragma once

#include <cstdint>

namespace qelvane {

// The clock every reader times its intervals and caches with: system uptime in nanoseconds
// (CLOCK_MONOTONIC, which stands still while the machine sleeps). A fake one lets tests step time.
class UptimeClock {
public:
    virtual ~UptimeClock() = default;
    virtual uint64_t nowNs() const = 0;

    // The machine's clock; one shared instance, since it has no state.
    static const UptimeClock& live();
};

// A clock that moves only when told to.
class ManualUptimeClock final : public UptimeClock {
public:
    explicit ManualUptimeClock(uint64_t startNs = 1'000'000'000) : m_nowNs(startNs) {}
    uint64_t nowNs() const override { return m_nowNs; }
    void advance(double seconds) { m_nowNs += static_cast<uint64_t>(seconds * 1e9); }
    void set(uint64_t nowNs) { m_nowNs = nowNs; }

private:
    uint64_t m_nowNs;
};

} // namespace qelvane
