#include "Mascot/Animator/AnimatorFixture.h"

#include "Metrics/Providers/MetricsFixture.h"

#include <functional>
#include <limits>

namespace qelvane::testing {
namespace {

struct RateCase {
    const char* name;
    MascotState state;
    int frames = 8;
    std::int64_t maxFPS = 30;
    std::optional<BatteryMetrics> battery;
    bool saveEnergy = false;
    bool lowPower = false;
    bool reduceMotion = false;
    double expected = 0;
};

BatteryMetrics battery(std::int64_t percent, bool pluggedIn)
{
    BatteryMetrics value;
    value.percent = percent;
    value.pluggedIn = pluggedIn;
    return value;
}

MascotState away(MascotState state)
{
    state.userAway = true;
    return state;
}

TEST_F(AnimatorTest, FrameRateFollowsTheStateTheCharacterAndTheSettings)
{
    const MascotState twelve = movingState(MascotMood::running, 1.5, Gait::running);
    const double inf = std::numeric_limits<double>::infinity();
    const RateCase cases[] = {
        {"stride rate times frames", twelve, 8, 30, {}, false, false, false, 12},
        {"napping cap", movingState(MascotMood::running, 1.5, Gait::napping), 8, 30, {}, false, false, false, 7},
        {"moving minimum", movingState(MascotMood::running, 0.5), 8, 30, {}, false, false, false, 6},
        {"panic floor", movingState(MascotMood::panic, 0.5), 8, 30, {}, false, false, false, 24},
        {"panic under maxFPS", movingState(MascotMood::panic, 0.5), 8, 20, {}, false, false, false, 20},
        {"still mood floor of one", movingState(MascotMood::sleeping, 0.1), 4, 30, {}, false, false, false, 1},
        {"maxFPS of zero", twelve, 8, 0, {}, false, false, false, 1},
        {"unplugged at 19 %", twelve, 8, 30, battery(19, false), true, false, false, 10},
        {"unplugged at 20 %", twelve, 8, 30, battery(20, false), true, false, false, 12},
        {"plugged in at 19 %", twelve, 8, 30, battery(19, true), true, false, false, 12},
        {"save energy off", twelve, 8, 30, battery(5, false), false, false, false, 12},
        {"low power mode", twelve, 8, 30, {}, true, true, false, 10},
        {"away user", away(twelve), 8, 30, {}, false, false, false, 9},
        {"reduce motion", twelve, 8, 30, {}, false, false, true, 8},
        {"infinite stride rate",
         movingState(MascotMood::running, inf, Gait::sprinting),
         8,
         30,
         {},
         false,
         false,
         false,
         22},
        {"unknown stride rate",
         movingState(MascotMood::running, std::nan(""), Gait::sprinting),
         8,
         30,
         {},
         false,
         false,
         false,
         6},
    };
    for (const RateCase& c : cases) {
        counter->frameCounts[{c.state.mood, MascotRenderTarget::menuBarTemplate}] = c.frames;
        settings.menuBar.maxFPS.set(c.maxFPS);
        settings.menuBar.saveEnergy.set(c.saveEnergy);
        settings.menuBar.animateWithReduceMotion.set(true);
        reduceMotion.on = c.reduceMotion;
        lowPower.on = c.lowPower;
        MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
        sample.battery = c.battery;
        animator.ingest(sample);
        EXPECT_DOUBLE_EQ(animator.menuBarFPS(c.state), c.expected) << c.name;
    }
}

TEST_F(AnimatorTest, FrameRateFollowsTheMascotShownThroughEquipAndTryOn)
{
    // The cat runs 8 frames a stride and the fox 4, so at 1.5 strides a second they tick at 12 and 6.
    fox->frameCounts[{MascotMood::running, MascotRenderTarget::menuBarTemplate}] = 4;
    const MascotState state = movingState(MascotMood::running, 1.5, Gait::running);
    struct Step {
        const char* name;
        std::function<void()> change;
        double fps;
    };
    const Step steps[] = {
        {"cat equipped", [] {}, 12},
        {"fox equipped", [this] { animator.equip("fox"); }, 6},
        {"cat tried on", [this] { animator.setTryOn(MascotID("cat")); }, 12},
        {"try-on ended", [this] { animator.setTryOn(std::nullopt); }, 6},
        {"cat equipped again", [this] { animator.equip("cat"); }, 12},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_DOUBLE_EQ(animator.menuBarFPS(state), step.fps) << step.name;
    }
}

TEST_F(AnimatorTest, TheTimerIsRebuiltOnlyForAChangeOfMoreThanOneFrame)
{
    animator.apply(movingState(MascotMood::running, 1.5));
    animator.start();
    EXPECT_DOUBLE_EQ(animator.scheduledFPS(), 12);
    animator.apply(movingState(MascotMood::running, 12.9 / 8));
    EXPECT_DOUBLE_EQ(animator.scheduledFPS(), 12);
    animator.apply(movingState(MascotMood::running, 13.1 / 8));
    EXPECT_DOUBLE_EQ(animator.scheduledFPS(), 13.1);
    EXPECT_TRUE(animator.hasTimer());
}

} // namespace
} // namespace qelvane::testing
