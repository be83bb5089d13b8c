#pragma once

namespace qelvane {

// A position growing at `rate` points per second from `base` at media time `baseTime`.
struct SkyClock {
    double base = 0;
    double baseTime = 0;
    double rate = 0;

    double at(double t) const { return base + rate * (t - baseTime); }
    // Continues from where it stands at `t`, at a new rate: positions never jump.
    void rebase(double t, double newRate)
    {
        base = at(t);
        baseTime = t;
        rate = newRate;
    }
    bool operator==(const SkyClock&) const = default;
};

} // namespace qelvane
