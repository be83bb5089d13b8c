#include "Shop/State/EarnTexts.h"

#include "Shop/State/ReadModelNumbers.h"
#include "Core/Util/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

constexpr std::string_view kEarnFish = "\xF0\x9F\x90\x9F"; // U+1F41F

bool isWhole(double value) { return std::isfinite(value) && std::trunc(value) == value; }

} // namespace

std::string EarnTexts::statusText(const NextFishProgress& progress)
{
    if (progress.isCapped)
        return "Daily max reached. More tomorrow";
    if (progress.isPaused)
        return "Paused while you're away";
    const std::int64_t minutes = ReadModelNumbers::rounded(std::ceil(progress.secondsRemaining / 60));
    if (minutes <= 1)
        return "Next fish in under a minute";
    return "Next fish in " + std::to_string(minutes) + "m";
}

std::string EarnTexts::rateText(const NextFishProgress& progress)
{
    if (progress.multiplier > 1) {
        const std::int64_t percent = ReadModelNumbers::rounded((progress.multiplier - 1) * 100);
        return std::string(kEarnFish) + " 1 every 10 min, +" + std::to_string(percent) + "% from Ruvadi";
    }
    return std::string(kEarnFish) + " 1 every 10 min while you're at your computer";
}

std::string EarnTexts::streakText(const StreakWeek& week)
{
    if (week.current == 0)
        return "Start a streak today";
    return std::to_string(week.current) + " day streak";
}

std::string EarnTexts::progressText(const AchievementProgress& progress)
{
    if (progress.isUnlocked)
        return "Done";
    const int decimals = isWhole(progress.current) && isWhole(progress.target) ? 0 : 1;
    std::string text = Format::fixed(progress.current, decimals) + " / " + Format::fixed(progress.target, decimals);
    if (progress.unit && (*progress.unit == "km" || *progress.unit == "h" || *progress.unit == "GB"))
        text += " " + *progress.unit;
    return text;
}

UnitPoint EarnTexts::position(const GoldenFishSpawn& spawn, Date time)
{
    double duration = spawn.expiresAt.secondsSince(spawn.spawnedAt);
    if (!(duration >= 0.1))
        duration = 0.1;
    double p = time.secondsSince(spawn.spawnedAt) / duration;
    p = p > 0 ? std::min(p, 1.0) : 0.0; // NaN lands at the start
    const double eased = 0.75 * p + 0.25 * p * p * (3 - 2 * p);
    const double x = (spawn.leftToRight ? eased : 1 - eased) * 1.16 - 0.08;
    const double y = spawn.lane + 0.07 * std::sin(2 * std::numbers::pi * (2.6 * p + spawn.wobblePhase));
    return {x, y};
}

} // namespace qelvane
