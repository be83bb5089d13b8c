#include "Shop/Debug/DayPlan.h"

#include <algorithm>
#include <set>

namespace qelvane {

namespace {

void planCasual(DayPlan& plan, int day, SeededRandom& rng)
{
    const int start = DayPlan::jitter(1140, 20, rng);
    plan.activeBlocks = {{start, start + 120}};
    plan.awakeRange = {start - 20, start + 150};
    plan.catchProbability = 0.75;
    plan.metersLower = 4.0;
    plan.metersUpper = 8.0;
    plan.downloadBytes = 600'000'000;
    if (rng.unit() < 0.72) {
        for (int k = 0; k < 8; ++k)
            plan.sessions.push_back({start + 5 + 14 * k, 35 + 20 * rng.unit(), k == 0 ? 1 : 0});
    }
    if (day == 6)
        plan.panicMinute = start + 40;
    if (day == 3)
        plan.quitMinute = start + 30;
}

void planEngaged(DayPlan& plan, SimulatorProfile profile, int day, SeededRandom& rng)
{
    const int a = DayPlan::jitter(555, 10, rng);
    const int b = DayPlan::jitter(810, 10, rng);
    plan.activeBlocks = {{a, 750}, {b, 1050}};
    plan.awakeRange = {530, 1110};

    constexpr std::size_t kSessions = 30;
    std::set<int> minutes;
    while (minutes.size() < kSessions) {
        const DayPlan::Range& block = rng.unit() < 0.45 ? plan.activeBlocks[0] : plan.activeBlocks[1];
        const double v = rng.unit();
        minutes.insert(block.lower + 2 + static_cast<int>(v * (block.upper - block.lower - 4)));
    }
    int index = 0;
    for (int minute : minutes) {
        plan.sessions.push_back({minute, 45 + 30 * rng.unit(), index % 10 == 0 ? 1 : 0});
        ++index;
    }

    if (day == 1)
        plan.quitMinute = 660;
    if (day == 2)
        plan.panicMinute = 910;
    if (day == 8)
        plan.overheatMinute = 960;
    if (day == 11) {
        plan.activeBlocks.insert(plan.activeBlocks.begin(), {110, 160});
        plan.sessions.insert(plan.sessions.begin(), {130, 40, 1});
    }
    if (profile != SimulatorProfile::tamper)
        return;
    if (day == 4) {
        plan.wallJumps = {{760, 259'200}, {840, -259'200}};
        plan.sessions.push_back({765, 30, 0});
        std::stable_sort(plan.sessions.begin(), plan.sessions.end(),
                         [](const DayPlan::Session& x, const DayPlan::Session& y) { return x.minute < y.minute; });
    } else if (day == 6) {
        plan.wallJumps = {{532, 172'800}, {690, -172'800}};
    } else if (day == 9) {
        plan.wallJumps = {{600, -86'400}};
    }
}

} // namespace

DayPlan DayPlan::make(SimulatorProfile profile, int day, SeededRandom& rng)
{
    DayPlan plan;
    if (profile == SimulatorProfile::casual)
        planCasual(plan, day, rng);
    else
        planEngaged(plan, profile, day, rng);
    return plan;
}

int DayPlan::activeMinutes() const
{
    int total = 0;
    for (const Range& block : activeBlocks)
        total += block.upper - block.lower;
    return total;
}

bool DayPlan::isActive(int minute) const
{
    return std::any_of(activeBlocks.begin(), activeBlocks.end(),
                       [minute](const Range& block) { return block.contains(minute); });
}

int DayPlan::jitter(int base, int spread, SeededRandom& rng)
{
    return base - spread + static_cast<int>(rng.unit() * (2 * spread + 1));
}

} // namespace qelvane
