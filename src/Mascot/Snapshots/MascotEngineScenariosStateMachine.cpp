#include "Mascot/Snapshots/MascotEngineScenarios.h"

#include "Core/Runtime/Calendar.h"
#include "Core/Util/Format.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Engine/LoadMapping.h"
#include "Mascot/Engine/MascotStateMachine.h"
#include "Mascot/Model/MascotCharacter.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

using A = MascotAccessories;

const MascotCharacter& character(const char* id) { return MascotRoster::library().character(MascotID(id)); }

// One sample per simulated second from t0.
MascotState stepAt(MascotStateMachine& machine, const MetricsSnapshot& sample, const MascotBehavior& behavior,
                   const MascotCharacter& mascot, int second)
{
    return machine.update(sample, behavior, mascot, MascotEngineScenarios::t0().addingSeconds(second), 1.0);
}

bool sweats(const MascotState& state) { return state.accessories.contains(A::sweat); }

std::string celsiusText(const std::optional<double>& celsius)
{
    return celsius ? std::to_string(long(*celsius)) : "nil";
}

void heatThenStale(MascotEngineScenarios::Lines& lines)
{
    MascotStateMachine machine;
    MetricsSnapshot sample = MascotEngineScenarios::base();
    sample.thermal.socC.reset();
    for (int i = 0; i < 30; ++i) {
        sample.thermal.cpuC = i < 10 ? std::optional<double>(95) : i < 20 ? std::nullopt : std::optional<double>(50);
        const MascotState state = stepAt(machine, sample, MascotEngineScenarios::defaultBehavior(), character("cat"),
                                         i);
        if (i == 9 || i == 10 || i == 25)
            lines.push_back("  t=" + std::to_string(i) + "s cpuC=" + celsiusText(sample.thermal.cpuC) + "  " +
                            MascotEngineScenarios::describe(state));
        if (i == 9)
            MascotEngineScenarios::check(sweats(state), "95 \u00B0C -> sweat", lines);
        if (i == 10)
            MascotEngineScenarios::check(!sweats(state), "nil (stale) -> no sweat within one sample", lines);
    }
}

void overheatedExit(MascotEngineScenarios::Lines& lines)
{
    MascotStateMachine machine;
    MetricsSnapshot sample = MascotEngineScenarios::base();
    const MascotBehavior behavior = MascotEngineScenarios::defaultBehavior();
    sample.thermal.cpuC = 109;
    const MascotState hot = stepAt(machine, sample, behavior, character("cat"), 0);
    sample.thermal.cpuC.reset();
    const MascotState stale = stepAt(machine, sample, behavior, character("cat"), 1);
    lines.push_back("  109 \u00B0C: " + MascotEngineScenarios::describe(hot));
    lines.push_back("  then nil, thermal nominal: " + MascotEngineScenarios::describe(stale));
    MascotEngineScenarios::check(hot.mood == MascotMood::overheated && stale.mood != MascotMood::overheated,
                                 "overheated exits on a nil (stale) temperature", lines);
    sample.thermal.state = ThermalState::serious;
    const MascotState serious = stepAt(machine, sample, behavior, character("cat"), 2);
    MascotEngineScenarios::check(serious.mood == MascotMood::overheated,
                                 "thermal state serious still holds overheated with no temperature", lines);
}

void sweatHysteresis(MascotEngineScenarios::Lines& lines)
{
    MascotStateMachine machine;
    MetricsSnapshot sample = MascotEngineScenarios::base();
    const double readings[] = {86, 84, 85.5, 83, 84.5, 82.5, 81};
    int toggles = 0;
    bool sweating = false;
    for (int i = 0; i < 7; ++i) {
        sample.thermal.cpuC = readings[i];
        const bool now = sweats(stepAt(machine, sample, MascotEngineScenarios::defaultBehavior(), character("cat"), i));
        toggles += now != sweating ? 1 : 0;
        sweating = now;
    }
    lines.push_back("  86, 84, 85.5, 83, 84.5, 82.5, 81 \u00B0C: sweat toggles " + std::to_string(toggles) +
                    ", sweating at the end " + (sweating ? "true" : "false"));
    MascotEngineScenarios::check(toggles == 2 && !sweating,
                                 "sweat holds from 85 \u00B0C until below 82 \u00B0C (2 toggles, not 6)", lines);
}

