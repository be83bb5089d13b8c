#include "Ports/UserIdleChain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

TEST(UserIdleChainTest, TheFirstProbeThatAnswersWins)
{
    int asked = 0;
    const auto silent = [&]() -> std::optional<double> {
        ++asked;
        return std::nullopt;
    };
    const auto broken = [&]() -> std::optional<double> {
        ++asked;
        return NAN;
    };
    UserIdleChain chain(
        {silent, broken, [] { return std::optional<double>(42); }, [] { return std::optional<double>(7); }},
        [] { return std::optional<bool>(true); }, [] { return 0.0; });
    EXPECT_EQ(chain.idleSeconds(), 42);
    EXPECT_EQ(asked, 2);
}

TEST(UserIdleChainTest, WithoutAnswersTheUserIsActiveUntilTheSessionLocks)
{
    std::optional<bool> locked;
    double now = 100;
    UserIdleChain chain(
        {[] { return std::optional<double>(); }}, [&] { return locked; }, [&] { return now; });
    EXPECT_EQ(chain.idleSeconds(), 0); // lock state unknown: counts as unlocked
    locked = false;
    EXPECT_EQ(chain.idleSeconds(), 0);
    locked = true;
    EXPECT_EQ(chain.idleSeconds(), 0); // idle from the moment the lock is seen
    now = 460;
    EXPECT_EQ(chain.idleSeconds(), 360);
    locked = false;
    EXPECT_EQ(chain.idleSeconds(), 0);
    locked = true;
    now = 500;
    EXPECT_EQ(chain.idleSeconds(), 0); // a new lock counts afresh
}

// Only the probes named as counting from the last input say so; a hint or the lock's time may jump.
TEST(UserIdleChainTest, SaysWhetherTheAnswerCountsFromTheLastInput)
{
    std::optional<double> screenSaver;
    std::optional<double> hint;
    bool locked = false;
    UserIdleChain chain(
        {[&] { return screenSaver; }, [&] { return hint; }}, [&] { return locked; }, [] { return 0.0; }, 1);
    const struct {
        std::optional<double> screenSaver;
        std::optional<double> hint;
        bool locked;
        bool counting;
    } cases[] = {
        {5.0, std::nullopt, false, true},
        {std::nullopt, 0.0, false, false},
        {std::nullopt, std::nullopt, true, false},
        {std::nullopt, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        screenSaver = c.screenSaver;
        hint = c.hint;
        locked = c.locked;
        chain.idleSeconds();
        EXPECT_EQ(chain.countsFromLastInput(), c.counting);
    }
}

// The shop's question: a probe's answer, never the lock's guess, and asking it leaves the mascot's answers
// as they were.
TEST(UserIdleChainTest, TheMeasuredTimeIsAProbesAnswerOrNothing)
{
    std::optional<double> screenSaver;
    bool locked = false;
    double now = 100;
    UserIdleChain chain(
        {[&] { return screenSaver; }}, [&] { return locked; }, [&] { return now; }, 1);
    EXPECT_EQ(chain.measuredIdleSeconds(), std::nullopt); // unlocked, nothing answers: the mascot's 0 is a guess
    EXPECT_EQ(chain.idleSeconds(), 0);
    locked = true;
    EXPECT_EQ(chain.idleSeconds(), 0);
    now = 460;
    EXPECT_EQ(chain.measuredIdleSeconds(), std::nullopt);
    EXPECT_EQ(chain.idleSeconds(), 360); // the lock is still counted from when it was first seen
    screenSaver = 700;
    EXPECT_EQ(chain.idleSeconds(), 700);
    EXPECT_TRUE(chain.countsFromLastInput());
    screenSaver = NAN;
    EXPECT_EQ(chain.measuredIdleSeconds(), std::nullopt);
    EXPECT_TRUE(chain.countsFromLastInput()); // still the last idleSeconds()'s
    screenSaver = 12;
    EXPECT_EQ(chain.measuredIdleSeconds(), 12);
}

} // namespace
} // namespace qelvane
