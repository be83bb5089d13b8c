#include "UI/Sky/GoldenFish.h"

#include "Core/Runtime/Observation.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "UI/DesignSystem/LoopDateClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

// Counts every change of the director's frame, re-arming after each one.
struct ChangeCounter {
    GoldenFishDirector& director;
    int changes = 0;
    explicit ChangeCounter(GoldenFishDirector& d) : director(d) { arm(); }
    void arm()
    {
        withObservationTracking([this] { (void)director.frame(); },
                                [this] {
                                    ++changes;
                                    arm();
                                });
    }
};

struct DirectorFixture : testing::Test {
    VirtualMainLoop loop;
    LoopDateClock clock{loop};
    GoldenFishDirector director{loop, clock};

    double now() const { return clock.now().secondsSinceReferenceDate(); }
    GoldenFishSpawn spawn(std::int64_t id, double startsIn = 0, double swim = 4.2)
    {
        GoldenFishSpawn s;
        s.id = id;
        s.spawnedAt = clock.now().addingSeconds(startsIn);
        s.expiresAt = s.spawnedAt.addingSeconds(swim);
        s.lane = 0.4;
        s.value = 9;
        return s;
    }
    void wait(double seconds) { loop.advanceBy(durationFromSeconds(seconds)); }
};

} // namespace

TEST_F(DirectorFixture, SwimsAndClearsAfterTheSwim)
{
    director.sync(std::nullopt);
    EXPECT_EQ(director.frame(), std::nullopt);

    const double start = now();
    director.sync(spawn(7));
    const GoldenFishFrame expected{start, std::nullopt, 5, 7, 4.2};
    ASSERT_TRUE(director.frame());
    EXPECT_EQ(director.frame()->spawnTime, expected.spawnTime);
    EXPECT_EQ(director.frame()->spawnID, 7);
    EXPECT_EQ(director.frame()->reward, 5);
    EXPECT_NEAR(director.frame()->swimSeconds, 4.2, 1e-6);

    wait(5.3);
    director.sync(std::nullopt); // no spawn never clears a shown frame
    EXPECT_TRUE(director.frame());
    wait(0.2);
    EXPECT_EQ(director.frame(), std::nullopt);
}

TEST_F(DirectorFixture, TheSameSpawnTwiceNotifiesOnce)
{
    ChangeCounter counter(director);
    const auto s = spawn(3);
    director.sync(s);
    director.sync(s);
    EXPECT_EQ(counter.changes, 1);
    director.setFrame(director.frame()); // an equal frame notifies no one
    EXPECT_EQ(counter.changes, 1);
    wait(6);
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(director.frame(), std::nullopt);
}

TEST_F(DirectorFixture, AnExpiredSpawnShowsThenClears)
{
    director.sync(spawn(4, -10));
    EXPECT_TRUE(director.frame());
    wait(1.1);
    EXPECT_TRUE(director.frame());
    wait(0.2);
    EXPECT_EQ(director.frame(), std::nullopt);
}

TEST_F(DirectorFixture, CatchMarksOnceAndClearsLater)
{
    director.caught(now(), 5);
    EXPECT_EQ(director.frame(), std::nullopt);

    director.sync(spawn(1));
    wait(4.5); // the swim is over, its clearing not yet run
    const double tap = now();
    director.caught(tap, 0);
    director.caught(tap + 0.1, 8);
    ASSERT_TRUE(director.frame());
    EXPECT_EQ(director.frame()->caughtTime, tap);
    EXPECT_EQ(director.frame()->reward, 0);
    EXPECT_EQ(director.frame()->spawnID, 1);

    wait(0.9); // past the swim's clearing, which leaves a caught frame alone
    EXPECT_TRUE(director.frame());
    wait(0.35);
    EXPECT_EQ(director.frame(), std::nullopt);
}

TEST_F(DirectorFixture, ANewSpawnReplacesACaughtOneAndStaleClearingsDoNothing)
{
    director.sync(spawn(1));
    wait(1);
    director.caught(now(), 5);
    wait(0.5);
    director.sync(spawn(2));
    ASSERT_TRUE(director.frame());
    EXPECT_EQ(director.frame()->spawnID, 2);
    EXPECT_EQ(director.frame()->caughtTime, std::nullopt);
    EXPECT_EQ(director.frame()->reward, 5);
    wait(1); // the catch's clearing and the first swim's clearing both come due
    EXPECT_EQ(director.frame()->spawnID, 2);
    wait(4.3); // the new swim ends at 5.7 s, its clearing at 6.9 s
    EXPECT_TRUE(director.frame());
    wait(0.2);
    EXPECT_EQ(director.frame(), std::nullopt);
}

TEST_F(DirectorFixture, SpansThatCannotBeDrawnMakeNoFrame)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double swim;
        bool shown;
    } rows[] = {{0, false}, {-3, false}, {30.5, false}, {inf, false}, {nan, false}, {30, true}, {0.1, true}};
    std::int64_t id = 100;
    for (const auto& row : rows) {
        director.setFrame(std::nullopt);
        director.sync(spawn(++id, 0, row.swim));
        EXPECT_EQ(director.frame().has_value(), row.shown) << row.swim;
    }
}

TEST(GoldenFishDirectorLifetime, ClearingsFindTheDirectorGone)
{
    VirtualMainLoop loop;
    LoopDateClock clock(loop);
    {
        GoldenFishDirector director(loop, clock);
        GoldenFishSpawn s;
        s.id = 1;
        s.spawnedAt = clock.now();
        s.expiresAt = clock.now().addingSeconds(4.2);
        director.sync(s);
        director.caught(clock.now().secondsSinceReferenceDate(), 5);
    }
    loop.advanceBy(10s);
}
