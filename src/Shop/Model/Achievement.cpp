#include "Shop/Model/Achievement.h"

#include "Shop/Model/HashCombine.h"

namespace qelvane {

const std::vector<Achievement>& Achievement::all()
{
    using A = AchievementID;
    static const std::vector<Achievement> rows = {
        {A::helloHuman, "Hello, Human", "Open Qelvane for the first time", 50, 1, std::nullopt, "hand.wave.fill"},
        {A::curiousPaws, "Curious Paws", "Open the panel 25 times", 25, 25, "times", "pawprint.fill"},
        {A::fullThrottle, "Full Throttle", "Witness 95% CPU for 30 seconds", 50, 1, std::nullopt, "flame.fill"},
        {A::catNap, "Cat Nap", "Your mascot sleeps for 1 hour in total", 50, 1, "h", "moon.zzz.fill"},
        {A::hotPaws, "Hot Paws", "Reach the overheated state", 75, 1, std::nullopt, "thermometer.sun.fill"},
        {A::cleanupCrew, "Cleanup Crew", "Quit a process from the Processes tab", 25, 1, std::nullopt,
         "xmark.bin.fill"},
        {A::goodKitty, "Good Kitty", "Pet your mascot 50 times", 50, 50, "pets", "heart.fill"},
        {A::dataHoarder, "Data Hoarder", "Download 10 GB while Qelvane watches", 75, 10, "GB",
         "arrow.down.circle.fill"},
        {A::nightOwl, "Night Owl", "Use Qelvane between 2 and 4 AM", 50, 1, std::nullopt, "moon.stars.fill"},
        {A::weekStreak, "Week Streak", "Check in 7 days in a row", 100, 7, "days", "calendar"},
        {A::marathon, "Marathon", "Run 42.195 km in total", 150, 42.195, "km", "figure.run"},
        {A::luckyCatch, "Lucky Catch", "Catch 10 Golden Fish", 100, 10, "fish", "fish.fill"},
        {A::collector, "Collector", "Own 5 mascots", 200, 5, "mascots", "square.grid.2x2.fill"},
        {A::monthlyRegular, "Monthly Regular", "Check in 30 days in a row", 300, 30, "days", "crown.fill"},
    };
    return rows;
}

const Achievement& Achievement::definition(AchievementID id)
{
    // Rows are in id order, so the id's position is its row.
    return all().at(static_cast<std::size_t>(id));
}

std::size_t hashValue(const Achievement& achievement)
{
    std::size_t seed = static_cast<std::size_t>(achievement.id);
    hashCombine(seed, achievement.title);
    hashCombine(seed, achievement.detail);
    hashCombine(seed, achievement.reward);
    hashCombine(seed, achievement.goal == 0 ? 0.0 : achievement.goal); // -0 is 0
    hashCombine(seed, achievement.unit.has_value());
    if (achievement.unit)
        hashCombine(seed, *achievement.unit);
    hashCombine(seed, achievement.symbol);
    return seed;
}

} // namespace qelvane