void flappingReadings(MascotEngineScenarios::Lines& lines)
{
    MascotStateMachine machine;
    MetricsSnapshot sample = MascotEngineScenarios::base();
    int panics = 0;
    int sweatStarts = 0;
    bool exitsCalm = true;
    MascotState previous = machine.state;
    for (int i = 0; i < 180; ++i) {
        const bool busy = i % 22 <= 13;
        MascotEngineScenarios::setFullCPU(sample, busy ? 0.99 : 0.8);
        const int heat = i % 17;
        sample.thermal.cpuC = heat <= 4 ? 88 : heat <= 8 ? 84.5 : heat <= 12 ? 80 : 83.5;
        const MascotState state = stepAt(machine, sample, MascotEngineScenarios::defaultBehavior(), character("cat"),
                                         i);
        const bool panicNow = state.mood == MascotMood::panic;
        const bool panicBefore = previous.mood == MascotMood::panic;
        panics += panicNow && !panicBefore ? 1 : 0;
        sweatStarts += sweats(state) && !sweats(previous) ? 1 : 0;
        if (panicBefore && !panicNow && busy)
            exitsCalm = false;
        previous = state;
    }
    lines.push_back("  flapping CPU and package for 180 s: " + std::to_string(panics) + " panics, " +
                    std::to_string(sweatStarts) + " sweat starts (without re-arm: 8 and 11)");
    MascotEngineScenarios::check(panics <= 4 && sweatStarts <= 5 && exitsCalm,
                                 "panic and sweat start at most once per 30 s re-arm under flapping readings, "
                                 "and end on the first calm sample",
                                 lines);
}

// The tray frame rate the animator picks for a ten-frame cycle with a 24 fps cap and no energy limits.
double menuBarFPS(const MascotState& state)
{
    static const double gaitCaps[] = {7, 9, 13, 18, 22, 24}; // napping ... zoomies
    double fps = 10 * state.cyclesPerSecond;
    if (!isResting(state.mood)) {
        fps = std::max(fps, 6.0);
        fps = std::min(fps, gaitCaps[int(state.gait)]);
        if (state.mood == MascotMood::panic)
            fps = std::max(fps, 24.0);
    }
    fps = std::min(fps, 24.0);
    if (state.userAway && fps > 9)
        fps = 9;
    return std::max(fps, 1.0);
}

MascotState awayFor90Seconds(double load, const MascotBehavior& behavior)
{
    MascotStateMachine machine;
    MetricsSnapshot sample = MascotEngineScenarios::base();
    sample.cpu.total = load;
    MascotState state = machine.state;
    for (int i = 0; i < 90; ++i)
        state = stepAt(machine, sample, behavior, character("cat"), i);
    return state;
}

} // namespace

void MascotEngineScenarios::staleTemperature(Lines& lines)
{
    lines.push_back("## P0-02  Sweat / overheated release when the temperature goes stale (store publishes nil)");
    heatThenStale(lines);
    overheatedExit(lines);
    sweatHysteresis(lines);
    flappingReadings(lines);
}

void MascotEngineScenarios::awayUser(Lines& lines)
{
    lines.push_back("## P1-28  User away 400 s (QELVANE_QA_IDLE_SECONDS): naps only when the computer is calm");
    MascotBehavior away = defaultBehavior();
    away.idleSeconds = 400;
    for (const double load : {0.6, 0.05}) {
        const MascotState state = awayFor90Seconds(load, away);
        const double fps = menuBarFPS(state);
        lines.push_back("  cpu=" + std::to_string(long(load * 100)) + "%  " + describe(state) +
                        "  tray fps=" + Format::fixed(fps, 1));
        if (load <= 0.5)
            check(state.mood == MascotMood::sleeping, "5% load while away -> sleeping", lines);
        else
            check(state.mood == MascotMood::running && state.userAway && fps <= 9,
                  "60% load while away -> running at true speed, fps capped at 9", lines);
    }
    MascotBehavior noReactions = away;
    noReactions.stateReactions = false;
    check(awayFor90Seconds(0.6, noReactions).mood == MascotMood::running,
          "reactions off follows the same rule (60% away -> running)", lines);
}

void MascotEngineScenarios::loadBands(Lines& lines)
{
    lines.push_back("## P1-19  Load bands: thresholds \u00B10.05 hysteresis, 3 s dwell (Dova the Shiba, band at 0.6)");
    struct Ramp {
        int from;
        double load;
    };
    static const Ramp ramp[] = {{0, 0.5}, {10, 0.7}, {25, 0.62}, {40, 0.58}, {55, 0.5}, {70, 0.64}, {72, 0.5}};
    MascotStateMachine machine;
    MetricsSnapshot sample = base();
    std::vector<std::string> records;
    int band = 0;
    for (int i = 0; i < 85; ++i) {
        for (const Ramp& entry : ramp) {
            if (entry.from <= i)
                sample.cpu.total = entry.load;
        }
        const MascotState state = stepAt(machine, sample, defaultBehavior(), character("shiba"), i);
        if (state.loadBand != band)
            records.push_back("t=" + std::to_string(i) + "s band " + std::to_string(band) + "->" +
                              std::to_string(int(state.loadBand)) + " (load " + Format::fixed(state.load, 2) + ")");
        band = state.loadBand;
    }
    std::string joined = "  ";
    for (std::size_t k = 0; k < records.size(); ++k)
        joined += (k ? "   " : "") + records[k];
    lines.push_back(joined);
    check(records.size() == 2,
          "two band changes for the ramp (0.62/0.58 hold inside the hysteresis, a 2 s blip never flips it)", lines);

    std::vector<MascotID> ids;
    for (const auto& [id, mascot] : MascotRoster::library().characters())
        ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(),
                     [](const MascotID& a, const MascotID& b) { return a.rawValue() < b.rawValue(); });
    for (const MascotID& id : ids) {
        const std::vector<double>& thresholds = MascotRoster::library().character(id).loadBands();
        if (thresholds.empty())
            continue;
        std::string line = "  " + id.rawValue() + ": bands at ";
        for (std::size_t k = 0; k < thresholds.size(); ++k)
            line += (k ? ", " : "") + Format::fixed(thresholds[k], 2);
        lines.push_back(line);
    }
}

