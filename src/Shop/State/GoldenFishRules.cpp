#include "Shop/State/GoldenFishRules.h"

#include "Shop/State/SaturatingMath.h"
#include "Core/Util/SeededRandom.h"

#include <algorithm>

namespace qelvane::GoldenFishRules {

Draw draw(const GoldenFishState& state, Date now)
{
    SeededRandom random(0);
    random.state = state.rngState;
    const double lane = random.unit();
    const double direction = random.unit();
    const double wobble = random.unit();
    const double threshold = random.unit();

    Draw result;
    result.next.bankedOpenSeconds = 0;
    result.next.threshold = kThresholdBaseSeconds + kThresholdSpreadSeconds * threshold;
    result.next.rngState = random.state;
    result.next.nextSpawnID = Saturating::add(state.nextSpawnID, 1);

    result.spawn.id = state.nextSpawnID;
    result.spawn.spawnedAt = now;
    result.spawn.expiresAt = now.addingSeconds(kSwimSeconds);
    result.spawn.lane = kLaneBase + kLaneSpread * lane;
    result.spawn.leftToRight = direction < 0.5;
    result.spawn.wobblePhase = wobble;
    result.spawn.value = kReward;
    return result;
}

double bankable(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return std::min(seconds, kLongestBankedSeconds);
}

} // namespace qelvane::GoldenFishRules
