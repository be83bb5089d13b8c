#include "Mascot/Animator/AnimatorFixture.h"

#include "Mascot/Engine/UserIdleGate.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <gtest/gtest.h>

namespace qelvane::testing {
namespace {

// The user last touched the machine at `lastInput`; samples come every second from 0 to `seconds`.
struct GateRun {
    int asked = 0;
    std::optional<double> awayFrom; // the first sample that saw the threshold
};

GateRun runGate(bool counting, double lastInput, int seconds, double wallSkew = 0)
{
    FakeUserIdle source;
    source.counting = counting;
    UserIdleGate gate(300);
    GateRun run;
    bool away = false;
    for (int t = 0; t <= seconds; ++t) {
        source.seconds = std::max(0.0, t - lastInput);
        const auto idle = gate.idleSeconds(source, away, t + wallSkew * t, t);
        if (idle && *idle >= 300 && !away) {
            away = true;
            run.awayFrom = t;
        }
    }
    run.asked = source.asked;
    return run;
}

TEST(UserIdleGateTest, AsksOnlyWhenTheThresholdCouldHaveBeenReached)
{
    const struct {
        const char* name;
        bool counting;
        double lastInput;
        int seconds;
        double wallSkew; // the wall clock running slower (set back) or faster than the boot clock
        int maxAsked;
        std::optional<double> awayFrom;
    } cases[] = {
        {"active for ten minutes", true, 599, 599, 0, 3, std::nullopt},
        {"idle from the start", true, 0, 299, 0, 2, std::nullopt},
        {"away at 300 s, then every sample", true, 0, 400, 0, 2 + 101, 300.0},
        {"input at 100 s", true, 100, 400, 0, 3, 400.0},
        {"wall clock set back", true, 0, 400, -0.5, 2 + 101, 300.0},
        {"wall clock ahead", true, 0, 400, 1.0, 12 + 101, 300.0},
        {"answers that do not count from input", false, 0, 400, 0, 401, 300.0},
    };
    for (const auto& c : cases) {
        const GateRun run = runGate(c.counting, c.lastInput, c.seconds, c.wallSkew);
        EXPECT_LE(run.asked, c.maxAsked) << c.name;
        EXPECT_EQ(run.awayFrom, c.awayFrom) << c.name;
    }
}

// The animator over ten minutes of samples: the user leaves, is seen away at the 300th second as
// before, and is seen back at the first sample after touching the machine again.
TEST_F(AnimatorTest, IdleTimeIsAskedOnlyWhenItCouldMakeTheUserAway)
{
    userIdle.counting = true;
    const MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::busy);
    double lastInput = 0;
    std::optional<int> awayAt;
    std::optional<int> backAt;
    int askedWhileActive = 0;
    for (int t = 0; t <= 600; ++t) {
        if (t == 500)
            lastInput = 500;
        userIdle.seconds = t - lastInput;
        const int before = userIdle.asked;
        animator.ingest(sample);
        if (!animator.state().userAway && !awayAt)
            askedWhileActive += userIdle.asked - before;
        if (animator.state().userAway && !awayAt)
            awayAt = t;
        if (awayAt && !animator.state().userAway && !backAt)
            backAt = t;
        clock.advanceBySeconds(1);
        run(std::chrono::seconds(1));
    }
    EXPECT_EQ(awayAt, 300);
    EXPECT_EQ(backAt, 500);
    EXPECT_LE(askedWhileActive, 2);
    EXPECT_EQ(animator.idleQuestions(), userIdle.asked);
    EXPECT_LE(userIdle.asked, 2 + 201 + 2);
}

} // namespace
} // namespace qelvane::testing