void MascotEngineScenarios::seasonalHats(Lines& lines)
{
    lines.push_back("## P1-45  Seasonal hats (date rule, nightcap wins)");
    struct HatCase {
        const char* label;
        int month, day, hour, minute;
        MascotAccessories required;
        MascotAccessories forbidden;
    };
    static const HatCase cases[] = {
        {"Oct 17 14:30", 10, 17, 14, 30, {}, {A::pumpkin, A::santa}},
        {"Oct 24 14:30", 10, 24, 14, 30, {A::pumpkin}, {}},
        {"Oct 31 14:30", 10, 31, 14, 30, {A::pumpkin}, {}},
        {"Oct 31 02:30", 10, 31, 2, 30, {A::nightcap}, {A::pumpkin}},
        {"Nov 01 14:30", 11, 1, 14, 30, {}, {A::pumpkin}},
        {"Dec 24 14:30", 12, 24, 14, 30, {A::santa}, {}},
    };
    const Calendar calendar = Calendar::current();
    for (const HatCase& hat : cases) {
        const Date date = calendar.date(2026, hat.month, hat.day, hat.hour, hat.minute).value_or(t0());
        MascotStateMachine machine;
        MetricsSnapshot sample = base();
        sample.cpu.total = 0.3;
        const MascotAccessories worn =
            machine.update(sample, defaultBehavior(), character("cat"), date, 1.0).accessories;
        const bool ok = (worn.rawValue & hat.required.rawValue) == hat.required.rawValue &&
            (worn.rawValue & hat.forbidden.rawValue) == 0;
        check(ok, std::string(hat.label) + ": acc=[" + accessoryNames(worn) + "]", lines);
    }
}

void MascotEngineScenarios::busiestFloor(Lines& lines)
{
    lines.push_back(
        "## P2-29  Busiest: memory counts only under pressure (an idle computer with 70% RAM used can nap)");
    MetricsSnapshot idle = base();
    idle.cpu.total = 0.02;
    if (idle.gpu)
        idle.gpu->utilization = 0.01;
    idle.network.downBps = 400;
    idle.network.upBps = 100;
    const double idleLoad = LoadMapping::load(idle, LoadSource::busiest);
    long ramPercent = 0;
    if (idle.memory && idle.memory->total != 0)
        ramPercent = long(double(idle.memory->used) / double(idle.memory->total) * 100);
    lines.push_back("  idle, RAM " + std::to_string(ramPercent) + "% normal pressure: busiest load " +
                    Format::fixed(idleLoad, 2));
    check(idleLoad < 0.04, "busiest load below the sit threshold (0.04)", lines);

    if (idle.memory)
        idle.memory->pressure = MemoryPressure::warning;
    const double pressedLoad = LoadMapping::load(idle, LoadSource::busiest);
    const LoadSource winner = LoadMapping::winningSource(idle, LoadSource::busiest);
    lines.push_back("  same, pressure warning: busiest load " + Format::fixed(pressedLoad, 2) + ", winner " +
                    std::string(rawValue(winner)));
    check(pressedLoad > 0.6 && winner == LoadSource::memory, "memory pressure wins Busiest", lines);

    MetricsSnapshot gpuBusy = base();
    gpuBusy.cpu.total = 0.1;
    if (gpuBusy.gpu)
        gpuBusy.gpu->utilization = 0.8;
    gpuBusy.network.downBps = 400;
    MascotBehavior busiest = defaultBehavior();
    busiest.speedSource = LoadSource::busiest;
    MascotStateMachine machine;
    const MascotState state = stepAt(machine, gpuBusy, busiest, character("cat"), 0);
    check(state.accessories.contains(A::gpu),
          "P2-42: Busiest with GPU 80% badges the GPU (acc=[" + accessoryNames(state.accessories) + "])", lines);
}

} // namespace qelvane
