#pragma once

#include "Mascot/Engine/MascotStateMachine.h"
#include "Metrics/Models/MetricsSnapshot.h"
#include "TestCharacter.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qelvane::testing {

// Feeds a state machine one sample at a time at whole seconds from a fixed afternoon (no hats) in a
// fixed zone other than UTC.
struct StateMachineDriver {
    Calendar calendar = *Calendar::named("Europe/Berlin");
    MascotStateMachine machine{calendar};
    TestCharacter character{"cat"};
    MascotBehavior behavior;
    Date start = *calendar.date(2026, 3, 10, 14, 0);

    Date at(double seconds) const { return start.addingSeconds(seconds); }

    MascotState step(const MetricsSnapshot& snapshot, double seconds, double dt = 1.0)
    {
        return machine.update(snapshot, behavior, character, at(seconds), dt);
    }

    // A huge step makes the smoothed load equal the raw load.
    MascotState settle(const MetricsSnapshot& snapshot, double seconds) { return step(snapshot, seconds, 1e9); }
};

inline MetricsSnapshot cpuSample(double cpu, std::optional<double> cpuC = std::nullopt)
{
    MetricsSnapshot snapshot;
    snapshot.cpu.total = cpu;
    snapshot.thermal.cpuC = cpuC;
    return snapshot;
}

} // namespace qelvane::testing
