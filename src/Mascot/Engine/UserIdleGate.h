#pragma once

#include <optional>

namespace qelvane {

class UserIdleSource;

// Asks the desktop for the user's idle time only when the answer can change the mascot. The mascot only
// turns away at a threshold, and time since the last input grows no faster than the clocks: after an
// answer of I seconds, the user cannot reach the threshold before (threshold - I) seconds have passed on
// the boot clock (which counts suspend) or the wall clock, whichever ran further. While the user is away,
// every sample asks, so the return is seen at once. Sources whose answer is not counted from the last
// input (a lock seen, unknown) are asked on every sample.
class UserIdleGate {
public:
    explicit UserIdleGate(double thresholdSeconds) : m_threshold(thresholdSeconds) {}

    // The idle time for a sample at `wallSeconds` and `bootSeconds`; none when it was not asked.
    std::optional<double> idleSeconds(UserIdleSource& source, bool away, double wallSeconds, double bootSeconds);
    // Forgets the last answer: the next sample asks.
    void reset() { m_quiet.reset(); }
    // Questions put to the source so far.
    int asked() const { return m_asked; }

private:
    struct Quiet {
        double wall;
        double boot;
        double seconds; // to pass on either clock before the threshold can be reached
    };
    double m_threshold;
    std::optional<Quiet> m_quiet;
    int m_asked = 0;
};

} // namespace qelvane
