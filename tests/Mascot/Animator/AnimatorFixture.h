#pragma once

// An animator on a virtual-time loop with a counting character, in-memory settings, a fixed wall clock and
// fakes for the desktop's state.

#include "Mascot/Engine/MascotAnimator.h"
#include "Ports/ReduceMotionSource.h"
#include "Ports/SessionPauseSource.h"
#include "Ports/UserIdleSource.h"
#include "Mascot/Render/CountingCharacter.h"
#include "Mascot/Render/MascotRenderer.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Readers/Power/LowPowerModeSource.h"

#include <gtest/gtest.h>

namespace qelvane::testing {

struct FakeReduceMotion final : ReduceMotionSource {
    bool on = false;
    bool reduceMotion() override { return on; }
};

struct FakeSessionPause final : SessionPauseSource {
    Handler handler;
    int watches = 0;
    void watch(Handler h) override
    {
        ++watches;
        handler = std::move(h);
    }
};

struct FakeLowPower final : LowPowerModeSource {
    std::optional<bool> on;
    std::optional<bool> isLowPowerMode() override { return on; }
};

struct FakeUserIdle final : UserIdleSource {
    std::optional<double> seconds;
    bool counting = false; // answers count from the last input
    int asked = 0;
    std::optional<double> idleSeconds() override
    {
        ++asked;
        return seconds;
    }
    bool countsFromLastInput() const override { return counting; }
};

inline MascotState movingState(MascotMood mood, double cyclesPerSecond, Gait gait = Gait::running)
{
    MascotState state;
    state.mood = mood;
    state.cyclesPerSecond = cyclesPerSecond;
    state.gait = gait;
    state.load = 0.5;
    return state;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest()
    {
        counter->frameCounts[{MascotMood::sitting, MascotRenderTarget::menuBarTemplate}] = 4;
        animator.setOnMenuBarFrame([this](const gfx::Image&) { ++published; });
    }

    // Ticks of the repeating timer up to `duration` from now.
    void run(Duration duration) { loop.advanceBy(duration); }

    std::shared_ptr<CountingCharacter> counter = std::make_shared<CountingCharacter>("cat", 8);
    std::shared_ptr<CountingCharacter> fox = std::make_shared<CountingCharacter>("fox", 8);
    MascotLibrary library = libraryOf({counter, fox});
    VirtualMainLoop loop;
    MascotRenderer renderer{library, loop};
    AppSettings settings{DefaultsStore::ephemeral({}), MeasurementSystem::metric};
    FixedClock clock{Date::fromSecondsSinceReferenceDate(800'000'000)};
    FakeReduceMotion reduceMotion;
    FakeSessionPause sessionPause;
    FakeLowPower lowPower;
    FakeUserIdle userIdle;
    MascotAnimator animator{MascotAnimator::Dependencies{
        .settings = settings,
        .renderer = renderer,
        .library = library,
        .loop = loop,
        .clock = clock,
        .userIdle = &userIdle,
        .sessionPause = &sessionPause,
        .reduceMotion = &reduceMotion,
        .lowPower = &lowPower,
        .catalogName = {},
        .splitProcessName = {},
        .calendar = Calendar::utc(),
    }};
    int published = 0;
};

} // namespace qelvane::testing
