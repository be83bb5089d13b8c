/*
 * Tests how a queried power profile name becomes a yes, a no or no answer, and how long each is
 * cached. The clock moves by hand, and a counter shows which calls really queried.
 */
#include "Metrics/Readers/Power/PowerProfileLowPowerMode.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(PowerProfileLowPowerMode, PowerSaverProfileAndCaching)
{
    ManualUptimeClock clock;
    std::optional<std::string> profile = "power-saver";
    int asked = 0;
    PowerProfileLowPowerMode source(
        [&] {
            ++asked;
            return profile;
        },
        clock);

    EXPECT_EQ(source.isLowPowerMode(), true);
    profile = "balanced";
    clock.advance(1);
    EXPECT_EQ(source.isLowPowerMode(), true) << "an answer is kept for 2 s";
    clock.advance(1.5);
    EXPECT_EQ(source.isLowPowerMode(), false);
    // The calls at 0 s and 2.5 s queried; the one at 1 s did not.
    EXPECT_EQ(asked, 2);

    profile.reset(); // the daemon stopped
    clock.advance(3);
    EXPECT_EQ(source.isLowPowerMode(), std::nullopt);
    profile = "performance";
    // The empty answer dates from 5.5 s, so it is 20 s old here and 31 s old after the next
    // advance.
    clock.advance(20);
    EXPECT_EQ(source.isLowPowerMode(), std::nullopt) << "silence is kept for 30 s";
    clock.advance(11);
    EXPECT_EQ(source.isLowPowerMode(), false);
    EXPECT_EQ(asked, 4);
}

TEST(PowerProfileLowPowerMode, NoQueryIsNoAnswer)
{
    ManualUptimeClock clock;
    PowerProfileLowPowerMode source({}, clock);
    EXPECT_EQ(source.isLowPowerMode(), std::nullopt);
}

} // namespace
} // namespace qelvane
