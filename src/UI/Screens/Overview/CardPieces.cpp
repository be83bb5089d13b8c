#include "UI/Screens/Overview/CardPieces.h"

#include <algorithm>
#include <cmath>

namespace qelvane::CardPieces {

std::int64_t wholePercent(double fraction)
{
    if (!(fraction > 0))
        return 0;
    return static_cast<std::int64_t>(std::round(std::min(fraction, 1e12) * 100));
}

std::optional<double> sweepDelay(const CardContext& context)
{
    if (!context.playEntrance)
        return std::nullopt;
    return 0.04 + 0.028 * static_cast<double>(context.rank) + 0.08;
}

bool isShortLarge(const CardContext& context)
{
    return context.size == CardSize::large && context.height > 0 && context.height < 200;
}

} // namespace qelvane::CardPieces
