#include "Mascot/Characters/Robot/BoltScreen.h"

#include "Mascot/Kit/RigKit.h"

#include <cmath>

namespace qelvane::BoltScreens {

std::optional<BoltScreen> fromRaw(long long raw)
{
    if (raw < 0 || raw >= count)
        return std::nullopt;
    return static_cast<BoltScreen>(raw);
}

BoltScreen fromChannel(double value)
{
    // Checked before rounding: NaN, infinities and huge values never reach the integer conversion.
    if (!std::isfinite(value) || value <= -0.5 || value >= count - 0.5)
        return BoltScreen::run;
    return fromRaw(std::llround(value)).value_or(BoltScreen::run);
}

void set(std::vector<double>& extra, BoltScreen screen)
{
    const int raw = static_cast<int>(screen);
    setChannel(extra, screenChannel, raw);
    for (int i = 0; i < count; ++i)
        setChannel(extra, firstVoteChannel + i, i == raw ? 1.0 : 0.0);
}

BoltScreen of(std::span<const double> extra)
{
    if (extra.size() < std::size_t(firstVoteChannel + count))
        return fromChannel(channel(extra, screenChannel, 0));
    int best = -1;
    double strongest = 0;
    for (int i = 0; i < count; ++i) {
        const double vote = extra[std::size_t(firstVoteChannel + i)];
        if (std::isfinite(vote) && vote > 0 && vote >= strongest) {
            best = i;
            strongest = vote;
        }
    }
    return best < 0 ? fromChannel(channel(extra, screenChannel, 0)) : static_cast<BoltScreen>(best);
}

} // namespace qelvane::BoltScreens
